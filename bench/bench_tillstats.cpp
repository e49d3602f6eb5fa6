// POS 销售排行 and POS销售提成 in the busy shop with a year of till sales: 110,000 receipts of
// five lines each (550,000 ledger rows marked as the till's, every twentieth receipt a return)
// over 2,000 goods in 20 classes, 10 cashiers and 50 employees with mixed commission settings
// and goods kinds, beside 20,000 audited sales documents of two lines with their receivables.
// A month ranked per goods, cashier and class against the plain GROUP BY of the month's till
// ledger rows; the month's whole commission computation against the plain grouped sums of its
// source rows; and a chart of 500 bars drawn.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "members/tillcommission.h"
#include "members/tillranking.h"
#include "ui/chart.h"

#include <QApplication>

using namespace tarv::foundation;
using tarv::bench::Shop;

namespace {

// In the ledger SQL every receipt r with r % 20 = 19 is a return. Cashiers are dealt by r % 10, so
// all returns fall to cashier 9, and by r % 50 to the employees whose number ends in 9.
constexpr int receipts = 110000;
// The ledger SQL finds the receipt as i / 5 with the 5 written out; changing the constant alone
// would change the number of receipts, not their length.
constexpr int linesPerReceipt = 5;
constexpr int goodsCount = 2000;
// The ledger and document SQL write it as 50; the two must agree, or rows would name employees who
// were not inserted.
constexpr int employees = 50;
constexpr int documents = 20000;

// The n-th of `count` spread over the year, as a date text.
QString spreadDate(const char* n, int count)
{
    // Integer division gives the day: of 110,000 receipts, number 0 falls on 1 January, 55,000 on
    // day 182, which is 2 July, and 109,999 on day 363, 30 December. The name is put before the
    // multiplication without brackets, so it must be a plain column.
    return QStringLiteral("date('2026-01-01', '+' || (") + QLatin1String(n) + QStringLiteral(" * 364 / ") + QString::number(count)
           + QStringLiteral(") || ' days')");
}

// `insertSelect` reads the numbers 0 .. count - 1 as i from n.
void generate(Db& db, int count, const QString& insertSelect)
{
    // The recursion adds a row while i is below count - 1, so a count of 20 yields 0 to 19. The
    // starting row is there regardless, so a count of 0 would still yield one row.
    execSql(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") + QString::number(count - 1)
                    + QStringLiteral(") ") + insertSelect);
}

Shop& tillShop()
{
    // Must stand before the flag below: statics are initialised in the order reached, and the
    // filling uses this shop.
    static Shop shop;
    static const bool filled = [] {
        Db& db = shop.db();
        Transaction t(db);
        // Class numbers run from 2000 to 2019, the range the goods below pick from by i % 20,
        // which puts 100 goods in each class.
        generate(db, 20, QStringLiteral("INSERT INTO qvd_goodsclass (gc_sn, gc_name, gc_jm, gc_key, gc_pid, gc_cid) SELECT"
                                            " printf('%04d', 2000 + i), '类别' || i, '', 10 + i, 1, 2 FROM n"));
        // Of every ten goods seven get g_tclb 0 and one each gets 1, 2 and 3. As g_tc follows i %
        // 5, the three rarer kinds have fixed values: 3 for kind 1, 4 for kind 2 and 5 for kind 3.
        generate(db, goodsCount,
                 QStringLiteral("INSERT INTO qvd_goods (g_sn, g_name, g_jm, g_jy, dw_name, gc_sn, ghs_sn, g_tclb, g_tc) SELECT"
                                " printf('T%05d', i), '商品' || i, 'SP' || i, 0, '个', printf('%04d', 2000 + i % 20), '100001',"
                                " CASE WHEN i % 10 < 7 THEN 0 ELSE i % 10 - 6 END, 1 + i % 5 FROM n"));
        // The names have to match the ledger's a_name, which is built from the same prefix and r %
        // 10.
        generate(db, 10, QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje, a_pos, a_jy, a_jyt) SELECT"
                                            " printf('%06d', 300000 + i), '收银员' || i, '100002', '', 0, 1, 0, 0 FROM n"));
        // The settings vary with the number: employee 5 gets u_tcfs 1, u_tc 5 and u_zdlr 2,
        // employee 6 gets 0, 0 and 0. The ledger refers to employees by name, the documents and
        // receivables by number, so both columns must follow i.
        generate(db, employees,
                 QStringLiteral("INSERT INTO qvd_user (u_sn, u_name, u_jm, u_xs, u_cg, u_kc, u_jy, ck_sn, u_tcfs, u_tc, u_zdlr) SELECT"
                                " printf('%06d', 400000 + i), '员工' || i, '', 1, 0, 0, 0, '-1', i % 2, i % 6, CASE WHEN i % 4 = 1 THEN 2 ELSE 0 END"
                                " FROM n"));
        // Receipt r = i / 5; price 10 + goods % 20, cost 70 % of it; returns negative.
        generate(db, receipts * linesPerReceipt,
                 QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gl_dj, gl_cbj, gl_sl, gl_zje, gl_lr,"
                                " a_name, u_name, ck_sn, gl_fdmc) SELECT CASE WHEN r % 20 = 19 THEN 'xt' ELSE 'xs' END, printf('XS%08d', r), {date},"
                                " printf('T%05d', gs), '商品' || gs, 'SP' || gs, 10 + gs % 20, (10 + gs % 20) * 0.7, q, q * (10 + gs % 20),"
                                " q * (10 + gs % 20) * 0.3, '收银员' || (r % 10), '员工' || (r % 50), '100001', '99' FROM"
                                " (SELECT i / 5 AS r, (i * 7919) % 2000 AS gs, CASE WHEN (i / 5) % 20 = 19 THEN -1 ELSE 1 + i % 3 END AS q FROM n)")
                     .replace(QStringLiteral("{date}"), spreadDate("r", receipts)));
        // The date is put in with replace because the SQL is full of percent signs, in printf
        // formats and remainders, which QString::arg could take for place markers. Each employee
        // gets 400 documents.
        generate(db, documents,
                 QStringLiteral("INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_status) SELECT"
                                " printf('XD%08d', i), '100001', '100001', {date}, 200, 150, printf('%06d', 400000 + i % 50), 'admin', 1 FROM n")
                     .replace(QStringLiteral("{date}"), spreadDate("i", documents)));
        generate(db, documents * 2,
                 QStringLiteral("INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje, t_zp, a_name) SELECT printf('XD%08d', i / 2),"
                                " printf('T%05d', (i * 31) % 2000), 1, 100, 100, '', 'admin' FROM n"));
        // One receivable per document, with the same number, date, employee and amounts, so a
        // month picks the same documents by either table.
        generate(db, documents,
                 QStringLiteral("INSERT INTO qvd_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_flag, k_type, k_djlx, k_djtxt, u_sn, a_name, k_ghskh) SELECT"
                                " printf('XD%08d', i), {date}, 200, 150, 1, 'kh', 'XS', '增加应收款', printf('%06d', 400000 + i % 50), 'admin', '100001'"
                                " FROM n")
                     .replace(QStringLiteral("{date}"), spreadDate("i", documents)));
        t.commit();
        // Run after the commit, so the planner's statistics describe the filled tables for the
        // reports and the plain sums alike.
        execSql(db, QStringLiteral("ANALYZE"));
        return true;
    }();
    (void)filled;
    return shop;
}

// The generated dates carry no time, so '2026-11-30' sorts before the upper bound and the last day
// counts. The month holds about 9,070 receipts, some 45,300 ledger rows.
const tarv::members::TillScope november{.from = QStringLiteral("2026-11-01"), .to = QStringLiteral("2026-11-30 23:59:59")};
// Lower bound first, the order of the two placeholders in every plain statement below. It copies
// from november and so must be defined after it.
const QVariantList novemberValues{november.from, november.to};

// Fetching the database first keeps the filling of the shop out of the timing, and the statement
// arrives already built.
void ranking(benchmark::State& state, const tarv::members::TillStatement& st)
{
    Db& db = tillShop().db();
    for (auto _ : state) benchmark::DoNotOptimize(tarv::bench::stepAll(db, st.sql, st.params));
}

// The key is set into the SQL text twice as a column name, which a bound value could not be; pass
// only a column of the ledger.
void plainGroup(benchmark::State& state, const char* key)
{
    Db& db = tillShop().db();
    const QString sql = QStringLiteral("SELECT %1, sum(gl_sl), sum(gl_zje), sum(gl_lr) FROM qvd_goodslist WHERE gl_flag IN ('xs', 'xt')"
                                       " AND gl_fdmc='99' AND gl_kdrq>=? AND gl_kdrq<=? GROUP BY %1")
                            .arg(QLatin1String(key));
    for (auto _ : state) benchmark::DoNotOptimize(tarv::bench::stepAll(db, sql, novemberValues));
}

void BM_TillRankingGoods(benchmark::State& state) { ranking(state, tarv::members::tillGoodsRanking(november, {})); }
void BM_TillRankingCashiers(benchmark::State& state) { ranking(state, tarv::members::tillCashierRanking(november, {})); }
void BM_TillRankingClasses(benchmark::State& state) { ranking(state, tarv::members::tillClassRanking(november, {})); }
void BM_TillLedgerPlainByGoods(benchmark::State& state) { plainGroup(state, "g_sn"); }
void BM_TillLedgerPlainByCashier(benchmark::State& state) { plainGroup(state, "a_name"); }
BENCHMARK(BM_TillRankingGoods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillRankingCashiers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillRankingClasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillLedgerPlainByGoods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillLedgerPlainByCashier)->Unit(benchmark::kMillisecond);

void BM_TillCommissionMonth(benchmark::State& state)
{
    Db& db = tillShop().db();
    // The scope is the same November that the plain sums bind, so both sides work on the same rows
    // of the month.
    for (auto _ : state)
        tarv::members::computeTillCommission(db, {.scope = november, .kind = 0, .operatorName = QStringLiteral("admin")});
}
BENCHMARK(BM_TillCommissionMonth)->Unit(benchmark::kMillisecond);

// The sums the computation stands on, each read once: receivables per employee, the documents'
// goods lines per employee, and the ledger rows per employee name and goods kind.
void BM_TillCommissionPlainSums(benchmark::State& state)
{
    Db& db = tillShop().db();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarv::bench::stepAll(db, QStringLiteral("SELECT u_sn, sum(k_yfje), sum(k_sfje) FROM qvd_ysyfk WHERE k_type='kh'"
                                                                         " AND k_rq>=? AND k_rq<=? GROUP BY u_sn"),
                                                      novemberValues));
        // The date is tested on the document because the generated lines have none; the join then
        // brings in the two lines of each document.
        benchmark::DoNotOptimize(tarv::bench::stepAll(db, QStringLiteral("SELECT d.u_sn, sum(l.ls_zje) FROM qvd_lsxsd d JOIN qvd_lsxssp l"
                                                                         " ON l.gl_djh=d.gl_djh WHERE d.ls_xsrq>=? AND d.ls_xsrq<=? GROUP BY d.u_sn"),
                                                      novemberValues));
        // Grouped by name because the ledger rows are generated with the employee's name only; the
        // goods kind has to be fetched from the goods table.
        benchmark::DoNotOptimize(tarv::bench::stepAll(db, QStringLiteral("SELECT l.u_name, g.g_tclb, sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_lr)"
                                                                         " FROM qvd_goodslist l JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE"
                                                                         " l.gl_flag IN ('xs', 'xt') AND l.gl_kdrq>=? AND l.gl_kdrq<=?"
                                                                         " GROUP BY l.u_name, g.g_tclb"),
                                                      novemberValues));
    }
}
BENCHMARK(BM_TillCommissionPlainSums)->Unit(benchmark::kMillisecond);

// `painted`: laid out and painted as well, not only built.
void chart500Bars(benchmark::State& state, bool painted)
{
    // Labels and values are made once, outside the timing; the bars rise evenly from 100 to
    // 1,846.5.
    QStringList labels;
    QList<double> values;
    for (int i = 0; i < 500; ++i) {
        labels << QStringLiteral("商品%1").arg(i);
        values << 100.0 + i * 3.5;
    }
    tarv::ui::Chart chart;
    // A fixed size keeps the painted area the same from run to run.
    chart.resize(1200, 700);
    chart.show();
    for (auto _ : state) {
        chart.setSeries(labels, values, tarv::ui::ChartKind::Bars, QStringLiteral("总销售额"));
        // grab() renders the widget into a pixmap at once. No event loop runs here, so without it
        // the repaint would stay pending and only the building would be timed.
        if (painted) chart.grab();
    }
}
void BM_Chart500Bars(benchmark::State& state) { chart500Bars(state, true); }
void BM_Chart500BarsBuilt(benchmark::State& state) { chart500Bars(state, false); }
BENCHMARK(BM_Chart500Bars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart500BarsBuilt)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "till_ranking_month_vs_plain_group (goods)", "BM_TillRankingGoods", "BM_TillLedgerPlainByGoods");
    tarv::bench::compare("RATIO", "till_ranking_month_vs_plain_group (cashier)", "BM_TillRankingCashiers", "BM_TillLedgerPlainByCashier");
    // The generated ledger rows carry no class, so the ranking by class is held against the group
    // by goods, from which a class total can be reached.
    tarv::bench::compare("RATIO", "till_ranking_month_vs_plain_group (class)", "BM_TillRankingClasses", "BM_TillLedgerPlainByGoods");
    tarv::bench::compare("RATIO", "till_commission_month_vs_plain_sums", "BM_TillCommissionMonth", "BM_TillCommissionPlainSums");
    return true;
}();

} // namespace
