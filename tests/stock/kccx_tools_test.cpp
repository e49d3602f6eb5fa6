/*
 * Tests the stock check window and the repair dialogs started from it or fed by the handover
 * record. Each test begins with one stock row that disagrees with its ledger. The dialogs are
 * worked with F5, and the results are read back from the database, from the check's list and from
 * the changed flag that tells the calling window to search again.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/stockrepair.h"
#include "stock/kccx_handover.h"
#include "stock/kccx_tools.h"
#include "ui/currencyedit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tarv::stock {
namespace {

// G1 苹果 10 at 10 and G2 香蕉 20 at 5 in 100001, their opening rows agreeing with the stock.
class KccxToolsTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // Stock that came in without a ledger row.
        foundation::execSql(db(), "UPDATE qvd_kcsp SET kc_sl=12, kc_zsl=12 WHERE g_sn='G1'");
        // The window is opened after the stock was altered, since it lists the differences it
        // finds when shown.
        check = forms->form<TF_kccx_Hd>(QStringLiteral("TF_kccx_Hd"));
        ASSERT_NE(check, nullptr);
        check->show();
    }
    int listed() const { return check->listedRows().size(); }

    TF_kccx_Hd* check = nullptr;
};

TEST_F(KccxToolsTest, TheSynchronisationAsksThenReplacesTheStockByTheBalance)
{
    // G1 has 12 in stock against a ledger balance of 10; G2 agrees and is not listed. The
    // synchronisation trusts the ledger, so 12 becomes 10 and the list runs empty.
    ASSERT_EQ(listed(), 1);
    messages.yes();
    dialogs.driveShown<TF_Kccx_Tb>([](TF_Kccx_Tb& d) { QTest::keyClick(&d, Qt::Key_F5); });
    check->btnKchd->click();
    EXPECT_EQ(messages.questions.value(0), "库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？");
    EXPECT_TRUE(messages.notices.contains("同步完成！"));
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1'"), "10");
    EXPECT_EQ(listed(), 0);
}

TEST_F(KccxToolsTest, TheRecomputationAsksThenRecomputesAndNoAnswerChangesNothing)
{
    // A wrong running balance for G2 gives the recomputation something to mend: after Yes the
    // opening row's 20 pieces must be back.
    foundation::execSql(db(), "UPDATE qvd_goodslist SET gl_kc=0 WHERE g_sn='G2'");
    messages.no();
    dialogs.driveShown<TF_Kccx_Js>([](TF_Kccx_Js& d) {
        // The start lies before the first ledger row, so that row is part of what is recomputed.
        d.tdate1->setDate(QDate(2026, 1, 1));
        QTest::keyClick(&d, Qt::Key_F5);
    });
    check->btn_Cxjs->click();
    EXPECT_EQ(scalar("SELECT gl_kc FROM qvd_goodslist WHERE g_sn='G2'"), "0");

    messages.yes();
    check->btn_Cxjs->click();
    EXPECT_EQ(messages.questions.value(1), "重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？");
    EXPECT_TRUE(messages.notices.contains("重新计算完成！"));
    EXPECT_EQ(scalar("SELECT gl_kc FROM qvd_goodslist WHERE g_sn='G2'"), "20");
    EXPECT_EQ(listed(), 1) << "the stock row's own drift stays";
}

TEST_F(KccxToolsTest, TheAverageCostDialogWritesOnF5AndRefusesANegativeCost)
{
    // The dialog takes its goods and starting cost from this record when it is shown, so it is
    // filled first.
    stockRowHandover() = {.goods = "G1", .goodsName = "苹果", .warehouse = "100001", .warehouseName = "主仓库", .cost = 10};
    auto* d = forms->form<TF_Kccx_Jj>(QStringLiteral("TF_Kccx_Jj"));
    d->show();
    EXPECT_DOUBLE_EQ(d->txjj->value(), 10);
    // A refusal must leave the dialog open and the stock untouched, because the same dialog is
    // then used for the valid cost.
    d->txjj->setValue(-1);
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(messages.notices.value(0), "商品均价不能为负数！");
    d->txjj->setValue(12);
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(scalar("SELECT kc_cbj FROM qvd_kcsp WHERE g_sn='G1'"), "12");
    EXPECT_TRUE(stockRowHandover().changed);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(KccxToolsTest, TheBatchCorrectionWritesTheQuantityOnF5)
{
    const qint64 batch = scalar("SELECT id FROM qvd_tkc WHERE g_sn='G2'").toLongLong();
    // Assigning a whole new record also resets the fields not named here, so a flag left by an
    // earlier test cannot pass for this one's.
    stockRowHandover() = {.goods = "G2", .batchId = batch};
    auto* d = forms->form<TF_Kccx_Dphd>(QStringLiteral("TF_Kccx_Dphd"));
    d->show();
    EXPECT_DOUBLE_EQ(d->tsl->value(), 20);
    d->tsl->setValue(7);
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(scalar("SELECT t_sl FROM qvd_tkc WHERE id=?", {batch}), "7");
    EXPECT_TRUE(stockRowHandover().changed);
    QTest::keyClick(check, Qt::Key_Escape);
    EXPECT_FALSE(check->isVisible());
}

} // namespace
} // namespace tarv::stock
