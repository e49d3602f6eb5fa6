// The partner ledgers in the busy shop: 5,000 customers with about 120,000 receivable rows over
// 2026, 18,000 of them the walk-in customer's, and 500 suppliers with 20 payable rows each. The
// detail and the summary of December for every customer are read whole into their grid's model,
// against the plain select and the plain GROUP BY of the month's rows; recomputing every
// customer from 2026-01-01 against one plain UPDATE writing the same rows' k_ljje.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "finance/partnerledger.h"
#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"

using namespace tarv::foundation;
using tarv::bench::dayOfYear;
using tarv::bench::Shop;
using tarv::bench::stepAll;
using tarv::finance::LedgerFilter;

namespace {

// Counts the walk-in customer, who has index 0; the other 4,999 share otherRows and get 20 or 21
// rows each.
constexpr int customers = 5000;
constexpr int walkInRows = 18000;
constexpr int otherRows = 102000;
constexpr int suppliers = 500;
constexpr int supplierRows = 20;

// Customers and suppliers use the same numbers from 100001 on; k_type, kh or ghs, tells their
// ledger rows apart.
QString partnerNo(int i)
{
    return QString::number(100001 + i);
}

// Builds a shop of its own instead of using the busy one other benches share, so clearing the
// ledger below touches nobody else's data. The first call seeds it; later calls return the same
// object.
Shop& ledgerShop()
{
    static Shop& shop = []() -> Shop& {
        static Shop s;
        Db& db = s.db();
        Transaction t(db);
        // Starts from an empty ledger, so the row counts are exactly those added below.
        execSql(db, "DELETE FROM qvd_ysyfk");
        // Starts at 1, as does the supplier loop: 100001 is not inserted here, although it gets
        // ledger rows below.
        for (int i = 1; i < customers; ++i)
            execSql(db, "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid, kh_lwje, ck_sn) VALUES (?, ?, 0, 0, '-1')",
                    {partnerNo(i), QStringLiteral("客户%1").arg(i)});
        for (int i = 1; i < suppliers; ++i)
            execSql(db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid, ghs_lwje, ck_sn) VALUES (?, ?, 0, 0, '-1')",
                    {partnerNo(i), QStringLiteral("供货商%1").arg(i)});
        const QString insert = QStringLiteral(
            "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_yhje, k_ljje, u_sn, gl_djh, k_note, k_djtxt, k_flag, "
            "k_fkfs, k_djlx) VALUES (?, ?, ?, 0, ?, ?, 0, 0, '100001', ?, '', ?, 1, '现金', ?)");
        // Sales owe, receipts settle; the days follow the row number so every month has its share.
        const auto row = [&](const char* kind, const QString& partner, int n, int of) {
            // Two rows in three are sales. For n = 3, 4 and 5 the amounts due are 103, 104 and 0
            // and the amounts paid 20, 20 and 90, so 207 is due against 130 paid and the balance
            // tends to grow.
            const bool sale = n % 3 != 2;
            // Scales n to the day indexes 0 to 362 whatever the size of the group: row 9,000 of
            // 18,000 falls on day 181. The time is added because the ledger keeps one, which the
            // month's upper bound has to allow for.
            const QString day = dayOfYear(int(qint64(n) * 363 / of)) + QStringLiteral(" 10:00:00");
            execSql(db, insert,
                    {kind, partner, day, sale ? 100.0 + n % 50 : 0.0, sale ? 20.0 : 90.0, (sale ? QStringLiteral("XS") : QStringLiteral("SK")) + QString::number(n),
                     sale ? QStringLiteral("商品销售单") : QStringLiteral("收款"), sale ? QStringLiteral("XS") : QStringLiteral("SK")});
        };
        for (int n = 0; n < walkInRows; ++n) row("kh", partnerNo(0), n, walkInRows);
        // A customer's rows lie 4,999 apart, and 4,999 leaves 1 when divided by 3, so each
        // customer gets sales and receipts in turn. A step divisible by 3 would give some
        // customers nothing but sales. The supplier step of 500 works the same way.
        for (int n = 0; n < otherRows; ++n) row("kh", partnerNo(1 + n % (customers - 1)), n, otherRows);
        for (int n = 0; n < suppliers * supplierRows; ++n) row("ghs", partnerNo(n % suppliers), n, suppliers * supplierRows);
        t.commit();
        // The rows went in with k_ljje 0. Both ledgers get their running balances here, after the
        // commit and before any timing, so the recompute benchmark starts from filled balances.
        tarv::finance::recomputeLedger(db, tarv::finance::customerLedger(), {}, QString());
        tarv::finance::recomputeLedger(db, tarv::finance::supplierLedger(), {}, QString());
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

LedgerFilter december()
{
    LedgerFilter f;
    f.from = QStringLiteral("2026-12-01");
    // k_rq carries 10:00:00, so a bare 2026-12-31 as the upper bound would lose the last day in a
    // text comparison.
    f.to = QStringLiteral("2026-12-31 23:59:59");
    return f;
}

void BM_PartnerLedgerDetailMonth(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Ysk"));
    // Built once; a pass times the opening and the row count, not the composing of the SQL.
    const tarv::finance::LedgerQuery q = tarv::finance::ledgerDetailQuery(tarv::finance::customerLedger(), december());
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_PartnerLedgerDetailMonth)->Unit(benchmark::kMillisecond);

void BM_PartnerLedgerPlainSelectMonth(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    // The k_type condition keeps the supplier rows out, as the customer ledger does on the other
    // side.
    const QString plain = QStringLiteral("SELECT * FROM qvd_ysyfk WHERE k_type='kh' AND k_rq>=? AND k_rq<=?");
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, {december().from, december().to}));
}
BENCHMARK(BM_PartnerLedgerPlainSelectMonth)->Unit(benchmark::kMillisecond);

void BM_PartnerLedgerSummaryMonth(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Yskhz"));
    LedgerFilter f = december();
    // Set on top of the December range, so the summary covers every customer instead of a single
    // one.
    f.allPartners = true;
    const tarv::finance::LedgerQuery q = tarv::finance::ledgerSummaryQuery(tarv::finance::customerLedger(), f);
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_PartnerLedgerSummaryMonth)->Unit(benchmark::kMillisecond);

void BM_PartnerLedgerPlainGroupMonth(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    // Returns a line only for customers with rows in the month, and sums just the two amounts,
    // without any opening balance or name.
    const QString plain = QStringLiteral("SELECT k_ghskh, sum(k_yfje), sum(k_sfje) FROM qvd_ysyfk WHERE k_type='kh' AND k_rq>=? AND k_rq<=? "
                                         "GROUP BY k_ghskh");
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, {december().from, december().to}));
}
BENCHMARK(BM_PartnerLedgerPlainGroupMonth)->Unit(benchmark::kMillisecond);

// Both rolled back after each pass, so every pass rewrites the same rows.
void BM_PartnerRecomputeAll(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    for (auto _ : state) {
        // Declared inside the loop and not committed: it ends with the pass, so the rollback is
        // part of the time here and in the plain update alike.
        Transaction t(shop.db());
        tarv::finance::recomputeLedger(shop.db(), tarv::finance::customerLedger(), {}, QStringLiteral("2026-01-01"));
    }
}
BENCHMARK(BM_PartnerRecomputeAll)->Unit(benchmark::kMillisecond);

void BM_PartnerPlainUpdate(benchmark::State& state)
{
    Shop& shop = ledgerShop();
    for (auto _ : state) {
        Transaction t(shop.db());
        // Adding 1 gives every row a new value, so all 120,000 customer rows are written, the same
        // ones the recompute covers.
        execSql(shop.db(), "UPDATE qvd_ysyfk SET k_ljje=k_ljje+1 WHERE k_type='kh' AND k_rq>=?", {QStringLiteral("2026-01-01")});
    }
}
BENCHMARK(BM_PartnerPlainUpdate)->Unit(benchmark::kMillisecond);

// Pairs each ledger benchmark with its plain counterpart before main runs; the strings have to
// follow any renaming of the functions.
const bool registered = [] {
    tarv::bench::compare("RATIO", "partner_ledger_detail_month_vs_plain_select", "BM_PartnerLedgerDetailMonth", "BM_PartnerLedgerPlainSelectMonth");
    tarv::bench::compare("RATIO", "partner_ledger_summary_month_vs_plain_group", "BM_PartnerLedgerSummaryMonth", "BM_PartnerLedgerPlainGroupMonth");
    tarv::bench::compare("RATIO", "partner_recompute_all_vs_plain_update", "BM_PartnerRecomputeAll", "BM_PartnerPlainUpdate");
    return true;
}();

} // namespace
