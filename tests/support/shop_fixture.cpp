/*
 * Extends the program fixture with a logged-in operator and loaded settings, and writes test rows
 * straight into the tables by SQL. Settings live twice, in the database and in the session s, so a
 * change to the table reaches s only through reloadSettings().
 */
#include "tests/support/shop_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/services/settings.h"

namespace tarv::test {

using namespace foundation;

void ShopFixture::SetUp()
{
    // The base comes first: db() reads through the data module it creates.
    ProgramFixture::SetUp();
    s.operatorNo = QStringLiteral("100001");
    s.operatorName = QStringLiteral("admin");
    s.operatorRoleNo = QStringLiteral("100001");
    s.currentDbFile = QString::fromLatin1(accountDbFile);
    reloadSettings();
}

void ShopFixture::reloadSettings()
{
    loadSystemParameters(db(), s);
}

void ShopFixture::setSetting(const QString& assignment)
{
    // The assignment is pasted into the SQL as it stands, so a text value needs its own quotes;
    // without a WHERE it applies to every row.
    execSql(db(), QStringLiteral("UPDATE qvd_xtcs SET ") + assignment);
    reloadSettings();
}

void ShopFixture::addGoods(const QString& sn, const QString& name, double avgCost)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc, g_jy, dw_name, gc_sn, ghs_sn) "
                                 "VALUES (?, ?, ?, 0, 0, '个', '1000', '100001')"),
            {sn, name, avgCost});
}

void ShopFixture::addWarehouse(const QString& sn, const QString& name)
{
    // The operator columns name 100001 and admin, the operator SetUp puts in the session.
    execSql(db(), QStringLiteral("INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES (?, ?, '100001,', 'admin,')"), {sn, name});
}

void ShopFixture::addStockRow(const QString& goods, const QString& warehouse, double qty, double cost)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, 0, 0)"),
            {goods, warehouse, qty, cost});
}

qint64 ShopFixture::addLedgerRow(const LedgerMove& m)
{
    // The running columns that ledgerRow() reads are not set here.
    execSql(db(), QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                                 "VALUES (?, 'T', ?, ?, ?, ?, ?, ?)"),
            {m.kind, m.date, m.goods, m.warehouse, m.qty, m.amount, m.price});
    // Must directly follow the insert on the same connection, or it would give another row's id.
    return getScalar(db(), QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

LedgerRow ShopFixture::ledgerRow(qint64 id)
{
    RowSet rs = openSelect(db(), QStringLiteral("SELECT gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje FROM qvd_goodslist WHERE id=?"), {id});
    // An unknown id gives all zeros, which looks the same as a row holding zeros.
    if (!rs.next()) return {};
    return {rs.number(QStringLiteral("gl_sqsl")), rs.number(QStringLiteral("gl_sqje")), rs.number(QStringLiteral("gl_pjjj")),
            rs.number(QStringLiteral("gl_kc")), rs.number(QStringLiteral("gl_kczje"))};
}

QString ShopFixture::scalar(const QString& sql, const SqlParams& params)
{
    return getScalar(db(), sql, params);
}

} // namespace tarv::test
