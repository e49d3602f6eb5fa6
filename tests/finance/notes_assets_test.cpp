/*
 * Drives the notes page and the fixed-asset register through their real widgets and checks the
 * outcome in the database or in the list on screen. The form tests call open() first, which points
 * w at the form that the other helpers then use. Answers to dialogs and questions are queued
 * before the click that raises them, because the dialog runs inside that click. The refusal cases
 * skip the form and call saveAsset directly.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/bqjl.h"
#include "finance/fixedassets.h"
#include "finance/gdzc.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::TF_Bqjl;

class BqjlTest : public test::FinanceFixture {
protected:
    TF_Bqjl& open()
    {
        w = forms->form<TF_Bqjl>(QStringLiteral("TF_Bqjl"));
        w->show();
        return *w;
    }
    // Escape goes to the editor, not to the form. The tests ask for no other save, so stored text
    // is read only after this call.
    void close() { QTest::keyClick(w->bqNote, Qt::Key_Escape); }
    // With no row group_concat yields NULL, which the tests see as an empty text; a second row
    // would show up behind a "|".
    QString stored() { return scalar("SELECT group_concat(bq_txt, '|') FROM qvd_bqjl"); }

    TF_Bqjl* w = nullptr;
};

TEST_F(BqjlTest, FormatKeepsAcrossReopening)
{
    open();
    QTest::keyClicks(w->bqNote, "hello world");
    QTextCursor c = w->bqNote->textCursor();
    // Anchor at 0 and caret at 5 select "hello". textCursor() returns a copy, so the selection
    // counts only once setTextCursor hands it back.
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    w->bqNote->setTextCursor(c);
    w->btnJc->click();
    w->fontSize->setValue(20);
    w->fontColor->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is sent by hand.
    emit w->fontColor->activated(1);
    close();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_bqjl"), "1");

    open();
    EXPECT_EQ(w->bqNote->toPlainText(), "hello world");
    QTextCursor at(w->bqNote->document());
    // charFormat() describes the character before the cursor: position 2 reads the "e" of "hello",
    // position 8 the first "o" of "world".
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().fontPointSize(), 20);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
    at.setPosition(8);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold) << "only the selection";

    // Bold again on the same selection takes it off.
    QTextCursor again(w->bqNote->document());
    again.setPosition(0);
    again.setPosition(5, QTextCursor::KeepAnchor);
    w->bqNote->setTextCursor(again);
    w->btnJc->click();
    at.setPosition(2);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(BqjlTest, FindsFromTheFirstCharacterIgnoringCase)
{
    open();
    w->bqNote->setPlainText("Apple pie and apples");
    // With the caret at the end, a search starting from the caret would find nothing, so a hit at
    // 0 proves the search starts at the top.
    QTextCursor end = w->bqNote->textCursor();
    end.movePosition(QTextCursor::End);
    w->bqNote->setTextCursor(end);
    w->tword->setText("  apple ");
    QTest::keyClick(w->tword, Qt::Key_F5);
    EXPECT_EQ(w->bqNote->textCursor().selectionStart(), 0);
    // The blanks round the word are dropped, and only the first character of the match is
    // selected, not the whole word.
    EXPECT_EQ(w->bqNote->textCursor().selectedText(), "A");

    w->tword->setText("pear");
    QTest::keyClick(w->tword, Qt::Key_F5);
    EXPECT_EQ(w->bqNote->textCursor().selectionStart(), 0) << "no match leaves the caret";
}

TEST_F(BqjlTest, AnEmptyPageIsStoredAsNoContentAndAnUnchangedOneNotAtAll)
{
    open();
    close();
    EXPECT_EQ(stored(), "") << "nothing typed: no row";

    finance::storeNotes(db(), "<p>old</p>");
    open();
    w->bqNote->clear();
    close();
    EXPECT_EQ(stored(), "无内容");

    // The bare HTML is put in behind the form's back. A rich text editor would write it back in a
    // longer form, so even a rewrite of the same content would fail the comparison.
    execSql(db(), "UPDATE qvd_bqjl SET bq_txt='<p>kept</p>'");
    open();
    close();
    EXPECT_EQ(stored(), "<p>kept</p>") << "unchanged: not written";
}

TEST_F(BqjlTest, TheClockReplacesTheSelection)
{
    open();
    w->bqNote->setPlainText("at XX");
    QTextCursor c = w->bqNote->textCursor();
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    w->bqNote->setTextCursor(c);
    w->btnClock->click();
    EXPECT_EQ(w->bqNote->toPlainText(), "at 2026-12-15 10:00");
}

// ---- the fixed-asset register -------------------------------------------------------------------

class GdzcTest : public test::FinanceFixture {
protected:
    // The number is given with blanks round it, yet the form test finds the asset by typing the
    // bare ZC01.
    finance::AssetInput asset(double amount)
    {
        return {.number = " ZC01 ", .name = "收银机", .date = "2026-12-03", .category = "设备", .unit = "台", .amount = amount,
                .dept = "前台", .months = "36", .supplier = "某公司", .classification = "A", .model = "X1", .note = "新购", .employee = "默认员工"};
    }
    finance::TF_Gdzc& open()
    {
        w = forms->form<finance::TF_Gdzc>(QStringLiteral("TF_Gdzc"));
        w->show();
        return *w;
    }
    QString listed()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid1View->rowCount(); ++r) out << w->cxGrid1View->row(r).text("zc_je");
        return out.join(',');
    }
    finance::TF_Gdzc* w = nullptr;
};

TEST_F(GdzcTest, LeavingTheNumberCopiesTheAttributesAndZeroesTheAmount)
{
    // An empty result means saved; otherwise saveAsset returns the refusal text. The test stops
    // here on failure, since the dialog needs this asset to copy from.
    ASSERT_EQ(finance::saveAsset(db(), s, "add", 0, asset(3000)), "");
    open();
    dialogs.drive([](QDialog& d) {
        d.show();
        auto* dialog = dynamic_cast<finance::TF_Gdzc_Zj*>(&d);
        QTest::keyClicks(dialog->tbh, "ZC01");
        // Return leaves the number box, and that fills in the attributes of the known asset. The
        // amount stays 0 because each movement has its own.
        QTest::keyClick(dialog->tbh, Qt::Key_Return);
        EXPECT_EQ(dialog->tmc->text(), "收银机");
        EXPECT_EQ(dialog->tggxh->text(), "X1");
        EXPECT_EQ(dialog->comUser->currentText(), "默认员工");
        EXPECT_DOUBLE_EQ(dialog->tje->value(), 0);
        dialog->tje->setValue(-1000);
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w->btn_Add->click();
    EXPECT_EQ(listed(), "3000,-1000");
    // The footer counts movements: one asset with an addition and a reduction gives 2.
    EXPECT_EQ(w->cxGrid1View->footerText("zc_bh"), "记录数：2");

    w->comZC->setCurrentIndex(2);
    QTest::keyClick(w->tkey, Qt::Key_F2);
    EXPECT_EQ(listed(), "-1000") << "减少: negative rows only";
    w->btnRAll->trigger();
    EXPECT_EQ(listed(), "3000,-1000");
    w->btnRZj->trigger();
    EXPECT_EQ(listed(), "3000");

    w->btnRAll->trigger();
    w->cxGrid1View->setCurrentRow(0);
    messages.yes();
    w->btn_Dele->click();
    EXPECT_EQ(messages.questions.last(), "您确定要删除当前固定资产信息吗！");
    EXPECT_EQ(listed(), "-1000") << "one movement, not the asset";
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct AssetRefusal {
    const char* name;
    double amount;
    const char* number;
    const char* assetName;
    const char* refusal;
};
class AssetRefusalTest : public GdzcTest, public ::testing::WithParamInterface<AssetRefusal> {};

TEST_P(AssetRefusalTest, WritesNothing)
{
    finance::AssetInput in = asset(GetParam().amount);
    in.number = GetParam().number;
    in.name = GetParam().assetName;
    EXPECT_EQ(finance::saveAsset(db(), s, "add", 0, in), GetParam().refusal);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_gdzc"), "0");
}

// Each case breaks one rule and keeps the other two, so the text shows which check refused. A
// number or name of blanks counts as empty.
INSTANTIATE_TEST_SUITE_P(Gdzc, AssetRefusalTest,
                         ::testing::Values(AssetRefusal{"zero_amount", 0, "A", "B", "金额不能为0！"},
                                           AssetRefusal{"blank_number", 5, "  ", "B", "资产编号不能为空！"},
                                           AssetRefusal{"blank_name", 5, "A", " ", "资产名称不能为空！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdzcTest, TheRegisterPrintsAlsoWhenEmpty)
{
    open();
    w->btn_Prin->click();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(messages.notices.isEmpty());
}

} // namespace
