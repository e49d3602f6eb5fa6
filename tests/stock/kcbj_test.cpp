/*
 * Drives the stock alarm form, which lists goods below their minimum for all warehouses or for
 * one, and shows the stock movements of the goods current in that list. Tests fill the tables
 * first and then call shown(), because the grids are read straight afterwards without a search.
 * The total on the goods row and the stock row of a warehouse are written separately, so the two
 * ways of listing can be told apart. The movement tests put G1 far below its minimum, since
 * without goods in the upper list there is nothing to show movements for.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "stock/kcbj.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kcbj;
using stock::TF_Kcbj_Modi;

// The fixture's G1 and G2 in 100001 with no minimum, a second warehouse 100002 门店.
class KcbjTest : public test::StockFixture {
protected:
    // The day is fixed so that the form's opening period is known: the documents of 10 December
    // 2026 lie inside it, the receipt of 1 November before it.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    }

    // Call it after the rows and the operator's settings are in place; the tests rely on the lists
    // being loaded once this returns.
    TF_Kcbj* shown()
    {
        auto* w = forms->form<TF_Kcbj>(QStringLiteral("TF_Kcbj"));
        w->show();
        return w;
    }

    // K1 with its minimum, its total and its stock in 100002.
    void goods(double minimum, double total, double inStore, bool disabled = false)
    {
        // The total in g_kc is written as given and not summed from the stock row, so a case can
        // have 12 in total with 3 in 100002.
        addGoods("K1", "报警商品");
        execSql(db(), "UPDATE qvd_goods SET g_zdkc=?, g_kc=?, g_jy=? WHERE g_sn='K1'", {minimum, total, disabled ? 1 : 0});
        addStockRow("K1", "100002", inStore);
    }

    // Gives the values in the order of the rows, so a comparison with a list checks the sorting as
    // well.
    static QStringList column(const ui::Grid& g, const char* field)
    {
        QStringList out;
        for (int i = 0; i < g.rowCount(); ++i) out << g.row(i).text(QString::fromLatin1(field));
        return out;
    }

    static QStringList items(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
        return out;
    }
};

// total is what counts while all warehouses are chosen, inStore when 100002 is; the two flags say
// in which list K1 must appear.
struct AlarmCase {
    const char* name;
    double minimum, total, inStore;
    bool disabled;
    bool listedForAll, listedForStore;
};

class KcbjAlarmTest : public KcbjTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(KcbjAlarmTest, ListsGoodsStrictlyBelowTheirMinimum)
{
    const AlarmCase& c = GetParam();
    goods(c.minimum, c.total, c.inStore, c.disabled);
    TF_Kcbj* w = shown();
    ASSERT_EQ(w->comCk->currentText(), "所有仓库");
    EXPECT_EQ(column(*w->alarmGrid, "g_sn").contains("K1"), c.listedForAll);
    // Chosen by the warehouse code kept as the entry's data; the change alone reloads the list,
    // with no search in between.
    w->comCk->setCurrentIndex(w->comCk->findData("100002"));
    EXPECT_EQ(column(*w->alarmGrid, "g_sn").contains("K1"), c.listedForStore);
    if (c.listedForStore) {
        ASSERT_TRUE(w->alarmGrid->locate("g_sn", "K1"));
        // kc has to be the stock of the chosen warehouse: 3 in the third case, not the total of
        // 12.
        EXPECT_DOUBLE_EQ(w->alarmGrid->current().number("kc"), c.inStore);
    }
}

// Equal is not below, so 5 against 5 is left out, while -2 against a minimum of 0 is listed. With
// 12 in total and 3 in the store, a minimum of 5 lists the store alone. Disabled goods are left
// out for all warehouses but still appear for one.
INSTANTIATE_TEST_SUITE_P(Kcbj, KcbjAlarmTest,
                         ::testing::Values(AlarmCase{"equal_to_minimum", 5, 5, 5, false, false, false},
                                           AlarmCase{"zero_minimum_negative_stock", 0, -2, -2, false, true, true},
                                           AlarmCase{"below_in_one_warehouse_only", 5, 12, 3, false, false, true},
                                           AlarmCase{"disabled_goods", 5, 2, 2, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KcbjTest, LowestStockFirstAndTheKeyNarrows)
{
    // Entered in an order that differs from the expected one: by totals of -1, 2 and 4 the list
    // must read K3, K4, K2.
    for (auto [sn, name, total] : {std::tuple{"K2", "螺丝", 4.0}, {"K3", "螺母", -1.0}, {"K4", "垫片", 2.0}}) {
        addGoods(sn, name);
        execSql(db(), "UPDATE qvd_goods SET g_zdkc=5, g_kc=? WHERE g_sn=?", {total, sn});
    }
    TF_Kcbj* w = shown();
    EXPECT_EQ(column(*w->alarmGrid, "g_sn"), (QStringList{"K3", "K4", "K2"}));
    // The key is found in the names 螺丝 and 螺母 but not in 垫片. F2 runs the search, and the lowest
    // stock still comes first.
    w->tkey->setText("螺");
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(column(*w->alarmGrid, "g_sn"), (QStringList{"K3", "K2"}));
}

TEST_F(KcbjTest, BoundOperatorGetsNoAllWarehousesSoNoChange)
{
    goods(5, 2, 2);
    // Enters operator 100009 in the list of 100002; 100001 is left without him, so one warehouse
    // remains in his box.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100009,' WHERE ck_sn='100002'");
    s.operatorWarehouseBound = "1";
    s.operatorRoleNo = "100002";
    s.operatorNo = "100009";
    bool opened = false;
    // Set before the click, so that a dialog opening against expectation is noted and closed
    // instead of waiting for input.
    dialogs.drive([&](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    });
    TF_Kcbj* w = shown();
    EXPECT_EQ(items(*w->comCk), QStringList{"门店"});
    ASSERT_EQ(column(*w->alarmGrid, "g_sn"), QStringList{"K1"});
    QTest::mouseClick(w->findChild<QPushButton*>("btnModi1"), Qt::LeftButton);
    // The minimum is kept on the goods row and holds for every warehouse, so an operator without
    // the entry for all warehouses gets no dialog and the 5 stays.
    EXPECT_FALSE(opened);
    EXPECT_EQ(scalar("SELECT g_zdkc FROM qvd_goods WHERE g_sn='K1'"), "5");
}

TEST_F(KcbjTest, ChangeLeftAtOneSetsTheMinimumToOne)
{
    // A stock of 0.5 is below the old minimum of 5 and also below the new one of 1, so K1 must
    // still be listed after the change.
    goods(5, 0.5, 0.5);
    dialogs.driveShown<TF_Kcbj_Modi>([](TF_Kcbj_Modi& d) {
        // The dialog opens with 1, not with the present minimum of 5; F5 accepts it as it stands.
        EXPECT_EQ(d.tsl->text(), "1");
        QTest::keyClick(&d, Qt::Key_F5);
    });
    TF_Kcbj* w = shown();
    ASSERT_EQ(column(*w->alarmGrid, "g_sn"), QStringList{"K1"});
    QTest::mouseClick(w->findChild<QPushButton*>("btnModi1"), Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT g_zdkc FROM qvd_goods WHERE g_sn='K1'"), "1");
    EXPECT_EQ(column(*w->alarmGrid, "g_sn"), QStringList{"K1"});
}

TEST_F(KcbjTest, PrintPreviewsTheList)
{
    goods(5, 2, 2);
    TF_Kcbj* w = shown();
    w->findChild<QPushButton*>("btn_Prin")->click();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(' ').toStdString();
}

class KcbjMovementTest : public KcbjTest {
protected:
    // G1 with 10 against a minimum of 100 is in the alarm list, and its row is the one the
    // movement grid follows.
    void SetUp() override
    {
        KcbjTest::SetUp();
        execSql(db(), "UPDATE qvd_goods SET g_kc=10, g_zdkc=100 WHERE g_sn='G1'");
    }
};

TEST_F(KcbjMovementTest, TransfersAndLossesAreNoMovement)
{
    // The transfer and the loss are audited, dated inside the period and present both as documents
    // and as ledger rows, so neither status, date nor a missing row explains the empty grid.
    execSql(db(), "INSERT INTO qvd_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status) VALUES ('DB26121000001', '100001', '100002', "
                  "'2026-12-10', 1)");
    execSql(db(), "INSERT INTO qvd_dbsp (gl_djh, g_sn, db_sl) VALUES ('DB26121000001', 'G1', 2)");
    execSql(db(), "INSERT INTO qvd_bsd (gl_djh, ck_sn, bs_bsrq, bs_status) VALUES ('BS26121000001', '100001', '2026-12-10', 1)");
    execSql(db(), "INSERT INTO qvd_bssp (gl_djh, g_sn, bs_sl) VALUES ('BS26121000001', 'G1', 1)");
    addLedgerRow({.kind = "db", .qty = -2, .date = "2026-12-10", .goods = "G1"});
    addLedgerRow({.kind = "bs", .qty = -1, .date = "2026-12-10", .goods = "G1"});
    TF_Kcbj* w = shown();
    // Makes sure that G1 is the current goods; otherwise the movement grid would be empty for want
    // of goods.
    ASSERT_EQ(column(*w->alarmGrid, "g_sn"), QStringList{"G1"});
    EXPECT_EQ(w->khmsg->text(), "苹果");
    EXPECT_EQ(w->movementGrid->rowCount(), 0);
}

TEST_F(KcbjMovementTest, AuditedDocumentsInKindOrder)
{
    // Entered in the reverse of the expected order, so the sequence in the grid comes from the
    // kind of document and not from the order of entry.
    salesReturn("XT26121000001", {{"G1", 1, 15}});
    salesDoc("XS26121000001", {{"G1", 3, 15}});
    salesDoc("XS26121000002", {{"G1", 9, 15}}); // stays pending
    purchaseReturn("CT26121000001", {{"G1", 2, 10}});
    purchaseReceipt("CJ26121000001", {{"G1", 5, 10}});
    purchaseReceipt("CJ26110100001", {{"G1", 7, 10}}, {.date = "2026-11-01"}); // before the period
    execSql(db(), "UPDATE qvd_jhd SET j_status=1");
    execSql(db(), "UPDATE qvd_thd SET th_status=1");
    // Just the first sale is audited. The second, with 9, stays pending and must be missing from
    // the grid in both periods.
    execSql(db(), "UPDATE qvd_lsxsd SET ls_status=1 WHERE gl_djh='XS26121000001'");
    execSql(db(), "UPDATE qvd_xsthd SET th_status=1");
    TF_Kcbj* w = shown();
    const ui::Grid& g = *w->movementGrid;
    EXPECT_EQ(column(g, "dnote"), (QStringList{"进货入库", "退货出库", "销售出库", "退货入库"}));
    EXPECT_EQ(column(g, "djh"), (QStringList{"CJ26121000001", "CT26121000001", "XS26121000001", "XT26121000001"}));
    EXPECT_EQ(column(g, "rksl"), (QStringList{"5", "0", "0", "1"}));
    EXPECT_EQ(column(g, "cksl"), (QStringList{"0", "2", "3", "0"}));

    // Without the limit of the period the receipt of November joins the four others, which makes
    // 5.
    w->period->choose(ui::Period::AllTime);
    EXPECT_EQ(g.rowCount(), 5);
}

TEST_F(KcbjMovementTest, ChosenWarehouseOnlyAndNoRowsWithoutTheirSupplier)
{
    execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name) VALUES ('200009', '临时供货商')");
    purchaseReceipt("CJ26121000001", {{"G1", 5, 10}});
    purchaseReceipt("CJ26121000002", {{"G1", 6, 10}}, {.warehouse = "100002"});
    purchaseReceipt("CJ26121000003", {{"G1", 7, 10}}, {.party = "200009"});
    execSql(db(), "UPDATE qvd_jhd SET j_status=1");
    // The supplier exists while the receipt is entered and is removed afterwards, which leaves
    // CJ26121000003 without one; its row must then drop out.
    execSql(db(), "DELETE FROM qvd_ghsxx WHERE ghs_sn='200009'");
    // G1 needs a stock row in 100002 to be listed when that warehouse is chosen: 1 is below 100.
    addStockRow("G1", "100002", 1);
    TF_Kcbj* w = shown();
    EXPECT_EQ(column(*w->movementGrid, "djh"), (QStringList{"CJ26121000001", "CJ26121000002"}));
    w->comCk->setCurrentIndex(w->comCk->findData("100002"));
    EXPECT_EQ(column(*w->movementGrid, "djh"), QStringList{"CJ26121000002"});
}

} // namespace
