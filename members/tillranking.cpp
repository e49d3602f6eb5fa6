/*
 * Builds the SQL and parameters of three sales rankings without running them. Each function starts
 * from the scope's limits, adds its own filter, and wraps the shared totals and the shared ledger
 * clause in its own grouping. Filters must be added before tillLedger is called, because it copies
 * the limits' text at that moment.
 */
#include "members/tillranking.h"

#include "members/tillsql.h"

namespace tarv::members {

using namespace foundation;

namespace {

// The margin comes from the summed amounts, not from an average of row margins: profit 25 on 200
// gives 12.5.
constexpr auto totals = "sum(l.gl_sl) AS sl, sum(l.gl_zje) AS zje, sum(l.gl_lr) AS lr,"
                        " CASE WHEN sum(l.gl_zje)<>0 THEN tarv_round(sum(l.gl_lr) * 100.0 / sum(l.gl_zje), 2) ELSE 0 END AS lrl";

// The till's ledger rows l of the period in the operator's warehouses (c), with `joins`.
QString tillLedger(const char* joins, TillLimits& l)
{
    return QStringLiteral(" FROM qvd_goodslist l JOIN qvd_ckxx c ON c.ck_sn=l.ck_sn%1 WHERE l.gl_flag IN ('xs', 'xt') AND l.gl_fdmc='99'%2")
        .arg(QLatin1String(joins), l.text);
}

} // namespace

TillStatement tillGoodsRanking(const TillScope& scope, const QString& key)
{
    TillLimits l = tillLimits(scope, "l.gl_kdrq", "c.ck_asn");
    if (!key.isEmpty())
        l.text += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("l.g_sn"), QStringLiteral("l.g_name"), QStringLiteral("l.g_jm")}, key, l.params);
    return {QStringLiteral("SELECT l.g_sn, max(l.g_name) AS gname, %1").arg(QLatin1String(totals)) + tillLedger("", l)
                + QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"),
            l.params};
}

TillStatement tillCashierRanking(const TillScope& scope, const QString& cashier)
{
    TillLimits l = tillLimits(scope, "l.gl_kdrq", "c.ck_asn");
    // likeLiteral with the ESCAPE clause makes a typed % or _ match itself.
    if (!cashier.isEmpty()) l.add(QStringLiteral("l.a_name LIKE ? ESCAPE '\\'"), QLatin1Char('%') + likeLiteral(cashier) + QLatin1Char('%'));
    // The operator table is joined after the grouping, so it cannot inflate a cashier's sums.
    return {QStringLiteral("SELECT a.a_sn, s.* FROM (SELECT l.a_name, %1").arg(QLatin1String(totals)) + tillLedger("", l)
                + QStringLiteral(" GROUP BY l.a_name) s JOIN qvd_admin a ON a.a_name=s.a_name ORDER BY s.lrl DESC, s.a_name"),
            l.params};
}

TillStatement tillClassRanking(const TillScope& scope, const QString& classSn)
{
    TillLimits l = tillLimits(scope, "l.gl_kdrq", "c.ck_asn");
    // The pattern is open at the end only, so "01" finds "01" and "0102" but not "101".
    if (!classSn.isEmpty()) l.add(QStringLiteral("k.gc_sn LIKE ? ESCAPE '\\'"), likeLiteral(classSn) + QLatin1Char('%'));
    return {QStringLiteral("SELECT k.gc_sn, max(k.gc_name) AS gcname, %1").arg(QLatin1String(totals))
                + tillLedger(" JOIN qvd_goods g ON g.g_sn=l.g_sn JOIN qvd_goodsclass k ON k.gc_sn=g.gc_sn", l)
                + QStringLiteral(" GROUP BY k.gc_sn ORDER BY lrl DESC, k.gc_sn"),
            l.params};
}

} // namespace tarv::members
