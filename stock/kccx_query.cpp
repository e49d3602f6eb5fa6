/*
 * Builds the SQL of the stock lists as text plus bound values, for the forms to open in their
 * grids. The two goods lists share goodsConditions for the filters and summedStockRows for
 * limiting an all-warehouses sum to the operator's own warehouses. Values are bound by position,
 * so each piece of text with a question mark must add its value to the parameters in the same
 * order as the text is joined. Most functions only compose a statement, but deleteEmptyBatches and
 * prepareStockHistory write to the database, the latter before it returns the statement that reads
 * its work rows.
 */
#include "stock/kccx_query.h"

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "ui/listkit/combos.h"

#include <array>

namespace tarv::stock {

using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

// This goods number is kept out of the stock lists and the past day's stock by a bound condition.
constexpr auto pseudoGoods = "00000000";

// Decimals for stock values: the separate totals setting when it is switched on, otherwise the
// decimals used for amounts.
int valueDecimals(const foundation::Session& s)
{
    return foundation::isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : s.amountDecimals;
}

// Conditions both stock lists share; `kcsl` is the statement's stock expression.
QString goodsConditions(const StockListFilter& f, const QString& kcsl, const QStringList& keyFields, SqlParams& p)
{
    // This condition is always present, so every optional one below can simply start with AND.
    QString where = QStringLiteral(" WHERE g.g_sn<>?");
    p << QString::fromLatin1(pseudoGoods);
    if (!f.classSn.isEmpty()) {
        where += QStringLiteral(" AND g.gc_sn LIKE ? ESCAPE '\\'");
        // A class number matches itself and every class whose number begins with it: "01" finds
        // "01" and "0102". likeLiteral escapes the text, so a wildcard character in a class number
        // is matched literally.
        p << foundation::likeLiteral(f.classSn) + QLatin1Char('%');
    }
    if (!f.key.isEmpty()) where += QStringLiteral(" AND ") + foundation::anyFieldLike(keyFields, f.key, p);
    if (f.nonZero) where += QStringLiteral(" AND ") + kcsl + QStringLiteral("<>0");
    if (!f.withDisabled) where += QStringLiteral(" AND g.g_jy=0");
    if (!f.supplier.isEmpty()) {
        where += QStringLiteral(" AND g.ghs_sn=?");
        p << f.supplier;
    }
    // With index 2 and quantity 5 this adds "k.kcsl>=?" and binds 5. Index 0 or one outside the
    // box gives an empty operator, and the quantity is then ignored.
    if (const QString op = stockComparisonOperator(f.comparison); !op.isEmpty()) {
        where += QStringLiteral(" AND ") + kcsl + op + QStringLiteral("?");
        p << f.quantity;
    }
    return where;
}

// The stock rows an all-warehouses list sums: a bound operator's warehouses only.
QString summedStockRows(const foundation::Session& s, SqlParams& p)
{
    // An operator who is not bound gets neither text nor parameter, so the sum covers all
    // warehouses.
    if (!ui::boundToOwnWarehouses(s)) return {};
    p << s.operatorNo;
    return QStringLiteral(" WHERE ck_sn IN (SELECT ck_sn FROM qvd_ckxx WHERE ") + ui::listHoldsCondition(QStringLiteral("ck_asn"))
           + QLatin1Char(')');
}

} // namespace

QString stockComparisonOperator(int index)
{
    // The position in this array is the index of the comparison box, so the order is part of the
    // contract. Operators cannot be bound as values, which is why the text comes from this fixed
    // list.
    static const std::array<const char*, stockComparisonCount> operators = {"", "=", ">=", "<=", "<>", ">", "<"};
    if (index < 0 || index >= stockComparisonCount) return {};
    return QString::fromLatin1(operators[static_cast<std::size_t>(index)]);
}

SqlCondition stockListStatement(const foundation::Session& s, const StockListFilter& f)
{
    const int ad = s.amountDecimals;
    const int vd = valueDecimals(s);
    SqlParams p;
    // Driven by the stock rows in goods order, so the first rows come without a sort.
    QString from;
    // Cost expression for one goods, used for the average and again for the stock value. Over all
    // warehouses it is weighted by book stock: 10 pieces at 2 and -5 at 6 give 20-30=-10 over 5
    // pieces, which is -2, and abs turns it into 2.
    QString cost;
    if (f.warehouse == QLatin1String(ui::allItemKey)) {
        from = QStringLiteral(" FROM (SELECT g_sn, SUM(kc_sl) AS kcsl, SUM(kc_zsl) AS kczsl, SUM(kc_xssl) AS xssl, "
                              "SUM(kc_zsl*kc_cbj) AS zcb FROM qvd_kcsp")
               + summedStockRows(s, p) + QStringLiteral(" GROUP BY g_sn) k JOIN qvd_goods g ON g.g_sn=k.g_sn");
        // Warehouses in the minus would make a negative average; no book stock leaves the goods' own.
        cost = QStringLiteral("CASE WHEN k.kczsl<>0 THEN tarv_round(abs(k.zcb/k.kczsl), %1) ELSE g.g_pjjj END").arg(ad);
    } else {
        from = QStringLiteral(" FROM (SELECT g_sn, kc_sl AS kcsl, kc_zsl AS kczsl, kc_xssl AS xssl, kc_cbj FROM qvd_kcsp "
                              "WHERE ck_sn=?) k JOIN qvd_goods g ON g.g_sn=k.g_sn");
        // The warehouse's question mark stands in the FROM part, so its value must be added before
        // goodsConditions adds those of the WHERE part.
        p << f.warehouse;
        cost = QStringLiteral("tarv_round(k.kc_cbj, %1)").arg(ad);
    }
    // The first arg replaces both places of %1 with the finished cost expression, which must hold
    // no % markers of its own. The value multiplies the already rounded cost: at two decimals,
    // 1.333 becomes 1.33, and 3 pieces give 3.99. fzkc divides the stock by g_zhxs, so 30 with a
    // factor of 12 gives 2.5.
    QString sql = QStringLiteral("SELECT g.g_sn, g.g_name, c.gc_name, k.kcsl, k.kczsl, k.xssl, g.g_scjj, %1 AS cbjj, g.g_sj, "
                                 "g.g_sj*k.kcsl AS xszje, tarv_round(%1*k.kcsl, %2) AS kczje, g.dw_name, g.gg_name, g.g_sccs, g.g_jy, "
                                 "g.dw_name2, tarv_round(k.kcsl/g.g_zhxs, %3) AS fzkc, g.g_zhxs, g.g_bz, g.g_zdkc")
                      .arg(cost)
                      .arg(vd)
                      .arg(s.quantityDecimals)
                  + from + QStringLiteral(" LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn");
    sql += goodsConditions(f, QStringLiteral("k.kcsl"),
                           {QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"), QStringLiteral("g.g_sccs"),
                            QStringLiteral("g.gg_name"), QStringLiteral("g.g_sptm"), QStringLiteral("g.color_name")},
                           p);
    sql += QStringLiteral(" ORDER BY k.g_sn");
    return {sql, p};
}

SqlCondition simpleStockStatement(const foundation::Session& s, const StockListFilter& f)
{
    SqlParams p;
    QString sql = QStringLiteral("SELECT g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kcsl, g.g_sj, g.g_sccs, g.color_name, g.g_bz");
    if (f.warehouse == QLatin1String(ui::allItemKey))
        sql += QStringLiteral(" FROM (SELECT g_sn, SUM(kc_sl) AS kcsl FROM qvd_kcsp") + summedStockRows(s, p)
               + QStringLiteral(" GROUP BY g_sn) k JOIN qvd_goods g ON g.g_sn=k.g_sn");
    else {
        sql += QStringLiteral(" FROM (SELECT g_sn, kc_sl AS kcsl FROM qvd_kcsp WHERE ck_sn=?) k JOIN qvd_goods g ON g.g_sn=k.g_sn");
        p << f.warehouse;
    }
    // The supplier and the comparison are blanked on a copy, so this list ignores them even if a
    // caller fills them in.
    StockListFilter plain = f;
    plain.supplier.clear();
    plain.comparison = 0;
    sql += goodsConditions(plain, QStringLiteral("k.kcsl"),
                           {QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"), QStringLiteral("g.gg_name")}, p);
    sql += QStringLiteral(" ORDER BY g.g_sn");
    return {sql, p};
}

// Lists the batches of goods that are not disabled. The stock row is joined by goods and warehouse
// to supply the cost; a batch without one is still listed, with no cost and no value. The outer
// joins keep batches whose class or warehouse record is missing in the same way.
SqlCondition batchListStatement(const QString& warehouse, const QString& classSn, const QString& key)
{
    SqlParams p;
    QString sql = QStringLiteral(
        "SELECT t.id, t.g_sn, g.g_name, g.g_jm, c.gc_name, g.dw_name, g.gg_name, g.g_sccs, g.g_bz, g.g_bzq, t.t_scrq, t.t_sl, "
        "k.kc_cbj, t.t_sl*k.kc_cbj AS zje, w.ck_name, t.ck_sn "
        "FROM qvd_tkc t JOIN qvd_goods g ON g.g_sn=t.g_sn LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn "
        "LEFT JOIN qvd_ckxx w ON w.ck_sn=t.ck_sn LEFT JOIN qvd_kcsp k ON k.g_sn=t.g_sn AND k.ck_sn=t.ck_sn "
        "WHERE g.g_jy=0");
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" AND g.gc_sn LIKE ? ESCAPE '\\'");
        p << foundation::likeLiteral(classSn) + QLatin1Char('%');
    }
    if (!key.isEmpty())
        sql += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name")}, key, p);
    if (warehouse != QLatin1String(ui::allItemKey)) {
        sql += QStringLiteral(" AND t.ck_sn=?");
        p << warehouse;
    }
    sql += QStringLiteral(" ORDER BY t.g_sn, t.id");
    return {sql, p};
}

void deleteEmptyBatches(foundation::Db& db)
{
    // Only exactly zero is removed; batches with a negative quantity stay.
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_tkc WHERE t_sl=0"));
}

// Works in two steps: it first notes one ledger row id per goods under the operator's name, then
// returns a statement joining those ids back to the ledger. The warehouse is compared directly
// with ck_sn, so it has to be a single warehouse's number. The statement is opened by the caller,
// so the work rows must still be there after the return.
SqlCondition prepareStockHistory(foundation::Db& db, const foundation::Session& s, const QString& day, const QString& warehouse,
                                 const QString& classSn, const QString& key)
{
    {
        foundation::Transaction t(db);
        // Clears this operator's rows from the previous query and leaves those of other names
        // alone. Being in one transaction with the insert, the old set is replaced as a whole. The
        // insert binds name, cut-off and warehouse in the order of its question marks, and the
        // time 23:59:59 makes the entire day count.
        foundation::execSql(db, QStringLiteral("DELETE FROM qvd_qvdhz WHERE a_name=?"), {s.operatorName});
        // One seek per goods on (g_sn, ck_sn, gl_kdrq, id): the last row of the latest day up to the cut-off.
        foundation::execSql(db,
                            QStringLiteral("INSERT INTO qvd_qvdhz (g_sn, id2, a_name) SELECT g_sn, id2, ? FROM ("
                                           "SELECT k.g_sn, (SELECT l.id FROM qvd_goodslist l WHERE l.g_sn=k.g_sn AND l.ck_sn=k.ck_sn "
                                           "AND l.gl_kdrq<=? ORDER BY l.gl_kdrq DESC, l.id DESC LIMIT 1) AS id2 "
                                           "FROM qvd_kcsp k WHERE k.ck_sn=?) WHERE id2 IS NOT NULL"),
                            {s.operatorName, day + QStringLiteral(" 23:59:59"), warehouse});
        t.commit();
    }
    // The name comes first because a_name is the first question mark of the WHERE part. It must be
    // the name the rows were written under.
    SqlParams p{s.operatorName};
    QString sql = QStringLiteral(
        "SELECT g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, c.gc_name, l.gl_kc, l.gl_pjjj, l.gl_kczje, w.ck_name "
        "FROM qvd_qvdhz h JOIN qvd_goodslist l ON l.id=h.id2 JOIN qvd_goods g ON g.g_sn=l.g_sn "
        "LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn LEFT JOIN qvd_ckxx w ON w.ck_sn=l.ck_sn "
        "WHERE h.a_name=? AND g.g_jy=0 AND g.g_sn<>?");
    p << QString::fromLatin1(pseudoGoods);
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" AND g.gc_sn LIKE ? ESCAPE '\\'");
        p << foundation::likeLiteral(classSn) + QLatin1Char('%');
    }
    if (!key.isEmpty())
        sql += QStringLiteral(" AND ")
               + foundation::anyFieldLike({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"),
                                           QStringLiteral("g.gg_name"), QStringLiteral("g.color_name"), QStringLiteral("w.ck_name")},
                                          key, p);
    sql += QStringLiteral(" ORDER BY g.g_sn");
    return {sql, p};
}

} // namespace tarv::stock
