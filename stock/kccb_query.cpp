/*
 * Builds one SELECT that lists stock months with their quantity and value, then hangs two ledger
 * subqueries, purchases and sales, on each month by LEFT JOIN. Values travel as bound parameters
 * in SqlParams, so the order in which p is filled has to follow the order of the question marks in
 * the text. Month keys are compared as strings, which works because they have the fixed form
 * yyyy-MM.
 */
#include "stock/kccb_query.h"

#include "ui/listkit/combos.h"

#include <QDate>

namespace tarv::stock {

using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

// The month is the first 7 characters of gl_kdrq; the plain range on gl_kdrq in front lets the
// ledger's (gl_flag, gl_kdrq) index find the rows, the month test keeps the result exact.
QString ledgerTotals(const char* kinds, const char* columns, const MonthlyCostFilter& f, SqlParams& p)
{
    // kinds and columns are spliced into the text, so callers pass literals; filter values go
    // through p.
    QString sql = QStringLiteral("SELECT substr(gl_kdrq,1,7) AS yf, %1 FROM qvd_goodslist WHERE gl_flag IN (%2) AND gl_kdrq>=?")
                      .arg(QString::fromLatin1(columns), QString::fromLatin1(kinds));
    p << f.from;
    const QDate last = QDate::fromString(f.to + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // For to = "2024-03" next is "2024-04", so gl_kdrq<'2024-04' still takes in 2024-03-31. An
    // unreadable month, or a next that does not sort after it, leaves this bound out and the month
    // test below decides alone.
    if (const QString next = last.addMonths(1).toString(QStringLiteral("yyyy-MM")); last.isValid() && next > f.to) {
        sql += QStringLiteral(" AND gl_kdrq<?");
        p << next;
    }
    sql += QStringLiteral(" AND substr(gl_kdrq,1,7)<=?");
    p << f.to;
    if (f.warehouse != QLatin1String(ui::allItemKey)) {
        sql += QStringLiteral(" AND ck_sn=?");
        p << f.warehouse;
    }
    return sql + QStringLiteral(" GROUP BY yf");
}

} // namespace

QString monthKey(const QString& year, const QString& month)
{
    // Pads one digit: "2024" and "3" give "2024-03"; unpadded, "2024-3" would sort after
    // "2024-12".
    return year + QLatin1Char('-') + (month.size() < 2 ? QStringLiteral("0") + month : month);
}

SqlCondition monthlyStockCostStatement(const MonthlyCostFilter& f)
{
    // The name comes first because ckname's placeholder precedes the others.
    SqlParams p{f.warehouseName};
    QString sql = QStringLiteral(
        "SELECT j.js_rq, ? AS ckname, j.sl, j.zje, c.cgsl, c.cgje3, c.cgtaxje3, c.cgje, "
        "x.xssl, x.xsje3, x.xstaxje3, x.xsje, x.xslr, x.xscb FROM "
        "(SELECT k.js_rq, SUM(k.js_sl) AS sl, round(SUM(k.js_zje),2) AS zje FROM qvd_kcjs k "
        "JOIN qvd_ckxx w ON w.ck_sn=k.ck_sn WHERE k.js_rq>=? AND k.js_rq<=?");
    p << f.from << f.to;
    if (f.warehouse != QLatin1String(ui::allItemKey)) {
        sql += QStringLiteral(" AND k.ck_sn=?");
        p << f.warehouse;
    }
    sql += QStringLiteral(" GROUP BY k.js_rq) j LEFT JOIN (");
    sql += ledgerTotals("'cj','ct'", "SUM(gl_sl) AS cgsl, SUM(gl_je) AS cgje3, SUM(gl_taxje) AS cgtaxje3, SUM(gl_zje) AS cgje", f, p);
    sql += QStringLiteral(") c ON c.yf=j.js_rq LEFT JOIN (");
    sql += ledgerTotals("'xs','xt'",
                        "SUM(gl_sl) AS xssl, SUM(gl_je) AS xsje3, SUM(gl_taxje) AS xstaxje3, SUM(gl_zje) AS xsje, "
                        "SUM(gl_lr) AS xslr, SUM(gl_zcb) AS xscb",
                        f, p);
    sql += QStringLiteral(") x ON x.yf=j.js_rq ORDER BY j.js_rq DESC");
    return {sql, p};
}

} // namespace tarv::stock
