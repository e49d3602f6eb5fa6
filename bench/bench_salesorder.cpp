// Sales orders in the busy shop: 20,000 audited orders of ten lines over the year. The order
// query tab's month (its list to the first page and the newest order's lines), a 200-line order
// taken whole into a sale, and the audit of such a sale, which moves what the order delivered;
// each against plain statements doing the same reads and writes.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/fromorder.h"
#include "foundation/documents/protocol.h"
#include "sales/spdd.h"
#include "ui/document/orderquery.h"

#include <QSqlQuery>

using namespace tarv;
using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::firstRows;
using tarv::bench::goodsNo;
using tarv::bench::PlainAuditWrites;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;
namespace sizes = tarv::bench::sizes;

namespace {

// The running part of an order number has five digits, so it holds 0 to 19999 without widening.
constexpr int orders = 20000;
constexpr int orderLines = 10;
constexpr int bigOrderLines = 200;
// Built like the generated numbers, XD, the date as yymmdd and five digits, but its 99999 lies
// beyond their last, 19999, so the two cannot collide.
const QString bigOrder = QStringLiteral("XD26123199999");

// The orders, audited, dated in turn over the year; the 200-line one of today on top.
Shop& orderShop()
{
    // The orders are added once, by whichever benchmark calls first; later calls just return the
    // shop. The benchmarks call this before their loops, which keeps the build off the clock.
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // One transaction for all 220,201 inserts: 20,001 headers and 200,200 lines.
        Transaction t(db);
        QSqlQuery header(db.sql()), line(db.sql());
        // The headers are written with ls_status 1 straight away, without going through an audit;
        // the plain month query selects on that value.
        prepare(header, db,
                "INSERT INTO qvd_xsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_qk, ls_status, ls_checker, "
                "ls_chkrq, ls_jsfs, ls_kmmc, ls_th, ls_dhbz) VALUES (?, ?, '100001', ?, ?, ?, '100001', '', 'admin', 0, 1, 'admin', ?, 1, '现金', 0, 0)");
        prepare(line, db,
                "INSERT INTO qvd_xssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_zje, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cbj, ls_cbj2, ls_zcb, "
                "ls_lsj, ls_zhje, ls_cksl, ls_qxsl, ls_zsl, g_zhxs, dw_name, g_sptm, a_name, ls_bz, t_zp, ls_dhbz) "
                "VALUES (?, ?, 15, ?, ?, ?, 0, 15, 0, 1, 10, 10, ?, 18, 15, 0, 0, ?, 1, '个', '', 'admin', '', '', 0)");
        // Each line is 10 pieces at 15, so 150, with a cost of 10 * 10 = 100. The header amount is
        // therefore lines * 150: 1,500 for a ten-line order and 30,000 for the big one. The goods
        // are picked 131 apart, wrapping at the end of the range.
        const auto addOrder = [&](const QString& number, const QString& date, const QString& customer, int lines, int first) {
            run(header, db, {number, customer, date, lines * 150, lines * 150, date.left(10)});
            for (int l = 0; l < lines; ++l) run(line, db, {number, goodsNo((first + l * 131) % sizes::goodsCount), 10, 150, 150, 100, 10});
        };
        for (int d = 0; d < orders; ++d) {
            // Multiplied before dividing, since d / orders alone would be 0 for every order. Order
            // 10,000 thus falls at half of lastDay.
            const QString date = dayOfYear(d * sizes::lastDay / orders);
            // Takes yy, MM and dd out of a date written yyyy-MM-dd. With d = 7 a date of
            // 2026-01-01 gives XD26010100007. The counter does not restart with the day, so it
            // alone keeps the numbers unique.
            const QString number = QStringLiteral("XD") + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QStringLiteral("%1").arg(d, 5, 10, QLatin1Char('0'));
            addOrder(number, date, QString::number(200000 + d % sizes::customers), orderLines, d * 7);
        }
        // Inserted last, so it has the highest id and heads a list sorted by id descending; the
        // month benchmarks then read its lines as those of the first order.
        addOrder(bigOrder, today, QStringLiteral("200003"), bigOrderLines, 0);
        // The ids exist only after the inserts, so id2 is filled in afterwards. A sale line copied
        // from an order keeps this value in id3 as its link back to the order line.
        execSql(db, "UPDATE qvd_xssp SET id2=id");
        t.commit();
        // Gathers the planner's statistics with the new rows counted in; without it the queries
        // would be planned as if the order tables had not grown.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// The dates are compared as text, so the upper bound carries a time: "2026-12-31 10:00:00" sorts
// after a bare "2026-12-31" and would drop out of the month.
const SqlParams decemberValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59")};

// The tab as it opens on this month: the orders to the first page and the lines of the first.
void BM_SalesOrderQueryMonth(benchmark::State& state)
{
    Db& db = orderShop().db();
    const ui::QueryTabKind& kind = ui::orderQueryKind(sales::salesOrderQueryShape());
    const ui::QueryView& v = kind.views.front();
    // The conditions are appended with AND, so the view's select must already end inside a WHERE
    // clause, and its tail must be able to follow one. The same holds for the detail select below,
    // and the first view must have a detail.
    const QString list = QLatin1String(v.select) + QStringLiteral(" AND ") + QLatin1String(kind.dateColumn) + QStringLiteral(" BETWEEN ? AND ?")
                         + QLatin1String(v.tail);
    const QString lines = QLatin1String(v.detail->select) + QStringLiteral(" AND ") + QLatin1String(v.detail->column) + QStringLiteral("=?")
                          + QLatin1String(v.detail->order);
    for (auto _ : state) {
        firstRows(db, list, decemberValues);
        // The order number is given, not taken from the list just read, so the lines read are the
        // same 200 whatever the list returns.
        firstRows(db, lines, {bigOrder});
    }
}

// The same two reads from the bare tables, without joins, for the same month and the same order.
void BM_SalesOrderQueryMonthPlain(benchmark::State& state)
{
    Db& db = orderShop().db();
    for (auto _ : state) {
        firstRows(db,
                  "SELECT id, gl_djh, ls_xsrq, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, ls_checker, ls_chkrq, ls_note FROM qvd_xsd "
                  "WHERE ls_status=1 AND ls_xsrq BETWEEN ? AND ? ORDER BY id DESC",
                  decemberValues);
        firstRows(db, "SELECT * FROM qvd_xssp WHERE gl_djh=? ORDER BY id", {bigOrder});
    }
}

// A sale of today being entered by the operator, its lines dropped after each round.
class SaleInEntry {
public:
    // The entry is started at once, so its number can be read and lines added as soon as the
    // object exists. The shop is held by reference and must outlive it.
    explicit SaleInEntry(Shop& shop) : shop_(shop), entry_(shop.db(), shop.s, *findKind(QStringLiteral("XS"))) { entry_.start(today); }
    DocumentEntry& entry() { return entry_; }
    void clear() { entry_.deleteOwnLines(); }
    // Saves the lines entered so far, for the same customer and warehouse as the big order, then
    // starts a new entry so that the next round fills a fresh sale. The payable is asked from the
    // entry itself, so it agrees with its lines.
    QString save()
    {
        const EntrySave saved = entry_.save({.date = today, .party = QStringLiteral("200003"), .warehouse = QStringLiteral("100001"),
                                             .staff = QStringLiteral("100001"), .account = QString(), .paid = 0, .settlement = 1,
                                             .payable = entry_.payable(), .partyText = QStringLiteral("客户")});
        // Stops the run, since the caller would otherwise go on to time the audit of a sale that
        // was not saved.
        if (saved.kind != EntrySave::Kind::Saved) throw std::runtime_error(saved.message.toStdString());
        // Moves the journal back into the database file as far as it can without waiting for
        // others, so the audit that follows does not start on top of the save's journal.
        execSql(shop_.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        entry_.start(today);
        return saved.number;
    }

private:
    Shop& shop_;
    DocumentEntry entry_;
};

void BM_SalesOrderImport200Lines(benchmark::State& state)
{
    Shop& shop = orderShop();
    SaleInEntry sale(shop);
    for (auto _ : state) {
        importWholeOrder(shop.db(), shop.s, sale.entry(), bigOrder, OrderQuantity::Ordered);
        state.PauseTiming();
        // Cleared off the clock, so each round takes the order into an empty sale.
        sale.clear();
        state.ResumeTiming();
    }
}

// The same lines by one statement, each costed by its goods' latest ledger row of the day or
// before in the order's warehouse, as the sale costs them.
void BM_SalesOrderPlainCopy200Lines(benchmark::State& state)
{
    Shop& shop = orderShop();
    SaleInEntry sale(shop);
    // The copy is written under the entry's own number and operator, so that clear() can remove it
    // like lines entered by hand.
    const QString number = sale.entry().number();
    for (auto _ : state) {
        // The three values are bound in the order their placeholders appear: the sale's number,
        // the latest ledger day and the order. The cost c is looked up per line and used for both
        // cost columns and, times the quantity, for the total: a cost of 9 for 10 pieces gives 90.
        // Goods without a ledger row get null costs. The order's number and id2 go into gl_djh2
        // and id3.
        execSql(shop.db(),
                "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_zje, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cbj, ls_cbj2, ls_zcb, "
                "ls_lsj, ls_zhje, ls_cksl, ls_qxsl, ls_zsl, g_zhxs, dw_name, g_sptm, a_name, ls_bz, t_zp, gl_djh2, id3) "
                "SELECT ?, g_sn, ls_dj, ls_sl, ls_je, ls_zje, ls_tax, ls_taxdj, ls_taxje, ls_dzl, c, c, c*ls_sl, ls_lsj, ls_zhje, "
                "ls_sl, 0, ls_zsl, g_zhxs, dw_name, g_sptm, 'admin', ls_bz, t_zp, gl_djh, id2 FROM (SELECT o.*, (SELECT gl_pjjj FROM "
                "qvd_goodslist l WHERE l.g_sn=o.g_sn AND l.ck_sn=h.ck_sn AND l.gl_kdrq<=? ORDER BY l.gl_kdrq DESC, l.id DESC LIMIT 1) AS c "
                "FROM qvd_xssp o JOIN qvd_xsd h ON h.gl_djh=o.gl_djh WHERE o.gl_djh=? ORDER BY o.id)",
                {number, today, bigOrder});
        state.PauseTiming();
        sale.clear();
        state.ResumeTiming();
    }
}

void BM_SalesOrderDeliveryAudit200Lines(benchmark::State& state)
{
    Shop& shop = orderShop();
    SaleInEntry sale(shop);
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a sale not yet audited, so one is imported and saved off the clock. All
        // of them draw on the same order, whose delivered quantities move on from round to round.
        importWholeOrder(shop.db(), shop.s, sale.entry(), bigOrder, OrderQuantity::Ordered);
        const QString number = sale.save();
        state.ResumeTiming();
        auditDocument(shop.db(), shop.s, number, yes);
    }
}

void BM_SalesOrderDeliveryPlainWrites200Lines(benchmark::State& state)
{
    Shop& shop = orderShop();
    std::vector<qint64> lines;
    {
        // The ids of the order's lines are collected once, before the loop, so that the timed part
        // has only the writes.
        RowSet rs = openSelect(shop.db(), QStringLiteral("SELECT id FROM qvd_xssp WHERE gl_djh=? ORDER BY id"), {bigOrder});
        while (rs.next()) lines.push_back(rs.integer(QStringLiteral("id")));
    }
    PlainAuditWrites floor(shop.db());
    for (auto _ : state) floor.write("qvd_lsxsd", "ls_status", "商品销售", bigOrderLines, 0, true, lines);
}

// Statics of one file are initialised from top to bottom, so this runs before the registrations
// below; the pairs are given by name only and must match the function names.
const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "sales_order_query_month", "BM_SalesOrderQueryMonth", "BM_SalesOrderQueryMonthPlain");
    compare("RATIO", "sales_order_import_200_lines_vs_plain_copy", "BM_SalesOrderImport200Lines", "BM_SalesOrderPlainCopy200Lines");
    compare("RATIO", "sales_order_delivery_audit_200_lines_vs_plain_writes", "BM_SalesOrderDeliveryAudit200Lines",
            "BM_SalesOrderDeliveryPlainWrites200Lines");
    return true;
}();

} // namespace

// Benchmarks run in the order they are registered, so in a full run the delivery audits, which
// change the big order, come after the queries and imports that read it.
BENCHMARK(BM_SalesOrderQueryMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesOrderQueryMonthPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesOrderImport200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesOrderPlainCopy200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesOrderDeliveryAudit200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesOrderDeliveryPlainWrites200Lines)->Unit(benchmark::kMillisecond);
