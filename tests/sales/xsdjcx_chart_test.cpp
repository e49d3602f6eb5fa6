/*
 * Checks the sales chart page in its two modes. Without a picked goods it charts the qvd_goodslist
 * ledger by day, with returns taken off; with one picked it charts that goods' own sale lines by
 * sale date, audited or not. In both modes search sets the period, comNr chooses the figure and
 * the radio buttons choose bars or a line. A new search drops the picked goods and goes back to
 * the ledger.
 */
#include "sales/xsdjcx_chart.h"
#include "tests/sales/sales_fixture.h"
#include "ui/chart.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QFrame>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;

class SalesChartPageTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        page = std::make_unique<sales::SalesChartPage>(db(), s, *forms, nullptr);
        page->resize(900, 600);
        page->show();
    }
    void TearDown() override
    {
        // The page was built on the base fixture's database and session, so it has to go first.
        page.reset();
        SalesFixture::TearDown();
    }

    // Writes one ledger row directly, without a sale or an audit behind it. The amount fills both
    // gl_je and gl_zje, and the date serves as both gl_kdrq and gl_chkrq. Returns are passed with
    // negative figures.
    void ledgerRow(const char* kind, const char* number, const char* date, const char* goods, double qty, double amount, double profit)
    {
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, ghs_sn, gl_sl, gl_dj, gl_dzl, gl_je, gl_zje, gl_lr, "
                      "gl_chkrq, gl_note) VALUES (?, ?, ?, ?, '100001', '100001', ?, 10, 1, ?, ?, ?, ?, '')",
                {kind, number, date, goods, qty, amount, amount, profit, date});
    }

    static sales::SalesQueryFilter december() { return {.from = QDate(2026, 12, 1), .to = QDate(2026, 12, 31)}; }

    std::unique_ptr<sales::SalesChartPage> page;
};

struct Shown {
    int value; // comNr
    bool bars;
    const char* title;
    QList<double> values;
};

TEST_F(SalesChartPageTest, TheChartDrawsTheDaysOfTheFilterNetOfReturns)
{
    // One day before the period starts; its 9 pieces would show up as a third label if the lower
    // bound slipped.
    ledgerRow("xs", "XS26113000001", "2026-11-30 10:00:00", "G1", 9, 90, 27);
    ledgerRow("xs", "XS26120100001", "2026-12-01 10:00:00", "G1", 2, 20, 6);
    ledgerRow("xs", "XS26120300001", "2026-12-03 09:00:00", "G1", 3, 30, 9);
    // Brings 3 December down to 3 - 1 = 2 pieces, 30 - 5 = 25 in amount and 9 - 1 = 8 in profit,
    // although it concerns another goods.
    ledgerRow("xt", "XT26120300001", "2026-12-03 15:00:00", "G2", -1, -5, -1);
    page->search(december());

    const QStringList days = {"2026-12-01", "2026-12-03"};
    // The search is not repeated between the cases: changing the figure or the kind must redraw
    // the chart by itself.
    for (const Shown& c : {Shown{1, true, "销售总数量", {2, 2}}, Shown{0, true, "销售总金额", {20, 25}},
                           Shown{2, false, "销售总毛利", {6, 8}}}) {
        SCOPED_TRACE(c.title);
        page->comNr->setCurrentIndex(c.value);
        (c.bars ? page->rZxt : page->rQxt)->setChecked(true);
        EXPECT_EQ(page->chart->labels(), days);
        EXPECT_EQ(page->chart->values(), c.values);
        EXPECT_EQ(page->chart->kind(), c.bars ? ui::ChartKind::Bars : ui::ChartKind::Line);
        EXPECT_EQ(page->chart->axisTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(SalesChartPageTest, APickedGoodsIsChartedPerSaleDateOverItsSalesLines)
{
    // The profit expected below rests on this price: (15 - 10) * 2 = 10 and (15 - 10) * 1 = 5.
    execSql(db(), "UPDATE qvd_goods SET g_jj=10 WHERE g_sn='G1'");
    salesDoc("XS26112000001", {{"G1", 4, 15}}, {.date = "2026-11-20"});
    salesDoc("XS26120200001", {{"G1", 2, 15}}, {.date = "2026-12-02"});
    // The G2 line must stay out of the chart of G1, so this day counts 1 and not 4.
    salesDoc("XS26120500001", {{"G1", 1, 15}, {"G2", 3, 8}}, {.date = "2026-12-05"});
    page->search(december());
    EXPECT_TRUE(page->chart->isEmpty()) << "nothing audited";
    EXPECT_FALSE(page->goodsPanelShown());

    // Typing opens the goods panel, and the lower-case key must still find G1.
    QTest::keyClicks(page->tTjtKey, "g1");
    ASSERT_TRUE(page->goodsPanelShown());
    ASSERT_EQ(page->cxGrid6View->rowCount(), 1);
    page->btnKhOKClick();

    EXPECT_FALSE(page->goodsPanelShown());
    // Taking the goods replaces the typed key with its name.
    EXPECT_EQ(page->tTjtKey->text(), "苹果");
    EXPECT_EQ(page->chart->labels(), QStringList({"2026-12-02", "2026-12-05"}));
    EXPECT_EQ(page->chart->values(), QList<double>({2, 1}));
    page->comNr->setCurrentIndex(2);
    EXPECT_EQ(page->chart->values(), QList<double>({10, 5})) << "against the goods' purchase price";

    page->search(december());
    EXPECT_TRUE(page->tTjtKey->text().isEmpty());
    EXPECT_TRUE(page->chart->isEmpty());
}

} // namespace
