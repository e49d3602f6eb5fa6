// Audits and cancels in the busy shop: purchase receipts of 100 and 200 lines, a till sale of 10 lines.
// The floor writes the same derived rows by plain prepared statements in one transaction.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;

namespace {

// One code, 100001, serves as party, warehouse and staff, so the same header fits a purchase from
// the default supplier and a sale to the walk-in customer.
DocumentHeader headerOf(const QString& date)
{
    DocumentHeader h;
    h.date = date;
    h.party = h.warehouse = h.staff = QStringLiteral("100001");
    return h;
}

// Saves a pending receipt of the first goods, 10 pieces at 12 each, so 100 lines come to 12,000.
// Auditing is left to the caller, which decides whether it is timed.
QString writeReceipt(Shop& shop, int lines)
{
    std::vector<DocumentLine> values;
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = 10, .price = 12});
    return saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("CJ")), headerOf(today), values).number;
}

// As the till saves it: a sale to the walk-in customer, marked as the till's.
QString writeTillSale(Shop& shop, int lines)
{
    std::vector<DocumentLine> values;
    // Goods start at 100: a ten-line sale takes goods 100 to 109, the same ones floorWrite touches
    // when given offset 100. Each piece sells at 15 against a cost of 10.
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(100 + i), .quantity = 1, .price = 15, .cost = 10});
    const QString number = saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("XS")), headerOf(today + " 10:00:00"), values).number;
    execSql(shop.db(), "UPDATE qvd_lsxsd SET ls_dhbz=1 WHERE gl_djh=?", {number});
    return number;
}

// The till books its sale, its ledger rows marked as the till's.
void postTillSale(Shop& shop, const QString& number, Prompter& ask)
{
    // The origin lives in the session that the benchmarks here share, so it is set just for this
    // audit and cleared after it; left in place, it would still be set when the next receipt is
    // audited.
    shop.s.ledgerOrigin = QStringLiteral("99");
    auditDocument(shop.db(), shop.s, number, ask);
    shop.s.ledgerOrigin.clear();
}

// Each pass audits a fresh receipt and leaves it booked, so the stock and the ledger of the first
// 100 goods grow as the passes go on.
void BM_AuditReceipt100Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeReceipt(shop, 100);
        state.ResumeTiming();
        auditDocument(shop.db(), shop.s, number, yes);
    }
}

// As the receipt window saves it: lines entered one by one, then the header.
void BM_AuditEnteredReceipt200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("CJ")));
    for (auto _ : state) {
        state.PauseTiming();
        e.start(today);
        for (int i = 0; i < 200; ++i) e.appendLine({.goods = goodsNo(i), .quantity = 10, .price = 12});
        DocumentHeader h{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .partyText = "默认供货商"};
        // Read after the last line is in, because the payable follows from the lines; paid equals
        // payable, so the receipt is settled in full.
        h.payable = h.paid = e.payable();
        h.settlement = 1;
        h.account = QStringLiteral("现金");
        const QString number = e.save(h).number;
        // The lines came in one by one over minutes; the journal was folded back meanwhile.
        execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        state.ResumeTiming();
        auditDocument(shop.db(), shop.s, number, yes);
    }
}

void BM_CancelReceipt100Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    // Set once for all passes and cleared after the loop, because the session belongs to the
    // shared shop. The untimed audits run under it as well.
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeReceipt(shop, 100);
        auditDocument(shop.db(), shop.s, number, yes);
        state.ResumeTiming();
        cancelAudit(shop.db(), shop.s, number, yes);
    }
    shop.s.formContext.clear();
}

// The measured part is the audit under the till's ledger mark; saving the sale is not counted.
void BM_PostTillSale10Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeTillSale(shop, 10);
        state.ResumeTiming();
        postTillSale(shop, number, yes);
    }
}

void BM_CancelTillSale10Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeTillSale(shop, 10);
        // A sale has to be booked before its audit can be cancelled; that half runs with the clock
        // stopped.
        postTillSale(shop, number, yes);
        state.ResumeTiming();
        cancelAudit(shop.db(), shop.s, number, yes);
    }
    shop.s.formContext.clear();
}

// Shared by the three floor benchmarks, so the numbers run on from FL26123110001 and no two calls
// write the same one.
int serial = 10000;

// The rows an audit of `lines` lines leaves, written without any reading or computing: the
// header switch, one cash, one payable and one log row, and per line a ledger row, a stock
// update, a goods update and a batch update.
void floorWrite(Shop& shop, int lines, int goodsOffset)
{
    Db& db = shop.db();
    Transaction t(db);
    const QString number = QStringLiteral("FL261231%1").arg(++serial);
    execSql(db, "UPDATE qvd_jhd SET j_status=j_status WHERE j_sn=?", {number});
    execSql(db, "INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje) VALUES (?, ?, '采购进货', -1, '现金', '0', 0)", {today, number});
    execSql(db, "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_yfje, k_sfje, k_ljje) VALUES ('999999', 'ghs', ?, ?, 1, 1, 0)", {today, number});
    execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
    // Prepared once per call and run for each line: 100 lines make 4 + 4 * 100 = 404 statements
    // and 10 lines make 44, all under one commit.
    QSqlQuery ledger(db.sql()), stock(db.sql()), goods(db.sql()), batch(db.sql());
    // Zero amounts in warehouse 100002 here, and updates that add 0 below, cost SQLite the writes
    // while the stock figures stay as they are.
    prepare(ledger, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) "
                        "VALUES ('fl', ?, ?, ?, '100002', 0, 0, 0, 0, 0, 0, 0, 0)");
    prepare(stock, db, "UPDATE qvd_kcsp SET kc_sl=kc_sl+0 WHERE g_sn=? AND ck_sn='100001'");
    prepare(goods, db, "UPDATE qvd_goods SET g_kc=g_kc+0 WHERE g_sn=?");
    prepare(batch, db, "UPDATE qvd_tkc SET t_sl=t_sl+0 WHERE g_sn=? AND ck_sn='100001'");
    for (int i = 0; i < lines; ++i) {
        const QString g = goodsNo(goodsOffset + i);
        run(ledger, db, {number, today, g});
        run(stock, db, {g});
        run(goods, db, {g});
        run(batch, db, {g});
    }
    t.commit();
}

void BM_FloorReceipt100Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    // Nothing is paused, since floorWrite has no set-up to leave out; preparing its four
    // statements counts into the floor.
    for (auto _ : state) floorWrite(shop, 100, 0);
}

void BM_FloorReceipt200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorWrite(shop, 200, 0);
}

void BM_FloorTillSale10Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    // Offset 100 picks the goods that writeTillSale sells.
    for (auto _ : state) floorWrite(shop, 10, 100);
}

} // namespace

BENCHMARK(BM_AuditReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditEnteredReceipt200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReceipt200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostTillSale10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelTillSale10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTillSale10Lines)->Unit(benchmark::kMillisecond);

// An audit and its cancel are held against the same floor, so one floor benchmark serves two
// ratios. The line count of both sides has to agree for a ratio to mean anything.
static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "audit_receipt_100_lines_vs_plain_writes", "BM_AuditReceipt100Lines", "BM_FloorReceipt100Lines");
    compare("RATIO", "audit_entered_receipt_200_lines_vs_plain_writes", "BM_AuditEnteredReceipt200Lines", "BM_FloorReceipt200Lines");
    compare("RATIO", "cancel_receipt_100_lines_vs_plain_writes", "BM_CancelReceipt100Lines", "BM_FloorReceipt100Lines");
    compare("RATIO", "till_sale_10_lines_vs_plain_writes", "BM_PostTillSale10Lines", "BM_FloorTillSale10Lines");
    compare("RATIO", "cancel_till_sale_10_lines_vs_plain_writes", "BM_CancelTillSale10Lines", "BM_FloorTillSale10Lines");
    return true;
}();
