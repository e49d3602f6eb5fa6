// Goods-out in the busy shop: cancelling the rest of an audited 200-line sale booked for goods-out
// later, half of its lines partly issued. The floor writes the same rows by plain prepared
// statements in one transaction.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"

#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;

namespace {

constexpr int saleLines = 200;

// Audited a while before its rest is cancelled: the journal was folded back meanwhile.
QString auditedSale(Shop& shop, Prompter& ask)
{
    DocumentHeader h;
    h.date = today + QStringLiteral(" 10:00:00");
    h.party = QStringLiteral("200005");
    h.warehouse = h.staff = QStringLiteral("100001");
    std::vector<DocumentLine> lines;
    for (int i = 0; i < saleLines; ++i) lines.push_back({.goods = goodsNo(i), .quantity = 4, .price = 15.37});
    const QString number = saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("XS")), h, lines).number;
    auditDocument(shop.db(), shop.s, number, ask);
    execSql(shop.db(), QStringLiteral("UPDATE qvd_lsxssp SET ls_cksl=1 WHERE gl_djh=? AND id%2=0"), {number});
    execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return number;
}

void BM_CancelSalesRest200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    const QString separate = shop.s.stockOutEnabled;
    shop.s.stockOutEnabled = QStringLiteral("1");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = auditedSale(shop, yes);
        state.ResumeTiming();
        if (cancelSalesRest(shop.db(), shop.s, number).lines != saleLines) {
            state.SkipWithError("no rest cancelled");
            break;
        }
    }
    shop.s.stockOutEnabled = separate;
}

int serial = 10000;

// The rows the cancel leaves, written without any reading or computing: the sale's close, the
// return's header, one cash, one receivable and one log row, and per line the sales line's
// cancelled quantity, a return line, a ledger row, a stock update, a goods update and the
// goods' ledger rows from today on, whose running stock the return's rows (dated today, before
// today's timed rows) shift.
void floorWrite(Shop& shop)
{
    Db& db = shop.db();
    Transaction t(db);
    const QString number = QStringLiteral("FO261231%1").arg(++serial);
    execSql(db, "UPDATE qvd_lsxsd SET ls_crk=ls_crk WHERE gl_djh=?", {number});
    execSql(db, "INSERT INTO qvd_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_status) VALUES (?, '999999', '100002', ?, 0, 1)", {number, today});
    execSql(db, "INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje) VALUES (?, ?, '顾客退货', 0, '现金', '0', 0)", {today, number});
    execSql(db, "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_yfje, k_sfje, k_ljje) VALUES ('999999', 'kh', ?, ?, 1, 0, 0)", {today, number});
    execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
    QSqlQuery line(db.sql()), copy(db.sql()), ledger(db.sql()), stock(db.sql()), goods(db.sql());
    prepare(line, db, "UPDATE qvd_lsxssp SET ls_qxsl=ls_qxsl WHERE id=?");
    prepare(copy, db, "INSERT INTO qvd_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_zje, th_zsl, a_name) VALUES (?, ?, 0, 0, 0, 0, 'admin')");
    prepare(ledger, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) "
                        "VALUES ('fl', ?, ?, ?, '100002', 0, 0, 0, 0, 0, 0, 0, 0)");
    prepare(stock, db, "UPDATE qvd_kcsp SET kc_zsl=kc_zsl+0, kc_xssl=kc_xssl-0 WHERE g_sn=? AND ck_sn='100001'");
    prepare(goods, db, "UPDATE qvd_goods SET g_xspl=g_xspl WHERE g_sn=?");
    QSqlQuery later(db.sql());
    prepare(later, db, "UPDATE qvd_goodslist SET gl_kc=gl_kc+0, gl_pjjj=gl_pjjj+0, gl_kczje=gl_kczje+0 WHERE g_sn=? AND ck_sn='100001' AND gl_kdrq>=?");
    for (int i = 0; i < saleLines; ++i) {
        const QString g = goodsNo(i);
        run(line, db, {i + 1});
        run(copy, db, {number, g});
        run(ledger, db, {number, today, g});
        run(stock, db, {g});
        run(goods, db, {g});
        run(later, db, {g, today});
    }
    t.commit();
}

void BM_FloorSalesRest200Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorWrite(shop);
}

} // namespace

BENCHMARK(BM_CancelSalesRest200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSalesRest200Lines)->Unit(benchmark::kMillisecond);

static const bool registered = [] {
    tarv::bench::compare("RATIO", "sales_rest_cancel_200_lines_vs_plain_writes", "BM_CancelSalesRest200Lines", "BM_FloorSalesRest200Lines");
    return true;
}();
