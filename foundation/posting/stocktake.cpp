/*
 * Decides whether a stocktake may still count its goods. stocktakeSaveRefusal asks first for a
 * later stocktake, then has stocktakeLaterBusiness search the ledger for movements, and turns a
 * hit into the refusal text.
 */
#include "foundation/posting/stocktake.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

QString stocktakeLaterBusiness(Db& db, const QString& number, const QString& warehouse, const QString& day, qint64 afterId, bool fromDayEnd)
{
    // A row stamped exactly 23:59:59 on the day is found only with fromDayEnd; the lowest id wins,
    // not the earliest date.
    return getScalar(db,
                     QStringLiteral("SELECT l.gl_djh FROM qvd_goodslist l WHERE l.ck_sn=? AND l.gl_kdrq") + (fromDayEnd ? QStringLiteral(">=") : QStringLiteral(">"))
                         + QStringLiteral("? AND l.id>? AND coalesce(l.gl_djh,'')<>'' AND l.gl_djh<>? "
                                          "AND l.g_sn IN (SELECT g_sn FROM qvd_kcpdsp WHERE gl_djh=?) ORDER BY l.id LIMIT 1"),
                     {warehouse, day + QStringLiteral(" 23:59:59"), afterId, number, number});
}

QString stocktakeSaveRefusal(Db& db, const QString& number, const QString& warehouse, const QString& day)
{
    // The number itself is left out, so saving a stocktake again is not refused by its own row.
    const QString later = getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kcpd WHERE ck_sn=? AND pd_rq>? AND gl_djh<>? LIMIT 1"), {warehouse, day, number});
    if (!later.isEmpty()) return QStringLiteral("在【") + day + QStringLiteral("】日期之后已有盘点单，不能再次盘点！");
    if (!stocktakeLaterBusiness(db, number, warehouse, day).isEmpty())
        return QStringLiteral("在【") + day + QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！");
    return {};
}

} // namespace tarv::foundation
