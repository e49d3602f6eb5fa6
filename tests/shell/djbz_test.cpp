/*
 * Follows a remark from the caller's name, through the remarks dialog, into the edit box
 * registered for that caller, and checks how the phrases offered there are stored. Tests mostly go
 * through openRemarks, whose callbacks run while the dialogs are up and leave their findings in
 * the test's locals. The caller's name sits in shared session state while the dialog is open and
 * must be empty again afterwards. Tables of cases cover what the box receives, which phrases are
 * refused and what savePhrase writes, the last without any dialog.
 */
#include "foundation/db/dbo.h"
#include "shell/djbz.h"
#include "shell/djbz_add.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tarv;
using foundation::execSql;

namespace {

// Gives each test a box registered for "jh" that already holds 原备注, so an untouched box can be
// told from one that was cleared.
class DjbzTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        tnote = std::make_unique<QLineEdit>();
        tnote->setText(QStringLiteral("原备注"));
        shell::registerRemarkBox(QStringLiteral("jh"), tnote.get());
    }
    void TearDown() override
    {
        // The box goes before the base fixture is torn down, the reverse of the order in SetUp.
        tnote.reset();
        ShellFixture::TearDown();
    }

    void addPhrase(const char* sn, const char* text)
    {
        execSql(db(), "INSERT INTO qvd_djbz (dj_sn, dj_name) VALUES (?, ?)", {sn, QString::fromUtf8(text)});
    }
    // The inner query sorts by id before the rows are joined, so the text follows insertion order,
    // for example "100001=加急 100002=月结".
    QString phrases() { return scalar("SELECT group_concat(dj_sn||'='||dj_name, ' ') FROM (SELECT * FROM qvd_djbz ORDER BY id)"); }
    // Each round stores one receipt with an empty note and then one with a note, so a count of 12
    // gives 24 receipts, of which 12 have text. The digit after CJ keeps the two series of numbers
    // apart.
    void addReceiptNotes(int count)
    {
        for (int i = 1; i <= count; ++i) {
            execSql(db(), "INSERT INTO qvd_jhd (j_sn, j_note) VALUES (?, '')", {QStringLiteral("CJ0%1").arg(i)});
            execSql(db(), "INSERT INTO qvd_jhd (j_sn, j_note) VALUES (?, ?)", {QStringLiteral("CJ1%1").arg(i), QStringLiteral("备注%1").arg(i)});
        }
    }

    // Opens the remarks as the document form with `caller` does; `inside` works the dialog
    // (shown) and the phrase dialog it opens.
    void openRemarks(const QString& caller, std::function<void(shell::TF_Djbz&)> inside,
                     std::function<void(shell::TF_Djbz_Add&)> adding = {})
    {
        // One driver serves both dialogs: pressing add or modify within `inside` brings it in
        // again for the phrase dialog. The two callbacks are captured by value, yet what they
        // themselves captured by reference still reaches the test's locals.
        dialogs.drive([=](QDialog& d) {
            if (auto* add = dynamic_cast<shell::TF_Djbz_Add*>(&d)) {
                add->show();
                if (adding) adding(*add);
                if (add->isVisible()) add->reject();
                return add->result();
            }
            // A cast to a reference throws on a dialog of another type, so an unexpected dialog
            // cannot pass unnoticed.
            auto& djbz = dynamic_cast<shell::TF_Djbz&>(d);
            djbz.show();
            inside(djbz);
            // A callback may leave the dialog open; rejecting it here settles the result as a
            // cancel. A dialog already closed by a button keeps its own result.
            if (djbz.isVisible()) djbz.reject();
            return djbz.result();
        });
        shell::openDocumentRemarks(*forms, caller);
        EXPECT_TRUE(s.formCaller.isEmpty());
    }

    // Owned by the fixture; the registry is handed only the raw pointer.
    std::unique_ptr<QLineEdit> tnote;
};

TEST_F(DjbzTest, ChosenPhraseGoesIntoTheRemarkBox)
{
    addPhrase("100001", "货到付款");
    addPhrase("100002", "月结");
    QString callerWhileShown, tab;
    openRemarks("jh", [&](shell::TF_Djbz& d) {
        // Read while the dialog is up, because openRemarks expects the name to be empty once the
        // dialog has returned.
        callerWhileShown = s.formCaller;
        tab = d.cxPageControl1->tabText(d.cxPageControl1->currentIndex());
        EXPECT_EQ(d.cxGrid1->rowCount(), 2);
        // Rows count from 0, so row 1 is the second phrase, 月结.
        d.cxGrid1->setCurrentRow(1);
        d.btnOK->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(callerWhileShown, QStringLiteral("jh"));
    EXPECT_EQ(tab, QStringLiteral("单据常用备注信息"));
    EXPECT_EQ(tnote->text(), QStringLiteral("月结"));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_Djbz")});
}

TEST_F(DjbzTest, DoubleClickOnAPhraseChoosesIt)
{
    addPhrase("100001", "货到付款");
    openRemarks("jh", [&](shell::TF_Djbz& d) {
        QTableView* view = d.cxGrid1->view();
        // visualRect answers in viewport coordinates, which is why the events below are sent to
        // the viewport and not to the view.
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        const QPointF global = view->viewport()->mapToGlobal(QPointF(at));
        // The events of a real double click: QTest's own never makes the view emit doubleClicked here.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // For a release, the button that changed is still the left one, but the set of buttons
            // held down is already empty.
            QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
    });
    EXPECT_EQ(tnote->text(), QStringLiteral("货到付款"));
}

// The ten oldest remarks typed on purchase receipts, empty ones left out.
TEST_F(DjbzTest, HistoryRowGoesIntoTheRemarkBox)
{
    // Twelve notes are two more than the list may show, and the empty notes lying between them
    // would turn up as blank rows if they were not filtered out.
    addReceiptNotes(12);
    QStringList history;
    openRemarks("jh", [&](shell::TF_Djbz& d) {
        d.cxPageControl1->setCurrentWidget(d.cxTabSheet2);
        for (int i = 0; i < d.cxGrid2->rowCount(); ++i) history << d.cxGrid2->row(i).text(QStringLiteral("j_note"));
        // Row 2 is the third note, 备注3. With the history page in front, OK takes the current row
        // of this grid, not of the phrase grid.
        d.cxGrid2->setCurrentRow(2);
        d.btnOK->click();
    });
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), QStringLiteral("备注1"));
    EXPECT_EQ(history.last(), QStringLiteral("备注10"));
    EXPECT_EQ(tnote->text(), QStringLiteral("备注3"));
}

// The first opening is left on the history page, so the second would start there if the page were
// carried over. Cancelling also has to leave the old remark in place.
TEST_F(DjbzTest, NextOpeningStartsOnThePhrases)
{
    addReceiptNotes(1);
    openRemarks("jh", [&](shell::TF_Djbz& d) {
        d.cxPageControl1->setCurrentWidget(d.cxTabSheet2);
        d.btnCancel->click();
    });
    openRemarks("jh", [&](shell::TF_Djbz& d) { EXPECT_EQ(d.cxPageControl1->currentWidget(), d.cxTabSheet1); });
    EXPECT_EQ(tnote->text(), QStringLiteral("原备注"));
}

// One way of leaving the dialog and the text expected in the "jh" box. byEsc counts only when
// confirm is false.
struct RemarkHandBackCase {
    const char* name;
    const char* caller;
    bool phrases;       // the phrase list has one
    bool confirm;       // 确定, else 取消 / Esc
    bool byEsc;
    const char* remark; // the receipt's remark box afterwards
};
TARV_PRINTS_AS_NAME(RemarkHandBackCase)

class DjbzHandBackTest : public DjbzTest, public ::testing::WithParamInterface<RemarkHandBackCase> {};

// Escape is sent to the list inside the dialog, not to the dialog itself, so the test also needs
// the key to get past the grid and close the form.
TEST_P(DjbzHandBackTest, WhatTheRemarkBoxReceives)
{
    const RemarkHandBackCase& c = GetParam();
    if (c.phrases) addPhrase("100001", "加急");
    openRemarks(QString::fromLatin1(c.caller), [&](shell::TF_Djbz& d) {
        if (c.confirm) d.btnOK->click();
        else if (c.byEsc) QTest::keyClick(d.cxGrid1->view(), Qt::Key_Escape);
        else d.btnCancel->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(tnote->text(), QString::fromUtf8(c.remark));
}

// OK on an empty list hands back an empty text, which replaces 原备注, whereas cancel and Escape hand
// back nothing. The caller "cgd" has no box here, so its chosen phrase must not land in the box of
// "jh". The case names become test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Remarks, DjbzHandBackTest, ::testing::Values(
    RemarkHandBackCase{"registered_caller", "jh", true, true, false, "加急"},
    RemarkHandBackCase{"empty_list_clears_the_box", "jh", false, true, false, ""},
    RemarkHandBackCase{"caller_without_a_box_writes_nothing", "cgd", true, true, false, "原备注"},
    RemarkHandBackCase{"cancel_writes_nothing", "jh", true, false, false, "原备注"},
    RemarkHandBackCase{"esc_writes_nothing", "jh", true, false, true, "原备注"}),
    [](const auto& info) { return std::string(info.param.name); });

// A box may be a multi-line edit as well as a single-line one. The return value tells whether a
// box took the text, so an unregistered caller gives false.
TEST_F(DjbzTest, MemoBoxesReceiveTheTextToo)
{
    QPlainTextEdit memo;
    shell::registerRemarkBox(QStringLiteral("xs"), &memo);
    EXPECT_TRUE(shell::handRemarkBack(QStringLiteral("xs"), QStringLiteral("月结")));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("月结"));
    EXPECT_FALSE(shell::handRemarkBack(QStringLiteral("unknown"), QStringLiteral("月结")));
}

// Nothing is unregistered by hand: destroying the box is enough for the hand-back to answer false
// instead of writing through a dead pointer.
TEST_F(DjbzTest, BoxOfAClosedFormIsForgotten)
{
    auto box = std::make_unique<QLineEdit>();
    shell::registerRemarkBox(QStringLiteral("th"), box.get());
    box.reset();
    EXPECT_FALSE(shell::handRemarkBack(QStringLiteral("th"), QStringLiteral("月结")));
}

TEST_F(DjbzTest, AddModifyAndDeleteThroughTheList)
{
    addPhrase("100001", "加急");
    QStringList captions, shownTexts, listed;
    openRemarks(
        "jh",
        [&](shell::TF_Djbz& d) {
            // The add dialog runs to its end within this click, so the next line already sees the
            // new phrase, which must have become the current row.
            d.btnAdd->click();
            listed << d.cxGrid1->currentValue(QStringLiteral("dj_name")).toString();
            // Row 0 is the older phrase 加急. It is changed to 急件, stays current, and is therefore
            // the one the deletions below ask about.
            d.cxGrid1->setCurrentRow(0);
            d.btnModi->click();
            listed << d.cxGrid1->currentValue(QStringLiteral("dj_name")).toString();
            // The answer has to be set before the click, because the question is asked and
            // answered inside it. The refusal leaves both rows, the consent removes one, hence the
            // final count of 1.
            messages.no();
            d.btnDel->click();
            messages.yes();
            d.btnDel->click();
            listed << QString::number(d.cxGrid1->rowCount());
        },
        [&](shell::TF_Djbz_Add& add) {
            captions << add.windowTitle();
            shownTexts << add.tname->text();
            // This callback runs once for the add and once for the modify. The caption was
            // appended just above, so a size of 1 means the add.
            add.tname->setText(captions.size() == 1 ? QStringLiteral("月结") : QStringLiteral("急件"));
            // F5 in the text box has to confirm the dialog as its OK button would.
            QTest::keyClick(add.tname, Qt::Key_F5);
            EXPECT_FALSE(add.isVisible());
        });
    EXPECT_EQ(captions, (QStringList{"增加常用备注信息", "修改常用备注信息"}));
    EXPECT_EQ(shownTexts, (QStringList{"", "加急"}));
    EXPECT_EQ(listed, (QStringList{"月结", "急件", "1"}));
    EXPECT_EQ(messages.questions, (QStringList{"您确定要删除当前备注信息吗！", "您确定要删除当前备注信息吗！"}));
    // The phrase added through the dialog got key 100002, and deleting 100001 does not renumber
    // it.
    EXPECT_EQ(phrases(), QStringLiteral("100002=月结"));
}

// With no current row, modify must not open the phrase dialog and delete must not ask its
// question.
TEST_F(DjbzTest, EmptyListOffersNoModifyNorDelete)
{
    openRemarks("jh", [&](shell::TF_Djbz& d) {
        d.btnModi->click();
        d.btnDel->click();
    });
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_Djbz")});
    EXPECT_TRUE(messages.texts.isEmpty());
}

struct PhraseRefusalCase {
    const char* name;
    const char* typed;
    const char* notice;
};
TARV_PRINTS_AS_NAME(PhraseRefusalCase)

class DjbzRefusalTest : public DjbzTest, public ::testing::WithParamInterface<PhraseRefusalCase> {};

// The phrase dialog stays open on a refusal, so the user can correct the text.
TEST_P(DjbzRefusalTest, RefusedPhraseKeepsTheDialogOpen)
{
    // Stored with full-width brackets, so that typing (急) with ASCII ones tests whether the
    // comparison uses the converted text.
    addPhrase("100001", "（急）");
    // Starts as false so that the test also fails if the phrase dialog never opens.
    bool stillOpen = false;
    openRemarks(
        "jh", [&](shell::TF_Djbz& d) { d.btnAdd->click(); },
        [&](shell::TF_Djbz_Add& add) {
            add.tname->setText(QString::fromUtf8(GetParam().typed));
            add.btnOK->click();
            stillOpen = add.isVisible();
        });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(GetParam().notice)});
    EXPECT_EQ(phrases(), QStringLiteral("100001=（急）"));
}

// Blanks alone count as no text and get the same notice as an empty box.
INSTANTIATE_TEST_SUITE_P(Remarks, DjbzRefusalTest, ::testing::Values(
    PhraseRefusalCase{"empty", "", "备注信息必须填写！"},
    PhraseRefusalCase{"blanks_only", "   ", "备注信息必须填写！"},
    PhraseRefusalCase{"same_phrase", "（急）", "备注信息不能重复！"},
    PhraseRefusalCase{"ascii_brackets_of_a_full_width_phrase", "(急)", "备注信息不能重复！"}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys are sent one by one, as in real typing. The quotes, percent sign, equals sign and
// question mark are dropped while the letters around them stay, leaving abcdef.
TEST_F(DjbzTest, PhraseBoxRefusesCharactersAsTheyAreTyped)
{
    openRemarks(
        "jh", [&](shell::TF_Djbz& d) { d.btnAdd->click(); },
        [&](shell::TF_Djbz_Add& add) {
            QTest::keyClicks(add.tname, QStringLiteral("a'b%c\"d=e?f"));
            EXPECT_EQ(add.tname->text(), QStringLiteral("abcdef"));
            EXPECT_EQ(add.tname->maxLength(), 32);
        });
}

// Mode 1 adds a phrase, and its cases leave sn empty because the key is assigned; mode 2 changes
// the phrase whose key is sn.
struct SaveCase {
    const char* name;
    int mode;
    const char* sn;
    const char* text;
    shell::PhraseSave result;
    const char* phrases; // afterwards, in id order
};
TARV_PRINTS_AS_NAME(SaveCase)

class PhraseSaveTest : public DjbzTest, public ::testing::WithParamInterface<SaveCase> {};

// Calls the save directly, so the rules are checked without the typing filter of the dialog's text
// box.
TEST_P(PhraseSaveTest, StoredFormAndRepetition)
{
    const SaveCase& c = GetParam();
    addPhrase("100001", "加急");
    addPhrase("100002", "月结");
    EXPECT_EQ(shell::savePhrase(db(), c.mode, QString::fromLatin1(c.sn), QString::fromUtf8(c.text)), c.result);
    EXPECT_EQ(phrases(), QString::fromUtf8(c.phrases));
}

// Text is trimmed and its punctuation made full-width before storing: " 急,快! " becomes 急，快！ under
// 100003, the key after 100002. Saving a phrase unchanged succeeds because a row does not count as
// its own duplicate, while taking over another row's text is refused and leaves both rows as they
// were.
INSTANTIATE_TEST_SUITE_P(Remarks, PhraseSaveTest, ::testing::Values(
    SaveCase{"add_takes_the_next_key_and_the_stored_form", 1, "", " 急,快! ", shell::PhraseSave::Saved,
             "100001=加急 100002=月结 100003=急，快！"},
    SaveCase{"add_repeating_a_phrase", 1, "", "月结", shell::PhraseSave::Duplicate, "100001=加急 100002=月结"},
    SaveCase{"add_blank", 1, "", "  ", shell::PhraseSave::Empty, "100001=加急 100002=月结"},
    SaveCase{"modify_unchanged", 2, "100001", "加急", shell::PhraseSave::Saved, "100001=加急 100002=月结"},
    SaveCase{"modify_to_another_phrase", 2, "100002", "加急", shell::PhraseSave::Duplicate, "100001=加急 100002=月结"},
    SaveCase{"modify_to_new_text", 2, "100002", "月底结(款)", shell::PhraseSave::Saved, "100001=加急 100002=月底结（款）"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
