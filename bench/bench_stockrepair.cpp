// The stock check and the recomputation of the busy shop: 100,000 goods with a stock row in each
// of two warehouses, 2,000,000 ledger rows. The check against the plain grouping of the ledger by
// goods and warehouse; the recomputation from the first day of the previous month against one
// read of the rows it walks and a prepared UPDATE per row, in one transaction, once for books
// that agree (the usual repair: few rows change) and once with every walked row wrong; the whole
// year timed beside.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/stockrepair.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
namespace sizes = tarv::bench::sizes;

namespace {

const QString lastMonthStart = QStringLiteral("2026-11-01");

Shop& repairShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // The goods without history get their stock rows too, empty as a new goods' are.
        Transaction t(db);
        QSqlQuery stock(db.sql());
        prepare(stock, db, QStringLiteral("INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES (?, ?, 0, 0, 0, 10)"));
        for (int g = sizes::goodsCount; g < sizes::allGoods; ++g)
            for (const char* w : {"100001", "100002"}) run(stock, db, {goodsNo(g), QString::fromLatin1(w)});
        t.commit();
        s.s.clock.fixed = QDateTime(QDate(2026, 12, 31), QTime(9, 0));
        execSql(db, QStringLiteral("ANALYZE"));
        return s;
    }();
    return shop;
}

void BM_StockCheck(benchmark::State& state)
{
    Shop& shop = repairShop();
    for (auto _ : state) {
        Transaction t(shop.db());
        const StockCheckQuery q = searchStockCheck(shop.db(), shop.s, {}, QStringLiteral("-1"));
        t.commit();
        benchmark::DoNotOptimize(readStockCheck(shop.db(), q));
    }
}
BENCHMARK(BM_StockCheck)->Unit(benchmark::kMillisecond);

// What any check must at least do: find every pair's latest row once.
void BM_StockCheckPlainGroup(benchmark::State& state)
{
    Shop& shop = repairShop();
    for (auto _ : state)
        benchmark::DoNotOptimize(openSelect(shop.db(), QStringLiteral("SELECT g_sn, ck_sn, max(id) FROM qvd_goodslist GROUP BY g_sn, ck_sn")));
}
BENCHMARK(BM_StockCheckPlainGroup)->Unit(benchmark::kMillisecond);

void BM_StockRecomputeLastMonth(benchmark::State& state)
{
    Shop& shop = repairShop();
    for (auto _ : state) recomputeStockFigures(shop.db(), shop.s, lastMonthStart, QStringLiteral("-1"));
}
BENCHMARK(BM_StockRecomputeLastMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same when every walked row is wrong and must be written.
void BM_StockRecomputeLastMonthAllWrong(benchmark::State& state)
{
    Shop& shop = repairShop();
    for (auto _ : state) {
        state.PauseTiming();
        execSql(shop.db(), QStringLiteral("UPDATE qvd_goodslist SET gl_kc=gl_kc+1 WHERE gl_kdrq>=?"), {lastMonthStart});
        state.ResumeTiming();
        recomputeStockFigures(shop.db(), shop.s, lastMonthStart, QStringLiteral("-1"));
    }
}
BENCHMARK(BM_StockRecomputeLastMonthAllWrong)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every walked row read once in the walk's order (goods, warehouse, date, id) and written once
// with what it holds, in one transaction.
void BM_StockRecomputePlainUpdates(benchmark::State& state)
{
    Shop& shop = repairShop();
    Db& db = shop.db();
    for (auto _ : state) {
        Transaction t(db);
        RowSet rows = openSelect(db, QStringLiteral("SELECT id, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje FROM qvd_goodslist "
                                                    "WHERE gl_kdrq>=? AND g_sn<>'00000000' ORDER BY g_sn, ck_sn, gl_kdrq, id"),
                                 {lastMonthStart});
        int walked = 0;
        while (rows.next()) {
            execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? WHERE id=?"),
                    {rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5), rows.value(0)});
            ++walked;
        }
        t.commit();
        state.counters["rows"] = walked;
    }
}
BENCHMARK(BM_StockRecomputePlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StockRecomputeWholeYear(benchmark::State& state)
{
    Shop& shop = repairShop();
    for (auto _ : state) recomputeStockFigures(shop.db(), shop.s, QStringLiteral("2026-01-01"), QStringLiteral("-1"));
}
BENCHMARK(BM_StockRecomputeWholeYear)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool registered = [] {
    tarv::bench::compare("RATIO", "stock_check_vs_plain_group", "BM_StockCheck", "BM_StockCheckPlainGroup");
    tarv::bench::compare("RATIO", "stock_recompute_vs_plain_updates", "BM_StockRecomputeLastMonth", "BM_StockRecomputePlainUpdates");
    tarv::bench::compare("RATIO", "stock_recompute_all_wrong_vs_plain_updates", "BM_StockRecomputeLastMonthAllWrong",
                         "BM_StockRecomputePlainUpdates");
    return true;
}();

} // namespace
