/*
 * Generates the shop databases that the benchmarks run on and supplies their statement and timing
 * helpers. The busy shop is made once per program: the ledger is written first and hands its rows
 * to documents, then the sales step writes headers and lines from those same deals, and the
 * balances follow. Numbers, dates and quantities are computed from indexes, with no randomness, so
 * each program run gets the same data. The statement helpers raise the database's error on
 * failure, so a broken statement cannot pass as a fast one.
 */
#include "bench/shop_data.h"

#include "foundation/schema/schema.h"
#include "foundation/services/settings.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QSqlError>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace tarv::bench {

namespace {

// Shops kept for the whole program are never destroyed: their folders, a gigabyte each for the
// busy shop, go when the program ends instead of piling up in the temporary folder.
void removeAtExit(const QString& folder)
{
    // The list is constructed before the exit handler is registered, and exit work runs in reverse
    // order, so the handler still finds it alive.
    static std::vector<QString> folders;
    // An empty list means this is the first folder, so the handler is registered once however many
    // shops are made.
    if (folders.empty())
        std::atexit([] {
            for (const QString& f : folders) QDir(f).removeRecursively();
        });
    folders.push_back(folder);
}

} // namespace

Shop::Shop()
{
    // Registered before the steps that can fail, so a folder left half prepared is also removed at
    // exit.
    removeAtExit(dir_.path());
    folder_ = std::make_unique<foundation::ProgramFolder>(dir_.path());
    folder_->prepare({});
    dm = std::make_unique<foundation::TF_DataModule>(*folder_);
    dm->DataModuleCreate();
    foundation::prepareDatabases(*dm);
    // The operator is set directly, without a login. The name matches the a_name of the generated
    // rows and is what the line list is filtered with in scanToRefreshedLines. The parameters are
    // loaded last because they need the prepared databases.
    s.operatorNo = QStringLiteral("100001");
    s.operatorName = QStringLiteral("admin");
    s.operatorRoleNo = QStringLiteral("100001");
    foundation::loadSystemParameters(db(), s);
}

platform::SheetTable readFirstSheet(const QString& path)
{
    platform::ExcelConnection connection;
    connection.connectExcel(path);
    // The workbook must have at least one sheet, since the first name is taken without a check.
    return connection.readSheet(connection.sheetNames().constFirst());
}

void timedInFreshShop(benchmark::State& state, const std::function<int(Shop&)>& work)
{
    // Holds the result of the latest iteration, so the counter shows the rows of one run and not a
    // sum over all of them.
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets its own shop, so the work never meets rows written by the one
        // before. Making and destroying it both happen while the clock is stopped.
        auto shop = std::make_unique<Shop>();
        state.ResumeTiming();
        written = work(*shop);
        state.PauseTiming();
        shop.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = written;
}

QString dayOfYear(int n)
{
    // Day 0 is 2026-01-01 and day 363 is 2026-12-30; anything above 364 runs into the next year.
    return QDate(2026, 1, 1).addDays(n).toString(QStringLiteral("yyyy-MM-dd"));
}

QString goodsNo(int i)
{
    // Zero-padded to eight characters, so text order equals index order: 42 becomes 10000042.
    return QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0'));
}

QString goodsBarcode(int i)
{
    // Thirteen characters, again padded: 42 becomes 6900000000042.
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

void setGoodsBarcodes(foundation::Db& db, int count)
{
    // Opens no transaction of its own; the caller should hold one, as otherwise each of the count
    // updates would be committed separately.
    QSqlQuery code(db.sql());
    prepare(code, db, QStringLiteral("UPDATE qvd_goods SET g_sptm=?, g_jy=0 WHERE g_sn=?"));
    for (int i = 0; i < count; ++i) run(code, db, {goodsBarcode(i), goodsNo(i)});
}

void prepare(QSqlQuery& q, foundation::Db& db, const QString& sql)
{
    if (!q.prepare(sql)) db.raise(q.lastError(), sql);
}

void run(QSqlQuery& q, foundation::Db& db, const QVariantList& values)
{
    // Values are bound by position and must match the placeholders in number and order. Executing
    // resets the position, so one prepared query can be run again and again with fresh values.
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) db.raise(q.lastError(), q.lastQuery());
}

int stepAll(foundation::Db& db, const QString& sql, const QVariantList& values)
{
    int n = 0;
    // Reads to the end of the result, counting rows without looking at their values.
    for (foundation::RowSet rs = foundation::openSelect(db, sql, values); rs.next();) ++n;
    return n;
}

void firstRows(foundation::Db& db, const QString& sql, const QVariantList& values, int page)
{
    QSqlQuery q(db.sql());
    // Forward-only reading spares the driver from keeping rows already passed. The query is
    // prepared anew on each call, so preparation is part of what callers time.
    q.setForwardOnly(true);
    prepare(q, db, sql);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) db.raise(q.lastError(), sql);
    int n = 0;
    // The page limit is tested before next(), so no row beyond the page is fetched.
    while (n < page && q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++n;
    }
    // A statement that finds nothing would look very fast, so an empty result ends the measurement
    // with an error.
    if (n == 0) throw std::runtime_error("no rows");
}

double firstRowsRatio(foundation::Db& db, const QString& ours, const QVariantList& ourValues, const QString& plain,
                      const QVariantList& plainValues, int runs)
{
    // Takes the fastest of the runs, which drops those slowed by a cold cache or other work on the
    // machine. With 30 ms for ours and 20 ms for the plain statement the ratio is 1.5. runs must
    // be at least 1, as with 0 both times stay at -1.
    auto best = [&](const QString& sql, const QVariantList& values) {
        qint64 fastest = -1;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            firstRows(db, sql, values);
            const qint64 ns = t.nsecsElapsed();
            if (fastest < 0 || ns < fastest) fastest = ns;
        }
        return double(fastest);
    };
    return best(ours, ourValues) / best(plain, plainValues);
}

void timeListCase(benchmark::State& state, foundation::Db& db, const ListCase& c, bool plain)
{
    state.SetLabel(c.name);
    for (auto _ : state) {
        if (plain)
            firstRows(db, c.plain, c.plainValues);
        else
            firstRows(db, c.ours, c.ourValues);
    }
    // Worked out after the timing loop so that its extra runs do not enter the measured time.
    if (!plain) state.counters["RATIO"] = firstRowsRatio(db, c.ours, c.ourValues, c.plain, c.plainValues, c.runs);
}

namespace {

using namespace sizes;
using namespace foundation;

// The year's documents of one kind: document n of `count` is on day n * saleDays / count, from
// warehouse n % 2, to customer n / 2 % customers. Their lines are ledger rows of that day and
// warehouse, dealt out in turn to the day's documents until each holds its lines.
constexpr int saleDays = 363; // the days the ledger's rows fall on
// Both numbers are indexes, turned into document and goods numbers only when the rows are written.
struct SaleLine {
    int sale, goods;
    double quantity;
};

int firstOfDay(int day, int count)
{
    // The division rounds up, giving the first n with n * saleDays / count equal to or past the
    // day. With 1000 documents day 1 starts at (1000 + 362) / 363 = 3: document 3 falls on day 1,
    // document 2 still on day 0.
    return (day * count + saleDays - 1) / saleDays;
}

QString documentNo(const char* prefix, int n, int count)
{
    // The serial restarts at 1 each day. With 1000 documents, number 4 is on day 1, whose first is
    // 3, so prefix XS gives XS2601020002.
    const int day = n * saleDays / count;
    return QLatin1String(prefix) + QDate(2026, 1, 1).addDays(day).toString(QStringLiteral("yyMMdd"))
           + QStringLiteral("%1").arg(n - firstOfDay(day, count) + 1, 4, 10, QLatin1Char('0'));
}

QString saleNo(int n)
{
    // Ledger rows use this number and generateSales computes the same one from the same index and
    // count; the two have to stay in step for rows and headers to join.
    return documentNo("XS", n, sales);
}

// The ledger is generated goods by goods, not document by document, so rows are assigned as they
// come, collected flat and brought into document order afterwards.
class SalesDeal {
public:
    explicit SalesDeal(int count = sales, int linesEach = saleLines)
        : count_(count), linesEach_(linesEach)
    {
        for (int d = 0; d < saleDays; ++d) firstOfDay_[d] = firstOfDay(d, count);
        // A closing entry, so that the end of the last day can be read as day + 1 like any other.
        firstOfDay_[saleDays] = count;
        lines_.reserve(std::size_t(count) * linesEach);
    }
    // The document a row of the day and warehouse (0 or 1) belongs to; -1: none of these.
    int take(int day, int warehouse, int goods, double quantity)
    {
        // The day's documents are a up to but not including b, and those of one warehouse are
        // every second one. With a = 3 and b = 6, warehouse 1 has documents 3 and 5, warehouse 0
        // just document 4. The day must be below saleDays.
        const int a = firstOfDay_[day], b = firstOfDay_[day + 1];
        const int first = a + (a % 2 == warehouse ? 0 : 1);
        const int count = first < b ? (b - first + 1) / 2 : 0;
        int& used = used_[warehouse][day];
        // Also catches a day without documents for this warehouse, where count is 0 and the
        // remainder below would divide by zero.
        if (used >= count * linesEach_) return -1;
        // Deals in turn: with documents 3 and 5 the rows go to 3, 5, 3, 5, so a document's lines
        // are mostly different goods.
        const int sale = first + 2 * (used++ % count);
        lines_.push_back({sale, goods, quantity});
        return sale;
    }
    int count() const { return count_; }
    int linesEach() const { return linesEach_; }
    // By document, in the order the rows were dealt.
    std::vector<SaleLine>& lines()
    {
        // To be called once dealing is finished, since a later take() would append behind the
        // sorted part.
        std::stable_sort(lines_.begin(), lines_.end(), [](const SaleLine& a, const SaleLine& b) { return a.sale < b.sale; });
        return lines_;
    }

private:
    int count_, linesEach_;
    int firstOfDay_[saleDays + 1] = {};
    // Rows dealt so far per warehouse and day; this is both the fill level and the position in the
    // turn.
    int used_[2][saleDays] = {};
    std::vector<SaleLine> lines_;
};

// The customer returns take receipt rows (a return brings goods in), the exchanges sales rows
// left over by the sales.
struct Deals {
    SalesDeal sales;
    // The members hide the constants of the same names, hence the sizes:: prefix.
    SalesDeal returns{sizes::returns, returnLines};
    SalesDeal exchanges{sizes::exchanges, returnLines};
};

QString customerOfSale(int n)
{
    // Documents 4 and 5, one from each warehouse, both go to customer 200002. The result stays
    // within the numbers that generateBalances creates.
    return QString::number(200000 + n / 2 % customers);
}

void generateLedger(Shop& shop, Deals& deals)
{
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name) VALUES ('100002', '二号库')");
    QSqlQuery goods(db.sql()), stock(db.sql()), row(db.sql());
    prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, dw_name, g_pjjj, g_kc, g_sj) VALUES (?, ?, '个', 10, 0, 18)");
    prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES (?, ?, ?, ?, 0, 10)");
    prepare(row, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_zje, gl_dj, gl_sqsl, gl_sqje, "
                     "gl_pjjj, gl_kc, gl_kczje, ghs_sn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10, ?, ?, 10, ?, ?, ?)");
    qint64 rowsWritten = 0;
    for (int g = 0; g < goodsCount; ++g) {
        const QString sn = goodsNo(g);
        run(goods, db, {sn, QStringLiteral("商品%1").arg(g)});
        // The lowest indexes are the fast movers, then the medium ones; the rest get few rows.
        const int rows = g < fastGoods ? fastRows : g < fastGoods + mediumGoods ? mediumRows : slowRows;
        for (int w = 0; w < 2; ++w) {
            const QString warehouse = w == 0 ? QStringLiteral("100001") : QStringLiteral("100002");
            double qty = 0;
            for (int i = 0; i < rows; ++i) {
                // One receipt of 10 is followed by two sales of 3, so the stock runs 10, 7, 4, 14,
                // 11, 8 and never falls below zero.
                const bool receipt = i % 3 == 0;
                const double q = receipt ? 10 : 3;
                const double before = qty;
                qty += receipt ? q : -q;
                // Spreads the goods' rows evenly over the year and stays below lastDay, which must
                // not exceed saleDays because take() indexes its tables by this day.
                const int day = i * lastDay / rows;
                // Documents of about ten lines each, as a shop's are.
                QString number = QStringLiteral("H%1").arg(++rowsWritten / 10);
                // Stays null, and is stored so, for rows that no document takes.
                QVariant customer;
                const char* kind = receipt ? "cj" : "xs";
                double rowQty = q;
                if (receipt) {
                    // A taken receipt becomes a customer return: the quantity and amounts are
                    // stored negative, while the stock before and after still shows the goods
                    // coming in.
                    if (const int r = deals.returns.take(day, w, g, q); r >= 0) {
                        number = documentNo("XT", r, sizes::returns);
                        customer = customerOfSale(r);
                        kind = "xt";
                        rowQty = -q;
                    }
                } else if (const int sale = deals.sales.take(day, w, g, q); sale >= 0) {
                    // Exchanges are offered a row only when the sales have refused it, because
                    // take() uses up a place each time it succeeds. A row refused by both keeps
                    // its H number.
                    number = saleNo(sale);
                    customer = customerOfSale(sale);
                } else if (const int x = deals.exchanges.take(day, w, g, q); x >= 0) {
                    number = documentNo("XH", x, sizes::exchanges);
                    customer = customerOfSale(x);
                }
                // Amounts are at cost 10. The second row of a goods has 3 pieces for 30, stock 10
                // worth 100 before and 7 worth 70 after.
                run(row, db, {kind, number, dayOfYear(day), sn, warehouse, rowQty, rowQty * 10, rowQty * 10, before, before * 10, qty, qty * 10, customer});
            }
            // The stock row holds what its ledger says is on hand.
            run(stock, db, {sn, warehouse, qty, qty});
        }
    }
    // Goods without any history bring the catalogue to its full size.
    for (int g = goodsCount; g < allGoods; ++g) run(goods, db, {goodsNo(g), QStringLiteral("商品%1").arg(g)});
    t.commit();
}

// The audited headers and lines of the dealt documents at a price of 15 over a cost of 10: the
// sales paid in cash, every other exchange half on credit, the returns refunded in cash (one in
// five only 60 %); and the customers' quotations.
void generateSales(Shop& shop, Deals& deals)
{
    Db& db = shop.db();
    Transaction t(db);
    QSqlQuery header(db.sql()), line(db.sql()), returnHeader(db.sql()), returnLine(db.sql()), quote(db.sql());
    prepare(header, db, "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_yhje, ls_hkje, ls_th, "
                        "ls_crk, ls_qk, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz, ls_lr) "
                        "VALUES (?, ?, ?, ?, ?, ?, '100001', 'admin', 0, 0, 0, 1, 0, 1, 'admin', ?, 1, '现金', 0, ?)");
    prepare(line, db, "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_cbj, ls_zcb, ls_cbj2, ls_tax, ls_taxdj, ls_taxje, "
                      "ls_lsj, ls_zje, ls_cksl, ls_qxsl, a_name, ls_dzl, ls_zsl, dw_name, g_zhxs, id2) "
                      "VALUES (?, ?, 15, ?, ?, 10, ?, 10, 0, 15, 0, 18, ?, ?, 0, 'admin', 1, ?, '个', 1, ?)");
    prepare(returnHeader, db, "INSERT INTO qvd_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, a_name, th_note, "
                              "th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_lr) "
                              "VALUES (?, ?, ?, ?, ?, ?, 0, '100001', 'admin', '', 1, 'admin', ?, 1, '现金', ?)");
    prepare(returnLine, db, "INSERT INTO qvd_xsthsp (gl_djh, g_sn, th_dj, th_cbj, th_zcb, th_sl, id2, th_je, th_tax, th_taxdj, th_taxje, "
                            "th_zje, th_lsj, th_zsl, dw_name, g_zhxs, a_name, th_dzl) "
                            "VALUES (?, ?, 15, 10, ?, ?, ?, ?, 0, 15, 0, ?, 18, ?, '个', 1, 'admin', 1)");
    // The line serial runs on across sales, exchanges and returns, so no two generated lines share
    // an id2.
    int lineNo = 0, uneven = 0;
    // Each document's lines, then its header with what they sold.
    auto write = [&](SalesDeal& deal, const char* prefix, auto&& writeLine, auto&& writeHeader) {
        std::vector<SaleLine>& lines = deal.lines();
        // A single cursor walks all lines once; this works because they are sorted by document and
        // the documents are visited in the same order.
        std::size_t next = 0;
        for (int n = 0; n < deal.count(); ++n) {
            const QString number = documentNo(prefix, n, deal.count());
            double sold = 0;
            int count = 0;
            for (; next < lines.size() && lines[next].sale == n; ++next, ++count) {
                writeLine(number, lines[next]);
                sold += lines[next].quantity;
            }
            if (count != deal.linesEach()) ++uneven;
            // The same day formula as in the dealing, so a header carries the date of its ledger
            // rows. A document that got no lines still gets a header, with zero amounts.
            writeHeader(n, number, dayOfYear(n * saleDays / deal.count()), sold);
        }
    };
    auto saleLine = [&](const QString& number, const SaleLine& l) {
        run(line, db, {number, goodsNo(l.goods), l.quantity, l.quantity * 15, l.quantity * 10, l.quantity * 15, l.quantity, l.quantity, ++lineNo});
    };
    auto warehouseOf = [](int n) { return n % 2 == 0 ? QStringLiteral("100001") : QStringLiteral("100002"); };
    write(deals.sales, "XS", saleLine, [&](int n, const QString& number, const QString& date, double sold) {
        // Ten lines of 3 pieces sell 30: 450 due, 450 paid and 30 * 5 = 150 earned over cost.
        run(header, db, {number, customerOfSale(n), warehouseOf(n), date, sold * 15, sold * 15, date, sold * 5});
    });
    write(deals.exchanges, "XH", saleLine, [&](int n, const QString& number, const QString& date, double sold) {
        // Even documents are the half-paid ones, and even also means warehouse 100001, so all the
        // credit of the exchanges lies there.
        run(header, db, {number, customerOfSale(n), warehouseOf(n), date, sold * 15, n % 2 ? sold * 15 : sold * 15 / 2, date, sold * 5});
    });
    write(
        deals.returns, "XT",
        [&](const QString& number, const SaleLine& l) {
            // Line amounts stay positive; the minus sign of a return is put on its header.
            run(returnLine, db, {number, goodsNo(l.goods), l.quantity * 10, l.quantity, ++lineNo, l.quantity * 15, l.quantity * 15, l.quantity});
        },
        [&](int n, const QString& number, const QString& date, double sold) {
            // Documents 4, 9, 14 and so on are refunded in part: for 100 pieces -900 instead of
            // -1500.
            const double refunded = n % 5 == 4 ? 0.6 : 1;
            run(returnHeader, db, {number, customerOfSale(n), warehouseOf(n), date, -sold * 15, -sold * 15 * refunded, date, -sold * 5});
        });
    prepare(quote, db, "INSERT INTO qvd_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note) VALUES (?, 16, ?, ?, '100001', 'admin', '')");
    for (int i = 0; i < quotations; ++i)
        run(quote, db, {goodsNo((i * 7 + i / customers) % fastGoods), QString::number(200000 + i % customers), dayOfYear(i % saleDays)});
    t.commit();
    // A shortfall means the ledger had too few rows on some day and warehouse. It is reported but
    // does not stop the run.
    if (uneven > 0) std::fprintf(stderr, "%d documents without their lines\n", uneven);
}

void generateBalances(Shop& shop)
{
    Db& db = shop.db();
    Transaction t(db);
    QSqlQuery customer(db.sql()), owed(db.sql()), cash(db.sql());
    prepare(customer, db, "INSERT INTO qvd_khxx (kh_sn, kh_name) VALUES (?, ?)");
    prepare(owed, db, "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje) VALUES ('kh', ?, ?, ?, ?, 0)");
    prepare(cash, db, "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) VALUES ('现金', ?, ?, '1', 0)");
    for (int c = 0; c < customers; ++c) {
        const QString sn = QString::number(200000 + c);
        run(customer, db, {sn, QStringLiteral("客户%1").arg(c)});
        // Twenty entries 18 days apart, from day 0 to day 342, each 100 against 80, which leaves
        // 400 open per customer.
        for (int i = 0; i < 20; ++i) run(owed, db, {sn, dayOfYear(i * 18), 100, 80});
    }
    // A year of till sales to the walk-in customer, paid in cash.
    for (int day = 0; day <= lastDay; ++day)
        for (int i = 0; i < 50; ++i) {
            // Each sale is written to both tables with the same amount, so the two agree: 50 *
            // 12.5 = 625 a day.
            run(owed, db, {"100001", dayOfYear(day), 12.5, 12.5});
            run(cash, db, {dayOfYear(day), 12.5});
        }
    t.commit();
}

} // namespace

Shop& busyShop()
{
    // Generated on the first call and then shared, so what a benchmark writes remains visible to
    // the next. Progress goes to stderr, apart from the results.
    static Shop* instance = [] {
        auto* s = new Shop;
        std::fprintf(stderr, "generating the shop ...\n");
        QElapsedTimer took;
        took.start();
        // Filled by generateLedger and read by generateSales, so these two cannot change places.
        Deals deals;
        generateLedger(*s, deals);
        generateSales(*s, deals);
        generateBalances(*s);
        std::fprintf(stderr, "... generated in %.1f s\n", double(took.elapsed()) / 1000);
        return s;
    }();
    return *instance;
}


namespace {
// Shared by all writers and raised before use, so the first number ends in 10001 and none repeats
// within the program.
int floorSerial = 10000;
} // namespace

PlainAuditWrites::PlainAuditWrites(Db& db)
    : db_(db), ledger_(db.sql()), stock_(db.sql()), goods_(db.sql()), batch_(db.sql()), copy_(db.sql()), delivered_(db.sql()),
      completed_(db.sql())
{
    // Prepared once here, so write() spends its time on executing. The updates subtract or add 0
    // or set a column to itself: rows are addressed and written while the shop's stock figures
    // stay as they were.
    prepare(ledger_, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) "
                         "VALUES ('fl', ?, ?, ?, '100002', 0, 0, 0, 0, 0, 0, 0, 0)");
    prepare(stock_, db, "UPDATE qvd_kcsp SET kc_sl=kc_sl-0 WHERE g_sn=? AND ck_sn='100001'");
    prepare(goods_, db, "UPDATE qvd_goods SET g_kc=g_kc-0, g_xspl=g_xspl WHERE g_sn=?");
    prepare(batch_, db, "UPDATE qvd_tkc SET t_sl=t_sl-0 WHERE g_sn=? AND ck_sn='100001'");
    prepare(copy_, db, "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, a_name) VALUES (?, ?, 0, 0, 0, 'admin')");
    prepare(delivered_, db, "UPDATE qvd_xssp SET ls_cksl=ls_cksl+0 WHERE id2=?");
    prepare(completed_, db, "UPDATE qvd_xssp SET ls_dhbz=ls_dhbz WHERE id=?");
}

void PlainAuditWrites::write(const char* header, const char* status, const char* cashKind, int lines, int copies, bool batches,
                             const std::vector<qint64>& orderLines)
{
    // One transaction spans the whole audit, so its cost includes a single commit.
    Transaction t(db_);
    const QString number = QStringLiteral("FX261231%1").arg(++floorSerial);
    // Table and column names cannot be bound as values, so they are put into the text and must
    // come from the code itself. The number has just been made, so the update looks it up without
    // changing a document.
    execSql(db_, QStringLiteral("UPDATE %1 SET %2=%2 WHERE gl_djh=?").arg(QLatin1String(header), QLatin1String(status)), {number});
    execSql(db_, "INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje) VALUES (?, ?, ?, 1, '现金', '0', 0)",
            {today, number, QString::fromUtf8(cashKind)});
    execSql(db_, "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_yfje, k_sfje, k_ljje) VALUES ('999999', 'kh', ?, ?, 1, 1, 0)", {today, number});
    execSql(db_, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
    if (copies > 0)
        execSql(db_, "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) VALUES (?, '999999', '100002', ?, 1)", {number, today});
    for (int i = 0; i < copies; ++i) run(copy_, db_, {number, goodsNo(i)});
    // Wraps round to the first goods when there are more lines than goods.
    for (int i = 0; i < lines; ++i) {
        const QString g = goodsNo(i % sizes::goodsCount);
        run(ledger_, db_, {number, today, g});
        run(stock_, db_, {g});
        run(goods_, db_, {g});
        if (batches) run(batch_, db_, {g});
    }
    for (const qint64 id : orderLines) {
        run(delivered_, db_, {id});
        run(completed_, db_, {id});
    }
    t.commit();
}

void scanToRefreshedLines(benchmark::State& state, Shop& shop, foundation::DocumentEntry& e, const QString& lines,
                          const std::function<bool(int)>& scan)
{
    // One query object is reopened for each refresh, as a window's grid would be.
    foundation::NamedQuery grid(shop.db(), QStringLiteral("lines"));
    int i = 0;
    for (auto _ : state) {
        // Clearing the lines, with the clock stopped, keeps the list from growing with the number
        // of iterations. The first clearing comes before scan 50, so a refresh shows at most 50
        // lines if each scan adds one.
        if (++i % 50 == 0) {
            state.PauseTiming();
            e.deleteOwnLines();
            state.ResumeTiming();
        }
        if (!scan(i)) state.SkipWithError("the scan added no line");
        foundation::openQuery(grid, lines, {e.number(), shop.s.operatorName});
        benchmark::DoNotOptimize(grid.rowCount());
    }
    // Leaves the shared shop without this document's lines for whatever runs next.
    e.deleteOwnLines();
}

void stockEveryGoods(foundation::Db& db)
{
    foundation::Transaction t(db);
    // Pairs the goods with every warehouse and adds 5 pieces at cost 10 where no stock row exists.
    // Existing stock is left alone, so a second call adds nothing.
    foundation::execSql(db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) "
                            "SELECT g.g_sn, w.ck_sn, 5, 5, 0, 10 FROM qvd_goods g CROSS JOIN qvd_ckxx w WHERE g.g_sn<>'00000000' "
                            "AND NOT EXISTS (SELECT 1 FROM qvd_kcsp k WHERE k.g_sn=g.g_sn AND k.ck_sn=w.ck_sn)");
    t.commit();
}

} // namespace tarv::bench
