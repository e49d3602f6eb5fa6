// Audits and cancels in the busy shop: a purchase receipt of 100 lines, a till sale of 10 lines.
// The floor writes the same derived rows by plain prepared statements in one transaction.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/audit.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;

namespace {

class Yes : public Prompter {
public:
    void notice(const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

int serial = 10000;

QString writeReceipt(Shop& shop, int lines)
{
    const QString number = QStringLiteral("CJ261231%1").arg(++serial);
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_status, j_jsfs, j_kmmc) "
                "VALUES (?, '100001', '100001', ?, ?, ?, '100001', '', 'admin', 0, 1, '现金')",
            {number, today, lines * 120.0, lines * 120.0});
    QSqlQuery line(db.sql());
    prepare(line, db, "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_dzl, jh_tax, jh_taxje, jh_rksl, jh_qxsl, "
                      "dw_name, a_name, t_scrq) VALUES (?, ?, 10, 10, 12, 120, 120, 1, 0, 0, 10, 0, '个', 'admin', '')");
    for (int i = 0; i < lines; ++i) run(line, db, {number, goodsNo(i)});
    t.commit();
    return number;
}

// As the till writes it: the sales document already audited, then posted at once.
QString writeTillSale(Shop& shop, int lines)
{
    const QString number = QStringLiteral("XS261231%1").arg(++serial);
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, ls_checker, "
                "ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz) VALUES (?, '100001', '100001', ?, ?, ?, '100001', '', 'admin', 1, 'admin', ?, 1, '现金', 1)",
            {number, today + " 10:00:00", lines * 15.0, lines * 15.0, today});
    QSqlQuery line(db.sql());
    prepare(line, db, "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_zcb, ls_cbj, ls_lsj, ls_taxdj, "
                      "ls_tax, ls_taxje, ls_dzl, ls_cksl, ls_qxsl, t_zp, dw_name, a_name, t_scrq) "
                      "VALUES (?, ?, 1, 1, 1, 15, 15, 15, 10, 10, 0, 15, 0, 0, 1, 1, 0, '', '个', 'admin', '')");
    for (int i = 0; i < lines; ++i) run(line, db, {number, goodsNo(100 + i)});
    t.commit();
    return number;
}

void postTillSale(Shop& shop, const QString& number)
{
    Transaction t(shop.db());
    auditSalesDoc(shop.db(), shop.s, number);
    execSql(shop.db(), "UPDATE qvd_goodslist SET gl_fdmc='99' WHERE gl_djh=?", {number});
    t.commit();
}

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

void BM_CancelReceipt100Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    Yes yes;
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeReceipt(shop, 100);
        auditDocument(shop.db(), shop.s, number, yes);
        state.ResumeTiming();
        unauditPurchaseReceipt(shop.db(), shop.s, number, yes);
    }
    shop.s.formContext.clear();
}

void BM_PostTillSale10Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeTillSale(shop, 10);
        state.ResumeTiming();
        postTillSale(shop, number);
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
        postTillSale(shop, number);
        state.ResumeTiming();
        unauditSalesDoc(shop.db(), shop.s, number, yes);
    }
    shop.s.formContext.clear();
}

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
    QSqlQuery ledger(db.sql()), stock(db.sql()), goods(db.sql()), batch(db.sql());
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
    for (auto _ : state) floorWrite(shop, 100, 0);
}

void BM_FloorTillSale10Lines(benchmark::State& state)
{
    Shop& shop = busyShop();
    for (auto _ : state) floorWrite(shop, 10, 100);
}

} // namespace

BENCHMARK(BM_AuditReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReceipt100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostTillSale10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelTillSale10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTillSale10Lines)->Unit(benchmark::kMillisecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "audit_receipt_100_lines_vs_plain_writes", "BM_AuditReceipt100Lines", "BM_FloorReceipt100Lines");
    compare("RATIO", "cancel_receipt_100_lines_vs_plain_writes", "BM_CancelReceipt100Lines", "BM_FloorReceipt100Lines");
    compare("RATIO", "till_sale_10_lines_vs_plain_writes", "BM_PostTillSale10Lines", "BM_FloorTillSale10Lines");
    compare("RATIO", "cancel_till_sale_10_lines_vs_plain_writes", "BM_CancelTillSale10Lines", "BM_FloorTillSale10Lines");
    return true;
}();
