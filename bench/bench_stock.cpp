// Audits and cancels of the stock kinds in the busy shop: a transfer and a loss of 200 lines, a
// split into 20 goods, a stocktake of 5,000 goods. The floor writes the same derived rows by plain
// prepared statements in one transaction.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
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

// A refused audit would measure nothing.
bool booked(benchmark::State& state, const PostingResult& r)
{
    if (!r) state.SkipWithError("not booked");
    return bool(r);
}

DocumentHeader stockHeader()
{
    DocumentHeader h;
    h.date = today;
    h.warehouse = h.staff = QStringLiteral("100001");
    h.payable = 0; // no money moves
    return h;
}

// The fast goods, out of the first warehouse into the second.
QString writeTransfer(Shop& shop, int lines)
{
    DocumentHeader h = stockHeader();
    h.warehouseIn = QStringLiteral("100002");
    std::vector<DocumentLine> values;
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = 1, .price = 10});
    return saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("DB")), h, values).number;
}

QString writeDamage(Shop& shop, int lines)
{
    std::vector<DocumentLine> values;
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = 1, .cost = 10});
    return saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("BS")), stockHeader(), values).number;
}

// Two cartons of the first goods into the next `lines` goods, at a cost a little below the cartons'.
QString writeSplit(Shop& shop, int lines)
{
    DocumentHeader h = stockHeader();
    h.goods = goodsNo(0);
    h.goodsQuantity = 2;
    h.goodsCost = 10;
    std::vector<DocumentLine> values;
    for (int i = 1; i <= lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = 1, .cost = 0.9});
    return saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("CF")), h, values).number;
}

// Every goods counted at a figure no earlier count left, so each line books a difference.
QString writeStocktake(Shop& shop, int lines, int round)
{
    std::vector<DocumentLine> values;
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = double(100 + round)});
    return saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("PD")), stockHeader(), values).number;
}

void BM_AuditTransfer200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeTransfer(shop, 200);
        state.ResumeTiming();
        if (!booked(state, auditDocument(shop.db(), shop.s, number, yes))) break;
    }
}

void BM_CancelTransfer200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeTransfer(shop, 200);
        if (!booked(state, auditDocument(shop.db(), shop.s, number, yes))) break;
        state.ResumeTiming();
        if (!booked(state, cancelAudit(shop.db(), shop.s, number, yes))) break;
    }
    shop.s.formContext.clear();
}

void BM_AuditDamage200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeDamage(shop, 200);
        state.ResumeTiming();
        if (!booked(state, auditDocument(shop.db(), shop.s, number, yes))) break;
    }
}

void BM_AuditSplit20Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeSplit(shop, 20);
        state.ResumeTiming();
        if (!booked(state, auditDocument(shop.db(), shop.s, number, yes))) break;
    }
}

void BM_AuditStocktake5000Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeStocktake(shop, 5000, ++round);
        state.ResumeTiming();
        if (!booked(state, auditDocument(shop.db(), shop.s, number, yes))) break;
    }
}

int floorSerial = 20000;

// The rows a stock audit of `ledgerRows` ledger rows leaves, written without any reading or
// computing: the header switch, the log row, with `expense` the cost difference's row, and per
// ledger row a ledger insert, a stock update, a goods update and a batch update.
void floorStockWrite(Shop& shop, const char* header, int ledgerRows, bool expense)
{
    Db& db = shop.db();
    Transaction t(db);
    const QString number = QStringLiteral("FL261231%1").arg(++floorSerial);
    execSql(db, QStringLiteral("UPDATE %1 SET gl_djh=gl_djh WHERE gl_djh=?").arg(QLatin1String(header)), {number});
    execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
    if (expense)
        execSql(db, "INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, de_sn, fy_kmmc, fy_chk) "
                    "VALUES (?, ?, '费用', 1, '100001', 'floor', 'admin', '费用', '1', '100001', '现金', '1')",
                {number, today});
    QSqlQuery ledger(db.sql()), stock(db.sql()), goods(db.sql()), batch(db.sql());
    prepare(ledger, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) "
                        "VALUES ('fl', ?, ?, ?, '100002', 0, 0, 0, 0, 0, 0, 0, 0)");
    prepare(stock, db, "UPDATE qvd_kcsp SET kc_sl=kc_sl+0 WHERE g_sn=? AND ck_sn='100001'");
    prepare(goods, db, "UPDATE qvd_goods SET g_kc=g_kc+0 WHERE g_sn=?");
    prepare(batch, db, "UPDATE qvd_tkc SET t_sl=t_sl+0 WHERE g_sn=? AND ck_sn='100001'");
    for (int i = 0; i < ledgerRows; ++i) {
        const QString g = goodsNo(i);
        run(ledger, db, {number, today, g});
        run(stock, db, {g});
        run(goods, db, {g});
        run(batch, db, {g});
    }
    t.commit();
}

// A transfer line books a row out and a row in.
void BM_FloorTransfer200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorStockWrite(shop, "qvd_kcdbd", 400, false);
}

void BM_FloorDamage200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorStockWrite(shop, "qvd_bsd", 200, true);
}

// The cartons' row and one row per result.
void BM_FloorSplit20Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorStockWrite(shop, "qvd_cfd", 21, true);
}

void BM_FloorStocktake5000Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorStockWrite(shop, "qvd_kcpd", 5000, true);
}

} // namespace

BENCHMARK(BM_AuditTransfer200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelTransfer200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTransfer200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditDamage200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDamage200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditSplit20Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSplit20Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditStocktake5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorStocktake5000Lines)->Unit(benchmark::kMillisecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "transfer_audit_200_lines_vs_plain_writes", "BM_AuditTransfer200Lines", "BM_FloorTransfer200Lines");
    compare("RATIO", "transfer_cancel_200_lines_vs_plain_writes", "BM_CancelTransfer200Lines", "BM_FloorTransfer200Lines");
    compare("RATIO", "damage_audit_200_lines_vs_plain_writes", "BM_AuditDamage200Lines", "BM_FloorDamage200Lines");
    compare("RATIO", "split_audit_20_lines_vs_plain_writes", "BM_AuditSplit20Lines", "BM_FloorSplit20Lines");
    compare("RATIO", "stocktake_audit_5000_lines_vs_plain_writes", "BM_AuditStocktake5000Lines", "BM_FloorStocktake5000Lines");
    return true;
}();
