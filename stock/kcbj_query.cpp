#include "stock/kcbj_query.h"

#include "foundation/db/connection.h"
#include "ui/listkit/combos.h"

namespace tarv::stock {

using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

constexpr auto pseudoGoodsNo = "00000000";

const QStringList alarmKeyFields = {QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")};

const QString alarmSelect = QStringLiteral(
    "SELECT g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zdkc, %1 AS kc, g.g_sccs, g.g_scjj, g.g_jj");

// One kind of document: its header and line tables, columns and partner. Inner joins on
// purpose: a document whose partner, warehouse or employee is gone is not listed. The goods'
// lines lead (CROSS JOIN keeps them outermost): a year's headers by date are far more.
struct MovementSource {
    int xh;
    const char* note;
    const char* header;
    const char* lines;
    const char* number;
    const char* date;
    const char* status;
    const char* partnerTable;
    const char* partnerKey;
    const char* partnerName;
    const char* qty;
    bool in;
};

constexpr MovementSource movementSources[] = {
    {1, "进货入库", "qvd_jhd", "qvd_jhsp", "j_sn", "j_jhrq", "j_status", "qvd_ghsxx", "ghs_sn", "ghs_name", "jh_sl", true},
    {2, "退货出库", "qvd_thd", "qvd_thsp", "gl_djh", "th_thrq", "th_status", "qvd_ghsxx", "ghs_sn", "ghs_name", "th_sl", false},
    {3, "销售出库", "qvd_lsxsd", "qvd_lsxssp", "gl_djh", "ls_xsrq", "ls_status", "qvd_khxx", "kh_sn", "kh_name", "ls_sl", false},
    {4, "退货入库", "qvd_xsthd", "qvd_xsthsp", "gl_djh", "th_xsrq", "th_status", "qvd_khxx", "kh_sn", "kh_name", "th_sl", true},
};

QString movementSelect(const MovementSource& m, bool oneWarehouse)
{
    const QString qty = QStringLiteral("l.") + QLatin1String(m.qty);
    QString sql = QStringLiteral("SELECT h.%1 AS rq, h.%2 AS djh, '%3' AS dnote, p.%4 AS ghskh, %5 AS rksl, %6 AS cksl, "
                                 "h.ck_sn, c.ck_name, u.u_name, h.a_name, l.g_sn, %7 AS xh "
                                 "FROM %8 l CROSS JOIN %9 h ON h.%2=l.%2 ")
                      .arg(QLatin1String(m.date), QLatin1String(m.number), QString::fromUtf8(m.note), QLatin1String(m.partnerName),
                           m.in ? qty : QStringLiteral("0"), m.in ? QStringLiteral("0") : qty, QString::number(m.xh),
                           QLatin1String(m.lines), QLatin1String(m.header));
    sql += QStringLiteral("JOIN %1 p ON p.%2=h.%2 JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn JOIN qvd_user u ON u.u_sn=h.u_sn "
                          "WHERE l.g_sn=? AND h.%3=1 AND h.%4 BETWEEN ? AND ?")
               .arg(QLatin1String(m.partnerTable), QLatin1String(m.partnerKey), QLatin1String(m.status), QLatin1String(m.date));
    if (oneWarehouse) sql += QStringLiteral(" AND h.ck_sn=?");
    return sql;
}

} // namespace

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
    if (!key.isEmpty()) sql += QStringLiteral(" AND ") + foundation::anyFieldLike(alarmKeyFields, key, p);
    sql += QStringLiteral(" ORDER BY kc, g.g_sn");
    return {sql, p};
}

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

void setMinimumStock(foundation::Db& db, const QString& goods, int minimum)
{
    foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zdkc=? WHERE g_sn=?"), {minimum, goods});
}

} // namespace tarv::stock
