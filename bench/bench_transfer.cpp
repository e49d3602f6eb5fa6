// The stock transfer in the busy shop of 100,000 goods and 2,000,000 ledger rows: a line added by
// barcode up to the refreshed line list; the save of a 200-line transfer with its stock test; the
// picker's list of a warehouse of 20,000 stock rows; and a month of the query tab's documents and
// goods summary over a year of 5,000 audited transfers of 20 lines, each against the plain select.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/protocol.h"
#include "stock/kcdb.h"
#include "ui/document/documentwindow.h"
#include "ui/document/goodspicker.h"
#include "ui/document/stockquery.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsBarcode;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;
namespace sizes = tarv::bench::sizes;

namespace {

// 5,000 transfers of 20 lines make 100,000 line rows, which is the table both query cases join or
// scan.
constexpr int transfers = 5000;
constexpr int transferLines = 20;

// The busy shop's stocked goods with barcodes and a year of audited transfers from 100001 to
// 100002, numbered by their day as the window numbers them.
Shop& transferShop()
{
    // Built on the first call and shared by the benchmarks below, so the inserts run once and
    // outside any timing loop. It works on the program-wide busy shop, whose barcodes and
    // transfers therefore stay for whatever runs later.
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        tarv::bench::setGoodsBarcodes(db, sizes::goodsCount);
        QSqlQuery header(db.sql()), line(db.sql());
        prepare(header, db, "INSERT INTO qvd_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, a_name) "
                            "VALUES (?, '100001', '100002', ?, 1, 'admin', ?, '100001', '', 'admin')");
        prepare(line, db, "INSERT INTO qvd_dbsp (gl_djh, g_sn, db_sl, db_zsl, dw_name, db_dj, db_sj, db_zje, g_sptm, t_scrq, a_name) "
                          "VALUES (?, ?, ?, ?, '个', 10, 15, ?, ?, '2026-01-01', 'admin')");
        // The days come out in rising order, so comparing with the previous day is enough to
        // restart the count. The first transfer of 2026-01-01 gets DB26010110001, the second
        // DB26010110002, and the next day begins at 10001 again.
        int counter = 0;
        QString lastDay;
        for (int i = 0; i < transfers; ++i) {
            const QString day = tarv::bench::dayOfYear(i * sizes::lastDay / transfers);
            counter = day == lastDay ? counter + 1 : 1;
            lastDay = day;
            const QString number = QStringLiteral("DB") + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + QString::number(10000 + counter);
            run(header, db, {number, day, day});
            for (int j = 0; j < transferLines; ++j) {
                const int g = (i * transferLines + j) * 7 % sizes::goodsCount;
                // Quantities run 1, 2, 3, 1 and so on, which gives 39 pieces per transfer and, at
                // 10 each, an amount of 390.
                const double qty = 1 + j % 3;
                run(line, db, {number, goodsNo(g), qty, qty, qty * 10, goodsBarcode(g)});
            }
        }
        t.commit();
        // Refreshes the planner's statistics once the new rows are committed; the plans measured
        // below would otherwise rest on figures from before the transfers.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_TransferScanToRefreshedLines(benchmark::State& state)
{
    // The entry is started before the loop because the helper reads its number at each refresh.
    // The context and the answerer are passed by address and live here until the helper returns.
    Shop& shop = transferShop();
    Yes yes;
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("DB")));
    e.start(today);
    const LineContext c{.warehouse = QStringLiteral("100001"), .date = today};
    tarv::bench::scanToRefreshedLines(state, shop, e, tarv::ui::entryLinesStatement(e.kind()), [&](int i) {
        // The step of 7919 makes successive scans look up goods far apart instead of neighbours. A
        // scan that raises an existing line counts as a success just like one that adds a line.
        const ScanResult r = e.scanBarcode(goodsBarcode(i * 7919 % sizes::goodsCount), {.context = &c, .ask = &yes});
        return r.kind == ScanResult::Kind::Added || r.kind == ScanResult::Kind::Raised;
    });
}

// The window's save: the stock test of the out-warehouse, then the header; the lines stay.
void BM_SaveTransfer200Lines(benchmark::State& state)
{
    Shop& shop = transferShop();
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("DB")));
    for (auto _ : state) {
        // Starting the document and appending its 200 lines is kept out of the measured time. The
        // highest index before the modulo is 199 * 97 = 19303.
        state.PauseTiming();
        e.start(today);
        for (int i = 0; i < 200; ++i) e.appendLine({.goods = goodsNo(i * 97 % sizes::goodsCount), .quantity = 1, .price = 10});
        const DocumentHeader h{.date = today, .warehouse = "100001", .staff = "100001", .warehouseIn = "100002"};
        state.ResumeTiming();
        // The shortage result is kept from being optimised away but not acted on, so the save runs
        // whatever the test finds.
        benchmark::DoNotOptimize(checkStockShortage(shop.db(), shop.s, e.number(), h.warehouse, QStringLiteral("DB")));
        const EntrySave saved = e.save(h);
        // Marking the run as failed does not leave a range-based loop, hence the break.
        if (saved.kind != EntrySave::Kind::Saved) {
            state.SkipWithError(saved.message.toStdString().c_str());
            break;
        }
    }
}

// Bound to the two placeholders of BETWEEN. The upper bound carries a time so that entries made
// during the last day still fall inside the month.
const SqlParams decemberValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59")};

// The query tab's statement of a view for a month, as its search puts it together.
QString monthOf(int view)
{
    // The date condition is appended with AND, so the view's select must already end inside a
    // WHERE clause, and its tail has to come after the condition. The two December values are the
    // only ones bound, so neither part may hold a placeholder of its own.
    const tarv::ui::QueryTabKind& k = tarv::ui::stockQueryKind(tarv::stock::transferQueryShape());
    const tarv::ui::QueryView& v = k.views[static_cast<std::size_t>(view)];
    return QLatin1String(v.select) + QStringLiteral(" AND ") + QLatin1String(k.dateColumn) + QStringLiteral(" BETWEEN ? AND ?")
           + QLatin1String(v.tail);
}

const tarv::bench::ListCase& caseOf(int i)
{
    // The position in this array is the benchmark argument and the number after the slash in the
    // compared names, so reordering the cases means changing those too. The index is not checked
    // and must be 0 to 2.
    static const tarv::bench::ListCase cases[] = {
        [] {
            const SqlCondition list = tarv::ui::stockGoodsListStatement(QStringLiteral("100001"), std::nullopt);
            return tarv::bench::ListCase{"transfer_picker_warehouse_list", list.text, list.values,
                        QStringLiteral("SELECT k.g_sn, k.kc_sl, k.kc_cbj, k.ck_sn FROM qvd_kcsp k WHERE k.ck_sn=? ORDER BY k.id"),
                        {QStringLiteral("100001")}, 15};
        }(),
        {"transfer_query_month", monthOf(0), decemberValues,
         QStringLiteral("SELECT h.* FROM qvd_kcdbd h WHERE h.db_status=1 AND h.db_dbrq BETWEEN ? AND ? ORDER BY h.gl_djh DESC"),
         decemberValues, 15},
        {"transfer_query_summary", monthOf(1), decemberValues,
         QStringLiteral("SELECT l.g_sn, l.dw_name, sum(l.db_sl), sum(l.db_zje) FROM qvd_dbsp l JOIN qvd_kcdbd h ON h.gl_djh=l.gl_djh "
                        "WHERE h.db_status=1 AND h.db_dbrq BETWEEN ? AND ? GROUP BY l.g_sn, l.dw_name"),
         decemberValues, 5},
    };
    return cases[i];
}

void BM_TransferList(benchmark::State& state)
{
    // Passing false times the program's own statement and also reports its ratio to the plain one.
    tarv::bench::timeListCase(state, transferShop().db(), caseOf(int(state.range(0))), false);
}

void BM_TransferListPlain(benchmark::State& state)
{
    tarv::bench::timeListCase(state, transferShop().db(), caseOf(int(state.range(0))), true);
}

// A namespace-level constant, so its initialiser registers the comparisons during program
// start-up; the returned value has no other use. The names must match what the library builds from
// function name and argument.
const bool registered = [] {
    tarv::bench::compare("RATIO", "transfer_picker_warehouse_list_vs_plain_select", "BM_TransferList/0", "BM_TransferListPlain/0");
    tarv::bench::compare("RATIO", "transfer_query_month_vs_plain_select", "BM_TransferList/1", "BM_TransferListPlain/1");
    tarv::bench::compare("RATIO", "transfer_query_summary_vs_plain_group", "BM_TransferList/2", "BM_TransferListPlain/2");
    return true;
}();

} // namespace

BENCHMARK(BM_TransferScanToRefreshedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTransfer200Lines)->Unit(benchmark::kMillisecond);
// Both ranges must cover the same arguments, 0 to 2, for each compared pair to exist.
BENCHMARK(BM_TransferList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferListPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
