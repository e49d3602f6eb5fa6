// The stocktake's test for goods moved after its day, as its save and audit ask it: a count of
// 20,000 goods of a warehouse in the busy shop (2,000,000 ledger rows, none after the count's
// day, so every goods is looked at), against the plain join of the lines with the ledger.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/stocktake.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
namespace sizes = tarv::bench::sizes;

namespace {

const QString number = QStringLiteral("PD26123110001");
const QString warehouse = QStringLiteral("100001");

Shop& countedShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        QSqlQuery line(db.sql());
        prepare(line, db,
                QStringLiteral("INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name, t_scrq) "
                               "VALUES (?, ?, 10, 10, 10, 2, 0, 'admin', '')"));
        for (int i = 0; i < sizes::goodsCount; ++i) run(line, db, {number, goodsNo(i)});
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_StocktakeMovementTest(benchmark::State& state)
{
    Shop& shop = countedShop();
    for (auto _ : state) benchmark::DoNotOptimize(stocktakeSaveRefusal(shop.db(), number, warehouse, tarv::bench::today));
}
BENCHMARK(BM_StocktakeMovementTest)->Unit(benchmark::kMillisecond);

// What any such test must at least do: look up every counted goods' later rows once.
void BM_StocktakeMovementPlain(benchmark::State& state)
{
    Shop& shop = countedShop();
    const QString plain = QStringLiteral("SELECT l.gl_djh FROM qvd_kcpdsp p JOIN qvd_goodslist l ON l.g_sn=p.g_sn AND l.ck_sn=? AND l.gl_kdrq>? "
                                         "WHERE p.gl_djh=? LIMIT 1");
    for (auto _ : state) benchmark::DoNotOptimize(getScalar(shop.db(), plain, {warehouse, tarv::bench::today + QStringLiteral(" 23:59:59"), number}));
}
BENCHMARK(BM_StocktakeMovementPlain)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "stocktake_movement_test_vs_plain_select", "BM_StocktakeMovementTest", "BM_StocktakeMovementPlain");
    return true;
}();

} // namespace
