/*
 * Tests the dialogs that pick goods for sales documents: which goods they list, what they ask
 * while staging them and how they behave from the keyboard. A test prepares goods, stock and
 * settings, then calls pick, which opens the sales picker on a new document and runs the test's
 * steps inside it. Chosen goods are staged in qvd_tempspxf2 and become lines of the document in
 * qvd_lsxssp on OK. Answers have to be queued in the order in which the questions come.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "sales/spdd_add.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "sales/xshh_add.h"
#include "sales/xsth_add.h"
#include "tests/support/named.h"
#include "tests/support/pickerkeys.h"
#include "ui/grid/grid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using foundation::execSql;

namespace {

class SpxsAddTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        picker = std::make_unique<sales::TF_Spxs_Add>(context());
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *kind());
        entry->start(QStringLiteral("2026-12-10"));
    }
    void TearDown() override
    {
        // The picker and the entry work on the fixture's database, so both are released before the
        // base takes it down.
        picker.reset();
        entry.reset();
        SalesFixture::TearDown();
    }

    static const foundation::DocumentKind* kind() { return foundation::findKind(QStringLiteral("XS")); }
    ui::LineTarget newDocument() const
    {
        return {.kind = kind(), .entry = entry.get(), .warehouse = QStringLiteral("100001"), .party = QStringLiteral("K1")};
    }

    void pick(const std::function<void(sales::TF_Spxs_Add&)>& inside)
    {
        // The steps are registered first, since pick below opens the dialog and returns when they
        // are done.
        dialogs.drive([&](QDialog& d) {
            auto& p = dynamic_cast<sales::TF_Spxs_Add&>(d);
            p.show();
            inside(p);
            // A test may already have closed the picker with OK. If it is still open with goods
            // staged, closing asks a question, and No is queued for it.
            if (p.isVisible()) {
                if (p.hasStaged()) messages.no();
                p.reject();
            }
            return p.result();
        });
        picker->pick(newDocument());
    }
    static QString listed(ui::Grid& g, const QString& field = QStringLiteral("g_sn"))
    {
        QStringList out;
        // Values are taken in row order, so a comparison checks the sorting as well as the
        // selection.
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(field);
        return out.join(u',');
    }
    // Ordered by id, so the text shows the sequence in which the goods were staged, repeats
    // included.
    QString staged() { return scalar("SELECT group_concat(g_sn, ',') FROM (SELECT g_sn FROM qvd_tempspxf2 ORDER BY id)"); }
    void auditedSale(const QString& number, const QString& customer, const QString& warehouse, const QString& goods)
    {
        // The header carries status 1, which marks the sale as audited, and the customer and
        // warehouse that the list's boxes filter by.
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_status) VALUES (?, ?, ?, 1)", {number, customer, warehouse});
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, a_name) VALUES (?, ?, 1, 'admin')", {number, goods});
    }

    std::unique_ptr<sales::TF_Spxs_Add> picker;
    std::unique_ptr<foundation::DocumentEntry> entry;
};

TEST_F(SpxsAddTest, IsTheSalesPicker)
{
    EXPECT_EQ(picker->objectName(), "TF_Spxs_Add");
    EXPECT_EQ(picker->windowTitle(), "增加商品(商品销售)");
    EXPECT_EQ(picker->chkWarehouse->text(), "显示当前仓库的商品");
    // The control keeps the name chkSupplier, but in this picker it filters by customer.
    EXPECT_EQ(picker->chkSupplier->text(), "显示当前客户的商品");
}

struct SalesListCase {
    const char* name;
    const char* negativeStock;
    bool warehouseBox, customerBox;
    // The goods expected from top to bottom, the best selling first; stock lists their quantities
    // in the same order.
    const char* goods; // by sales count
    const char* stock;
};

class SpxsAddListTest : public SpxsAddTest, public ::testing::WithParamInterface<SalesListCase> {};

// G3 has no stock row and was sold to K1 from another warehouse; G5 has an empty stock row; G2 was
// sold to K1 from the warehouse, G1 only to another customer.
TEST_P(SpxsAddListTest, NegativeStockAndTheBoxesChooseTheGoods)
{
    const SalesListCase& c = GetParam();
    addGoods("G3", "梨");
    addGoods("G5", "桃");
    addGoods("G4", "停用");
    // G4 is blocked by g_jy and must be missing from every case.
    execSql(db(), "UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G4'");
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) VALUES ('G5', '100001', 0, 0)");
    // Distinct sales counts fix the order as G3, G5, G2, G1. G4 falls under ELSE with the same
    // count as G1, which does not matter as it is not listed.
    execSql(db(), "UPDATE qvd_goods SET g_xspl=CASE g_sn WHEN 'G3' THEN 9 WHEN 'G5' THEN 7 WHEN 'G2' THEN 5 ELSE 1 END");
    addWarehouse("100002", "二号库");
    auditedSale("XS-A1", "K1", "100001", "G2");
    auditedSale("XS-A2", "K1", "100002", "G3");
    auditedSale("XS-A3", "K2", "100001", "G1");
    setSetting(QStringLiteral("cs_kc='%1'").arg(c.negativeStock));

    pick([&](sales::TF_Spxs_Add& p) {
        // The warehouse box is offered only where negative stock is allowed; without it the list
        // is limited to goods in stock anyway.
        EXPECT_EQ(p.chkWarehouse->isVisibleTo(&p), QString(c.negativeStock) == "1");
        if (c.warehouseBox) p.chkWarehouse->click();
        if (c.customerBox) p.chkSupplier->click();
        EXPECT_EQ(listed(*p.cxGrid1), c.goods);
        EXPECT_EQ(listed(*p.cxGrid1, "kc_sl"), c.stock);
        // The second tab has its own grid and must follow the same filters and order.
        p.cxPageControl1->setCurrentWidget(p.cxTabSheet2);
        EXPECT_EQ(listed(*p.cxGrid2), c.goods);
    });
}

// With cs_kc at 0 both G3 and G5 drop out, and the customer box then leaves G2. With 1 all four
// are listed, G3 with a stock of 0 although it has no row. The warehouse box goes by the row and
// not the quantity, so G5 stays and G3 goes. The customer box counts sales from any warehouse and
// keeps G3; with both boxes only G2 is left.
INSTANTIATE_TEST_SUITE_P(Modes, SpxsAddListTest, ::testing::Values(
    SalesListCase{"held", "0", false, false, "G2,G1", "20,10"},
    SalesListCase{"held_customer", "0", false, true, "G2", "20"},
    SalesListCase{"negative_all", "1", false, false, "G3,G5,G2,G1", "0,0,20,10"},
    SalesListCase{"negative_warehouse", "1", true, false, "G5,G2,G1", "0,20,10"},
    SalesListCase{"negative_customer", "1", false, true, "G3,G2", "0,20"},
    SalesListCase{"negative_both", "1", true, true, "G2", "20"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MultiAddCase {
    const char* name;
    ui::Answer duplicate, stock;
    const char* staged;
};

class SpxsAddMultiTest : public SpxsAddTest, public ::testing::WithParamInterface<MultiAddCase> {};

// G1 and G2 are staged already; G3 and G5 are short of stock: one question of each kind.
TEST_P(SpxsAddMultiTest, MultiAddAsksOneDuplicateAndOneStockQuestion)
{
    const MultiAddCase& c = GetParam();
    addGoods("G3", "梨");
    addGoods("G5", "桃");
    // A quantity of 1 is staged, so 0.5 is as short as 0.
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) VALUES ('G3', '100001', 0.5, 0.5), ('G5', '100001', 0, 0)");
    execSql(db(), "UPDATE qvd_goods SET g_xspl=CASE g_sn WHEN 'G2' THEN 4 WHEN 'G1' THEN 3 WHEN 'G3' THEN 2 ELSE 1 END");
    setSetting("cs_kc='1'");
    pick([&](sales::TF_Spxs_Add& p) {
        p.chkWarehouse->click();
        foundation::stageGoods(db(), s, *kind(), {}, "G1", 1);
        foundation::stageGoods(db(), s, *kind(), {}, "G2", 1);
        // The question about duplicates comes before the one about stock, and the answers are
        // queued to match.
        messages.answer(c.duplicate);
        messages.answer(c.stock);
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
        // Two goods are repeated and two are short, yet each kind is asked once and its answer
        // covers both goods.
        EXPECT_EQ(messages.questions, (QStringList{"该商品已添加，需要重复添加吗？", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"}));
        EXPECT_EQ(staged(), c.staged);
        p.btnOKClick();
    });
    // The list has one comma fewer than goods: five commas in the longer case mean six lines,
    // repeats included.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=? AND a_name=?", {entry->number(), s.operatorName}),
              QString::number(QString(c.staged).count(u',') + 1));
}

// No to both adds nothing to the first two. Yes to both adds all four in list order, by the sales
// counts 4, 3, 2 and 1.
INSTANTIATE_TEST_SUITE_P(Answers, SpxsAddMultiTest, ::testing::Values(
    MultiAddCase{"no_no", ui::Answer::No, ui::Answer::No, "G1,G2"},
    MultiAddCase{"yes_yes", ui::Answer::Yes, ui::Answer::Yes, "G1,G2,G2,G1,G3,G5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpxsAddTest, WithoutNegativeStockAShortGoodsIsRefusedOnce)
{
    addGoods("G3", "梨");
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) VALUES ('G3', '100001', 0.5, 0.5)");
    execSql(db(), "UPDATE qvd_goods SET g_xspl=CASE g_sn WHEN 'G2' THEN 4 WHEN 'G1' THEN 3 ELSE 1 END");
    setSetting("cs_kc='0'");
    pick([&](sales::TF_Spxs_Add& p) {
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
        EXPECT_EQ(messages.notices, QStringList{"库存数量小于销售数量，不能销售！"});
        // The short goods is left out with a single notice, while the other two selected goods are
        // staged as usual.
        EXPECT_EQ(staged(), "G2,G1");
    });
}

// Without the right to change sales prices a staged line keeps its proposed price; its quantity
// may still be typed.
TEST_F(SpxsAddTest, AStagedPriceIsTypedOnlyWhereTheSettingsAllowIt)
{
    for (const char* allowed : {"0", "1"}) {
        SCOPED_TRACE(allowed);
        setSetting(QStringLiteral("cs_xgdj='%1'").arg(QLatin1String(allowed)));
        pick([&](sales::TF_Spxs_Add& p) {
            p.cxGrid1->view()->setFocus();
            p.cxGrid1->selectAll();
            p.btnAdd->click();
            const QVariant g1 = scalar("SELECT id FROM qvd_tempspxf2 WHERE g_sn='G1'");
            // Read before the edit, so the refused case can be compared with the price that was
            // really proposed.
            const QString proposed = scalar("SELECT ts_dj FROM qvd_tempspxf2 WHERE g_sn='G1'");
            // Sends the signal a grid cell gives after typing, so the picker's own handling
            // decides whether the value is written.
            emit p.cxGrid3->cellEdited(g1, "ts_dj", "99");
            emit p.cxGrid3->cellEdited(g1, "ts_sl", "2");
            EXPECT_EQ(scalar("SELECT ts_dj FROM qvd_tempspxf2 WHERE g_sn='G1'"), QString(allowed) == "1" ? QString("99") : proposed);
            EXPECT_EQ(scalar("SELECT ts_sl FROM qvd_tempspxf2 WHERE g_sn='G1'"), "2");
        });
    }
}

// Every sales picker alike from the keyboard: Enter or Down in the search box goes into the list
// on its first row, and Tab reaches the list past shown controls only.
using test::makePicker;
using WalkCase = test::PickerWalkCase;

class SalesPickerWalkTest : public test::SalesFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SalesPickerWalkTest, SearchBoxLeadsIntoTheList)
{
    const WalkCase& c = GetParam();
    // Every goods may be given away and may go back, sold or not.
    setSetting("cs_xt='0'");
    // The gift picker is walked too, and its list must have a row for Enter and Down to land on.
    execSql(db(), "UPDATE qvd_goods SET g_iszp=1");
    EXPECT_EQ(test::walkNewPicker(c, context(), dialogs, {.warehouse = QStringLiteral("100001"), .party = QStringLiteral("K1")}), c.trail);
}

// A trail names the control that gets the focus, with the row after @ for the list, so @0 is the
// first row. The tab part lists the stops from the search box to the grid. The gift and return
// pickers go straight to btnAdd, as they show no boxes on the way, and the exchange picker stops
// at chkKh first.
INSTANTIATE_TEST_SUITE_P(Pickers, SalesPickerWalkTest, ::testing::Values(
    WalkCase{"sale", &makePicker<sales::TF_Spxs_Add>, "XS", "enter:cxGrid1@0 down:cxGrid1@0 tab:tsl>chkWarehouse>chkSupplier>btnAdd>cxGrid1"},
    WalkCase{"gift", &makePicker<sales::TF_Spxs_Add2>, "XS", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"},
    WalkCase{"order", &makePicker<sales::TF_Spdd_Add>, "XD", "enter:cxGrid1@0 down:cxGrid1@0 tab:tsl>chkWarehouse>chkSupplier>btnAdd>cxGrid1"},
    WalkCase{"customer_return", &makePicker<sales::TF_Xsth_Add>, "XT", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"},
    WalkCase{"exchange", &makePicker<sales::TF_Xshh_Add>, "XH", "enter:cxGrid1@0 down:cxGrid1@0 tab:chkKh>btnAdd>cxGrid1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
