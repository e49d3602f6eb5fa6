#include "bench/shop_data.h"

#include "foundation/schema/schema.h"
#include "foundation/services/settings.h"
#include "foundation/db/dbo.h"

#include <QSqlError>
#include <cstdio>

#include <QDate>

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

void generateLedger(Shop& shop)
{
    Db& db = shop.db();
    Transaction t(db);
    execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name) VALUES ('100002', '二号库')");
    QSqlQuery goods(db.sql()), stock(db.sql()), row(db.sql());
    prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc) VALUES (?, ?, 10, 0)");
    prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES (?, ?, ?, ?, 0, 10)");
    prepare(row, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
                     "gl_pjjj, gl_kc, gl_kczje) VALUES (?, ?, ?, ?, ?, ?, ?, 10, ?, ?, 10, ?, ?)");
    qint64 rowsWritten = 0;
    for (int g = 0; g < goodsCount; ++g) {
        const QString sn = goodsNo(g);
        run(goods, db, {sn, QStringLiteral("商品%1").arg(g)});
        const int rows = g < fastGoods ? fastRows : g < fastGoods + mediumGoods ? mediumRows : slowRows;
        for (const char* warehouse : {"100001", "100002"}) {
            double qty = 0;
            for (int i = 0; i < rows; ++i) {
                const bool receipt = i % 3 == 0;
                const double q = receipt ? 10 : 3;
                const double before = qty;
                qty += receipt ? q : -q;
                // Documents of about ten lines each, as a shop's are.
                const QString number = QStringLiteral("H%1").arg(++rowsWritten / 10);
                run(row, db, {receipt ? "cj" : "xs", number, dayOfYear(i * lastDay / rows), sn, warehouse, q, q * 10, before, before * 10, qty, qty * 10});
            }
            // The stock row holds what its ledger says is on hand.
            run(stock, db, {sn, warehouse, qty, qty});
        }
    }
    t.commit();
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
        generateLedger(*s);
        generateBalances(*s);
        return s;
    }();
    return *instance;
}


} // namespace tarv::bench
