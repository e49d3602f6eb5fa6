// Receivables, payables, receipts and payments kept by hand, in the busy shop with 500 suppliers
// (20 payable rows each) and 50,000 audited registrations, receipts and payments over the year:
// a receipt with rounding-off for the walk-in customer (18,000 ledger rows) audited today and 30
// days back, against the plain writes of its rows (and, 30 days back, the plain update of the
// later ledger and cash rows); a month of the registration list against the plain indexed
// select of its rows; and 审核全部 of 500 pending receipts of 500 customers.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "finance/accountdocs.h"
#include "foundation/db/dbo.h"

#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;

namespace {

constexpr int suppliers = 500;
constexpr int documents = 50000;
const QString walkIn = QStringLiteral("100001");
const QString back30 = QStringLiteral("2026-12-01");

// The rows go into the one shop busyShop hands out. The static reference runs the lambda on the
// first call alone, and a single transaction spares the 50,000 documents a commit each.
Shop& accountsShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        QSqlQuery supplier(db.sql()), owed(db.sql()), doc(db.sql());
        prepare(supplier, db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid, ck_sn) VALUES (?, ?, 0, '-1')");
        prepare(owed, db, "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje) VALUES ('ghs', ?, ?, 100, 80, 0)");
        for (int i = 0; i < suppliers; ++i) {
            const QString sn = QString::number(300000 + i);
            run(supplier, db, {sn, QStringLiteral("供货商%1").arg(i)});
            // Twenty rows 18 days apart, from day 0 to day 342, spread each supplier's ledger over
            // the year.
            for (int r = 0; r < 20; ++r) run(owed, db, {sn, dayOfYear(r * 18)});
        }
        prepare(doc, db,
                "INSERT INTO qvd_ysyfk_dj (gl_djh, gl_djh2, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, k_mlje, k_yhje, "
                "k_qcje, k_ljje, k_flag, u_sn, a_name, k_note, k_check, k_checker, k_chkrq) "
                "VALUES (?, '', ?, ?, ?, ?, '', ?, ?, ?, 0, 0, 0, 0, ?, '100001', 'admin', '', 1, 'admin', ?)");
        const char* prefixes[] = {"YS", "YF", "SK", "FK"};
        for (int n = 0; n < documents; ++n) {
            // Spreads the documents evenly in date order, from day 0 for n = 0 to lastDay for the
            // last n. Multiplying comes first because n / documents alone would be 0 for every n.
            const int day = n * (tarv::bench::sizes::lastDay + 1) / documents;
            const QString date = dayOfYear(day);
            const QString prefix = QLatin1String(prefixes[n % 4]);
            const bool customer = prefix == u"YS" || prefix == u"SK";
            const bool money = prefix == u"SK" || prefix == u"FK";
            // The four prefixes take turns, so n = 5 is a YF document of supplier 300000 + 5 % 500
            // = 300005, with 50 in k_yfje, 0 in k_sfje and k_flag 1. SK and FK documents have 0,
            // 40 and -1 there.
            const QString party = QString::number(customer ? 200000 + n % tarv::bench::sizes::customers : 300000 + n % suppliers);
            // For n = 5 the counter is 10001 + 5 / 4 % 1000 = 10002. It repeats only after 4,000
            // documents, when the date has moved on, so no number occurs twice.
            const QString number = prefix + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(10001 + n / 4 % 1000);
            run(doc, db, {number, date, party, customer ? "kh" : "ghs", prefix, money ? "现金" : (customer ? "应收款" : "应付款"),
                          money ? 0 : 50, money ? 40 : 0, money ? -1 : 1, date});
        }
        t.commit();
        // Runs after the inserts so that SQLite's planner has statistics that count the new rows.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// Saves an unaudited receipt of 100 with 5 rounded off. The benchmarks call it with the clock
// stopped; a refused save throws, as there would be no number to audit.
QString pendingReceipt(Shop& shop, const QString& party, const QString& date)
{
    const tarv::finance::AccountSaveResult r = tarv::finance::addAccountDoc(
        shop.db(), shop.s, tarv::finance::receiptSide(),
        {.date = date, .party = party, .staff = "100001", .account = "现金", .amount = 100, .roundedOff = 5});
    if (!r.ok()) throw std::runtime_error(r.refusal.toStdString());
    return r.number;
}

// Back to where it was, untimed: the audit's rows and the document go.
void takeBack(Shop& shop, const QString& number)
{
    // Has to come before the delete: both go by the document's number, and the delete removes its
    // row.
    tarv::finance::uncheckAccountDoc(shop.db(), shop.s, number);
    execSql(shop.db(), "DELETE FROM qvd_ysyfk_dj WHERE gl_djh=?", {number});
}

// Times checkAccountDoc alone. Because each pass takes its receipt back with the clock stopped,
// later passes meet a ledger of the same length.
void auditReceipt(benchmark::State& state, const QString& date)
{
    Shop& shop = accountsShop();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = pendingReceipt(shop, walkIn, date);
        state.ResumeTiming();
        if (!tarv::finance::checkAccountDoc(shop.db(), shop.s, number)) state.SkipWithError("not audited");
        state.PauseTiming();
        takeBack(shop, number);
        state.ResumeTiming();
    }
}

void BM_ReceiptAuditToday(benchmark::State& state)
{
    auditReceipt(state, today);
}
BENCHMARK(BM_ReceiptAuditToday)->Unit(benchmark::kMillisecond);

void BM_ReceiptAuditBack30(benchmark::State& state)
{
    auditReceipt(state, back30);
}
BENCHMARK(BM_ReceiptAuditBack30)->Unit(benchmark::kMillisecond);

// The rows a receipt with rounding-off leaves, inserted as they are: the status switch, the
// ledger copy, the write-off, the goods-ledger line, the journal row and the log row.
void plainReceiptWrites(Db& db, const QString& number, const QString& date)
{
    // The amounts below mirror pendingReceipt and must change with it: the 100 received goes to
    // k_sfje and the cash row, the 5 rounded off becomes -5 in the write-off and the goods-ledger
    // line. The check date is today even for a receipt dated back.
    execSql(db, "UPDATE qvd_ysyfk_dj SET k_check=1, k_checker='admin', k_chkrq=? WHERE gl_djh=?", {today, number});
    execSql(db, "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, gl_djh, k_sfje, k_ljje) VALUES ('kh', ?, ?, ?, 100, 0)", {walkIn, date, number});
    execSql(db, "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, gl_djh, gl_djh2, k_yfje, k_ljje) VALUES ('kh', ?, ?, 'YS', ?, -5, 0)",
            {walkIn, date, number});
    execSql(db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_djh2, g_sn, gl_je, gl_zje, gl_lr, gl_kdrq) VALUES ('xs', 'YS', ?, '00000000', -5, -5, -5, ?)",
            {number, date});
    execSql(db, "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_kmmc, xj_je, xj_chk, xj_ljje) VALUES (?, ?, '现金', 100, '1', 0)", {number, date});
    execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-31 10:00:00', 'admin', '审核收款')");
}

// The number sits in gl_djh for the ledger copy and the cash row, but in gl_djh2 for the write-off
// and the goods-ledger line, whose gl_djh is just 'YS'. The log row carries no number and stays.
void removePlainReceipt(Db& db, const QString& number)
{
    execSql(db, "DELETE FROM qvd_ysyfk WHERE gl_djh=? OR gl_djh2=?", {number, number});
    execSql(db, "DELETE FROM qvd_goodslist WHERE gl_djh2=?", {number});
    execSql(db, "DELETE FROM qvd_xjyh WHERE gl_djh=?", {number});
    execSql(db, "DELETE FROM qvd_ysyfk_dj WHERE gl_djh=?", {number});
}

void BM_ReceiptPlainWrites(benchmark::State& state)
{
    Shop& shop = accountsShop();
    Db& db = shop.db();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = pendingReceipt(shop, walkIn, today);
        state.ResumeTiming();
        {
            // The inner braces end the transaction before the clock stops, so the commit is
            // measured and the clean-up runs outside it.
            Transaction t(db);
            plainReceiptWrites(db, number, today);
            t.commit();
        }
        state.PauseTiming();
        removePlainReceipt(db, number);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReceiptPlainWrites)->Unit(benchmark::kMillisecond);

// The audit 30 days back as plain work: its rows written as they are, then every later row of
// the customer's ledger and of the cash journal rewritten once.
void BM_ReceiptPlainRecompute(benchmark::State& state)
{
    Shop& shop = accountsShop();
    Db& db = shop.db();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = pendingReceipt(shop, walkIn, back30);
        state.ResumeTiming();
        {
            Transaction t(db);
            plainReceiptWrites(db, number, back30);
            // Adding 0 makes SQLite rewrite each row yet keeps the running totals, so
            // removePlainReceipt has nothing to restore. With >= the receipt's own new row is
            // rewritten too.
            execSql(db, "UPDATE qvd_ysyfk SET k_ljje=k_ljje+0 WHERE k_type='kh' AND k_ghskh=? AND k_rq>=?", {walkIn, back30});
            execSql(db, "UPDATE qvd_xjyh SET xj_ljje=xj_ljje+0 WHERE xj_kmmc='现金' AND xj_rq>=?", {back30});
            t.commit();
        }
        state.PauseTiming();
        removePlainReceipt(db, number);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReceiptPlainRecompute)->Unit(benchmark::kMillisecond);

// The statement is put together once, outside the timing; each pass opens it anew and asks for the
// row count.
void BM_RegistrationListMonth(benchmark::State& state)
{
    Shop& shop = accountsShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Yskdj"));
    const tarv::finance::AccountQuery q =
        tarv::finance::accountListQuery(tarv::finance::receivableSide(), {.from = "2026-12-01", .to = "2026-12-31"}, shop.s);
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_RegistrationListMonth)->Unit(benchmark::kMillisecond);

void BM_RegistrationPlainSelect(benchmark::State& state)
{
    Shop& shop = accountsShop();
    const QString plain = QStringLiteral("SELECT id, gl_djh, k_rq, k_ghskh, k_yfje, k_check, u_sn, a_name, k_note FROM qvd_ysyfk_dj "
                                         "WHERE k_djlx='YS' AND k_rq>=? AND k_rq<=?");
    // Dates are compared as text, so the upper bound carries a time: '2026-12-31 10:00:00' sorts
    // after a bare '2026-12-31' and would be left out.
    for (auto _ : state) benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(), plain, {"2026-12-01", "2026-12-31 23:59:59"}));
}
BENCHMARK(BM_RegistrationPlainSelect)->Unit(benchmark::kMillisecond);

// Saves one pending receipt for each of the customers 200000 to 200499, untimed, then audits them
// in a single call. Nothing is taken back afterwards, unlike in auditReceipt.
void BM_AuditAll500Receipts(benchmark::State& state)
{
    Shop& shop = accountsShop();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> numbers;
        for (int c = 0; c < 500; ++c) numbers.push_back(pendingReceipt(shop, QString::number(200000 + c), today));
        state.ResumeTiming();
        const int audited = tarv::finance::checkAccountDocs(shop.db(), shop.s, numbers);
        if (audited != 500) state.SkipWithError("not every receipt audited");
    }
}
// Held to one iteration, because a pass leaves 500 more audited receipts in the shared shop.
BENCHMARK(BM_AuditAll500Receipts)->Unit(benchmark::kMillisecond)->Iterations(1);

// The initialiser runs before main, which is all the variable is for. The benchmark names are
// plain strings, so renaming a function means changing them here as well.
const bool registered = [] {
    tarv::bench::compare("RATIO", "receipt_audit_today_vs_plain_writes", "BM_ReceiptAuditToday", "BM_ReceiptPlainWrites");
    tarv::bench::compare("RATIO", "receipt_audit_back30_vs_plain_recompute", "BM_ReceiptAuditBack30", "BM_ReceiptPlainRecompute");
    tarv::bench::compare("RATIO", "registration_list_month_vs_plain_select", "BM_RegistrationListMonth", "BM_RegistrationPlainSelect");
    return true;
}();

} // namespace
