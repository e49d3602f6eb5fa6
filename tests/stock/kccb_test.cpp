/*
 * Checks the form that sets the stock value of each month next to the purchases and sales of that
 * month. Quantity and value come from the monthly rows, the other figures are summed from the
 * ledger, and a month without a monthly row is not listed. SetUp clears both tables and writes a
 * small known set, from which the expected numbers below can be added up by hand. The tests change
 * the warehouse or the months and run the search, then read the rows behind the grid or the chart.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "stock/kccb.h"
#include "stock/kccb_query.h"
#include "ui/chart.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kccb;

using Figure = std::optional<double>; // empty: no such ledger rows that month

// October and November have monthly rows (October in 100001 only), December only sales.
class KccbTest : public test::StockFixture {
protected:
    // The fixture's own rows are removed first, because they would be added to the sums. The clock
    // is fixed before a form is made, since the form opens on the current year.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        execSql(db(), "DELETE FROM qvd_kcjs");
        execSql(db(), "DELETE FROM qvd_goodslist");
        // The value has a third place on purpose: the form must show 50, not 50.004.
        monthRow("2026-10", "100001", 5, 50.004);
        monthRow("2026-11", "100001", 10, 100);
        monthRow("2026-11", "100002", 4, 20.5);
        // Purchases of 100001 in November: 8 less 2 returned is 6, and with tax 90.4 less 22.6 is
        // 67.8. The receipt in 100002 is late on the last day of the month, so a range ending at
        // the start of that day would lose it.
        ledger("cj", "2026-11-03 09:00:00", "100001", 8, 80, 10.4, 0, 0);
        ledger("ct", "2026-11-20 09:00:00", "100001", -2, -20, -2.6, 0, 0);
        ledger("cj", "2026-11-30 18:00:00", "100002", 3, 30, 0, 0, 0);
        // Sales less returns: 5 less 1 is 4, 67.8 less 13.56 is 54.24 with tax, and the profit is
        // 17.8 less 3.56, which is 14.24.
        ledger("xs", "2026-11-05 10:00:00", "100001", 5, 60, 7.8, 17.8, 50);
        ledger("xt", "2026-11-06 10:00:00", "100001", -1, -12, -1.56, -3.56, -10);
        // December has ledger rows but no monthly row, so it must not appear in the list.
        ledger("xs", "2026-12-01 10:00:00", "100001", 1, 12, 1.56, 2, 10);
        ledger("cj", "2026-12-01 10:00:00", "100001", 1, 10, 1.3, 0, 0);
    }

    // The purchase and sales columns of the monthly row are written as 0. A figure other than 0 in
    // the list can therefore not have been read from here.
    void monthRow(const char* month, const char* warehouse, double qty, double value)
    {
        execSql(db(), "INSERT INTO qvd_kcjs (js_rq, ck_sn, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, js_xslr, js_xscb) "
                      "VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, 0)",
                {month, warehouse, qty, value});
    }

    // gl_zje is the amount with its tax.
    void ledger(const char* kind, const char* date, const char* warehouse, double qty, double amount, double tax, double profit,
                double cost)
    {
        // Returns are passed with negative quantities and amounts, so a plain sum of the rows
        // gives the net figures.
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_taxje, gl_zje, gl_lr, gl_zcb) "
                      "VALUES (?, 'T', ?, 'G1', ?, ?, ?, ?, ?, ?, ?)",
                {kind, date, warehouse, qty, amount, tax, amount + tax, profit, cost});
    }

    TF_Kccb* shown()
    {
        auto* w = forms->form<TF_Kccb>(QStringLiteral("TF_Kccb"));
        w->show();
        return w;
    }

    // In the order of the rows, so the comparisons also check that the newest month comes first.
    static QStringList months(const NamedQuery& q)
    {
        QStringList out;
        for (int i = 0; i < q.rowCount(); ++i) out << q.value(i, "js_rq").toString();
        return out;
    }
};

// sl and zje come from the monthly row and are there for each listed month. The others are empty
// when the ledger has no rows of that kind, which is not the same as 0.
struct MonthFigures {
    const char* month;
    double sl, zje;
    Figure cgsl, cgje, xssl, xsje, xslr;
};

struct MonthlyCase {
    const char* name;
    const char* warehouse; // comCk's code
    std::vector<MonthFigures> rows;
};

class KccbMonthlyTest : public KccbTest, public ::testing::WithParamInterface<MonthlyCase> {};

void expectFigure(const NamedQuery& q, int row, const char* field, Figure expected)
{
    const QVariant v = q.value(row, field);
    SCOPED_TRACE(field);
    // An empty figure has to be NULL; a 0 in its place would fail here.
    if (!expected) {
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        return;
    }
    ASSERT_FALSE(v.isNull());
    // Sums such as 67.8 less 13.56 are not exact in binary, hence the tolerance. It is still far
    // too small to let the unrounded 50.004 pass as 50.
    EXPECT_NEAR(v.toDouble(), *expected, 1e-9);
}

TEST_P(KccbMonthlyTest, ListsTheMonthsWithMonthlyRowsNextToTheirLedgerTotals)
{
    const MonthlyCase& c = GetParam();
    TF_Kccb* w = shown();
    ASSERT_EQ(w->comCk->itemText(0), "所有仓库");
    // Found by the code kept as the entry's data; "-1" is the entry for all warehouses.
    w->comCk->setCurrentIndex(w->comCk->findData(QString::fromLatin1(c.warehouse)));
    w->btnSearch1Click();
    const NamedQuery& q = w->gridRows();
    QStringList expected;
    for (const MonthFigures& m : c.rows) expected << m.month;
    // Has to be an ASSERT: the loop below uses the row number as an index into c.rows, so the
    // counts must agree first.
    ASSERT_EQ(months(q), expected);
    for (int i = 0; i < q.rowCount(); ++i) {
        const MonthFigures& m = c.rows[static_cast<size_t>(i)];
        SCOPED_TRACE(m.month);
        // Each row carries the name of the choice, so with all warehouses it reads 所有仓库 and not
        // the name of a single one.
        EXPECT_EQ(q.value(i, "ckname").toString(), w->comCk->currentText());
        expectFigure(q, i, "sl", m.sl);
        expectFigure(q, i, "zje", m.zje);
        expectFigure(q, i, "cgsl", m.cgsl);
        expectFigure(q, i, "cgje", m.cgje);
        expectFigure(q, i, "xssl", m.xssl);
        expectFigure(q, i, "xsje", m.xsje);
        expectFigure(q, i, "xslr", m.xslr);
    }
    EXPECT_EQ(w->cxGrid1View->rowCount(), q.rowCount());
}

// For all warehouses November adds up to 10 and 4 in stock, worth 100 and 20.5, with purchases of
// 67.8 and 30. October has a row in 100001 alone and no ledger rows, so its five ledger figures
// are empty. In 100002 there were purchases but no sales.
INSTANTIATE_TEST_SUITE_P(
    Kccb, KccbMonthlyTest,
    ::testing::Values(
        MonthlyCase{"all_warehouses_sum_every_warehouse",
                    "-1",
                    {{"2026-11", 14, 120.5, 9, 97.8, 4, 54.24, 14.24}, {"2026-10", 5, 50, {}, {}, {}, {}, {}}}},
        MonthlyCase{"returns_lower_purchases_and_sales",
                    "100001",
                    {{"2026-11", 10, 100, 6, 67.8, 4, 54.24, 14.24}, {"2026-10", 5, 50, {}, {}, {}, {}, {}}}},
        MonthlyCase{"a_month_without_sales_shows_them_empty", "100002", {{"2026-11", 4, 20.5, 3, 30, {}, {}, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KccbTest, OpensOnTheWholeCurrentYear)
{
    TF_Kccb* w = shown();
    EXPECT_EQ(w->nian1->value(), 2026);
    EXPECT_EQ(w->nian2->value(), 2026);
    EXPECT_EQ(w->yue1->value(), 1);
    EXPECT_EQ(w->yue2->value(), 12);
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    // Loaded on opening, without a click on search.
    EXPECT_EQ(months(w->gridRows()), (QStringList{"2026-11", "2026-10"}));
}

TEST_F(KccbTest, TheMonthRangeIncludesBothEndsAndAReversedRangeIsEmpty)
{
    TF_Kccb* w = shown();
    // The end stays at 12, so the range is November to December; December has no monthly row and
    // November is left.
    w->yue1->setValue(11);
    w->btnSearch1Click();
    EXPECT_EQ(months(w->gridRows()), QStringList{"2026-11"});
    // Start and end in the same month still give that month, so both ends belong to the range.
    w->yue1->setValue(10);
    w->yue2->setValue(10);
    w->btnSearch1Click();
    EXPECT_EQ(months(w->gridRows()), QStringList{"2026-10"});
    // From 11 to 10 is reversed; the form does not swap the ends and the list is empty.
    w->yue1->setValue(11);
    w->btnSearch1Click();
    EXPECT_EQ(w->gridRows().rowCount(), 0);
}

TEST_F(KccbTest, ABoundOperatorSeesOnlyHisWarehousesAndNoAllEntry)
{
    // The operator is assigned to 100002 alone. October has a monthly row in 100001 only, so that
    // month goes too.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100009,' WHERE ck_sn='100002'");
    s.operatorWarehouseBound = "1";
    s.operatorRoleNo = "100002";
    s.operatorNo = "100009";
    TF_Kccb* w = shown();
    ASSERT_EQ(w->comCk->count(), 1);
    EXPECT_EQ(w->comCk->itemText(0), "门店");
    EXPECT_EQ(months(w->gridRows()), QStringList{"2026-11"});
    EXPECT_EQ(w->gridRows().value(0, "ckname").toString(), "门店");
}

TEST_F(KccbTest, TaxColumnsFollowTheTaxSettingAndCostColumnsTheCostRight)
{
    const QStringList taxColumns = {"cgje3", "cgtaxje3", "xsje3", "xstaxje3"};
    const QStringList costColumns = {"zje", "cgsl", "cgje", "xslr"};
    // A column can be missing from the order or be in it but hidden; either counts as not shown.
    const auto shownColumn = [](const ui::Grid& g, const QString& f) { return g.columnOrder().contains(f) && !g.isColumnHidden(f); };
    for (bool taxOn : {false, true}) {
        for (bool cost : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tax " << taxOn << " cost " << cost);
            // The setting has to be written and reloaded before the form is shown, since the
            // columns are read right after that.
            setSetting(taxOn ? "cs_hs=1" : "cs_hs=0");
            reloadSettings();
            s.canSeeCostPrice = cost;
            TF_Kccb* w = shown();
            for (const QString& f : taxColumns) EXPECT_EQ(shownColumn(*w->cxGrid1View, f), taxOn) << f.toStdString();
            for (const QString& f : costColumns) EXPECT_EQ(shownColumn(*w->cxGrid1View, f), cost) << f.toStdString();
            // The sales amount depends on neither the tax setting nor the cost right and must be
            // there in all four combinations.
            EXPECT_TRUE(shownColumn(*w->cxGrid1View, "xsje"));
            EXPECT_EQ(w->findChild<QWidget*>("btnPrin1")->isEnabled(), cost);
            // On a visible window show() does nothing, so the form is hidden before the next round
            // shows it again.
            w->hide();
        }
    }
}

TEST_F(KccbTest, MonthKeysArePaddedAndBound)
{
    // The padding makes the order of the texts the order of time: "2026-3" would sort after
    // "2026-12", "2026-03" sorts before it.
    EXPECT_EQ(stock::monthKey("2026", "3"), "2026-03");
    EXPECT_EQ(stock::monthKey("2026", "12"), "2026-12");
    // The quote in the warehouse code would break the statement if it were pasted into the text.
    // It has to arrive among the values unchanged, and the months must not stand in the text
    // either.
    const SqlCondition q = stock::monthlyStockCostStatement({.from = "2026-01", .to = "2026-12", .warehouse = "1000'1", .warehouseName = "x"});
    EXPECT_FALSE(q.text.contains("1000'1"));
    EXPECT_FALSE(q.text.contains("2026"));
    EXPECT_TRUE(q.values.contains(QVariant(QStringLiteral("1000'1"))));
}

TEST_F(KccbTest, TheChartTabDrawsOneBarOfStockValuePerMonth)
{
    TF_Kccb* w = shown();
    w->resize(900, 560);
    w->cxPage->setCurrentWidget(w->cxTab2);
    ASSERT_EQ(months(w->chartRows()), (QStringList{"2026-11", "2026-10"}));

    auto* view = w->DBChart_Kccbtj->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    QChart* chart = view->chart();
    ASSERT_EQ(chart->series().size(), 1);
    auto* bars = qobject_cast<QStackedBarSeries*>(chart->series()[0]);
    ASSERT_NE(bars, nullptr);
    // The same sums as in the monthly list: 100 and 20.5 make 120.5, and 50.004 is rounded to 50.
    const QList<double> expected = {120.5, 50};
    for (int month = 0; month < expected.size(); ++month) {
        double height = 0;
        // The bars are stacked, so the height seen above a month is the sum of all sets at that
        // position, however the chart divides the values among them.
        for (QBarSet* set : bars->barSets()) height += set->at(month);
        EXPECT_DOUBLE_EQ(height, expected[month]);
    }
    const auto x = chart->axes(Qt::Horizontal);
    ASSERT_EQ(x.size(), 1);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(x[0])->categories(), (QStringList{"2026-11", "2026-10"}));
    const auto y = chart->axes(Qt::Vertical);
    ASSERT_EQ(y.size(), 1);
    EXPECT_EQ(y[0]->titleText(), "所有仓库库存成本");

    w->comCk->setCurrentIndex(w->comCk->findData("100002"));
    // The chart tab is in front here, and the search has to refresh both the bars and the
    // warehouse name in the axis title.
    w->btnSearch1Click();
    EXPECT_EQ(w->DBChart_Kccbtj->values(), QList<double>{20.5});
    EXPECT_EQ(w->DBChart_Kccbtj->axisTitle(), "门店库存成本");

    // A picture of the tab for a look by eye; not part of the checks.
    if (const QByteArray path = qgetenv("TARV_KCCB_CHART_PNG"); !path.isEmpty()) {
        // The check above left 100002 chosen; entry 0 brings back all warehouses for the picture.
        w->comCk->setCurrentIndex(0);
        w->btnSearch1Click();
        QCoreApplication::processEvents(); // the chart lays its axes out on the event loop
        w->cxTab2->grab().save(QString::fromLocal8Bit(path));
    }
}

} // namespace
