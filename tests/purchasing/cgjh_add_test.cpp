/*
 * The goods pickers of the purchase documents are tested here, above all the one for receipts. A
 * picker lists goods, collects the chosen ones as staged rows in qvd_tempspxf2 and, when
 * confirmed, copies them to its target, which is either an unsaved DocumentEntry or a pending
 * document named by its number. The fixture keeps one picker and one entry, and its pick() sets a
 * handler for the dialog, runs it and returns how many lines were copied. The parameterised suites
 * vary settings and answers; the last tests compare the pickers with one another.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgd_add.h"
#include "purchasing/cgth_add.h"
#include "tests/support/catalogue.h"
#include "tests/support/named.h"
#include "tests/support/pickerkeys.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using foundation::execSql;

namespace {

// Asked both by adding a selection and by adding a single line.
inline constexpr auto duplicateQuestion = "该商品已添加，需要重复添加吗？";

class CgjhAddTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the picker needs its context, the entry its database and
        // session.
        PurchasingFixture::SetUp();
        picker = std::make_unique<purchasing::TF_Cgjh_Add>(context());
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *kind());
        entry->start(QStringLiteral("2026-12-10"));
    }
    void TearDown() override
    {
        // Torn down in reverse: the picker may still hold the raw entry pointer from
        // newDocument(), and both use what the base fixture provides.
        picker.reset();
        entry.reset();
        PurchasingFixture::TearDown();
    }

    static const foundation::DocumentKind* kind() { return foundation::findKind(QStringLiteral("CJ")); }

    // The target of a document not saved yet: the entry is given and pendingNumber stays empty.
    // The pointer is borrowed, as the fixture keeps ownership.
    ui::LineTarget newDocument() const
    {
        return {.kind = kind(), .entry = entry.get(), .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")};
    }
    // The target of a document already saved but not audited: known by its number, with no entry.
    static ui::LineTarget pending(const QString& number)
    {
        return {.kind = kind(), .pendingNumber = number, .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")};
    }

    // Runs the picker for the target; `inside` works it while it is shown.
    int pick(const ui::LineTarget& target, const std::function<void(purchasing::TF_Cgjh_Add&)>& inside)
    {
        // The handler is registered before picker->pick() runs the dialog, and it is called with
        // the picker as its dialog.
        dialogs.drive([&](QDialog& d) {
            auto& p = dynamic_cast<purchasing::TF_Cgjh_Add&>(d);
            p.show();
            inside(p);
            // A test may leave the dialog open, so it is closed here. With lines staged, closing
            // asks whether to save, and the answer must be ready before reject().
            if (p.isVisible()) {
                if (p.hasStaged()) messages.no(); // a test that left lines staged drops them
                p.reject();
            }
            return p.result();
        });
        // The number of lines copied to the target, 0 if the picker was left without copying.
        return picker->pick(target);
    }

    // One field of the rows in the order shown, joined by commas. An empty cell keeps its place,
    // so ",20,10" means a first row without a value.
    static QString listed(ui::Grid& g, const QString& field = QStringLiteral("g_sn"))
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(field);
        return out.join(u',');
    }
    // Goods codes in the order they were staged, duplicates included; empty text when nothing is
    // staged.
    QString staged() { return scalar("SELECT group_concat(g_sn, ',') FROM (SELECT g_sn FROM qvd_tempspxf2 ORDER BY id)"); }
    // Lines read as "G1×2/admin": goods, quantity, operator.
    QString lines(const QString& number)
    {
        return scalar("SELECT group_concat(g_sn||'×'||printf('%g', jh_sl)||'/'||a_name, ',') FROM (SELECT * FROM qvd_jhsp WHERE j_sn=? ORDER BY id)",
                      {number});
    }
    // The view takes the focus as a user's click would give it, before its rows are selected.
    static void selectAll(ui::Grid& g)
    {
        g.view()->setFocus();
        g.selectAll();
    }
    // Writes straight to the tables what the supplier filter looks at: an audited header with
    // supplier and warehouse, and one line.
    void auditedReceipt(const QString& number, const QString& supplier, const QString& warehouse, const QString& goods)
    {
        execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_status) VALUES (?, ?, ?, 1)", {number, supplier, warehouse});
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES (?, ?, 1, 'admin')", {number, goods});
    }

    std::unique_ptr<purchasing::TF_Cgjh_Add> picker;
    std::unique_ptr<foundation::DocumentEntry> entry;
};

TEST_F(CgjhAddTest, IsTheReceiptPicker)
{
    EXPECT_EQ(picker->objectName(), "TF_Cgjh_Add");
    EXPECT_EQ(picker->windowTitle(), "增加商品(采购进货)");
}

// The first three flags are the input; mode, goods and stock are what the picker must then show,
// goods and stock row by row.
struct ReceiptListCase {
    const char* name;
    bool warehouseBox, supplierBox, bound;
    const char* mode;
    const char* goods; // in purchase-count order
    const char* stock;
};

class CgjhAddListTest : public CgjhAddTest, public ::testing::WithParamInterface<ReceiptListCase> {};

// G3 has no stock row and lies on an audited receipt of the supplier into another warehouse; G2
// lies on one into the picker's warehouse; G1 only on a pending receipt and on another supplier's.
TEST_P(CgjhAddListTest, CheckBoxesChooseTheGoods)
{
    const ReceiptListCase& c = GetParam();
    addGoods("G3", "梨");
    addGoods("G4", "停用");
    // Neither the disabled G4 nor this pseudo goods may show up; no expected list contains them.
    addGoods("00000000", "伪商品");
    execSql(db(), "UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G4'");
    // Counts of 9, 5 and 1 make G3, G2, G1 the order of the list, so the expected texts prove the
    // sorting as well.
    execSql(db(), "UPDATE qvd_goods SET g_cgpl=CASE g_sn WHEN 'G3' THEN 9 WHEN 'G2' THEN 5 ELSE 1 END");
    addWarehouse("100002", "二号库");
    auditedReceipt("CJ-A1", "100001", "100001", "G2");
    auditedReceipt("CJ-A2", "100001", "100002", "G3");
    auditedReceipt("CJ-A3", "100002", "100001", "G1");
    purchaseReceipt("CJ-P1", {{"G1", 1, 10}});
    // The picker was built in SetUp, so the setting has to take effect when the picker is run.
    if (c.bound) setSetting("cs_cgyh='1'");

    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        // For a bound operator the warehouse box is ticked and locked, so the test clicks it just
        // in the unbound cases.
        EXPECT_EQ(p.chkWarehouse->isChecked(), c.bound);
        EXPECT_EQ(p.chkWarehouse->isEnabled(), !c.bound);
        if (c.warehouseBox && !c.bound) p.chkWarehouse->click();
        if (c.supplierBox) p.chkSupplier->click();
        EXPECT_EQ(p.listMode(), c.mode);
        EXPECT_EQ(listed(*p.cxGrid1), c.goods);
        EXPECT_EQ(listed(*p.cxGrid1, "kc_sl"), c.stock);
        // The class page lists the same goods of the selected class.
        p.cxPageControl1->setCurrentWidget(p.cxTabSheet2);
        // Changing to the page of classes must not change which goods are offered.
        EXPECT_EQ(listed(*p.cxGrid2), c.goods);
    });
}

// The warehouse box drops G3, which has no stock row. When the operator is bound, G3 stays with an
// empty stock cell, not a 0. The supplier box keeps G3 and G2 and drops G1, whose audited receipt
// is from another supplier. Both boxes together leave G2, the one received from this supplier into
// this warehouse; the mode is then "2", the same as for the warehouse alone.
INSTANTIATE_TEST_SUITE_P(Modes, CgjhAddListTest, ::testing::Values(
    ReceiptListCase{"all", false, false, false, "1", "G3,G2,G1", "0,20,10"},
    ReceiptListCase{"warehouse", true, false, false, "2", "G2,G1", "20,10"},
    ReceiptListCase{"warehouse_bound", true, false, true, "2", "G3,G2,G1", ",20,10"},
    ReceiptListCase{"supplier", false, true, false, "3", "G3,G2", "0,20"},
    ReceiptListCase{"both", true, true, false, "2", "G2", "20"},
    ReceiptListCase{"both_bound", true, true, true, "2", "G2", "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgjhAddTest, SearchFiltersTheListInMemory)
{
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        p.tsearch->insert("香");
        EXPECT_EQ(listed(*p.cxGrid1), "G2");
        p.tsearch->clear();
        EXPECT_EQ(listed(*p.cxGrid1), "G1,G2");
        // A header click reads the list again in that order; the filter stays.
        QTest::keyClicks(p.tsearch, "g");
        p.cxGrid1->sortBy("g_sn", Qt::DescendingOrder);
        EXPECT_EQ(listed(*p.cxGrid1), "G2,G1");
        // Stock is 20 for G2 and 10 for G1, so this order matches the one before.
        p.cxGrid1->sortBy("kc_sl", Qt::DescendingOrder);
        EXPECT_EQ(listed(*p.cxGrid1), "G2,G1");
    });
}

// A catalogue large enough for the goods search index to be asked: the list shows what looking
// at every goods shows.
TEST_F(CgjhAddTest, SearchInALargeListShowsWhatLookingAtEveryGoodsShows)
{
    test::addCatalogue(db(), 2500);
    // The list's order is the purchase count's, with ties.
    execSql(db(), "UPDATE qvd_goods SET g_cgpl=id % 7");
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        // Parts of names, codes and numbers, in upper and lower case, and a word to stand for a
        // search that may find nothing.
        for (const char* typed : {"商品12", "SP99", "6910", "品123号", "gg-9", "nothing"}) {
            SCOPED_TRACE(typed);
            p.tsearch->setText(QString::fromUtf8(typed));
            const QString found = listed(*p.cxGrid1);
            // Setting the filter on the grid itself goes through the rows without the search box.
            // The result found through the box is kept first, since this call replaces it; the
            // texts compared include the order of rows.
            p.cxGrid1->setFilter(QString::fromUtf8(typed), {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "color_name"});
            EXPECT_EQ(found, listed(*p.cxGrid1));
        }
    });
}

TEST_F(CgjhAddTest, SearchOnEnterWaitsForEnterAndMovesIntoTheList)
{
    setSetting("cs_hcj='1'");
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        EXPECT_EQ(p.lblSearch->text(), "输入商品编号或名称,回车查询：");
        p.tsearch->setFocus();
        p.tsearch->insert("苹");
        // Typing alone leaves the list as it was; Enter applies the filter and then moves the
        // focus to the list.
        EXPECT_EQ(listed(*p.cxGrid1), "G1,G2");
        QTest::keyClick(p.tsearch, Qt::Key_Return);
        EXPECT_EQ(listed(*p.cxGrid1), "G1");
        EXPECT_EQ(p.focusWidget(), p.cxGrid1->view());
    });
    EXPECT_TRUE(dialogs.shown.size() == 1u); // Enter in the box opened no line dialog
}

// Every purchase picker alike from the keyboard: Enter or Down in the search box goes into the
// list on its first row, and Tab reaches the list past shown controls only.
using test::makePicker;
using WalkCase = test::PickerWalkCase;

// Based on the purchasing fixture alone, because each case builds its own picker.
class PurchasePickerWalkTest : public test::PurchasingFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PurchasePickerWalkTest, SearchBoxLeadsIntoTheList)
{
    const WalkCase& c = GetParam();
    // The walk is returned as one text and compared whole, so a control added to, removed from or
    // moved within the Tab order fails the case.
    EXPECT_EQ(test::walkNewPicker(c, context(), dialogs, {.warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")}), c.trail);
}

// In a trail "cxGrid1@0" is the list with its first row current, and the names after "tab:" are
// the controls passed on the way. The return picker goes from the search box straight to btnAdd,
// since it has no quantity, warehouse or supplier box in the walk.
INSTANTIATE_TEST_SUITE_P(Pickers, PurchasePickerWalkTest, ::testing::Values(
    WalkCase{"receipt", &makePicker<purchasing::TF_Cgjh_Add>, "CJ", "enter:cxGrid1@0 down:cxGrid1@0 tab:tsl>chkWarehouse>chkSupplier>btnAdd>cxGrid1"},
    WalkCase{"order", &makePicker<purchasing::TF_Cgd_Add>, "CD", "enter:cxGrid1@0 down:cxGrid1@0 tab:tsl>chkWarehouse>chkSupplier>btnAdd>cxGrid1"},
    WalkCase{"return", &makePicker<purchasing::TF_Cgth_Add>, "CT", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"}),
    [](const auto& info) { return std::string(info.param.name); });

// staged and lineDialogs tell what the double click alone must do; the Enter that follows is
// counted separately.
struct DoubleClickCase {
    const char* name;
    const char* pickOnDoubleClick;
    const char* staged;
    int lineDialogs;
};

class CgjhAddDoubleClickTest : public CgjhAddTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(CgjhAddDoubleClickTest, DoubleClickPicksAtOnceOnlyWhenSetSo)
{
    const DoubleClickCase& c = GetParam();
    setSetting(QStringLiteral("cs_tmzdsc='%1'").arg(c.pickOnDoubleClick));
    int lineDialogs = 0;
    // Replaces the line dialog by a counter. Returning false reports that nothing was added.
    picker->setLineDialog([&](ui::LineMode, const QString&, qint64, const ui::LineTarget&) { return ++lineDialogs, false; });
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        p.cxGrid1->locate("g_sn", "G2");
        QTableView* view = p.cxGrid1->view();
        // The events are aimed at the middle of the current cell, because the view finds the row
        // from the position.
        const QPoint at = view->visualRect(view->currentIndex()).center();
        // The events of a real double click: QTest's own never makes the view emit doubleClicked.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The button that caused the event is the left one throughout, but on a release it is
            // no longer held, so the state of the buttons is empty there.
            QMouseEvent event(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once, so the effect can be checked right after the loop.
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
        EXPECT_EQ(staged(), c.staged);
        // Enter in the list is always the add command.
        p.cxGrid1->locate("g_sn", "G1");
        QTest::keyClick(view, Qt::Key_Return);
    });
    // The one added is for Enter on G1, which opens the line dialog under either setting.
    EXPECT_EQ(lineDialogs, c.lineDialogs + 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, CgjhAddDoubleClickTest, ::testing::Values(
    DoubleClickCase{"quick_add", "1", "G2", 0},
    DoubleClickCase{"line_dialog", "0", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// answer is the reply to the duplicate question, staged the rows expected afterwards in order of
// staging.
struct DuplicateCase {
    const char* name;
    ui::Answer answer;
    const char* staged;
};

class CgjhAddDuplicateTest : public CgjhAddTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(CgjhAddDuplicateTest, MultiAddAsksOnceAndAppliesTheAnswer)
{
    const DuplicateCase& c = GetParam();
    addGoods("G3", "梨");
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        // Two of the three goods are staged beforehand, so the selection holds two duplicates and
        // one new item.
        foundation::stageGoods(db(), s, "G1", 1);
        foundation::stageGoods(db(), s, "G2", 1);
        messages.answer(c.answer);
        selectAll(*p.cxGrid1);
        QTest::keyClick(p.cxGrid1->view(), Qt::Key_F8);
        // One question for two duplicates; the answer covers both.
        EXPECT_EQ(messages.questions, QStringList{duplicateQuestion});
        // The expected rows are counted by their commas: "G1,G2,G3" makes 3, the longer text 5.
        EXPECT_EQ(p.cxGrid3->rowCount(), QString(c.staged).count(u',') + 1);
        EXPECT_EQ(staged(), c.staged);
        // Confirming empties the staging table and closes the picker, so pick() has nothing left
        // to decline.
        p.btnOKClick();
    });
}

INSTANTIATE_TEST_SUITE_P(Answers, CgjhAddDuplicateTest, ::testing::Values(
    DuplicateCase{"no_skips_the_duplicates", ui::Answer::No, "G1,G2,G3"},
    DuplicateCase{"yes_adds_all", ui::Answer::Yes, "G1,G2,G1,G2,G3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgjhAddTest, MultiAddRefusesADefaultQuantityOfZeroOnce)
{
    addGoods("G3", "梨");
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        // The default quantity is checked for the selection as a whole: three goods are selected,
        // yet a single notice appears and none is staged.
        p.tsl->setValue(0);
        selectAll(*p.cxGrid1);
        p.btnAdd->click();
        EXPECT_EQ(messages.notices, QStringList{"默认添加数量必须大于0！"});
        EXPECT_EQ(staged(), "");
    });
}

TEST_F(CgjhAddTest, SingleAddOfALineOfThePendingDocumentAsksBeforeTheLineDialog)
{
    // G1 is already a line of the document while nothing is staged, so the question below must
    // come from the document's lines.
    purchaseReceipt("CJ-P1", {{"G1", 1, 10}});
    std::vector<QString> opened;
    // Works as the line dialog would when confirmed: stages two pieces and returns true. It also
    // checks that the picker passes on the mode and the pending document.
    picker->setLineDialog([&](ui::LineMode mode, const QString& goods, qint64, const ui::LineTarget& t) {
        EXPECT_EQ(mode, ui::LineMode::AddStaged);
        EXPECT_EQ(t.pendingNumber, "CJ-P1");
        opened.push_back(goods);
        foundation::stageGoods(db(), s, goods, 2);
        return true;
    });
    const int copied = pick(pending("CJ-P1"), [&](purchasing::TF_Cgjh_Add& p) {
        p.cxGrid1->locate("g_sn", "G1");
        messages.no();
        QTest::keyClick(p.cxGrid1->view(), Qt::Key_Return);
        // After a no the line dialog is not reached at all.
        EXPECT_TRUE(opened.empty());
        messages.yes();
        QTest::keyClick(p.cxGrid1->view(), Qt::Key_Return);
        p.cxGrid1->locate("g_sn", "G2");
        QTest::keyClick(p.cxGrid1->view(), Qt::Key_Return); // neither staged nor on the document
        // Both questions belong to G1, one for the no and one for the yes.
        EXPECT_EQ(messages.questions, QStringList({duplicateQuestion, duplicateQuestion}));
        QTest::keyClick(&p, Qt::Key_F5);
    });
    EXPECT_EQ(opened, (std::vector<QString>{"G1", "G2"}));
    EXPECT_EQ(copied, 2);
    // The old line of G1 keeps its quantity of 1; the added one stands beside it with 2 and is not
    // merged into it.
    EXPECT_EQ(lines("CJ-P1"), "G1×1/admin,G1×2/admin,G2×2/admin");
    EXPECT_EQ(staged(), "");
}

// stage says whether goods are chosen before confirming, takenByOther whether another operator has
// used the proposed number meanwhile.
struct OkCase {
    const char* name;
    bool stage;
    bool takenByOther;
};

class CgjhAddOkTest : public CgjhAddTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(CgjhAddOkTest, CopiesUnderTheEntrysOwnNumber)
{
    const OkCase& c = GetParam();
    const QString proposed = entry->number();
    // The line is written after the entry got its number and before the picker runs, as if two
    // operators had been given the same one.
    if (c.takenByOther)
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES (?, 'GX', 1, 'other')", {proposed});
    const int copied = pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        if (c.stage) {
            selectAll(*p.cxGrid1);
            p.btnAdd->click();
        }
        QTest::keyClick(&p, Qt::Key_F5);
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(copied, c.stage ? 2 : 0);
    // The entry changes its number exactly when it was taken, even if there is nothing to copy.
    EXPECT_EQ(entry->number() != proposed, c.takenByOther);
    // Read under the number the entry has now. The other operator's GX stays under the old one and
    // must not appear here.
    EXPECT_EQ(lines(entry->number()), c.stage ? "G1×1/admin,G2×1/admin" : "");
    EXPECT_EQ(staged(), "");
    EXPECT_TRUE(messages.questions.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, CgjhAddOkTest, ::testing::Values(
    OkCase{"own_number", true, false},
    OkCase{"renumbered", true, true},
    OkCase{"nothing_staged", false, false},
    OkCase{"nothing_staged_renumbered", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgjhAddTest, ClosingAsksAndNoDropsTheStagedLines)
{
    const int copied = pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        p.cxGrid1->locate("g_sn", "G1");
        // Stages the current goods directly, without the line dialog.
        p.autoSelect();
        EXPECT_EQ(staged(), "G1");
        // Cancel keeps the picker open with its staged line; no closes it and discards the line.
        messages.cancel();
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_TRUE(p.isVisible());
        messages.no();
        p.btnCancel->click();
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(copied, 0);
    // Escape and the cancel button ask the same question, one each.
    EXPECT_EQ(messages.questions, QStringList({"当前单据还未保存，是否保存？", "当前单据还未保存，是否保存？"}));
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(lines(entry->number()), "");
}

TEST_F(CgjhAddTest, ClosingWithYesCopiesAndPendingTotalsFollow)
{
    purchaseReceipt("CJ-P1", {{"G1", 1, 10}});
    const int copied = pick(pending("CJ-P1"), [&](purchasing::TF_Cgjh_Add& p) {
        p.cxGrid1->locate("g_sn", "G2");
        p.autoSelect();
        messages.yes();
        // Answering yes to the question on closing has the same effect as confirming: the staged
        // line is copied.
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(lines("CJ-P1"), "G1×1/admin,G2×1/admin");
    // The header's payable amount must be brought up to date by the copy. Both sides come from the
    // database, so the test does not depend on the price of G2.
    EXPECT_EQ(scalar("SELECT j_yfje FROM qvd_jhd WHERE j_sn='CJ-P1'").toDouble(),
              scalar("SELECT sum(jh_zje) FROM qvd_jhsp WHERE j_sn='CJ-P1'").toDouble());
}

TEST_F(CgjhAddTest, StagedLinesEditedInPlaceAndDeleted)
{
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        selectAll(*p.cxGrid1);
        p.btnAdd->click();
        ASSERT_EQ(p.cxGrid3->rowCount(), 2);
        // The id of the staged row is the key by which the grid names the edited line.
        const QVariant g1 = scalar("SELECT id FROM qvd_tempspxf2 WHERE g_sn='G1'");
        // Emits the signal the grid sends after an edit, to test the picker's handling apart from
        // the typing.
        emit p.cxGrid3->cellEdited(g1, "ts_sl", "0");
        emit p.cxGrid3->cellEdited(g1, "ts_dj", "-5");
        EXPECT_EQ(p.cxGrid3->currentKey().toString(), g1.toString());
        // A quantity of 0 ends up as 1 and a price of -5 as 0, so the total is 1 * 0 = 0.
        EXPECT_EQ(scalar("SELECT printf('%g/%g/%g', ts_sl, ts_dj, ts_zje) FROM qvd_tempspxf2 WHERE g_sn='G1'"), "1/0/0");
        emit p.cxGrid3->cellEdited(g1, "ts_sl", "3");
        emit p.cxGrid3->cellEdited(g1, "ts_dj", "2.5");
        // 3 * 2.5 = 7.5: the total follows the edits of quantity and price.
        EXPECT_DOUBLE_EQ(scalar("SELECT ts_zje FROM qvd_tempspxf2 WHERE g_sn='G1'").toDouble(), 7.5);
        // Typed into the cell's editor.
        QTableView* view = p.cxGrid3->view();
        // The column is found by its title, so the test does not depend on where it stands.
        int quantity = 0;
        while (view->model()->headerData(quantity, Qt::Horizontal).toString() != "数量") ++quantity;
        view->setCurrentIndex(view->model()->index(view->currentIndex().row(), quantity));
        QTest::keyClick(view, Qt::Key_F2);
        // F2 opens the editor as a line edit inside the view, where it can be found while the edit
        // lasts.
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("4");
        QTest::keyClick(editor, Qt::Key_Return);
        // Typed input takes the same way as the signals above: 4 * 2.5 = 10, with the price of
        // before.
        EXPECT_DOUBLE_EQ(scalar("SELECT ts_zje FROM qvd_tempspxf2 WHERE g_sn='G1'").toDouble(), 10);
        EXPECT_EQ(p.cxGrid3->currentKey().toString(), g1.toString());
        // Del on the current staged line, after its question.
        messages.yes();
        QTest::keyClick(p.cxGrid3->view(), Qt::Key_Delete);
        EXPECT_EQ(staged(), "G2");
        messages.yes();
        // Clearing the list asks as well, hence the second yes.
        p.deleteAll();
        EXPECT_EQ(staged(), "");
        // With nothing staged there is no line to change, so the button must be off.
        EXPECT_FALSE(p.btnModi->isEnabled());
    });
}

TEST_F(CgjhAddTest, NewGoodsIsOfferedOnlyWithAnOpener)
{
    // Step three points at the button: without it no sentence is left ending in "请点".
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        // The picker has no opener yet at this point; it is set further down and the same picker
        // is run again.
        EXPECT_FALSE(p.btnNewGoods->isVisible());
        for (const QLabel* l : p.findChildren<QLabel*>())
            EXPECT_FALSE(l->isVisible() && l->text().endsWith("请点")) << l->text().toStdString();
    });
    std::vector<QString> opened;
    picker->setLineDialog([&](ui::LineMode, const QString& goods, qint64, const ui::LineTarget&) {
        opened.push_back(goods);
        return false;
    });
    // The opener creates the goods and returns their code, which tells the picker what to look
    // for.
    picker->setNewGoods([&] {
        addGoods("G9", "新品");
        return QStringLiteral("G9");
    });
    pick(newDocument(), [&](purchasing::TF_Cgjh_Add& p) {
        ASSERT_TRUE(p.btnNewGoods->isVisible());
        EXPECT_TRUE(p.lblStep3Text->isVisible());
        p.btnNewGoods->click();
        // The list is read again after the opener returns, and the line dialog is then opened for
        // the new goods without a further click.
        EXPECT_TRUE(listed(*p.cxGrid1).contains("G9"));
    });
    EXPECT_EQ(opened, std::vector<QString>{"G9"});
}

// The staged lines' group is narrow (509, the return picker's 457): 总金额 and its total are
// shown whole beside the other columns, with the list long enough to scroll.
class StagedGridFitTest : public CgjhAddTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StagedGridFitTest, TheTotalColumnAndItsFooterFit)
{
    setSetting("cs_ct='0', cs_kc='1'"); // a return may take any goods
    // G3 to G25 are 23 goods; with G1 and G2 of the fixture that makes 25 rows.
    for (int i = 3; i <= 25; ++i) {
        const QString g = QStringLiteral("G%1").arg(i);
        addGoods(g, g);
        addStockRow(g, "100001", 5);
    }
    // The three price columns get the same value, so the total is the same whichever of them a
    // picker takes: 25 * 493.6 = 12,340.00.
    execSql(db(), "UPDATE qvd_goods SET g_pjjj=493.6, g_scjj=493.6, g_jj=493.6");
    auto* p = forms->form<ui::GoodsPicker>(QString::fromLatin1(GetParam()));
    ASSERT_NE(p, nullptr);
    dialogs.drive([&](QDialog& d) {
        d.show();
        selectAll(*p->cxGrid1);
        p->addSelected();
        // Lets the pending layout events run, so that the widths measured below are the final
        // ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(p->cxGrid3->rowCount(), 25);
        const QString total = p->cxGrid3->footerText("ts_zje");
        EXPECT_TRUE(total.endsWith("12,340.00")) << total.toStdString();
        QTableView* view = p->cxGrid3->view();
        const QHeaderView* header = view->horizontalHeader();
        // columnOrder() gives the place on screen, while the header's size and position calls want
        // the logical index, so the place is converted first.
        const int column = header->logicalIndex(p->cxGrid3->columnOrder().indexOf("ts_zje"));
        const int width = header->sectionSize(column);
        // The right edge of the column must lie inside the visible part, or the list would have to
        // be scrolled sideways.
        EXPECT_LE(header->sectionViewportPosition(column) + width, view->viewport()->width());
        // The title and the footer's total are measured in their own fonts, with 12 and 6 pixels
        // added for margins; the column must hold the wider of the two.
        EXPECT_GE(width, QFontMetrics(header->font()).horizontalAdvance("总金额") + 12);
        EXPECT_GE(width, view->fontMetrics().horizontalAdvance(total) + 6);
        // The 25 lines are still staged, so closing asks; no discards them.
        messages.no();
        d.reject();
        return d.result();
    });
    p->pick({.warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")});
}

INSTANTIATE_TEST_SUITE_P(Pickers, StagedGridFitTest, ::testing::Values("TF_Cgjh_Add", "TF_Cgth_Add"));

// The party filter reads the audited documents of the kind: the receipt's and the order's own,
// the return's those of the receipts.
TEST(PickerAuditedGoods, AreTheKindsAuditedLinesOfTheParty)
{
    // The kinds are held by reference, so the test reads the very definitions the pickers are
    // built from.
    struct Case {
        const ui::GoodsPickerKind& picker;
        const char* goods;
    };
    const Case cases[] = {
        {purchasing::receiptPicker, "SELECT l.g_sn FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn WHERE h.j_status=1 AND h.ghs_sn=?"},
        {purchasing::returnPicker, "SELECT l.g_sn FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn WHERE h.j_status=1 AND h.ghs_sn=?"},
        {purchasing::orderPicker, "SELECT l.g_sn FROM qvd_cgsp l JOIN qvd_cgd h ON h.gl_djh=l.gl_djh WHERE h.j_status=1 AND h.ghs_sn=?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker.formName);
        // Both texts are put together from the picker's kind, so a wrong table or key column in a
        // kind shows up here without opening a picker.
        const ui::AuditedGoods audited = ui::auditedGoodsOf(c.picker);
        EXPECT_EQ(audited.goods, QString::fromUtf8(c.goods));
        // A piece to be appended to the query above: it relies on the alias h for the header and
        // adds the warehouse as the second parameter, after the party.
        EXPECT_EQ(audited.inWarehouse, " AND h.ck_sn=?");
    }
}

} // namespace
