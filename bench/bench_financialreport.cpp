// The financial report in the busy shop: 2,000,000 stock-ledger rows, about 120,000 receivable
// and payable rows, 18,000 journal rows, 20,000 expense and income rows and 200 fixed assets.
// The operating statement of June against the plain sums of its columns under the same
// conditions; the balance sheet at the end of June against the plain selects of the latest rows
// it reads; the partner list; the month charts of the year and both pies to the drawn chart.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "finance/financialreport.h"
#include "foundation/db/dbo.h"
#include "ui/chart.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::stepAll;
namespace finance = tarv::finance;

namespace {

// The two "Wanted" figures are totals to reach, not rows to add: reportShop counts what the busy
// shop already holds and inserts the difference.
constexpr int ledgerRowsWanted = 120000;
constexpr int journalRowsWanted = 18000;
constexpr int expenseRows = 20000;
constexpr int fixedAssets = 200;
constexpr int suppliers = 500;
const QString from = QStringLiteral("2026-06-01");
// Carries the end of the day because the dates are compared as text. midYear stays a bare day,
// which the balance sheet takes as it is and the plain selects extend themselves.
const QString to = QStringLiteral("2026-06-30 23:59:59");
const QString midYear = QStringLiteral("2026-06-30");

int count(Db& db, const char* sql)
{
    return getScalar(db, QString::fromUtf8(sql)).toInt();
}

// Tops up the shared busy shop on the first call and returns the same reference afterwards. The
// seeding happens in one transaction, and each count is taken before the rows it decides on are
// inserted.
Shop& reportShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        QSqlQuery supplier(db.sql()), owed(db.sql()), journal(db.sql()), cost(db.sql()), asset(db.sql());
        // The balance of 100 gives each supplier something outstanding, as the later update does
        // for customers, so the partner list has them to show.
        prepare(supplier, db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_forbid, ck_sn) VALUES (?, ?, '', 100, 0, '-1')");
        prepare(owed, db,
                "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_djlx, k_djtxt, k_yfje, k_sfje, k_ljje, u_sn, a_name, gl_djh) "
                "VALUES ('ghs', ?, ?, ?, '', ?, ?, ?, '100001', 'admin', '')");
        const int partnerRows = count(db, "SELECT count(*) FROM qvd_ysyfk");
        // With 90,000 rows present, 30,000 are added; with 120,000 or more the result is 0 and the
        // loop below does nothing.
        const int payables = std::max(0, ledgerRowsWanted - partnerRows);
        for (int i = 0; i < suppliers; ++i) run(supplier, db, {QString::number(300000 + i), QStringLiteral("供货商%1").arg(i)});
        // Goes round the 500 suppliers while the date climbs evenly from day 0 to day 363. With
        // 30,000 payables, row 15,000 falls on day 182. The running column simply receives n, so a
        // supplier's later rows hold higher values; it is not a computed balance.
        for (int n = 0; n < payables; ++n) {
            // A third of the rows are YF with nothing paid, adding 100 each to the sum of
            // k_yfje-k_sfje that the plain statement takes over YF rows. The others are CJ with 80
            // of 100 paid.
            const bool registration = n % 3 == 0;
            run(owed, db, {QString::number(300000 + n % suppliers), dayOfYear(n * 364 / std::max(1, payables)), registration ? "YF" : "CJ",
                           100, registration ? 0 : 80, n});
        }
        prepare(journal, db,
                "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_kmmc, xj_chk, u_name, a_name, ghs_name, xj_note) "
                "VALUES ('', ?, '现金银行收款', 10, ?, ?, '1', '', 'admin', '', '')");
        // Tops up in the same way as the payables, so a journal that is already full gets no rows
        // here. The added ones rotate over the three accounts and are marked audited, as the plain
        // select of balances requires.
        const int journalRows = std::max(0, journalRowsWanted - count(db, "SELECT count(*) FROM qvd_xjyh"));
        const char* accounts[] = {"现金", "工行帐号", "建行帐号"};
        for (int n = 0; n < journalRows; ++n) run(journal, db, {dayOfYear(n * 364 / std::max(1, journalRows)), n * 10, accounts[n % 3]});
        prepare(cost, db,
                "INSERT INTO qvd_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, fy_chk, fy_note, a_name, fy_sc) "
                "VALUES (?, '', ?, ?, ?, '100001', '100001', '现金', ?, '', 'admin', ?)");
        const char* expenseTypes[] = {"房租", "水电", "工资", "运费", "办公"};
        const char* incomeTypes[] = {"利息", "租金", "返利"};
        // One row in four is income of 50, the others are expenses of -80, which is why the plain
        // sums negate fy_je for expenses. One in ten stays unaudited and must not be counted: n =
        // 20 is an income of type incomeTypes[2] that the statement's conditions leave out.
        for (int n = 0; n < expenseRows; ++n) {
            const bool income = n % 4 == 0;
            run(cost, db, {dayOfYear(n * 364 / expenseRows), income ? incomeTypes[n % 3] : expenseTypes[n % 5], income ? 50 : -80,
                           income ? "2" : "1", n % 10 == 0 ? "0" : "1", income ? "收入" : "费用"});
        }
        // Every customer owes something, so each one is listed.
        execSql(db, "UPDATE qvd_khxx SET kh_lwje=10 WHERE coalesce(kh_lwje,0)=0");
        prepare(asset, db, "INSERT INTO qvd_gdzc (zc_bh, zc_mc, zc_rq, zc_je) VALUES (?, '设备', ?, 1000)");
        // Asset n is dated day n, so the purchases spread over days 0 to 199 and the date
        // condition on zc_rq has something to decide.
        for (int n = 0; n < fixedAssets; ++n) run(asset, db, {QString::number(n), dayOfYear(n)});
        t.commit();
        // Refreshes the planner's statistics after the commit, before any report is timed.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_OperatingStatement(benchmark::State& state)
{
    Shop& shop = reportShop();
    // The statement is computed afresh in each pass for the same period; its result is not read
    // here, so the time is that of the computation alone.
    for (auto _ : state) finance::computeOperatingStatement(shop.db(), shop.s, from, to);
}
BENCHMARK(BM_OperatingStatement)->Unit(benchmark::kMillisecond);

void BM_OperatingStatementPlainSums(benchmark::State& state)
{
    Shop& shop = reportShop();
    Db& db = shop.db();
    // The selects come in pairs, first over the whole history and then over the period: sales
    // amounts, goods cost, income by type, expenses by type, and the unpaid part of YF rows.
    const char* sums[] = {
        "SELECT sum(k_yfje) FROM qvd_ysyfk WHERE k_djlx IN ('XS','XT','YS')",
        "SELECT sum(k_yfje) FROM qvd_ysyfk WHERE k_djlx IN ('XS','XT','YS') AND k_rq>=? AND k_rq<=?",
        "SELECT sum(gl_zcb) FROM qvd_goodslist WHERE gl_flag IN ('xs','xt')",
        "SELECT sum(gl_zcb) FROM qvd_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?",
        "SELECT fy_lx, sum(fy_je) FROM qvd_yyfy WHERE fy_sc='收入' AND fy_chk='1' GROUP BY fy_lx",
        "SELECT fy_lx, sum(fy_je) FROM qvd_yyfy WHERE fy_sc='收入' AND fy_chk='1' AND fy_rq>=? AND fy_rq<=? GROUP BY fy_lx",
        "SELECT fy_lx, sum(-fy_je) FROM qvd_yyfy WHERE fy_sc='费用' AND fy_chk='1' GROUP BY fy_lx",
        "SELECT fy_lx, sum(-fy_je) FROM qvd_yyfy WHERE fy_sc='费用' AND fy_chk='1' AND fy_rq>=? AND fy_rq<=? GROUP BY fy_lx",
        "SELECT sum(k_yfje-k_sfje) FROM qvd_ysyfk WHERE k_djlx='YF'",
        "SELECT sum(k_yfje-k_sfje) FROM qvd_ysyfk WHERE k_djlx='YF' AND k_rq>=? AND k_rq<=?",
    };
    for (auto _ : state)
        for (const char* sql : sums) {
            const QString text = QString::fromUtf8(sql);
            // A question mark in the text tells the period statements from the others. Those take
            // from and to in that order, and the rest are given no values because they have no
            // place to bind them.
            benchmark::DoNotOptimize(stepAll(db, text, text.contains(QLatin1Char('?')) ? SqlParams{from, to} : SqlParams{}));
        }
}
BENCHMARK(BM_OperatingStatementPlainSums)->Unit(benchmark::kMillisecond);

void BM_BalanceSheet(benchmark::State& state)
{
    Shop& shop = reportShop();
    for (auto _ : state) finance::computeBalanceSheet(shop.db(), shop.s, midYear);
}
BENCHMARK(BM_BalanceSheet)->Unit(benchmark::kMillisecond);

// Each partner's and account's latest row on or before the day, and the two plain sums.
void BM_BalanceSheetPlainSelects(benchmark::State& state)
{
    Shop& shop = reportShop();
    Db& db = shop.db();
    // Without the time, a row stamped "2026-06-30 10:00:00" would sort after the bare day and drop
    // out of the plain selects.
    const QString end = midYear + QStringLiteral(" 23:59:59");
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepAll(db, QStringLiteral("SELECT sum(kc_sl*kc_cbj) FROM qvd_kcsp")));
        benchmark::DoNotOptimize(stepAll(db, QStringLiteral("SELECT sum(zc_je) FROM qvd_gdzc WHERE zc_rq<=?"), {end}));
        // In SQLite a bare column beside a single max() is taken from the row that holds the
        // maximum, so xj_ljje is the running balance of the account's latest row. If several rows
        // share the latest date, any one of them may supply it.
        benchmark::DoNotOptimize(stepAll(
            db, QStringLiteral("SELECT xj_kmmc, xj_ljje, max(xj_rq) FROM qvd_xjyh WHERE xj_chk='1' AND xj_rq<=? GROUP BY xj_kmmc"), {end}));
        // Customers and suppliers share the table, so the select of latest balances runs once for
        // each kind, using the same bare-column rule.
        for (const char* kind : {"kh", "ghs"})
            benchmark::DoNotOptimize(stepAll(
                db, QStringLiteral("SELECT k_ghskh, k_ljje, max(k_rq) FROM qvd_ysyfk WHERE k_type=? AND k_rq<=? GROUP BY k_ghskh"), {kind, end}));
    }
}
BENCHMARK(BM_BalanceSheetPlainSelects)->Unit(benchmark::kMillisecond);

void BM_PartnerList(benchmark::State& state)
{
    Shop& shop = reportShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Cwbb1"));
    // An empty filter asks for the unrestricted list. The statement is built outside the loop, so
    // opening it and counting its rows are what is timed.
    const finance::ReportQuery q = finance::partnerListQuery({});
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_PartnerList)->Unit(benchmark::kMillisecond);

// Common body of the two month charts, which differ only in kind. Each pass opens the query again
// and hands the rows to the same chart, with js_rq as labels and xslr as bar heights.
void monthChart(benchmark::State& state, finance::MonthChart kind)
{
    Shop& shop = reportShop();
    NamedQuery rows(shop.db(), QStringLiteral("Q_ChartCwbb2"));
    tarv::ui::Chart chart;
    const finance::ReportQuery q = finance::monthChartQuery(kind, QStringLiteral("2026-01"), QStringLiteral("2026-12"));
    for (auto _ : state) {
        openQuery(rows, q.sql, q.params);
        chart.setSeries(rows, QStringLiteral("js_rq"), QStringLiteral("xslr"), tarv::ui::ChartKind::Bars);
    }
    // January to December must give twelve labels. A query that lost months would look fast, so
    // the run is marked as failed instead.
    if (chart.labels().size() != 12) state.SkipWithError("not twelve months");
}

void BM_MonthChartProfit(benchmark::State& state)
{
    monthChart(state, finance::MonthChart::Profit);
}
BENCHMARK(BM_MonthChartProfit)->Unit(benchmark::kMillisecond);

void BM_MonthChartExpenses(benchmark::State& state)
{
    monthChart(state, finance::MonthChart::Expenses);
}
BENCHMARK(BM_MonthChartExpenses)->Unit(benchmark::kMillisecond);

// Common body of both pies, timing the computation, the reading of its rows and the chart
// together.
void pie(benchmark::State& state, finance::PieChart kind)
{
    Shop& shop = reportShop();
    NamedQuery rows(shop.db(), QStringLiteral("Q_ChartCwbb"));
    tarv::ui::Chart chart;
    const finance::ReportQuery q = finance::workRowsQuery(shop.s);
    for (auto _ : state) {
        // Must come before openQuery: it returns nothing used here, and the statement from
        // workRowsQuery then reads the rows belonging to this session. The statement text does not
        // depend on kind, so it is built once before the loop.
        finance::computePie(shop.db(), shop.s, kind);
        openQuery(rows, q.sql, q.params);
        chart.setSeries(rows, QStringLiteral("ts_note"), QStringLiteral("ts_zje"), tarv::ui::ChartKind::Pie);
    }
    // Taken from the chart after the last pass, so the number of slices drawn is reported beside
    // the time.
    state.counters["slices"] = static_cast<double>(chart.labels().size());
}

void BM_IncomePie(benchmark::State& state)
{
    pie(state, finance::PieChart::Income);
}
BENCHMARK(BM_IncomePie)->Unit(benchmark::kMillisecond);

void BM_ExpensePie(benchmark::State& state)
{
    pie(state, finance::PieChart::Expenses);
}
BENCHMARK(BM_ExpensePie)->Unit(benchmark::kMillisecond);

// Runs during static initialisation. The pairs are found by benchmark name, so the strings must
// match the functions; the partner list and the charts have no plain counterpart and are reported
// by time alone.
const bool registered = [] {
    tarv::bench::compare("RATIO", "operating_statement_vs_plain_sums", "BM_OperatingStatement", "BM_OperatingStatementPlainSums");
    tarv::bench::compare("RATIO", "balance_sheet_vs_plain_selects", "BM_BalanceSheet", "BM_BalanceSheetPlainSelects");
    return true;
}();

} // namespace
