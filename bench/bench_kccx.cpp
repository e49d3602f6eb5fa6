// The stock query in the busy shop: 100,000 goods in two warehouses, 2,000,000 ledger rows. The
// stock list of all warehouses is read whole into its grid's model before the grid paints,
// against the plain sum of the stock rows per goods; a past day's stock (the operator's work
// rows written, then read into the model) against the plain greatest ledger row per goods of
// the warehouse up to that day.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "stock/kccx_query.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::stepAll;
using tarv::bench::Shop;

namespace {

const QString warehouse = QStringLiteral("100001");
const QString pastDay = QStringLiteral("2026-06-30");

Shop& stockedShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        tarv::bench::stockEveryGoods(db);
        execSql(db, "ANALYZE");
        s.s.amountDecimals = 2;
        s.s.quantityDecimals = 2;
        s.s.operatorName = QStringLiteral("admin");
        return s;
    }();
    return shop;
}

void BM_StockListAllWarehouses(benchmark::State& state)
{
    Shop& shop = stockedShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Kccx1"));
    const SqlCondition q = tarv::stock::stockListStatement(shop.s, {});
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_StockListAllWarehouses)->Unit(benchmark::kMillisecond);

void BM_StockListPlainGroup(benchmark::State& state)
{
    Shop& shop = stockedShop();
    const QString plain = QStringLiteral("SELECT g_sn, SUM(kc_sl) FROM qvd_kcsp GROUP BY g_sn");
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, {}));
}
BENCHMARK(BM_StockListPlainGroup)->Unit(benchmark::kMillisecond);

void BM_StockHistoryDay(benchmark::State& state)
{
    Shop& shop = stockedShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Kccx2"));
    for (auto _ : state) {
        const SqlCondition q = tarv::stock::prepareStockHistory(shop.db(), shop.s, pastDay, warehouse, {}, {});
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_StockHistoryDay)->Unit(benchmark::kMillisecond);

void BM_StockHistoryPlainSelect(benchmark::State& state)
{
    Shop& shop = stockedShop();
    const QString plain = QStringLiteral("SELECT g_sn, MAX(id) FROM qvd_goodslist WHERE ck_sn=? AND gl_kdrq<=? GROUP BY g_sn");
    const SqlParams values{warehouse, pastDay + QStringLiteral(" 23:59:59")};
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, values));
}
BENCHMARK(BM_StockHistoryPlainSelect)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "stock_list_all_warehouses_vs_plain_group", "BM_StockListAllWarehouses", "BM_StockListPlainGroup");
    tarv::bench::compare("RATIO", "stock_history_day_vs_plain_select", "BM_StockHistoryDay", "BM_StockHistoryPlainSelect");
    return true;
}();

} // namespace
