// The invoice registers in the busy shop with 500 suppliers and 100,000 register rows over the
// year for its 5,000 customers and the suppliers, a fifth of them waiting (excluded document rows
// and free-standing entries): the ledger detail of a month for every customer (opening rows and
// period rows) against the plain indexed select of the month's rows, its summary against a plain
// GROUP BY, and 审核全部 of 500 waiting rows of 200 customers against plain updates of the rows
// and one recompute pass per customer.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "finance/invoiceregister.h"
#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"

#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;

namespace {

// Times the invoice code against hand-written SQL on one shared shop, which invoiceShop fills on
// its first call. The ledger and summary benchmarks pass a built December query to openList, and
// their baselines pass SQL to stepDecember. The two audit benchmarks add waiting rows with
// waitingEntries, time the audit or the plain updates, and delete the rows with takeBack; adding
// and deleting happen with the clock paused. A static initializer names the pairs whose times are
// divided after the run.
constexpr int suppliers = 500;
constexpr int registerRows = 100000;
constexpr int waitingParties = 200;
constexpr int waitingRows = 500;
// stepDecember repeats this month as literals, and the audit benchmarks reach it by day number, so
// another month means changing all of them.
const tarv::finance::InvoiceFilter december{.from = "2026-12-01", .to = "2026-12-31"};

// XS, 2026-12-05 and n = 7 give XS26120510008. The digits are cut out by position, so date must be
// in yyyy-mm-dd form. The serial starts again after 100000: n = 0 and n = 90000 share one and
// differ only through their dates.
QString numberOf(const char* prefix, const QString& date, int n)
{
    return QLatin1String(prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(10001 + n % 90000);
}

// The filling sits in the initializer of a function-local static, so the rows go in once, before
// the caller's timed loop starts.
Shop& invoiceShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        {
            Transaction t(db);
            QSqlQuery supplier(db.sql()), row(db.sql());
            prepare(supplier, db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid, ck_sn) VALUES (?, ?, 0, '-1')");
            for (int i = 0; i < suppliers; ++i) run(supplier, db, {QString::number(300000 + i), QStringLiteral("供货商%1").arg(i)});
            prepare(row, db,
                    "INSERT INTO qvd_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_kpje, fp_qcje, fp_ljje, fp_sfje, fp_flag, fp_type, fp_djlx, "
                    "fp_djtxt, fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, u_sn, a_name) "
                    "VALUES (?, ?, '', ?, ?, 0, 0, 0, 1, ?, ?, '', '', ?, ?, 'admin', ?, '100001', 'admin')");
            const int parties = tarv::bench::sizes::customers + suppliers;
            for (int n = 0; n < registerRows; ++n) {
                // Dates rise evenly with n. The product comes before the division, because n /
                // registerRows would be 0 for every n.
                const QString date = dayOfYear(n * (tarv::bench::sizes::lastDay + 1) / registerRows);
                // With 5,000 customers a round has 5,500 parties: n = 5003 becomes supplier
                // 300003, and n = 5507 comes back to customer 200007.
                const int p = n % parties;
                const bool customer = p < tarv::bench::sizes::customers;
                const QString party = QString::number(customer ? 200000 + p : 300000 + p - tarv::bench::sizes::customers);
                const bool waiting = n % 5 == 0;
                // For fp_yfje and fp_kpje, n = 10 is free-standing (XP, 0 and 50), n = 5 waits
                // with a document (XS, 100 and 0), and n = 3 is audited (XS, 100 and 100).
                const bool freeStanding = waiting && n % 10 == 0;
                const char* prefix = freeStanding ? (customer ? "XP" : "CP") : (customer ? "XS" : "CJ");
                run(row, db, {numberOf(prefix, date, n), date, freeStanding ? 0 : 100, freeStanding ? 50 : (n % 3 == 0 ? 100 : 0),
                              customer ? "kh" : "ghs", QLatin1String(prefix), party, waiting ? 0 : 1, date});
            }
            t.commit();
        }
        // Runs on the committed rows, which went in with fp_qcje and fp_ljje at 0. The start date
        // lies before all of them.
        tarv::finance::recomputeInvoices(db, tarv::finance::salesInvoices(), {}, "2000-01-01");
        tarv::finance::recomputeInvoices(db, tarv::finance::purchaseInvoices(), {}, "2000-01-01");
        // Gives SQLite's planner statistics for the filled table, before either side of a
        // comparison is measured.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// q arrives built, so making its SQL is not timed. One NamedQuery is reopened on each pass, and
// the counter takes the row count of the last one.
void openList(benchmark::State& state, const tarv::finance::InvoiceQuery& q)
{
    Shop& shop = invoiceShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_GhsFP"));
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}

void BM_InvoiceLedgerMonth(benchmark::State& state)
{
    openList(state, tarv::finance::ledgerDetailQuery(tarv::finance::salesInvoices(), december));
}
BENCHMARK(BM_InvoiceLedgerMonth)->Unit(benchmark::kMillisecond);

// A plain statement over December's ledger rows of the customers.
void stepDecember(benchmark::State& state, const char* plain)
{
    // The SQL needs two placeholders, first day then last. Dates compare as text, so the time on
    // the upper bound also keeps rows of 31 December that carry a time of day.
    Shop& shop = invoiceShop();
    for (auto _ : state)
        benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(), QLatin1String(plain), {"2026-12-01", "2026-12-31 23:59:59"}));
}

void BM_InvoiceLedgerPlainSelect(benchmark::State& state)
{
    stepDecember(state, "SELECT * FROM qvd_fpdjb WHERE fp_type='kh' AND fp_check<>0 AND fp_rq>=? AND fp_rq<=?");
}
BENCHMARK(BM_InvoiceLedgerPlainSelect)->Unit(benchmark::kMillisecond);

void BM_InvoiceSummaryMonth(benchmark::State& state)
{
    openList(state, tarv::finance::ledgerSummaryQuery(tarv::finance::salesInvoices(), december));
}
BENCHMARK(BM_InvoiceSummaryMonth)->Unit(benchmark::kMillisecond);

void BM_InvoiceSummaryPlainGroup(benchmark::State& state)
{
    stepDecember(state, "SELECT fp_ghskh, sum(fp_yfje), sum(fp_kpje) FROM qvd_fpdjb "
                        "WHERE fp_type='kh' AND fp_check<>0 AND fp_rq>=? AND fp_rq<=? GROUP BY fp_ghskh");
}
BENCHMARK(BM_InvoiceSummaryPlainGroup)->Unit(benchmark::kMillisecond);

// 500 waiting entries of 200 customers in December, untimed; their ids.
std::vector<qint64> waitingEntries(Shop& shop)
{
    Db& db = shop.db();
    std::vector<qint64> ids;
    Transaction t(db);
    QSqlQuery row(db.sql());
    prepare(row, db,
            "INSERT INTO qvd_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_qcje, fp_ljje, fp_sfje, fp_flag, fp_type, fp_djlx, fp_djtxt, "
            "fp_ghskh, fp_check, u_sn, a_name) VALUES (?, ?, 0, 10, 0, 0, 0, 1, 'kh', 'XP', '增加发票', ?, 0, '100001', 'admin')");
    for (int n = 0; n < waitingRows; ++n) {
        // Day 334, counted from 0, is 1 December, and n % 29 ends at the 29th, so each date stays
        // inside the month.
        const QString date = dayOfYear(334 + n % 29);
        // 500 rows over 200 customers give the first hundred three rows each and the others two.
        run(row, db, {numberOf("XQ", date, n), date, QString::number(200000 + n % waitingParties)});
        ids.push_back(row.lastInsertId().toLongLong());
    }
    t.commit();
    return ids;
}

// Finds the rows by the XQ prefix from waitingEntries; the rows of invoiceShop start with XS, XP,
// CJ or CP and stay. Without this call on every pass the waiting rows would pile up.
void takeBack(Shop& shop)
{
    execSql(shop.db(), "DELETE FROM qvd_fpdjb WHERE gl_djh LIKE 'XQ%'");
}

void BM_InvoiceAuditAll500(benchmark::State& state)
{
    Shop& shop = invoiceShop();
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<qint64> ids = waitingEntries(shop);
        state.ResumeTiming();
        const tarv::finance::InvoiceResult r = tarv::finance::checkDjAll(shop.db(), shop.s, tarv::finance::salesInvoices(), ids);
        // A run marked as an error gets no time in the reporter, so main prints no ratio for it
        // rather than one based on less work.
        if (r.done != waitingRows) state.SkipWithError("not every row audited");
        state.PauseTiming();
        takeBack(shop);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InvoiceAuditAll500)->Unit(benchmark::kMillisecond);

void BM_InvoiceAuditPlainWrites(benchmark::State& state)
{
    Shop& shop = invoiceShop();
    Db& db = shop.db();
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<qint64> ids = waitingEntries(shop);
        state.ResumeTiming();
        {
            // One transaction holds the 500 row updates and the 200 customer passes, so the
            // baseline pays for a single commit.
            Transaction t(db);
            for (const qint64 id : ids) execSql(db, "UPDATE qvd_fpdjb SET fp_check=1, fp_checker='admin', fp_chkrq='2026-12-31' WHERE id=?", {id});
            // Adding 0 leaves fp_ljje as it is but still costs the update. The start date is that
            // of the customer's first inserted row, n = p.
            for (int p = 0; p < waitingParties; ++p)
                execSql(db, "UPDATE qvd_fpdjb SET fp_ljje=fp_ljje+0 WHERE fp_type='kh' AND fp_ghskh=? AND fp_rq>=?",
                        {QString::number(200000 + p), dayOfYear(334 + p % 29)});
            t.commit();
        }
        state.PauseTiming();
        takeBack(shop);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InvoiceAuditPlainWrites)->Unit(benchmark::kMillisecond);

// Runs before main. The measured code is named first and its baseline second, as the first time is
// divided by the second; a name that matches no measured benchmark drops its line silently.
const bool registered = [] {
    tarv::bench::compare("RATIO", "invoice_ledger_month_vs_plain_select", "BM_InvoiceLedgerMonth", "BM_InvoiceLedgerPlainSelect");
    tarv::bench::compare("RATIO", "invoice_summary_month_vs_plain_group", "BM_InvoiceSummaryMonth", "BM_InvoiceSummaryPlainGroup");
    tarv::bench::compare("RATIO", "invoice_audit_all_500_vs_plain_writes", "BM_InvoiceAuditAll500", "BM_InvoiceAuditPlainWrites");
    return true;
}();

} // namespace
