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

namespace {

constexpr int goodsCount = 20000;
constexpr int fastGoods = 200;       // 2,500 rows per warehouse each
constexpr int mediumGoods = 20;      // 250 rows per warehouse each: the tenfold smaller history
constexpr int fastRows = 2500;
constexpr int mediumRows = 250;
constexpr int slowRows = 25;
constexpr int customers = 5000;
constexpr int lastDay = 363;         // rows run up to 2026-12-30; "today" is 2026-12-31
const QString today = QStringLiteral("2026-12-31");

QString goodsNo(int i)
{
    return QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0'));
}

void prepare(QSqlQuery& q, Db& db, const QString& sql)
{
    if (!q.prepare(sql)) db.raise(q.lastError(), sql);
}

void run(QSqlQuery& q, Db& db, const QVariantList& values)
{
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) db.raise(q.lastError(), q.lastQuery());
}

void generateLedger(Shop& shop)
{
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name) VALUES ('100002', '二号库')");
    QSqlQuery goods(db.sql()), stock(db.sql()), row(db.sql());
    prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc) VALUES (?, ?, 10, 0)");
    prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) VALUES (?, ?, 0, 10)");
    prepare(row, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
                     "gl_pjjj, gl_kc, gl_kczje) VALUES (?, 'BENCH', ?, ?, ?, ?, ?, 10, ?, ?, 10, ?, ?)");
    for (int g = 0; g < goodsCount; ++g) {
        const QString sn = goodsNo(g);
        run(goods, db, {sn, QStringLiteral("商品%1").arg(g)});
        const int rows = g < fastGoods ? fastRows : g < fastGoods + mediumGoods ? mediumRows : slowRows;
        for (const char* warehouse : {"100001", "100002"}) {
            run(stock, db, {sn, warehouse});
            double qty = 0;
            for (int i = 0; i < rows; ++i) {
                const bool receipt = i % 3 == 0;
                const double q = receipt ? 10 : 3;
                const double before = qty;
                qty += receipt ? q : -q;
                run(row, db, {receipt ? "cj" : "xs", dayOfYear(i * lastDay / rows), sn, warehouse, q, q * 10, before, before * 10, qty, qty * 10});
            }
        }
    }
    t.commit();
}

void generateBalances(Shop& shop)
{
    Db& db = shop.db();
    Transaction t(db);
    QSqlQuery customer(db.sql()), owed(db.sql()), cash(db.sql());
    prepare(customer, db, "INSERT INTO qvd_khxx (kh_sn, kh_name) VALUES (?, ?)");
    prepare(owed, db, "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje) VALUES ('kh', ?, ?, ?, ?, 0)");
    prepare(cash, db, "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) VALUES ('现金', ?, ?, '1', 0)");
    for (int c = 0; c < customers; ++c) {
        const QString sn = QString::number(200000 + c);
        run(customer, db, {sn, QStringLiteral("客户%1").arg(c)});
        for (int i = 0; i < 20; ++i) run(owed, db, {sn, dayOfYear(i * 18), 100, 80});
    }
    // A year of till sales to the walk-in customer, paid in cash.
    for (int day = 0; day <= lastDay; ++day)
        for (int i = 0; i < 50; ++i) {
            run(owed, db, {"100001", dayOfYear(day), 12.5, 12.5});
            run(cash, db, {dayOfYear(day), 12.5});
        }
    t.commit();
}

Shop& shop()
{
    static Shop* instance = [] {
        auto* s = new Shop;
        std::fprintf(stderr, "generating the shop ...\n");
        generateLedger(*s);
        generateBalances(*s);
        execSql(s->db(), "ANALYZE");
        return s;
    }();
    return *instance;
}

qint64 insertLedgerRow(Db& db, const QString& goods, const QString& date)
{
    execSql(db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                "VALUES ('cj', 'NEW', ?, ?, '100001', 10, 120, 12)",
            {date, goods});
    return getScalar(db, "SELECT last_insert_rowid()").toLongLong();
}

void recomputeLoop(benchmark::State& state, const QString& goods, const QString& date)
{
    Shop& s = shop();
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
    Shop& s = shop();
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
void tillBalances(benchmark::State& state, int salesOfDay, const QString& day)
{
    Shop& s = shop();
    for (int i = 1; i < salesOfDay; ++i) {
        execSql(s.db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje) VALUES ('kh', '100001', ?, 9, 9)", {day});
        execSql(s.db(), "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk) VALUES ('现金', ?, 9, '1')", {day});
    }
    execSql(s.db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje) VALUES ('kh', '100001', ?, 9, 9)", {day});
    const qint64 partnerRow = getScalar(s.db(), "SELECT last_insert_rowid()").toLongLong();
    execSql(s.db(), "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk) VALUES ('现金', ?, 9, '1')", {day});
    const qint64 cashRow = getScalar(s.db(), "SELECT last_insert_rowid()").toLongLong();
    for (auto _ : state) {
        Transaction t(s.db());
        recomputePartnerBalances(s.db(), "100001", "kh", day, partnerRow);
        recomputeCashBalances(s.db(), "现金", day, cashRow);
        t.commit();
    }
}

void BM_TillBalances500thSale(benchmark::State& state) { tillBalances(state, 500, "2027-01-01"); }
void BM_TillBalances50thSale(benchmark::State& state) { tillBalances(state, 50, "2027-01-02"); }

} // namespace

BENCHMARK(BM_RecomputeTodayFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeTodayMediumGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBack30DaysFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBack300DaysMediumGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorUpdateBack30DaysFastGoods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillBalances500thSale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillBalances50thSale)->Unit(benchmark::kMicrosecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "recompute_30_days_back_vs_plain_update", "BM_RecomputeBack30DaysFastGoods", "BM_FloorUpdateBack30DaysFastGoods");
    compare("GROWTH", "recompute_today_row_with_history", "BM_RecomputeTodayFastGoods", "BM_RecomputeTodayMediumGoods");
    compare("GROWTH", "recompute_back_dated_with_history", "BM_RecomputeBack30DaysFastGoods", "BM_RecomputeBack300DaysMediumGoods");
    compare("GROWTH", "till_balances_with_sales_of_the_day", "BM_TillBalances500thSale", "BM_TillBalances50thSale");
    return true;
}();
