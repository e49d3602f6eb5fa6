// The monthly stock cost in the busy shop: 100,000 goods in two warehouses, 2,000,000 ledger
// rows over 2026. A year for all warehouses is read whole into its grid's model, against the
// plain sums of the ledger's purchase and sales rows grouped by month over the same index.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "stock/kccb_query.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::Shop;
using tarv::bench::stepAll;

namespace {

const QString firstMonth = QStringLiteral("2026-01");
const QString lastMonth = QStringLiteral("2026-12");

Shop& monthlyShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // The monthly rows the engine would have left: one per warehouse and month of the year.
        Transaction t(db);
        for (int m = 1; m <= 12; ++m)
            execSql(db, "INSERT INTO qvd_kcjs (js_rq, ck_sn, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, js_xslr, js_xscb) "
                        "SELECT ?, ck_sn, 1000, 10000, 0, 0, 0, 0, 0, 0 FROM qvd_ckxx c WHERE NOT EXISTS "
                        "(SELECT 1 FROM qvd_kcjs j WHERE j.js_rq=? AND j.ck_sn=c.ck_sn)",
                    {QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0')), QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'))});
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_MonthlyStockCostYear(benchmark::State& state)
{
    Shop& shop = monthlyShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Kcjs"));
    const SqlCondition q = tarv::stock::monthlyStockCostStatement({.from = firstMonth, .to = lastMonth, .warehouseName = QStringLiteral("所有仓库")});
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
    if (list.rowCount() != 12) state.SkipWithError("not twelve months");
}
BENCHMARK(BM_MonthlyStockCostYear)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonthlyPlainSums(benchmark::State& state)
{
    Shop& shop = monthlyShop();
    const QString plain = QStringLiteral(
        "SELECT substr(gl_kdrq,1,7), gl_flag IN ('xs','xt'), SUM(gl_sl), SUM(gl_je), SUM(gl_taxje), SUM(gl_zje), SUM(gl_lr), SUM(gl_zcb) "
        "FROM qvd_goodslist WHERE gl_flag IN ('cj','ct','xs','xt') AND gl_kdrq>=? AND gl_kdrq<? GROUP BY 1, 2");
    const SqlParams values{firstMonth, QStringLiteral("2027-01")};
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, values));
}
BENCHMARK(BM_MonthlyPlainSums)->Unit(benchmark::kMillisecond)->Iterations(5);

const bool registered = [] {
    tarv::bench::compare("RATIO", "monthly_stock_cost_year_vs_plain_sums", "BM_MonthlyStockCostYear", "BM_MonthlyPlainSums");
    return true;
}();

} // namespace
