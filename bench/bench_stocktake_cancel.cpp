// "取消盘点之后的全部单据" in the busy shop of 100,000 goods and 2,000,000 ledger rows: 500
// audited transfers booked after the last audited stocktake cancelled in one run, against the
// same 500 cancels called one by one. Every iteration audits the transfers again, untimed.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/centre.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::Shop;
using tarv::bench::Yes;
namespace sizes = tarv::bench::sizes;

namespace {

// The setup, the list of numbers and the check on the bulk cancel share this count, so a change
// here alters all of them together; the names ending in 500 are only text.
constexpr int laterTransfers = 500;
constexpr int transferLines = 4;

// The busy shop with a stocktake audited on its last day and 500 transfers of fast goods from
// 100001 to 100002 on the day after, saved pending.
Shop& stocktakeShop()
{
    // The initialiser runs once, on the first call, so both benchmarks share one stocktake and one
    // set of transfers, and neither run saves the documents again.
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // Written straight into the table as already audited (pd_status 1) with no lines of its
        // own. It names 100001, the warehouse the transfers leave.
        execSql(db, "INSERT INTO qvd_kcpd (gl_djh, pd_rq, pd_status, pd_checker, pd_chkrq, pd_sl, kc_sl, ck_sn, u_sn, a_name) "
                    "VALUES ('PD26123110001', ?, 1, 'admin', ?, 0, 0, '100001', '100001', 'admin')",
                {tarv::bench::today, tarv::bench::today});
        DocumentHeader h;
        h.date = QStringLiteral("2027-01-01");
        h.warehouse = QStringLiteral("100001");
        h.warehouseIn = QStringLiteral("100002");
        h.staff = QStringLiteral("100001");
        const DocumentKind& transfer = *findKind(QStringLiteral("DB"));
        for (int i = 0; i < laterTransfers; ++i) {
            std::vector<DocumentLine> lines;
            // Each transfer takes the next four goods: transfer 0 takes goods 0 to 3, transfer 1
            // goods 4 to 7, transfer 499 goods 1996 to 1999, starting over whenever fastGoods is
            // reached.
            for (int j = 0; j < transferLines; ++j)
                lines.push_back({.goods = goodsNo((i * transferLines + j) % sizes::fastGoods), .quantity = 1, .price = 10});
            saveDocument(db, s.s, transfer, h, lines, QStringLiteral("DB270101") + QString::number(10001 + i));
        }
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// Repeats the numbering used at saving, DB27010110001 to DB27010110500; if the two formulas part,
// the audits ask for documents that were not saved here.
QStringList transferNumbers()
{
    QStringList out;
    for (int i = 0; i < laterTransfers; ++i) out << QStringLiteral("DB270101") + QString::number(10001 + i);
    return out;
}

// Needs the transfers unaudited, as saving or the previous iteration's cancels leave them. A
// failure marks the run as an error, but the loop goes on.
void auditAll(benchmark::State& state, Shop& shop, Yes& yes)
{
    for (const QString& n : transferNumbers())
        if (!auditDocument(shop.db(), shop.s, n, yes)) state.SkipWithError("not audited");
}

void BM_CancelAfterStocktake500(benchmark::State& state)
{
    Shop& shop = stocktakeShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        auditAll(state, shop, yes);
        state.ResumeTiming();
        const LaterCancelOutcome o = cancelAfterLastStocktake(shop.db(), shop.s, yes);
        // A smaller count would mean less work was timed than in the single cancels, so the ratio
        // would compare unequal runs.
        if (o.cancelled != laterTransfers) state.SkipWithError("not all cancelled");
    }
}

void BM_SingleCancels500(benchmark::State& state)
{
    Shop& shop = stocktakeShop();
    Yes yes;
    const QStringList numbers = transferNumbers();
    for (auto _ : state) {
        state.PauseTiming();
        auditAll(state, shop, yes);
        state.ResumeTiming();
        // The context is set for the whole loop of cancels and cleared afterwards, so the next
        // iteration's audits do not run under it.
        shop.s.formContext = QStringLiteral("kcpd");
        for (const QString& n : numbers)
            if (!cancelAudit(shop.db(), shop.s, n, yes)) state.SkipWithError("not cancelled");
        shop.s.formContext.clear();
    }
}

const bool registered = [] {
    tarv::bench::compare("RATIO", "stocktake_cancel_all_500_vs_single_cancels", "BM_CancelAfterStocktake500", "BM_SingleCancels500");
    return true;
}();

} // namespace

BENCHMARK(BM_SingleCancels500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CancelAfterStocktake500)->Unit(benchmark::kMillisecond)->Iterations(3);
