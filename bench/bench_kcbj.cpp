// The stock alarm in the busy shop: 100,000 goods in two warehouses, 2,000,000 ledger rows, a
// tenth of the goods below their minimum. The alarm list of all warehouses is read whole into
// its grid's model before the grid paints, against the plain select of the same goods; the
// movements of one fast goods over the year are read the same way.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "stock/kcbj_query.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::stepAll;
using tarv::bench::Shop;

namespace {

Shop& alarmShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        tarv::bench::stockEveryGoods(db);
        Transaction t(db);
        execSql(db, "UPDATE qvd_goods SET g_kc=COALESCE((SELECT SUM(kc_sl) FROM qvd_kcsp k WHERE k.g_sn=qvd_goods.g_sn), 0)");
        execSql(db, "UPDATE qvd_goods SET g_zdkc=CASE WHEN id%10=0 THEN g_kc+1 ELSE 0 END");
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_StockAlarmAllWarehouses(benchmark::State& state)
{
    Shop& shop = alarmShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Goods5"));
    const SqlCondition q = tarv::stock::stockAlarmStatement(QStringLiteral("-1"), {});
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_StockAlarmAllWarehouses)->Unit(benchmark::kMillisecond);

void BM_StockAlarmPlainSelect(benchmark::State& state)
{
    Shop& shop = alarmShop();
    const QString plain = QStringLiteral("SELECT g_sn, g_name, g_kc FROM qvd_goods WHERE g_kc<g_zdkc");
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, {}));
}
BENCHMARK(BM_StockAlarmPlainSelect)->Unit(benchmark::kMillisecond);

void BM_StockMovementOneGoodsYear(benchmark::State& state)
{
    Shop& shop = alarmShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Jhxsmx"));
    const SqlCondition q = tarv::stock::stockMovementStatement(
        {.goods = tarv::bench::goodsNo(0), .from = QStringLiteral("2026-01-01"), .to = QStringLiteral("2026-12-31 23:59:59")});
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_StockMovementOneGoodsYear)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "stock_alarm_all_warehouses_vs_plain_select", "BM_StockAlarmAllWarehouses", "BM_StockAlarmPlainSelect");
    return true;
}();

} // namespace
