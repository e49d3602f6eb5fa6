// Goods-out in the busy shop of 100,000 goods and 2,000,000 ledger rows with stockOutEnabled on:
// the list of sales still to ship over a year of 50,000 audited sales, a tenth of them open, read
// whole into its grid's model before the grid paints, against the plain select of those headers;
// and the audit of a goods-out document of 200 lines against plain writes of the same updates.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "stock/spck.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;

namespace {

// The busy shop's sales booked with goods-out a step of its own: every tenth still waits for
// its goods, the others went out whole.
Shop& issueShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        execSql(db, "UPDATE qvd_xtcs SET cs_spck='1'");
        s.s.stockOutEnabled = QStringLiteral("1");
        execSql(db, "UPDATE qvd_lsxsd SET ls_crk=CASE WHEN id%10=0 THEN 0 ELSE 1 END WHERE ls_status=1");
        execSql(db, "UPDATE qvd_lsxssp SET ls_cksl=0 WHERE gl_djh IN (SELECT gl_djh FROM qvd_lsxsd WHERE ls_status=1 AND ls_crk=0)");
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_SalesAwaitingIssueYear(benchmark::State& state)
{
    Shop& shop = issueShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Jhd"));
    const SqlCondition q = tarv::ui::waitingSourcesStatement(tarv::stock::goodsOutMoveKind(), shop.s, {}, QStringLiteral("2026-01-01"),
                                                             QStringLiteral("2026-12-31 23:59:59"));
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_SalesAwaitingIssueYear)->Unit(benchmark::kMillisecond);

void BM_SalesAwaitingIssuePlainSelect(benchmark::State& state)
{
    Shop& shop = issueShop();
    const QString plain = QStringLiteral("SELECT id, gl_djh, ls_xsrq, ls_yfje, ls_sfje, ck_sn, kh_sn, u_sn, a_name, ls_checker, ls_chkrq, ls_note "
                                         "FROM qvd_lsxsd WHERE ls_status=1 AND ls_crk=0 AND ls_xsrq BETWEEN ? AND ? ORDER BY id DESC");
    for (auto _ : state)
        benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(), plain, {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31 23:59:59")}));
}
BENCHMARK(BM_SalesAwaitingIssuePlainSelect)->Unit(benchmark::kMillisecond);

constexpr int issueLines = 200;

// An audited sale of 200 goods and the pending goods-out document of all of it.
QString pendingIssue(Shop& shop)
{
    Db& db = shop.db();
    Yes yes;
    std::vector<DocumentLine> lines;
    for (int i = 0; i < issueLines; ++i) lines.push_back({.goods = goodsNo(i), .quantity = 1, .price = 15});
    const DocumentHeader h{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"};
    const QString sale = saveDocument(db, shop.s, *findKind(QStringLiteral("XS")), h, lines).number;
    auditDocument(db, shop.s, sale, yes);
    DocumentEntry e(db, shop.s, *findKind(QStringLiteral("CK")));
    e.start(today);
    moveWholeSource(db, shop.s, goodsOutMove(), e, sale);
    return saveGoodsOut(db, shop.s, e, {.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"}).number;
}

void BM_AuditGoodsIssue200Lines(benchmark::State& state)
{
    Shop& shop = issueShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = pendingIssue(shop);
        state.ResumeTiming();
        auditDocument(shop.db(), shop.s, number, yes);
    }
}
BENCHMARK(BM_AuditGoodsIssue200Lines)->Unit(benchmark::kMillisecond);

// The updates the audit makes, by plain prepared statements in one transaction: the header and
// its log row, per line the stock row, the goods' total, the sales line and the batch, then the
// sale's completion.
void BM_FloorGoodsIssue200Lines(benchmark::State& state)
{
    Shop& shop = issueShop();
    Db& db = shop.db();
    for (auto _ : state) {
        Transaction t(db);
        execSql(db, "UPDATE qvd_ckd SET ck_status=ck_status WHERE gl_djh='FLOOR'");
        execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
        QSqlQuery stock(db.sql()), goods(db.sql()), line(db.sql()), batch(db.sql());
        prepare(stock, db, "UPDATE qvd_kcsp SET kc_sl=kc_sl-0 WHERE g_sn=? AND ck_sn='100001'");
        prepare(goods, db, "UPDATE qvd_goods SET g_kc=g_kc-0 WHERE g_sn=?");
        prepare(line, db, "UPDATE qvd_lsxssp SET ls_cksl=ls_cksl+0 WHERE id2=?");
        prepare(batch, db, "UPDATE qvd_tkc SET t_sl=t_sl-0 WHERE g_sn=? AND ck_sn='100001' AND t_scrq='2026-01-01'");
        for (int i = 0; i < issueLines; ++i) {
            const QString g = goodsNo(i);
            run(stock, db, {g});
            run(goods, db, {g});
            run(line, db, {i + 1});
            run(batch, db, {g});
        }
        execSql(db, "UPDATE qvd_lsxsd SET ls_crk=ls_crk WHERE gl_djh='FLOOR'");
        t.commit();
    }
}
BENCHMARK(BM_FloorGoodsIssue200Lines)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "sales_awaiting_issue_vs_plain_select", "BM_SalesAwaitingIssueYear", "BM_SalesAwaitingIssuePlainSelect");
    tarv::bench::compare("RATIO", "goods_issue_audit_200_lines_vs_plain_writes", "BM_AuditGoodsIssue200Lines", "BM_FloorGoodsIssue200Lines");
    return true;
}();

} // namespace
