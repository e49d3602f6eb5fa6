/*
 * Builds the supplier statement's queries as SQL text plus bound values, and works out the payable
 * balance it carries forward. Each builder adds conditions and values in the same left-to-right
 * order, because the question marks are matched by position. Purchase and sales lists share the
 * ledger part in ledgerRows and differ in kinds, joins and extra conditions. The builders run
 * nothing; supplierBalanceAt is the function here that reads the database.
 */
#include "purchasing/statement.h"

#include "foundation/posting/accounts.h"
#include "foundation/services/rights.h"
#include "purchasing/purchasedocs.h"

namespace tarv::purchasing {

namespace {

using foundation::SqlCondition;
using foundation::SqlParams;

// A warehouse's operator list holds numbers each followed by a comma: whole numbers only.
QString ownWarehouse(const QString& operators, const QString& boundOperator, SqlParams& values)
{
    // Commas are padded on both sides: the list "1,12," becomes ",1,12,,", which contains ",12,"
    // but not ",2,". A row without a warehouse record has a NULL list, so the test is not true and
    // a bound operator does not see it. The value is added here, so the caller must append the
    // returned text before adding another condition.
    values << boundOperator;
    return QStringLiteral(" AND instr(',' || %1, ',' || ? || ',') > 0").arg(operators);
}

QString direction(const StatementQuery& q)
{
    // Ascending is the SQL default, so it needs no word. Used at both %1 places, descending gives
    // "rq DESC, dsort, djh DESC".
    return q.descending ? QStringLiteral(" DESC") : QString();
}

// The ledger rows of purchases or sales of the period, `l` the ledger and `w` the warehouse,
// with the goods `g` (and their supplier `p`) joined as `joins` says.
QString ledgerRows(const StatementQuery& q, const char* kinds, const char* joins, SqlParams& values)
{
    QString sql = QStringLiteral(" FROM qvd_goodslist l LEFT JOIN qvd_ckxx w ON w.ck_sn=l.ck_sn %1"
                                 " WHERE l.gl_flag IN (%2) AND l.gl_kdrq BETWEEN ? AND ?")
                      .arg(QLatin1String(joins), QLatin1String(kinds));
    values << q.from << q.to;
    if (!q.boundOperator.isEmpty()) sql += ownWarehouse(QStringLiteral("w.ck_asn"), q.boundOperator, values);
    return sql;
}

constexpr auto purchases = "'cj','ct'";
constexpr auto sales = "'xs','xt'";
// The left join keeps ledger rows whose goods record is gone; goodsInUse must then read the
// missing g_jy as 0, or its comparison with NULL would drop them again.
constexpr auto withGoods = "LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn";
// The goods' own supplier, whoever delivered them.
constexpr auto withGoodsSupplier = "JOIN qvd_goods g ON g.g_sn=l.g_sn JOIN qvd_ghsxx p ON p.ghs_sn=g.ghs_sn";

// Discount lines and goods out of use are no purchases of goods.
constexpr auto goodsInUse = " AND l.g_sn<>'00000000' AND coalesce(g.g_jy,0)=0";

// Relies on the aliases l and w that ledgerRows sets up, and serves both flow lists.
constexpr auto flowSelectList =
    "l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.g_jm, l.dw_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj,"
    " l.gl_taxje, l.gl_zje, l.gg_name, l.color_name, l.ck_sn, w.ck_name, l.gl_checker, l.gl_chkrq, l.u_name,"
    " l.ghs_sn, l.ghs_name, l.gl_note, l.gl_bz";

} // namespace

SqlCondition statementDocuments(const StatementQuery& q, const SqlCondition& extra)
{
    SqlCondition out;
    out.text = QStringLiteral("SELECT * FROM (") + auditedPurchaseDocuments(DocParts::Both) +
               QStringLiteral(") d WHERE rq BETWEEN ? AND ?");
    out.values << q.from << q.to;
    if (!q.boundOperator.isEmpty()) out.text += ownWarehouse(QStringLiteral("ck_asn"), q.boundOperator, out.values);
    if (!q.supplierNo.isEmpty()) {
        out.text += QStringLiteral(" AND ghs_sn=?");
        out.values << q.supplierNo;
    }
    if (!q.key.isEmpty()) {
        out.text += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("djh")}, q.key, out.values);
    }
    // The parentheses keep an OR inside the extra condition from bypassing the period and
    // warehouse limits. Its values go last, as its text does. The arg call below works on the
    // ORDER BY literal alone, so percent signs in this text stay untouched.
    if (!extra.text.isEmpty()) {
        out.text += QStringLiteral(" AND (") + extra.text + QLatin1Char(')');
        out.values += extra.values;
    }
    // Receipts come before returns of the same day whichever way the dates run.
    out.text += QStringLiteral(" ORDER BY rq%1, dsort, djh%1").arg(direction(q));
    return out;
}

SqlCondition freightSummary(const StatementQuery& q)
{
    SqlCondition out;
    // Quantities come from a subquery per receipt because joining the lines would repeat the
    // header amounts: a receipt with freight 30 and lines of 4 and 6 gives sl 10 and yf 30, where
    // a join would give yf 60. A supplier with two values of j_yffs gets two rows.
    out.text = QStringLiteral(
        "SELECT max(g.ghs_name) AS ghs_name, h.ghs_sn, h.j_yffs, sum(h.j_yfje) AS yfje, sum(h.j_sfje) AS sfje,"
        " sum(h.j_yhje) AS yhje, sum(h.j_yf) AS yf, sum(h.j_bzf) AS bzf,"
        " sum((SELECT coalesce(sum(s.jh_sl),0) FROM qvd_jhsp s WHERE s.j_sn=h.j_sn)) AS sl"
        " FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
        " WHERE h.j_status=1 AND h.j_jhrq BETWEEN ? AND ? AND (h.j_yf>0 OR h.j_bzf>0)");
    out.values << q.from << q.to;
    if (!q.boundOperator.isEmpty()) out.text += ownWarehouse(QStringLiteral("c.ck_asn"), q.boundOperator, out.values);
    if (!q.supplierNo.isEmpty()) {
        out.text += QStringLiteral(" AND h.ghs_sn=?");
        out.values << q.supplierNo;
    }
    if (!q.key.isEmpty())
        out.text += QStringLiteral(" AND ") +
                    foundation::anyFieldLike({QStringLiteral("h.ghs_sn"), QStringLiteral("g.ghs_jm"), QStringLiteral("g.ghs_name")}, q.key, out.values);
    out.text += QStringLiteral(" GROUP BY h.ghs_sn, h.j_yffs ORDER BY h.ghs_sn");
    return out;
}

SqlCondition documentLines(const QString& number)
{
    return {QStringLiteral("SELECT id, gl_djh, g_sn, g_name, dw_name, gl_dj, gl_dzl, gl_sl, gl_je, gl_tax, gl_taxdj, gl_taxje,"
                           " gl_zje, gg_name, color_name FROM qvd_goodslist WHERE gl_djh=? ORDER BY id"),
            {number}};
}

SqlCondition purchaseSummary(const StatementQuery& q)
{
    SqlCondition out;
    // Called before the text is put together so that the period and operator values enter the list
    // ahead of supplier and key. The select list in front of it has no question marks, so the
    // order still fits.
    const QString rows = ledgerRows(q, purchases, withGoods, out.values);
    out.text = QStringLiteral(
                   "SELECT l.g_sn, max(g.g_name) AS g_name, max(g.g_jm) AS g_jm, max(g.dw_name) AS dw_name,"
                   " max(g.gg_name) AS gg_name, max(g.color_name) AS color_name, max(g.g_sccs) AS g_sccs, max(g.g_bz) AS g_bz,"
                   " max(g.g_kc) AS g_kc, sum(l.gl_sl) AS sl, sum(l.gl_zje) AS zje, sum(l.gl_je) AS je,"
                   " sum(l.gl_taxje) AS taxje, max(l.gl_kdrq) AS rq") +
               rows + QLatin1String(goodsInUse);
    if (!q.supplierNo.isEmpty()) {
        out.text += QStringLiteral(" AND l.ghs_sn=?");
        out.values << q.supplierNo;
    }
    // Matches the goods record, not the ledger row, so a row whose goods record is gone drops out
    // once a key is given. purchaseFlow matches the names stored in the ledger instead.
    if (!q.key.isEmpty())
        out.text += QStringLiteral(" AND ") +
                    foundation::anyFieldLike({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn")}, q.key, out.values);
    out.text += QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn");
    return out;
}

SqlCondition purchaseFlow(const StatementQuery& q)
{
    SqlCondition out;
    const QString rows = ledgerRows(q, purchases, withGoods, out.values);
    out.text = QStringLiteral("SELECT ") + QLatin1String(flowSelectList) + rows + QLatin1String(goodsInUse);
    if (!q.supplierNo.isEmpty()) {
        out.text += QStringLiteral(" AND l.ghs_sn=?");
        out.values << q.supplierNo;
    }
    if (!q.key.isEmpty())
        out.text += QStringLiteral(" AND ") +
                    foundation::anyFieldLike({QStringLiteral("l.g_name"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_sn")}, q.key, out.values);
    // The id stays ascending in both directions, so the lines of one document keep their order.
    out.text += QStringLiteral(" ORDER BY l.gl_kdrq%1, l.gl_djh%1, l.id").arg(direction(q));
    return out;
}

SqlCondition salesSummary(const StatementQuery& q)
{
    SqlCondition out;
    const QString rows = ledgerRows(q, sales, withGoodsSupplier, out.values);
    // The ratio is taken from the sums, not averaged over rows: gl_lr of 10.0 and 10.0 on gl_je of
    // 100.0 and 300.0 gives 20/400, so lrl is 5. A zero or NULL total yields 0 instead of the NULL
    // that SQLite returns for division by zero. tarv_round is not an SQLite built-in, so the
    // connection must provide it.
    out.text = QStringLiteral(
                   "SELECT l.g_sn, max(g.g_name) AS gname, max(g.dw_name) AS dwname, max(g.gg_name) AS ggname,"
                   " max(g.color_name) AS colorname, max(p.ghs_name) AS ghsname, max(p.ghs_jm) AS ghsjm,"
                   " max(g.g_sccs) AS gsccs, max(g.g_bz) AS gbz, max(g.g_kc) AS gkc,"
                   " sum(l.gl_sl) AS xssl, sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr, sum(l.gl_je) AS je,"
                   " sum(l.gl_taxje) AS taxje,"
                   " CASE WHEN coalesce(sum(l.gl_je),0)=0 THEN 0 ELSE tarv_round(sum(l.gl_lr)/sum(l.gl_je)*100, 2) END AS lrl") +
               rows;
    out.text += QStringLiteral(" AND ") +
                foundation::anyFieldLike({QStringLiteral("p.ghs_name"), QStringLiteral("p.ghs_jm"), QStringLiteral("p.ghs_sn")}, q.supplierText, out.values);
    if (!q.key.isEmpty())
        out.text += QStringLiteral(" AND ") +
                    foundation::anyFieldLike({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn")}, q.key, out.values);
    out.text += QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn");
    return out;
}

SqlCondition salesFlow(const StatementQuery& q)
{
    SqlCondition out;
    const QString rows = ledgerRows(q, sales, withGoodsSupplier, out.values);
    // Here lrl is worked out for each ledger row, with the same guard for a zero or NULL gl_je.
    out.text = QStringLiteral("SELECT ") + QLatin1String(flowSelectList) +
               QStringLiteral(", l.gl_lr, p.ghs_jm,"
                              " CASE WHEN coalesce(l.gl_je,0)=0 THEN 0 ELSE tarv_round(l.gl_lr/l.gl_je*100, 2) END AS lrl") +
               rows;
    out.text += QStringLiteral(" AND ") +
                foundation::anyFieldLike({QStringLiteral("p.ghs_name"), QStringLiteral("p.ghs_jm")}, q.supplierText, out.values);
    if (!q.key.isEmpty())
        out.text += QStringLiteral(" AND ") +
                    foundation::anyFieldLike({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn")}, q.key, out.values);
    out.text += QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC");
    return out;
}

// k_ljje is a running balance, so the last row counts and rows are not added up. If a supplier's
// latest date has ids 6 and 7 with balances 80 and 120, it contributes 120; a second supplier at
// 50 makes the total 170. In the combined query endDate is bound first, because the inner select's
// question mark stands before the one for the party kind.
double supplierBalanceAt(foundation::Db& db, const QString& supplierNo, const QString& endDate)
{
    const QString kind = QLatin1String(foundation::supplierParty);
    if (!supplierNo.isEmpty()) return foundation::getPartnerBalanceAt(db, supplierNo, kind, {}, endDate).toDouble();
    // Each supplier's row chosen as for one supplier; a supplier whose rows all come later adds nothing.
    return foundation::getScalar(db,
                                 QStringLiteral("SELECT coalesce(sum((SELECT z.k_ljje FROM qvd_ysyfk z"
                                                " WHERE z.k_type=p.k_type AND z.k_ghskh=p.k_ghskh AND z.k_rq<=?"
                                                " ORDER BY z.k_rq DESC, z.id DESC LIMIT 1)), 0)"
                                                " FROM (SELECT DISTINCT k_type, k_ghskh FROM qvd_ysyfk WHERE k_type=?) p"),
                                 {endDate, kind})
        .toDouble();
}

QString statementTitle(const QString& supplierText)
{
    return (supplierText.isEmpty() ? QStringLiteral("所有") : supplierText) + QStringLiteral("供货商对账单");
}

} // namespace tarv::purchasing
