// The sales document in the busy shop with its year of sales: a barcode scan at the customer's
// price ("cs_xsdj" 1) up to the refreshed line list, the picker's class page of 5,000 goods with
// and without the customer filter, the gift picker's class page of 5,000 gift goods, the line
// dialog's history and quotations, the save of a 200-line sale settled by the amount received,
// the audit and cancel of a 200-line sale, the audit of a 100-line customer return and the audit
// and cancel of a 50-line exchange.
// The floors do the same reads and writes by plain prepared statements.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "sales/spxs_add2.h"
#include "ui/document/goodspicker.h"
#include "ui/grid/grid.h"

#include <QSqlQuery>

using namespace tarv;
using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::PlainAuditWrites;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;
namespace sizes = tarv::bench::sizes;

namespace {

constexpr int classSize = 5000;
constexpr int scannedGoods = 1000; // the fast goods, sold all year, and some slower ones

const char* const salesLinesStatement =
    "SELECT l.id, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, l.ls_dj, l.ls_sl, l.ls_tax, l.ls_taxdj, l.ls_dzl, "
    "l.ls_dj*l.ls_dzl AS dj, l.ls_je, l.ls_taxje, l.ls_zje, l.ls_cbj, l.ls_bz FROM qvd_lsxssp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
    "WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id";

QString customerNo(int i)
{
    return QString::number(200000 + i % sizes::customers);
}

// The busy shop pricing sales by the customer's last sale, its goods with barcodes, a class of
// 5,000 goods.
Shop& salesShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        tarv::bench::setGoodsBarcodes(db, sizes::goodsCount);
        execSql(db, QStringLiteral("UPDATE qvd_goods SET gc_sn='1001' WHERE id IN (SELECT id FROM qvd_goods WHERE g_sn<>'00000000' ORDER BY id LIMIT ?)"),
                {classSize});
        t.commit();
        s.s.salesPriceSource = QStringLiteral("1");
        return s;
    }();
    return shop;
}

// The goods of the i-th scan and its customer, spread so no scan finds a warm page by luck.
int scannedGoodsOf(int i, int among = scannedGoods) { return i * 7919 % among; }

void scanToRefreshedLines(benchmark::State& state, int among)
{
    Shop& shop = salesShop();
    Yes yes;
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("XS")));
    e.start(today);
    tarv::bench::scanToRefreshedLines(state, shop, e, QLatin1String(salesLinesStatement), [&](int i) {
        const LineContext c{.party = customerNo(i * 31), .warehouse = QStringLiteral("100001"), .date = today};
        const ScanResult r = e.scanBarcode(tarv::bench::goodsBarcode(scannedGoodsOf(i, among)), {.context = &c, .ask = &yes});
        return r.kind == ScanResult::Kind::Added || r.kind == ScanResult::Kind::Raised;
    });
}

void BM_SalesScanToRefreshedLines(benchmark::State& state) { scanToRefreshedLines(state, scannedGoods); }
// Only goods sold every day: the customer's last sale of it is looked for among thousands of lines.
void BM_SalesScanOfFastGoodsToRefreshedLines(benchmark::State& state) { scanToRefreshedLines(state, sizes::fastGoods); }

// What the scan needs at the least: the goods by barcode, the customer's quotation and last sale
// of it, the cost at the date, the stock, the line written and the lines read back.
void BM_FloorSalesScanSelectsAndInsert(benchmark::State& state)
{
    Shop& shop = salesShop();
    Db& db = shop.db();
    QSqlQuery goods(db.sql()), quote(db.sql()), last(db.sql()), cost(db.sql()), stock(db.sql()), insert(db.sql()), clear(db.sql());
    prepare(goods, db, "SELECT g_sn, g_name, dw_name, g_zhxs, g_sj FROM qvd_goods WHERE g_sptm=?");
    prepare(quote, db, "SELECT kb_bj FROM qvd_khbj WHERE g_sn=? AND kh_sn=? ORDER BY id DESC LIMIT 1");
    // The customer's few sales walked, as the lookup does.
    prepare(last, db, "SELECT b.ls_dj FROM qvd_lsxsd a, qvd_lsxssp b WHERE a.gl_djh=b.gl_djh AND a.ls_status=1 AND +b.g_sn=? AND a.kh_sn=? "
                      "ORDER BY b.id DESC LIMIT 1");
    prepare(cost, db, "SELECT gl_pjjj FROM qvd_goodslist WHERE g_sn=? AND ck_sn='100001' AND gl_kdrq<=? ORDER BY gl_kdrq DESC, id DESC LIMIT 1");
    prepare(stock, db, "SELECT kc_zsl FROM qvd_kcsp WHERE g_sn=? AND ck_sn='100001'");
    prepare(insert, db, "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_cbj, ls_zcb, ls_tax, ls_taxdj, ls_taxje, ls_zje, "
                        "a_name, ls_dzl, ls_zsl, dw_name, g_zhxs) VALUES ('FLXS', ?, 15, 1, 15, ?, ?, 0, 15, 0, 15, 'admin', 1, 1, '个', 1)");
    prepare(clear, db, "DELETE FROM qvd_lsxssp WHERE gl_djh='FLXS'");
    NamedQuery Q_Lsxssp(db, QStringLiteral("Q_Lsxssp"));
    const auto first = [](QSqlQuery& q) {
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    };
    int i = 0;
    for (auto _ : state) {
        if (++i % 50 == 0) {
            state.PauseTiming();
            run(clear, db, {});
            state.ResumeTiming();
        }
        const QString customer = customerNo(i * 31);
        run(goods, db, {tarv::bench::goodsBarcode(scannedGoodsOf(i))});
        const QString g = first(goods).toString();
        run(quote, db, {g, customer});
        if (first(quote).isNull()) {
            run(last, db, {g, customer});
            benchmark::DoNotOptimize(first(last));
        }
        run(cost, db, {g, today});
        const double unitCost = first(cost).toDouble();
        run(stock, db, {g});
        benchmark::DoNotOptimize(first(stock));
        Transaction t(db);
        run(insert, db, {g, unitCost, unitCost});
        t.commit();
        openQuery(Q_Lsxssp, QLatin1String(salesLinesStatement), {QStringLiteral("FLXS"), QStringLiteral("admin")});
        benchmark::DoNotOptimize(Q_Lsxssp.rowCount());
    }
    run(clear, db, {});
}

// The sales picker's goods list on the class page, read whole into the grid: the goods the
// warehouse holds, by sales count.
const ui::GoodsPickerKind salesPickerKind{.formName = "TF_Spxs_Add", .caption = "增加商品(商品销售)", .documentPrefix = "XS",
                                          .salesLists = true, .counter = "g_xspl"};

void pickerClassOf5000Goods(benchmark::State& state, bool customerOnly)
{
    Shop& shop = salesShop();
    ui::SalesListFilter filter;
    filter.goodsClass = QStringLiteral("1001");
    filter.warehouse = QStringLiteral("100001");
    filter.partyOnly = customerOnly;
    filter.party = customerNo(17);
    const SqlCondition statement = ui::salesGoodsListStatement(salesPickerKind, filter);
    NamedQuery Q_Goods2(shop.db(), QStringLiteral("Q_Goods2"));
    ui::Grid grid;
    grid.setColumns({{.field = "g_sn", .caption = "商品编号"}, {.field = "g_name", .caption = "商品名称"}, {.field = "kc_sl", .caption = "库存数"}});
    grid.setModel(&Q_Goods2);
    for (auto _ : state) {
        openQuery(Q_Goods2, statement.text, statement.values);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.counters["rows"] = grid.rowCount();
    if (!customerOnly && grid.rowCount() != classSize) state.SkipWithError("the class does not hold the goods it should");
    if (customerOnly && grid.rowCount() == 0) state.SkipWithError("the customer bought none of the class");
}

// The gift picker's class page: the class's goods all given away, the warehouse's only.
void BM_GiftPickerClassOf5000GiftGoods(benchmark::State& state)
{
    Shop& shop = salesShop();
    execSql(shop.db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=1 WHERE gc_sn='1001'"));
    ui::SalesListFilter filter{.warehouseOnly = true, .giftsOnly = true, .warehouse = QStringLiteral("100001")};
    filter.goodsClass = QStringLiteral("1001");
    const SqlCondition statement = ui::salesGoodsListStatement(sales::giftPicker, filter);
    NamedQuery Q_Dhxssp(shop.db(), QStringLiteral("Q_Dhxssp"));
    ui::Grid grid;
    grid.setColumns({{.field = "g_sn", .caption = "商品编号"}, {.field = "g_name", .caption = "商品名称"}, {.field = "kc_sl", .caption = "库存数"}});
    grid.setModel(&Q_Dhxssp);
    for (auto _ : state) {
        openQuery(Q_Dhxssp, statement.text, statement.values);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.counters["rows"] = grid.rowCount();
    execSql(shop.db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=0 WHERE gc_sn='1001'"));
    if (grid.rowCount() != classSize) state.SkipWithError("the class does not hold the gift goods it should");
}

void BM_SalesPickerClassOf5000Goods(benchmark::State& state) { pickerClassOf5000Goods(state, false); }
void BM_SalesPickerClassOf5000GoodsOfTheCustomer(benchmark::State& state) { pickerClassOf5000Goods(state, true); }

// The line dialog's history of the goods sold to the customer and the customer's quotations of it,
// as the sales line dialog opens them.
void BM_SalesLineDialogHistoryAndQuotations(benchmark::State& state)
{
    Shop& shop = salesShop();
    NamedQuery Q_JhLs(shop.db(), QStringLiteral("Q_JhLs")), Q_Zjbj(shop.db(), QStringLiteral("Q_Zjbj"));
    const QString history = QStringLiteral(
        "SELECT l.id, h.ls_xsrq AS ls_xsrq, l.gl_djh AS gl_djh, l.ls_dj AS ls_dj, l.ls_sl AS ls_sl, l.ls_zje AS ls_zje FROM qvd_lsxssp l "
        "JOIN qvd_lsxsd h ON h.gl_djh=l.gl_djh WHERE l.g_sn=? AND h.ls_status=1 AND h.kh_sn=? ORDER BY l.gl_djh DESC, l.id DESC LIMIT 10");
    const QString quotations = QStringLiteral(
        "SELECT b.id, b.kb_bjrq, b.kb_bj, g.g_jj, g.g_sj, u.u_name, b.kb_note FROM qvd_khbj b LEFT JOIN qvd_user u ON u.u_sn=b.u_sn "
        "LEFT JOIN qvd_goods g ON g.g_sn=b.g_sn WHERE b.g_sn=? AND b.kh_sn=? ORDER BY b.id DESC LIMIT 10");
    int i = 0;
    for (auto _ : state) {
        const QString g = goodsNo(scannedGoodsOf(++i) % sizes::fastGoods), customer = customerNo(i * 31);
        openQuery(Q_JhLs, history, {g, customer});
        openQuery(Q_Zjbj, quotations, {g, customer});
        benchmark::DoNotOptimize(Q_JhLs.rowCount() + Q_Zjbj.rowCount());
    }
}

DocumentHeader saleHeader(int customer)
{
    DocumentHeader h;
    h.date = today + QStringLiteral(" 10:00:00");
    h.party = customerNo(customer);
    h.warehouse = h.staff = QStringLiteral("100001");
    return h;
}

std::vector<DocumentLine> saleLines(int lines)
{
    std::vector<DocumentLine> values;
    for (int i = 0; i < lines; ++i) values.push_back({.goods = goodsNo(i), .quantity = 1, .price = 15.37});
    return values;
}

// Received less than the lines add up to; the difference is spread over the lines.
void BM_SaveSale200LinesSpreadingADifference(benchmark::State& state)
{
    Shop& shop = salesShop();
    const QString mode = shop.s.differenceBalanceMode;
    shop.s.differenceBalanceMode = QStringLiteral("0");
    const std::vector<DocumentLine> lines = saleLines(200);
    DocumentHeader h = saleHeader(3);
    h.settlement = 0;
    h.paid = 200 * 15.37 - 7.3;
    for (auto _ : state) benchmark::DoNotOptimize(saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("XS")), h, lines));
    shop.s.differenceBalanceMode = mode;
}

// Saved a while before it is audited: the journal was folded back meanwhile.
QString writeSale(Shop& shop, int lines)
{
    const QString number = saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("XS")), saleHeader(5), saleLines(lines)).number;
    execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return number;
}

void BM_AuditSale200Lines(benchmark::State& state)
{
    Shop& shop = salesShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeSale(shop, 200);
        state.ResumeTiming();
        auditDocument(shop.db(), shop.s, number, yes);
    }
}

void BM_CancelSale200Lines(benchmark::State& state)
{
    Shop& shop = salesShop();
    Yes yes;
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeSale(shop, 200);
        auditDocument(shop.db(), shop.s, number, yes);
        execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        state.ResumeTiming();
        cancelAudit(shop.db(), shop.s, number, yes);
    }
    shop.s.formContext.clear();
}

void BM_FloorSale200Lines(benchmark::State& state)
{
    PlainAuditWrites floor(salesShop().db());
    for (auto _ : state) floor.write("qvd_lsxsd", "ls_status", "商品销售", 200);
}

// A customer brings back 100 goods of a sale: the return saved pending a while before its audit.
QString writeSalesReturn(Shop& shop, int lines)
{
    const QString number =
        saveDocument(shop.db(), shop.s, *findKind(QStringLiteral("XT")), saleHeader(7), saleLines(lines)).number;
    execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return number;
}

void BM_AuditSalesReturn100Lines(benchmark::State& state)
{
    Shop& shop = salesShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeSalesReturn(shop, 100);
        state.ResumeTiming();
        if (!auditDocument(shop.db(), shop.s, number, yes)) {
            state.SkipWithError("not booked");
            break;
        }
    }
}

void BM_FloorSalesReturn100Lines(benchmark::State& state)
{
    PlainAuditWrites floor(salesShop().db());
    for (auto _ : state) floor.write("qvd_xsthd", "th_status", "顾客退货", 100);
}

// A customer swaps goods: 50 lines given out, every fifth also taking one back, saved pending a
// while before the audit. The lines and header as the exchange window writes them.
constexpr int exchangeLines = 50;
constexpr int exchangeRows = exchangeLines + exchangeLines / 5;

QString writeExchange(Shop& shop)
{
    Db& db = shop.db();
    const QString number = nextFreeNumber(db, *findKind(QStringLiteral("XH")), today);
    Transaction t(db);
    QSqlQuery line(db.sql());
    prepare(line, db, "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_dj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_je, ls_zhje, ls_cbj, ls_zcb, ls_dzl, "
                      "ls_tax, ls_taxje, ls_taxdj, ls_bz, a_name) VALUES (?, ?, 15.37, 1, 14, ?, ?, ?, ?, 10, ?, 1, 0, 0, 15.37, '', 'admin')");
    double receivable = 0;
    for (int i = 0; i < exchangeLines; ++i) {
        const int back = i % 5 == 0 ? 1 : 0;
        const double net = 15.37 - back * 14;
        receivable += net;
        run(line, db, {number, goodsNo(i), back, net, net, net, (1 - back) * 10});
    }
    execSql(db,
            QStringLiteral("INSERT INTO qvd_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, ls_yhje, "
                           "ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz, ls_yffs) "
                           "VALUES (?, ?, '100001', ?, ?, ?, '100001', '', 'admin', '', 0, 0, '', '', 1, '现金', 0, '')"),
            {number, customerNo(9), today, receivable, receivable / 2});
    t.commit();
    execSql(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return number;
}

void BM_AuditExchange50Lines(benchmark::State& state)
{
    Shop& shop = salesShop();
    Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeExchange(shop);
        state.ResumeTiming();
        if (!auditDocument(shop.db(), shop.s, number, yes)) {
            state.SkipWithError("not booked");
            break;
        }
    }
}

void BM_CancelExchange50Lines(benchmark::State& state)
{
    Shop& shop = salesShop();
    Yes yes;
    shop.s.formContext = QStringLiteral("kcpd");
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = writeExchange(shop);
        auditDocument(shop.db(), shop.s, number, yes);
        execSql(shop.db(), QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        state.ResumeTiming();
        if (!cancelAudit(shop.db(), shop.s, number, yes)) {
            state.SkipWithError("not cancelled");
            break;
        }
    }
    shop.s.formContext.clear();
}

void BM_FloorExchange50Lines(benchmark::State& state)
{
    PlainAuditWrites floor(salesShop().db());
    for (auto _ : state) floor.write("qvd_xshhd", "ls_status", "商品换货", exchangeRows, exchangeRows, false);
}

} // namespace

BENCHMARK(BM_SalesScanToRefreshedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesScanOfFastGoodsToRefreshedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSalesScanSelectsAndInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesPickerClassOf5000Goods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesPickerClassOf5000GoodsOfTheCustomer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiftPickerClassOf5000GiftGoods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesLineDialogHistoryAndQuotations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSale200LinesSpreadingADifference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditSale200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelSale200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSale200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditSalesReturn100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSalesReturn100Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditExchange50Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelExchange50Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorExchange50Lines)->Unit(benchmark::kMillisecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "sales_doc_scan_vs_indexed_lookups", "BM_SalesScanToRefreshedLines", "BM_FloorSalesScanSelectsAndInsert");
    compare("RATIO", "sales_doc_audit_200_lines_vs_plain_writes", "BM_AuditSale200Lines", "BM_FloorSale200Lines");
    compare("RATIO", "sales_doc_cancel_200_lines_vs_plain_writes", "BM_CancelSale200Lines", "BM_FloorSale200Lines");
    compare("RATIO", "sales_return_audit_100_lines_vs_plain_writes", "BM_AuditSalesReturn100Lines", "BM_FloorSalesReturn100Lines");
    compare("RATIO", "exchange_audit_50_lines_vs_plain_writes", "BM_AuditExchange50Lines", "BM_FloorExchange50Lines");
    compare("RATIO", "exchange_cancel_50_lines_vs_plain_writes", "BM_CancelExchange50Lines", "BM_FloorExchange50Lines");
    return true;
}();
