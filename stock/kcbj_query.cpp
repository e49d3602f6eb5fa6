/*
 * Builds the two select statements of the stock alarm, each as text with question marks and the
 * values to bind, and runs the update of a goods' minimum. The movements come from one template,
 * filled with the table and field names of each document kind and joined by UNION ALL. Text and
 * values grow side by side, so values must be appended in the order of their question marks.
 */
#include "stock/kcbj_query.h"

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "ui/listkit/combos.h"

namespace tarv::stock {

using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

constexpr auto pseudoGoodsNo = "00000000";

const QStringList alarmKeyFields = {QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")};

// %1 takes the stock column, g.g_kc or k.kc_sl. Both come out as kc, which the sort order and the
// grid rely on.
const QString alarmSelect = QStringLiteral(
    "SELECT g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zdkc, %1 AS kc, g.g_sccs, g.g_scjj, g.g_jj");

// One kind of document, listed under its own order key and note. Inner joins on purpose: a
// document whose partner, warehouse or employee is gone is not listed. The goods' lines lead
// (CROSS JOIN keeps them outermost): a year's headers by date are far more.
struct MovementSource {
    int xh;
    const char* note;
    // A function, called when the statement is built, so the table itself can stay constexpr.
    const foundation::DocumentKind& (*kind)();
    bool in;
};

constexpr MovementSource movementSources[] = {
    {1, "进货入库", foundation::kinds::purchaseReceipt, true},
    {2, "退货出库", foundation::kinds::purchaseReturn, false},
    {3, "销售出库", foundation::kinds::sale, false},
    {4, "退货入库", foundation::kinds::customerReturn, true},
};

// Expects its values in the order goods, from, to and, with oneWarehouse, the warehouse. The marks
// not passed to sqlWithNames are replaced afterwards, because they stand for SQL text and not for
// names.
QString movementSelect(const MovementSource& m, bool oneWarehouse)
{
    const foundation::DocumentKind& k = m.kind();
    const foundation::PartyTable p = foundation::partyTable(k.side);
    const QString qty = QStringLiteral("l.") + QLatin1String(k.line.quantity);
    QString sql = foundation::sqlWithNames("SELECT h.{date} AS rq, h.{number} AS djh, '{note}' AS dnote, p.{name} AS ghskh, "
                                           "{in} AS rksl, {out} AS cksl, h.{warehouse}, c.ck_name, u.u_name, h.a_name, l.g_sn, {xh} AS xh "
                                           "FROM {lines} l CROSS JOIN {header} h ON h.{number}=l.{linenumber} "
                                           "JOIN {parties} p ON p.{key}=h.{party} JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} "
                                           "JOIN qvd_user u ON u.u_sn=h.{staff} WHERE l.g_sn=? AND h.{status}=1 AND h.{date} BETWEEN ? AND ?",
                                           {{"{date}", k.date}, {"{number}", k.number}, {"{name}", p.name}, {"{warehouse}", k.warehouse},
                                            {"{lines}", k.lines}, {"{header}", k.header}, {"{linenumber}", k.lineNumber},
                                            {"{parties}", p.table}, {"{key}", p.key}, {"{party}", k.party}, {"{staff}", k.staff},
                                            {"{status}", k.status}})
                      .replace(QLatin1String("{note}"), QString::fromUtf8(m.note))
                      .replace(QLatin1String("{in}"), m.in ? qty : QStringLiteral("0"))
                      .replace(QLatin1String("{out}"), m.in ? QStringLiteral("0") : qty)
                      .replace(QLatin1String("{xh}"), QString::number(m.xh));
    if (oneWarehouse) sql += QStringLiteral(" AND h.") + QLatin1String(k.warehouse) + QStringLiteral("=?");
    return sql;
}

} // namespace

// Lists stock strictly below the minimum: with a minimum of 5, a stock of 4 appears and 5 does
// not. For one warehouse only goods with a row in qvd_kcsp can appear.
SqlCondition stockAlarmStatement(const QString& warehouse, const QString& key)
{
    SqlParams p;
    QString sql;
    if (warehouse == QLatin1String(ui::allItemKey)) {
        // The total leaves disabled goods out; a single warehouse below shows them.
        sql = alarmSelect.arg(QStringLiteral("g.g_kc"))
              + QStringLiteral(" FROM qvd_goods g WHERE g.g_kc<g.g_zdkc AND g.g_sn<>? AND COALESCE(g.g_jy, 0)=0");
        p << QString::fromLatin1(pseudoGoodsNo);
    } else {
        sql = alarmSelect.arg(QStringLiteral("k.kc_sl"))
              + QStringLiteral(" FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn WHERE k.ck_sn=? AND k.kc_sl<g.g_zdkc");
        p << warehouse;
    }
    // p is handed over to receive the values of the LIKE conditions, so this has to come after the
    // value bound above.
    if (!key.isEmpty()) sql += QStringLiteral(" AND ") + foundation::anyFieldLike(alarmKeyFields, key, p);
    sql += QStringLiteral(" ORDER BY kc, g.g_sn");
    return {sql, p};
}

// Repeats the values for each of the four selects: 4 x 3 = 12 for all warehouses, 4 x 4 = 16 for
// one. The final ORDER BY sorts the whole union, first by kind through xh, then by date and
// number.
SqlCondition stockMovementStatement(const MovementFilter& f)
{
    const bool one = f.warehouse != QLatin1String(ui::allItemKey);
    SqlParams p;
    QStringList parts;
    for (const MovementSource& m : movementSources) {
        parts << movementSelect(m, one);
        p << f.goods << f.from << f.to;
        if (one) p << f.warehouse;
    }
    // Every line counts, even two alike in one document.
    return {parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY xh, rq, djh"), p};
}

// The minimum is kept with the goods and not per warehouse. A number that matches no goods updates
// no row, which SQL does not treat as an error.
void setMinimumStock(foundation::Db& db, const QString& goods, int minimum)
{
    foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zdkc=? WHERE g_sn=?"), {minimum, goods});
}

} // namespace tarv::stock
