#include "bench/shop_data.h"

#include "foundation/schema/schema.h"
#include "foundation/services/settings.h"
#include "foundation/db/dbo.h"

#include <QSqlError>
#include <cstdio>

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace tarv::bench {

Shop::Shop()
{
    folder_ = std::make_unique<foundation::ProgramFolder>(dir_.path());
    folder_->prepare({});
    dm = std::make_unique<foundation::TF_DataModule>(*folder_);
    dm->DataModuleCreate();
    foundation::prepareDatabases(*dm);
    s.operatorNo = QStringLiteral("100001");
    s.operatorName = QStringLiteral("admin");
    s.operatorRoleNo = QStringLiteral("100001");
    foundation::loadSystemParameters(db(), s);
}

QString dayOfYear(int n)
{
    return QDate(2026, 1, 1).addDays(n).toString(QStringLiteral("yyyy-MM-dd"));
}

QString goodsNo(int i)
{
    return QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0'));
}

void prepare(QSqlQuery& q, foundation::Db& db, const QString& sql)
{
    if (!q.prepare(sql)) db.raise(q.lastError(), sql);
}

void run(QSqlQuery& q, foundation::Db& db, const QVariantList& values)
{
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) db.raise(q.lastError(), q.lastQuery());
}

namespace {

using namespace sizes;
using namespace foundation;

// The year's sales: sale n is on day n * saleDays / sales, from warehouse n % 2, to customer
// n / 2 % customers. Their lines are the ledger's sales rows of that day and warehouse, dealt
// out in turn to the day's sales until each holds ten.
constexpr int saleDays = 363; // the days the ledger's rows fall on
struct SaleLine {
    int sale, goods;
    double quantity;
};

QString saleNo(int n)
{
    const int day = n * saleDays / sales;
    const int first = (day * sales + saleDays - 1) / saleDays;
    return QStringLiteral("XS%1%2").arg(QDate(2026, 1, 1).addDays(day).toString(QStringLiteral("yyMMdd"))).arg(n - first + 1, 4, 10, QLatin1Char('0'));
}

class SalesDeal {
public:
    SalesDeal()
    {
        for (int d = 0; d < saleDays; ++d) firstOfDay_[d] = (d * sales + saleDays - 1) / saleDays;
        firstOfDay_[saleDays] = sales;
        lines_.reserve(std::size_t(sales) * saleLines);
    }
    // The sale a sales row of the day and warehouse (0 or 1) belongs to; -1: a sale of its own.
    int take(int day, int warehouse, int goods, double quantity)
    {
        const int a = firstOfDay_[day], b = firstOfDay_[day + 1];
        const int first = a + (a % 2 == warehouse ? 0 : 1);
        const int count = first < b ? (b - first + 1) / 2 : 0;
        int& used = used_[warehouse][day];
        if (used >= count * saleLines) return -1;
        const int sale = first + 2 * (used++ % count);
        lines_.push_back({sale, goods, quantity});
        return sale;
    }
    std::vector<SaleLine>& lines() { return lines_; }

private:
    int firstOfDay_[saleDays + 1] = {};
    int used_[2][saleDays] = {};
    std::vector<SaleLine> lines_;
};

QString customerOfSale(int n)
{
    return QString::number(200000 + n / 2 % customers);
}

void generateLedger(Shop& shop, SalesDeal& deal)
{
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name) VALUES ('100002', '二号库')");
    QSqlQuery goods(db.sql()), stock(db.sql()), row(db.sql());
    prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, dw_name, g_pjjj, g_kc, g_sj) VALUES (?, ?, '个', 10, 0, 18)");
    prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES (?, ?, ?, ?, 0, 10)");
    prepare(row, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
                     "gl_pjjj, gl_kc, gl_kczje, ghs_sn) VALUES (?, ?, ?, ?, ?, ?, ?, 10, ?, ?, 10, ?, ?, ?)");
    qint64 rowsWritten = 0;
    for (int g = 0; g < goodsCount; ++g) {
        const QString sn = goodsNo(g);
        run(goods, db, {sn, QStringLiteral("商品%1").arg(g)});
        const int rows = g < fastGoods ? fastRows : g < fastGoods + mediumGoods ? mediumRows : slowRows;
        for (int w = 0; w < 2; ++w) {
            const QString warehouse = w == 0 ? QStringLiteral("100001") : QStringLiteral("100002");
            double qty = 0;
            for (int i = 0; i < rows; ++i) {
                const bool receipt = i % 3 == 0;
                const double q = receipt ? 10 : 3;
                const double before = qty;
                qty += receipt ? q : -q;
                const int day = i * lastDay / rows;
                // Documents of about ten lines each, as a shop's are.
                QString number = QStringLiteral("H%1").arg(++rowsWritten / 10);
                QVariant customer;
                if (!receipt)
                    if (const int sale = deal.take(day, w, g, q); sale >= 0) {
                        number = saleNo(sale);
                        customer = customerOfSale(sale);
                    }
                run(row, db, {receipt ? "cj" : "xs", number, dayOfYear(day), sn, warehouse, q, q * 10, before, before * 10, qty, qty * 10, customer});
            }
            // The stock row holds what its ledger says is on hand.
            run(stock, db, {sn, warehouse, qty, qty});
        }
    }
    // Goods without any history bring the catalogue to its full size.
    for (int g = goodsCount; g < allGoods; ++g) run(goods, db, {goodsNo(g), QStringLiteral("商品%1").arg(g)});
    t.commit();
}

// The audited headers and lines of the dealt sales, at a price of 15 over a cost of 10, paid in
// cash, and the customers' quotations.
void generateSales(Shop& shop, SalesDeal& deal)
{
    Db& db = shop.db();
    Transaction t(db);
    std::vector<SaleLine>& lines = deal.lines();
    std::stable_sort(lines.begin(), lines.end(), [](const SaleLine& a, const SaleLine& b) { return a.sale < b.sale; });
    QSqlQuery header(db.sql()), line(db.sql()), quote(db.sql());
    prepare(header, db, "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_yhje, ls_hkje, ls_th, "
                        "ls_crk, ls_qk, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz, ls_lr) "
                        "VALUES (?, ?, ?, ?, ?, ?, '100001', 'admin', 0, 0, 0, 1, 0, 1, 'admin', ?, 1, '现金', 0, ?)");
    prepare(line, db, "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_cbj, ls_zcb, ls_cbj2, ls_tax, ls_taxdj, ls_taxje, "
                      "ls_lsj, ls_zje, ls_cksl, ls_qxsl, a_name, ls_dzl, ls_zsl, dw_name, g_zhxs, id2) "
                      "VALUES (?, ?, 15, ?, ?, 10, ?, 10, 0, 15, 0, 18, ?, ?, 0, 'admin', 1, ?, '个', 1, ?)");
    std::size_t next = 0;
    int lineNo = 0, uneven = 0;
    for (int n = 0; n < sales; ++n) {
        const QString number = saleNo(n);
        double sold = 0;
        int count = 0;
        for (; next < lines.size() && lines[next].sale == n; ++next, ++count) {
            const SaleLine& l = lines[next];
            run(line, db, {number, goodsNo(l.goods), l.quantity, l.quantity * 15, l.quantity * 10, l.quantity * 15, l.quantity, l.quantity, ++lineNo});
            sold += l.quantity;
        }
        if (count != saleLines) ++uneven;
        const QString date = dayOfYear(n * saleDays / sales);
        run(header, db, {number, customerOfSale(n), n % 2 == 0 ? "100001" : "100002", date, sold * 15, sold * 15, date, sold * 5});
    }
    prepare(quote, db, "INSERT INTO qvd_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note) VALUES (?, 16, ?, ?, '100001', 'admin', '')");
    for (int i = 0; i < quotations; ++i)
        run(quote, db, {goodsNo((i * 7 + i / customers) % fastGoods), QString::number(200000 + i % customers), dayOfYear(i % saleDays)});
    t.commit();
    if (uneven > 0) std::fprintf(stderr, "%d sales without %d lines\n", uneven, saleLines);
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
        for (int i = 0; i < 20; ++i) run(owed, db, {sn, dayOfYear(i * 18), 100, 80});
    }
    // A year of till sales to the walk-in customer, paid in cash.
    for (int day = 0; day <= lastDay; ++day)
        for (int i = 0; i < 50; ++i) {
            run(owed, db, {"100001", dayOfYear(day), 12.5, 12.5});
            run(cash, db, {dayOfYear(day), 12.5});
        }
    t.commit();
}

} // namespace

Shop& busyShop()
{
    static Shop* instance = [] {
        auto* s = new Shop;
        std::fprintf(stderr, "generating the shop ...\n");
        QElapsedTimer took;
        took.start();
        SalesDeal deal;
        generateLedger(*s, deal);
        generateSales(*s, deal);
        generateBalances(*s);
        std::fprintf(stderr, "... generated in %.1f s\n", double(took.elapsed()) / 1000);
        return s;
    }();
    return *instance;
}


} // namespace tarv::bench
