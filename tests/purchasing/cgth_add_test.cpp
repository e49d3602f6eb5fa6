/*
 * Tests the two dialogs that build a purchase return: the picker, which stages goods and copies
 * them into a document, and the line dialog, which takes quantity and unit for one goods. Each
 * test passes a body to pick() or edit(), which runs it while the modal dialog is open and closes
 * the dialog if the body left it open. The target is either the running entry or the number of a
 * pending return. The parameterised tests cover how the settings cs_ct and cs_kc decide what is
 * listed and what happens when stock is short.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tarv;
using foundation::execSql;
using purchasing::TF_Cgth_Add;
using purchasing::TF_Cgth_Sele;
using ui::LineMode;

namespace {

// The notice refuses and the question lets the user go on. Which of the two appears depends on
// cs_kc, and the tests compare the full text.
inline constexpr auto refusedText = "库存数量小于退货数量，不能退货！";
inline constexpr auto askedText = "库存数量小于退货数量，退货后将产生负库存，继续退货吗?";

const foundation::DocumentKind* returnKind()
{
    // The result is also compared as a pointer further down, which works because the lookup gives
    // the same kind object for the same code.
    return foundation::findKind(QStringLiteral("CT"));
}

class CgthAddTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *returnKind());
        entry->start(QStringLiteral("2026-12-10"));
    }
    void TearDown() override
    {
        // The dialogs may still hold a target that points to the entry, so they go first, then the
        // entry, and the database of the base fixture last.
        picker.reset();
        dialog.reset();
        entry.reset();
        PurchasingFixture::TearDown();
    }

    ui::LineTarget newDocument() const
    {
        // A new document is addressed through its entry and has no pending number.
        return {.kind = returnKind(), .entry = entry.get(), .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")};
    }
    static ui::LineTarget pending(const QString& number)
    {
        // A pending return is addressed by its number alone, without an entry. Warehouse and party
        // are the same as for a new document, so the two targets differ only in where the lines
        // go.
        return {.kind = returnKind(), .pendingNumber = number, .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")};
    }

    // Runs the picker for the target; `inside` works it while it is shown.
    int pick(const ui::LineTarget& target, const std::function<void(TF_Cgth_Add&)>& inside)
    {
        // Created on first use and kept for the rest of the test, so a second call works with the
        // same dialog.
        if (!picker) picker = std::make_unique<TF_Cgth_Add>(context());
        dialogs.drive([&](QDialog& d) {
            // A cast to a reference: if some other dialog turned up, it would throw and not carry
            // on with the wrong type.
            auto& p = dynamic_cast<TF_Cgth_Add&>(d);
            p.show();
            inside(p);
            // The body may have closed the picker already, for instance with F5. If not, it is
            // rejected here. With staged goods that raises a question, so a No is set beforehand,
            // and only then, as an unused answer would be left over for the next question.
            if (p.isVisible()) {
                if (p.hasStaged()) messages.no();
                p.reject();
            }
            return p.result();
        });
        return picker->pick(target);
    }

    // Opens the line dialog as its opener does; `inside` works it while it is shown.
    bool edit(LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target,
              const std::function<void(TF_Cgth_Sele&)>& inside)
    {
        if (!dialog) dialog = std::make_unique<TF_Cgth_Sele>(context());
        dialogs.drive([&](QDialog& d) {
            // Shown first, because focus, key presses and the isVisible() checks in the bodies
            // need a visible window.
            d.show();
            inside(*dialog);
            if (d.isVisible()) d.reject();
            return d.result();
        });
        // True when the dialog wrote its line, false when it was left or refused. The dialog
        // object stays alive afterwards, so a test can still compare against its widgets.
        return dialog->edit(mode, goods, id, target);
    }

    static QString listed(ui::Grid& g, const QString& field = QStringLiteral("g_sn"))
    {
        // Joins one field of the rows in the order displayed, so a comparison with "G3,G6,G2,G5"
        // checks the sorting along with the contents.
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(field);
        return out.join(u',');
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // Selects what the box proposes so that the typed text replaces it. Single key presses are
        // used instead of setText() so that the box's own key handling takes part.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QString staged(const QString& columns = QStringLiteral("g_sn"))
    {
        // `columns` is put into the statement as it stands and may be any SQL expression over a
        // staged row, such as a printf of two fields. With nothing staged the result is an empty
        // string.
        return scalar("SELECT group_concat(v, ',') FROM (SELECT " + columns + " AS v FROM qvd_tempspxf2 ORDER BY g_sn, id)");
    }
    void auditedReceipt(const QString& number, const QString& supplier, const QString& warehouse, const QString& goods)
    {
        // Writes header and line straight into the tables with status 1. No audit runs, so the
        // stock does not move and stays as the test has set it.
        execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_status) VALUES (?, ?, ?, 1)", {number, supplier, warehouse});
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES (?, ?, 1, 'admin')", {number, goods});
    }
    void stock(const QString& goods, double qty)
    {
        // Only changes an existing row. Goods without stock in warehouse 100001 need addStockRow()
        // first, otherwise nothing happens.
        execSql(db(), "UPDATE qvd_kcsp SET kc_sl=? WHERE g_sn=? AND ck_sn='100001'", {qty, goods});
    }

    std::unique_ptr<foundation::DocumentEntry> entry;
    std::unique_ptr<TF_Cgth_Add> picker;
    std::unique_ptr<TF_Cgth_Sele> dialog;
};

// ---- the picker ---------------------------------------------------------------------------

TEST_F(CgthAddTest, PickerHasNoQuantityBoxesNewGoodsOrDiscountedPrice)
{
    pick(newDocument(), [&](TF_Cgth_Add& p) {
        EXPECT_EQ(p.objectName(), "TF_Cgth_Add");
        EXPECT_EQ(p.windowTitle(), "增加商品(采购退货)");
        EXPECT_FALSE(p.tsl->isVisible());
        EXPECT_FALSE(p.chkWarehouse->isVisible());
        EXPECT_FALSE(p.chkSupplier->isVisible());
        EXPECT_FALSE(p.btnNewGoods->isVisible());
        // Step three only points at that button: no sentence is left ending in "请点".
        for (const QLabel* l : p.findChildren<QLabel*>())
            EXPECT_FALSE(l->isVisible() && l->text().endsWith("请点")) << l->text().toStdString();
        EXPECT_FALSE(p.cxGrid3->columnOrder().contains("zhj"));
    });
}

// The two expected lists run in parallel: the first figure in `stock` belongs to the first goods
// in `goods`.
struct ReturnListCase {
    const char* name;
    const char* onlySupplier; // cs_ct
    const char* negative;     // cs_kc
    const char* goods;        // in purchase-count order
    const char* stock;
};
TARV_PRINTS_AS_NAME(ReturnListCase)

class CgthAddListTest : public CgthAddTest, public ::testing::WithParamInterface<ReturnListCase> {};

// G3 has no stock row and came from the supplier into another warehouse, G6 has stock here but
// came from the supplier into another warehouse, G2 came into this one, G5 came into this one
// but has none left, G1 came from another supplier.
TEST_P(CgthAddListTest, SettingsChooseWhatMayGoBack)
{
    const ReturnListCase& c = GetParam();
    addWarehouse("100002", "二号库");
    for (const char* g : {"G3", "G5", "G6"}) addGoods(g, g);
    addStockRow("G5", "100001", 0);
    addStockRow("G6", "100001", 3);
    addGoods("G4", "停用");
    addStockRow("G4", "100001", 8);
    // G4 is switched off although it has 8 in stock and came from the right supplier into the
    // right warehouse. It must be missing from all four expected lists.
    execSql(db(), "UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G4'");
    // Gives each goods its own purchase count, 9, 7, 5, 3 and 1, so the expected order G3, G6, G2,
    // G5, G1 is free of ties.
    execSql(db(), "UPDATE qvd_goods SET g_cgpl=CASE g_sn WHEN 'G3' THEN 9 WHEN 'G6' THEN 7 WHEN 'G2' THEN 5 WHEN 'G5' THEN 3 ELSE 1 END");
    auditedReceipt("CJ-A1", "100001", "100002", "G3");
    auditedReceipt("CJ-A2", "100001", "100002", "G6");
    auditedReceipt("CJ-A3", "100001", "100001", "G2");
    auditedReceipt("CJ-A4", "100001", "100001", "G5");
    auditedReceipt("CJ-A5", "100002", "100001", "G1");
    auditedReceipt("CJ-A6", "100001", "100001", "G4");
    setSetting(QStringLiteral("cs_ct='%1', cs_kc='%2'").arg(c.onlySupplier, c.negative));

    pick(newDocument(), [&](TF_Cgth_Add& p) {
        EXPECT_EQ(listed(*p.cxGrid1), c.goods);
        EXPECT_EQ(listed(*p.cxGrid1, "kc_sl"), c.stock);
        // The second page lists the same goods in the same order before it is sorted by hand.
        p.cxPageControl1->setCurrentWidget(p.cxTabSheet2);
        EXPECT_EQ(listed(*p.cxGrid2), c.goods);
        // The stock column sorts by the warehouse's figure.
        p.cxGrid2->sortBy("kc_sl", Qt::DescendingOrder);
        // G2 with its 20 pieces is in every case's list, so it has to come first whichever
        // settings are in force.
        EXPECT_EQ(listed(*p.cxGrid2, "kc_sl").split(u',').first(), "20");
    });
}

// An empty cs_ct counts as on and "False" as off, while an empty cs_kc here lists only goods in
// stock. When negative stock is allowed, a delivery by the supplier into any warehouse is enough,
// and a missing stock row shows as 0. When it is not, the goods must have come into this warehouse
// and still be there, which leaves G2 alone: G6 has stock but came in elsewhere.
INSTANTIATE_TEST_SUITE_P(CgthAdd, CgthAddListTest, ::testing::Values(
    ReturnListCase{"supplier_negative", "1", "1", "G3,G6,G2,G5", "0,3,20,0"},
    ReturnListCase{"supplier_in_stock", "", "0", "G2", "20"},
    ReturnListCase{"all_negative", "0", "1", "G3,G6,G2,G5,G1", "0,3,20,0,10"},
    ReturnListCase{"all_in_stock", "False", "", "G6,G2,G1", "3,20,10"}),
    [](const auto& info) { return std::string(info.param.name); });

// `staged` names what must be in the staging table after the multiple selection, whether the user
// was told or asked.
struct ShortCase {
    const char* name;
    const char* negative;   // cs_kc
    ui::Answer answer;      // to the question, when there is one
    bool asked;
    const char* staged;
};
TARV_PRINTS_AS_NAME(ShortCase)

class CgthAddShortStockTest : public CgthAddTest, public ::testing::WithParamInterface<ShortCase> {};

// G3 and G4 hold less than one piece: what the list shows is what the quick add checks.
TEST_P(CgthAddShortStockTest, MultiAddTellsOrAsksOnceForGoodsWithoutStock)
{
    const ShortCase& c = GetParam();
    setSetting(QStringLiteral("cs_ct='0', cs_kc='%1'").arg(c.negative));
    addGoods("G3", "梨");
    addGoods("G4", "桃");
    addStockRow("G3", "100001", 0.5);
    addStockRow("G4", "100001", 0.2);
    pick(newDocument(), [&](TF_Cgth_Add& p) {
        // All four goods are listed because even 0.2 is more than nothing. The quick add takes a
        // whole piece, though, and for that 0.5 and 0.2 are too little.
        ASSERT_EQ(p.cxGrid1->rowCount(), 4);
        // Set only when a question is expected, so that no answer is left waiting in the refused
        // case.
        if (c.asked) messages.answer(c.answer);
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        QTest::keyClick(p.cxGrid1->view(), Qt::Key_F8);
        EXPECT_EQ(messages.notices, c.asked ? QStringList{} : QStringList{refusedText});
        EXPECT_EQ(messages.questions, c.asked ? QStringList{askedText} : QStringList{});
        EXPECT_EQ(staged(), QString(c.staged));
        // One comma separates two goods, so "G1,G2" means two rows in the lower grid.
        EXPECT_EQ(p.cxGrid3->rowCount(), QString(c.staged).count(u',') + 1);
    });
}

// Two goods are short, yet there is one notice or one question for both. A refusal or a No leaves
// out only G3 and G4, and the goods with enough stock are staged all the same.
INSTANTIATE_TEST_SUITE_P(CgthAdd, CgthAddShortStockTest, ::testing::Values(
    ShortCase{"refused", "0", ui::Answer::No, false, "G1,G2"},
    ShortCase{"asked_no", "1", ui::Answer::No, true, "G1,G2"},
    ShortCase{"asked_yes", "1", ui::Answer::Yes, true, "G1,G2,G3,G4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgthAddTest, OkCopiesOnePieceFromTheEarliestBatchUnderTheEntrysNumber)
{
    setSetting("cs_ct='0', cs_kc='0'");
    // Neither row may be chosen for G1: the October batch is the earliest but has nothing left,
    // and the December one is later than the stocked batch of 2026-11-01 that the fixture
    // provides.
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES ('G1', '100001', '2026-10-01', '', '', 0), "
                  "('G1', '100001', '2026-12-01', '', '', 4)");
    // Occupies the entry's number with a line of another operator, so OK has to move the entry to
    // a fresh number before it copies.
    execSql(db(), "INSERT INTO qvd_thsp (gl_djh, g_sn, th_sl, a_name) VALUES (?, 'GX', 1, 'other')", {entry->number()});
    const QString proposed = entry->number();
    const int copied = pick(newDocument(), [&](TF_Cgth_Add& p) {
        p.cxGrid1->locate("g_sn", "G1");
        p.autoSelect();
        p.cxGrid1->locate("g_sn", "G2");
        p.autoSelect(); // no duplicate question for returns
        // Choosing G2 again adds a second line instead of raising the first, so three lines are
        // copied in all.
        p.autoSelect();
        QTest::keyClick(&p, Qt::Key_F5);
    });
    EXPECT_EQ(copied, 3);
    EXPECT_NE(entry->number(), proposed); // another operator's lines held it
    // Each line reads goods, quantity, price, batch date and operator. Selecting by the entry's
    // number after the call shows that the lines went under the new one.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||'×'||printf('%g', th_sl)||'@'||printf('%g', th_dj)||'/'||t_scrq||'/'||a_name, ',') "
                     "FROM (SELECT * FROM qvd_thsp WHERE gl_djh=? ORDER BY id)",
                     {entry->number()}),
              "G1×1@10/2026-11-01/admin,G2×1@5/2026-11-01/admin,G2×1@5/2026-11-01/admin");
    EXPECT_EQ(staged(), "");
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(CgthAddTest, OkIntoAPendingReturnKeepsItsTotalsNegated)
{
    purchaseReturn("CT-P1", {{"G1", 1, 10}});
    // Emptied so that the check inside the picker can only succeed if the picker sets the supplier
    // from its target.
    s.formSupplierNo.clear();
    pick(pending("CT-P1"), [&](TF_Cgth_Add& p) {
        EXPECT_EQ(s.formSupplierNo, "100001");
        p.cxGrid1->locate("g_sn", "G2");
        p.autoSelect();
        QTest::keyClick(&p, Qt::Key_F5);
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_thsp WHERE gl_djh='CT-P1' AND a_name='admin'"), "2");
    // The line of 10 already there and the new piece of G2 at 5 make 15. The header of a return
    // stores its amount with a minus sign.
    EXPECT_DOUBLE_EQ(scalar("SELECT th_yfje FROM qvd_thd WHERE gl_djh='CT-P1'").toDouble(), -15);
}

// As step one says, from the keyboard: Enter in the search box finds the goods and goes into the
// list, and Enter on the row found chooses it; 加入所选商品 does the same.
TEST_F(CgthAddTest, EnterFindsInTheSearchBoxAndChoosesInTheList)
{
    std::vector<QString> opened;
    pick(newDocument(), [&](TF_Cgth_Add& p) {
        // Stands in for the line dialog and only records which goods it was called for. It returns
        // false, so nothing is staged by it and the test can count the calls alone.
        p.setLineDialog([&](LineMode mode, const QString& goods, qint64, const ui::LineTarget& t) {
            EXPECT_EQ(mode, LineMode::AddStaged);
            EXPECT_EQ(t.kind, returnKind());
            opened.push_back(goods);
            return false;
        });
        p.tsearch->setFocus();
        // Typed in small letters: the search must find G2 regardless of case.
        QTest::keyClicks(p.tsearch, "g2");
        QTest::keyClick(p.tsearch, Qt::Key_Return);
        EXPECT_EQ(listed(*p.cxGrid1), "G2");
        EXPECT_EQ(p.focusWidget(), p.cxGrid1->view());
        EXPECT_TRUE(opened.empty()) << "the Enter of the search box chose nothing";
        QTest::keyClick(p.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(opened, std::vector<QString>{"G2"});
        // G2 is now staged, so the button below chooses goods already in the document. For a
        // return that must open the line dialog again without asking.
        foundation::stageGoods(db(), s, "G2", 1);
        p.cxGrid1->locate("g_sn", "G2");
        p.btnAdd->click();
        EXPECT_TRUE(messages.questions.isEmpty());
    });
    EXPECT_EQ(opened, (std::vector<QString>{"G2", "G2"}));
}

// ---- the line dialog ----------------------------------------------------------------------

TEST_F(CgthAddTest, LineDialogShowsTheReturnsFields)
{
    // The goods get a g_bzq and a supplier quote, so the fields checked below are hidden because
    // this is a return and not because G1 lacks the data.
    execSql(db(), "UPDATE qvd_goods SET g_bzq=30 WHERE g_sn='G1'");
    execSql(db(), "INSERT INTO qvd_ghsbj (g_sn, gb_bj, ghs_sn, gb_bjrq, u_sn, gb_note) VALUES ('G1', 7.5, '100001', '2026-12-01', '100001', '')");
    edit(LineMode::AddStaged, "G1", 0, newDocument(), [&](TF_Cgth_Sele& d) {
        EXPECT_EQ(d.objectName(), "TF_Cgth_Sele");
        EXPECT_EQ(d.windowTitle(), "商品信息(采购退货)");
        EXPECT_EQ(d.ldjCaption->text(), "退货单价：");
        EXPECT_FALSE(d.lscjj->isVisible());
        EXPECT_FALSE(d.tzje->isVisible());
        EXPECT_FALSE(d.dateScrq->isVisible());
        EXPECT_EQ(d.tnote->maxLength(), 60);
        EXPECT_TRUE(d.cxPageControl1->isTabVisible(1));
        EXPECT_EQ(d.cxPageControl1->currentWidget(), d.cxTabSheet1);
    });
}

// One attempt to return boxes from 59 pieces. `notice` and `question` are null when none may
// appear, and `wrote` tells whether the line was staged.
struct StockCase {
    const char* name;
    const char* negative; // cs_kc
    const char* quantity; // in boxes of 12, against 59 pieces
    const char* notice;   // nullptr: none
    const char* question; // nullptr: none
    ui::Answer answer;
    bool wrote;
};
TARV_PRINTS_AS_NAME(StockCase)

class CgthSeleStockTest : public CgthAddTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(CgthSeleStockTest, NeedInBaseUnitsAgainstTheWarehousesStock)
{
    const StockCase& c = GetParam();
    setSetting(QStringLiteral("cs_fzdw='1', cs_kc='%1'").arg(c.negative));
    stock("G1", 59);
    // The second unit of G1, a box of 12 pieces. Choosing index 1 in the unit box selects it, with
    // the base unit at index 0.
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) VALUES ('G1', '箱', '6900001', 12, 110, 0, 0)");
    bool stayed = false;
    const bool wrote = edit(LineMode::AddStaged, "G1", 0, newDocument(), [&](TF_Cgth_Sele& d) {
        d.comDw->setCurrentIndex(1);
        type(d.tsl, c.quantity);
        if (c.question) messages.answer(c.answer);
        QTest::keyClick(d.tsl, Qt::Key_F5);
        // Must be read inside the body: edit() closes a dialog that is still open as soon as the
        // body returns.
        stayed = d.isVisible();
    });
    EXPECT_EQ(messages.notices, c.notice ? QStringList{c.notice} : QStringList{});
    EXPECT_EQ(messages.questions, c.question ? QStringList{c.question} : QStringList{});
    EXPECT_EQ(wrote, c.wrote);
    EXPECT_EQ(stayed, !c.wrote);
    // The staged row keeps both figures, the quantity as typed and the one in base units, so 4
    // boxes read 4×48 and 5 boxes 5×60.
    EXPECT_EQ(staged("printf('%g×%g', ts_sl, ts_zsl)"), c.wrote ? QString(c.quantity) + "×" + QString::number(12 * QString(c.quantity).toInt()) : "");
}

// The check works in pieces: 4 boxes are 48 and fit into 59, while 5 boxes are 60 and fall one
// short. An empty cs_kc asks here just as '1' does, unlike in the goods list above, where it
// counts as not allowing negative stock.
INSTANTIATE_TEST_SUITE_P(CgthSele, CgthSeleStockTest, ::testing::Values(
    StockCase{"enough", "0", "4", nullptr, nullptr, ui::Answer::No, true},
    StockCase{"short_refused", "0", "5", refusedText, nullptr, ui::Answer::No, false},
    StockCase{"short_asked_no", "1", "5", nullptr, askedText, ui::Answer::No, false},
    StockCase{"short_asked_yes", "1", "5", nullptr, askedText, ui::Answer::Yes, true},
    StockCase{"empty_setting_asks", "", "5", nullptr, askedText, ui::Answer::Yes, true}),
    [](const auto& info) { return std::string(info.param.name); });

class CgthSeleQuantityTest : public CgthAddTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CgthSeleQuantityTest, ZeroOrNegativeIsRefused)
{
    QString shown;
    const bool wrote = edit(LineMode::AddStaged, "G1", 0, newDocument(), [&](TF_Cgth_Sele& d) {
        type(d.tsl, GetParam());
        // Taken before F5, to prove that the sign reached the box and that the refusal comes from
        // confirming, not from the key. It is compared as a number, so the box may format the text
        // as it likes.
        shown = d.tsl->text(); // the minus key is not blocked here
        QTest::keyClick(d.tsl, Qt::Key_F5);
    });
    EXPECT_EQ(shown.toDouble(), QString(GetParam()).toDouble());
    EXPECT_FALSE(wrote);
    EXPECT_EQ(messages.notices, QStringList{"数量不能为0或负数！"});
    EXPECT_EQ(staged(), "");
}

INSTANTIATE_TEST_SUITE_P(CgthSele, CgthSeleQuantityTest, ::testing::Values("0", "-2"));

// A quantity that must be refused while 10 are on hand, with the notice that goes with it.
struct RefusedQuantityCase {
    const char* name;
    const char* quantity; // against 10 on hand
    const char* notice;
};
TARV_PRINTS_AS_NAME(RefusedQuantityCase)

class CgthSeleRefusalTest : public CgthAddTest, public ::testing::WithParamInterface<RefusedQuantityCase> {};

// Confirmed from the button, refused: the quantity has the focus again, ready to be typed over.
TEST_P(CgthSeleRefusalTest, TheQuantityIsToBeTypedAgain)
{
    const RefusedQuantityCase& c = GetParam();
    setSetting("cs_kc='0'");
    QWidget* focused = nullptr;
    QString selected;
    edit(LineMode::AddStaged, "G1", 0, newDocument(), [&](TF_Cgth_Sele& d) {
        type(d.tsl, c.quantity);
        // The focus is moved away on purpose. If it stayed in the quantity box, the check could
        // not tell whether the refusal brings it back.
        d.btnOK->setFocus();
        QTest::keyClick(d.btnOK, Qt::Key_F5);
        focused = d.focusWidget();
        // The whole text must be selected, as only then does the next key press replace the
        // refused figure instead of adding to it.
        selected = d.tsl->selectedText();
    });
    EXPECT_EQ(messages.notices, QStringList{c.notice});
    EXPECT_EQ(focused, dialog->tsl);
    EXPECT_EQ(selected, c.quantity);
}

INSTANTIATE_TEST_SUITE_P(CgthSele, CgthSeleRefusalTest, ::testing::Values(
    RefusedQuantityCase{"more_than_in_stock", "11", refusedText},
    RefusedQuantityCase{"none", "0", "数量不能为0或负数！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgthAddTest, NewLinesTakeTheEarliestBatchInStockModifiedOnesKeepTheirs)
{
    // Removes the batches the fixture made for G1, so the choice is between the four inserted
    // next.
    execSql(db(), "DELETE FROM qvd_tkc WHERE g_sn='G1'");
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES ('G1', '100001', '2026-09-01', '', '', 0), "
                  "('G1', '100001', '2026-12-01', '', '', 4), ('G1', '100001', '2026-10-15', '', '', 2), "
                  "('G1', '100002', '2026-08-01', '', '', 9)");
    edit(LineMode::AddStaged, "G1", 0, newDocument(), [&](TF_Cgth_Sele& d) { QTest::keyClick(d.tsl, Qt::Key_F5); });
    // The September batch is empty, the August one lies in another warehouse, and December comes
    // after October. That leaves 2026-10-15, although it was not inserted in date order.
    EXPECT_EQ(staged("t_scrq"), "2026-10-15");

    // The line carries a date that matches none of the batches in stock, so looking up a batch
    // again during the change would show in the result.
    purchaseReturn("CT-P1", {{"G1", 1, 10, "2026-06-30"}});
    const qint64 id = scalar("SELECT id FROM qvd_thsp WHERE gl_djh='CT-P1'").toLongLong();
    edit(LineMode::ModifyPending, "G1", id, pending("CT-P1"), [&](TF_Cgth_Sele& d) {
        type(d.tsl, "2");
        QTest::keyClick(d.tsl, Qt::Key_F5);
    });
    // Quantity 2 at the old price of 10 gives 20, and the batch date is untouched. The figures are
    // real numbers turned into text by the database, hence 2.0 and 20.0.
    EXPECT_EQ(scalar("SELECT th_sl||' '||th_zje||' '||t_scrq FROM qvd_thsp WHERE id=?", {id}), "2.0 20.0 2026-06-30");
    EXPECT_DOUBLE_EQ(scalar("SELECT th_yfje FROM qvd_thd WHERE gl_djh='CT-P1'").toDouble(), -20);
}

} // namespace
