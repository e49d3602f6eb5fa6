// Postings over a year of a busy shop: 20,000 goods in 2 warehouses, about 2,000,000 ledger rows
// (200 fast-moving goods hold half of them), 5,000 customers with their receivable rows, and a
// cash account with a year of till sales.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/ledger.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

using namespace tarv::foundation;
using tarv::bench::dayOfYear;
using tarv::bench::Shop;
using tarv::bench::today;

namespace {

using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using namespace tarv::bench::sizes;

qint64 insertLedgerRow(Db& db, const QString& goods, const QString& date)
{
    execSql(db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                "VALUES ('cj', 'NEW', ?, ?, '100001', 10, 120, 12)",
            {date, goods});
    return getScalar(db, "SELECT last_insert_rowid()").toLongLong();
}

void recomputeLoop(benchmark::State& state, const QString& goods, const QString& date)
{
    Shop& s = busyShop();
    const qint64 id = insertLedgerRow(s.db(), goods, date);
    const int rows = getScalar(s.db(), "SELECT count(*) FROM qvd_goodslist WHERE g_sn=? AND ck_sn='100001' AND (gl_kdrq, id) >= (?, ?)",
                               {goods, date, id}).toInt();
    for (auto _ : state) {
        Transaction t(s.db());
        recomputeGoodsLedger(s.db(), s.s, id, "0");
        t.commit();
    }
    state.counters["rows"] = rows;
    state.counters["rows_per_s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RecomputeTodayFastGoods(benchmark::State& state) { recomputeLoop(state, goodsNo(0), today); }
void BM_RecomputeTodayMediumGoods(benchmark::State& state) { recomputeLoop(state, goodsNo(fastGoods), today); }
void BM_RecomputeBack30DaysFastGoods(benchmark::State& state) { recomputeLoop(state, goodsNo(1), dayOfYear(lastDay - 30)); }
// A tenth of the history, and about as many rows after the change as 30 days of a fast goods.
void BM_RecomputeBack300DaysMediumGoods(benchmark::State& state) { recomputeLoop(state, goodsNo(fastGoods + 1), dayOfYear(lastDay - 300)); }

// The floor: a prepared UPDATE of the same rows' running columns in one transaction.
void BM_FloorUpdateBack30DaysFastGoods(benchmark::State& state)
{
    Shop& s = busyShop();
    const QString goods = goodsNo(2);
    const qint64 id = insertLedgerRow(s.db(), goods, dayOfYear(lastDay - 30));
    std::vector<qint64> ids;
    {
        RowSet rs = openSelect(s.db(), "SELECT id FROM qvd_goodslist WHERE g_sn=? AND ck_sn='100001' AND (gl_kdrq, id) >= (?, ?) ORDER BY gl_kdrq, id",
                               {goods, dayOfYear(lastDay - 30), id});
        while (rs.next()) ids.push_back(rs.integer("id"));
    }
    for (auto _ : state) {
        Transaction t(s.db());
        QSqlQuery update(s.db().sql());
        prepare(update, s.db(), "UPDATE qvd_goodslist SET gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? WHERE id=?");
        double v = 0;
        for (qint64 rowId : ids) run(update, s.db(), {v, v, 10.0, v + 1, v * 10, rowId}), v += 1;
        t.commit();
    }
    state.counters["rows"] = double(ids.size());
}

// Till sales of one day, each booking a receivable and a cash row and updating both balances.
// The day's rows are made once, however often the benchmark is started, so the n-th sale stays
// the n-th; each iteration recomputes the balances from the rows of that sale.
void tillBalances(benchmark::State& state, int salesOfDay, const QString& day)
{
    Shop& s = busyShop();
    {
        Transaction t(s.db());
        const int made = getScalar(s.db(), "SELECT count(*) FROM qvd_ysyfk WHERE k_type='kh' AND k_ghskh='100001' AND k_rq=?", {day}).toInt();
        for (int i = made; i < salesOfDay; ++i) {
            execSql(s.db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje) VALUES ('kh', '100001', ?, 9, 9)", {day});
            execSql(s.db(), "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk) VALUES ('现金', ?, 9, '1')", {day});
        }
        t.commit();
    }
    const qint64 partnerRow =
        getScalar(s.db(), "SELECT max(id) FROM qvd_ysyfk WHERE k_type='kh' AND k_ghskh='100001' AND k_rq=?", {day}).toLongLong();
    const qint64 cashRow = getScalar(s.db(), "SELECT max(id) FROM qvd_xjyh WHERE xj_kmmc='现金' AND xj_rq=?", {day}).toLongLong();
    for (auto _ : state) {
        Transaction t(s.db());
        recomputePartnerBalances(s.db(), "100001", "kh", day, partnerRow);
        recomputeCashBalances(s.db(), "现金", day, cashRow);
        t.commit();
    }
}

// Each on a later day than the one run before it, so that no later rows follow the measured sale.
void BM_TillBalances500thSale(benchmark::State& state) { tillBalances(state, 500, "2027-01-01"); }
void BM_TillBalances50thSale(benchmark::State& state) { tillBalances(state, 50, "2027-01-02"); }
void BM_TillBalances2000thSale(benchmark::State& state) { tillBalances(state, 2000, "2027-01-03"); }

} // namespace

BENCHMARK(BM_RecomputeTodayFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeTodayMediumGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBack30DaysFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBack300DaysMediumGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorUpdateBack30DaysFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillBalances500thSale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillBalances50thSale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillBalances2000thSale)->Unit(benchmark::kMicrosecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "recompute_30_days_back_vs_plain_update", "BM_RecomputeBack30DaysFastGoods", "BM_FloorUpdateBack30DaysFastGoods");
    compare("GROWTH", "recompute_today_row_with_history", "BM_RecomputeTodayFastGoods", "BM_RecomputeTodayMediumGoods");
    compare("GROWTH", "recompute_back_dated_with_history", "BM_RecomputeBack30DaysFastGoods", "BM_RecomputeBack300DaysMediumGoods");
    compare("GROWTH", "till_balances_with_sales_of_the_day", "BM_TillBalances500thSale", "BM_TillBalances50thSale");
    compare("GROWTH", "till_balances_2000th_vs_50th_sale", "BM_TillBalances2000thSale", "BM_TillBalances50thSale");
    return true;
}();
