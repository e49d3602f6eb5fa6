// The back office's till reports over a year of till sales in the busy shop: 110,000 receipts
// (300 a day, 20 cashiers, 20,000 members, a tenth returned), 550,000 lines with their ledger
// rows and 5,000 cash movements; each list of December against the plain select or group of the
// same rows.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "members/tillreports.h"
#include "tests/support/tillmonth.h"

using namespace tarv::foundation;
using tarv::bench::Shop;

namespace {

// Used both for the goods inserted and for the sales drawn from them, so the lines refer to goods
// that exist.
constexpr int goods = 2000;
const QString from = QStringLiteral("2026-12-01");
// The time belongs to the bound: compared as text, a receipt of '2026-12-31 18:00:00' sorts after
// a bare '2026-12-31' and would drop out of the month.
const QString to = QStringLiteral("2026-12-31 23:59:59");

// Fills a shop of its own instead of the shared busy one, so the rows measured are the till's year
// on top of what a new Shop holds.
Shop& tillShop()
{
    static Shop& shop = []() -> Shop& {
        // Static inside the initialiser because a reference to it is returned; an ordinary local
        // would be gone when the first benchmark used it.
        static Shop s;
        Db& db = s.db();
        {
            // One commit covers all the goods and the warehouse instead of one per insert; the
            // inner block ends the transaction object before the sales are filled in.
            Transaction t(db);
            for (int g = 0; g < goods; ++g)
                execSql(db, "INSERT INTO qvd_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_sj) VALUES (?, ?, ?, '个', 10, 0, 18)",
                        {tarv::bench::goodsNo(g), QStringLiteral("商品%1").arg(g), QStringLiteral("SP%1").arg(g)});
            // The sales are spread over two warehouses, and 100002 is the one that has to be added
            // for them.
            execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn) VALUES ('100002', '二号库', '100001,')");
            t.commit();
        }
        // 365 days from 1 January 2026 end on 31 December, so the month measured is filled to its
        // last day. The callback must give the same goods numbers as the inserts above, or joins
        // from the lines to the goods would find nothing.
        tarv::test::fillTillSales(db, {.first = QDate(2026, 1, 1),
                                       .days = 365,
                                       .cashMovements = 5000,
                                       .goodsCount = goods,
                                       .goods = [](int g) { return tarv::bench::goodsNo(g); },
                                       .warehouses = {QStringLiteral("100001"), QStringLiteral("100002")}});
        // Refreshes the planner's statistics after the bulk fill, so the lists and their plain
        // counterparts are planned for the tables as they now stand.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

tarv::members::TillScope december()
{
    return {.from = from, .to = to};
}

// The shop is filled and the query object made before the loop, so only opening the list and
// asking for its row count are timed. The counter afterwards reports the rows of the last opening.
void openList(benchmark::State& state, const tarv::members::TillStatement& st)
{
    Shop& shop = tillShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Till"));
    for (auto _ : state) {
        openQuery(list, st.sql, st.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}

// The statement must hold exactly two placeholders, the lower bound first. It is opened through
// the same kind of query object as the lists, so both sides of a ratio carry the same cost of
// opening.
void plain(benchmark::State& state, const char* sql)
{
    Shop& shop = tillShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Plain"));
    for (auto _ : state) {
        openQuery(list, QString::fromUtf8(sql), {from, to});
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}

void BM_TillJournalMonth(benchmark::State& state)
{
    // The statement is built once, as an argument, before the timed loop starts; the cost of
    // composing its text is not in the figure. The same holds for the other lists.
    openList(state, tarv::members::tillJournal(december(), {}, {}));
}
BENCHMARK(BM_TillJournalMonth)->Unit(benchmark::kMillisecond);

void BM_TillHeadersPlainSelect(benchmark::State& state)
{
    plain(state, "SELECT * FROM qvd_posxsd WHERE pos_xsrq>=? AND pos_xsrq<=?");
}
BENCHMARK(BM_TillHeadersPlainSelect)->Unit(benchmark::kMillisecond);

void BM_TillLinesMonth(benchmark::State& state)
{
    openList(state, tarv::members::tillJournalLines(december(), QStringLiteral("XS")));
}
BENCHMARK(BM_TillLinesMonth)->Unit(benchmark::kMillisecond);

void BM_TillLinesPlainSelect(benchmark::State& state)
{
    // Only the header is tested for the date; the lines are reached through the receipt number
    // they share with it.
    plain(state, "SELECT l.*, h.pos_xsrq FROM qvd_posxsd h JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh WHERE h.pos_xsrq>=? AND h.pos_xsrq<=?");
}
BENCHMARK(BM_TillLinesPlainSelect)->Unit(benchmark::kMillisecond);

void BM_TillGoodsStatsMonth(benchmark::State& state)
{
    openList(state, tarv::members::goodsStatistics(december(), {}));
}
BENCHMARK(BM_TillGoodsStatsMonth)->Unit(benchmark::kMillisecond);

void BM_TillLinesPlainGroup(benchmark::State& state)
{
    // Returns one row per goods sold in the month, the least work a statistic per goods can do on
    // these lines.
    plain(state, "SELECT l.g_sn, sum(l.pos_sl), sum(l.pos_zje) FROM qvd_posxsd h JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh"
                 " WHERE h.pos_xsrq>=? AND h.pos_xsrq<=? GROUP BY l.g_sn");
}
BENCHMARK(BM_TillLinesPlainGroup)->Unit(benchmark::kMillisecond);

void BM_MemberConsumptionMonth(benchmark::State& state)
{
    openList(state, tarv::members::memberReceipts(december(), QStringLiteral("-1"), {}, {}));
}
BENCHMARK(BM_MemberConsumptionMonth)->Unit(benchmark::kMillisecond);

void BM_MemberHeadersPlainSelect(benchmark::State& state)
{
    // The last condition drops receipts with an empty member number, and those with NULL too,
    // since a comparison with NULL is not true.
    plain(state, "SELECT * FROM qvd_posxsd WHERE pos_xsrq>=? AND pos_xsrq<=? AND hy_sn<>''");
}
BENCHMARK(BM_MemberHeadersPlainSelect)->Unit(benchmark::kMillisecond);

void BM_CashierSummaryMonth(benchmark::State& state)
{
    openList(state, tarv::members::cashierSummary(december(), {}));
}
BENCHMARK(BM_CashierSummaryMonth)->Unit(benchmark::kMillisecond);

void BM_CashierPlainGroup(benchmark::State& state)
{
    plain(state, "SELECT a_name, sum(pos_yfje), sum(pos_sfje) FROM qvd_posxsd WHERE pos_xsrq>=? AND pos_xsrq<=? GROUP BY a_name");
}
BENCHMARK(BM_CashierPlainGroup)->Unit(benchmark::kMillisecond);

// Initialising the constant makes the calls during static initialisation; its value is not used.
// Each list is paired with the plain statement of its own shape: headers, joined lines, or a
// group.
const bool registered = [] {
    tarv::bench::compare("RATIO", "till_journal_month_vs_plain_select", "BM_TillJournalMonth", "BM_TillHeadersPlainSelect");
    tarv::bench::compare("RATIO", "till_lines_month_vs_plain_select", "BM_TillLinesMonth", "BM_TillLinesPlainSelect");
    tarv::bench::compare("RATIO", "till_goods_stats_month_vs_plain_group", "BM_TillGoodsStatsMonth", "BM_TillLinesPlainGroup");
    tarv::bench::compare("RATIO", "member_consumption_month_vs_plain_select", "BM_MemberConsumptionMonth", "BM_MemberHeadersPlainSelect");
    tarv::bench::compare("RATIO", "cashier_summary_month_vs_plain_group", "BM_CashierSummaryMonth", "BM_CashierPlainGroup");
    return true;
}();

} // namespace
