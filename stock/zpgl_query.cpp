/*
 * Builds the SELECT statements behind the gifts window and runs its writes on qvd_goods. The two
 * goods lists come from one builder and differ only in the test on g_sy, the same column that
 * setGiftPoints and withdrawGift change, so a goods changes lists when they are next read. The
 * exchange statement grows by one condition for each key that is filled in.
 */
#include "stock/zpgl_query.h"

#include "foundation/db/connection.h"

namespace tarv::stock {

using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

// Left out of both goods lists by its number, whatever its g_iszp says.
constexpr auto pseudoGoodsNo = "00000000";

SqlCondition giftGoodsStatement(bool onList)
{
    // A NULL flag counts as 0: a goods whose g_sy was never written is available, and one whose
    // g_iszp was never written appears on neither list.
    return {QStringLiteral("SELECT g.id, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, "
                           "coalesce(g.g_zpjf,0) AS g_zpjf FROM qvd_goods g "
                           "WHERE coalesce(g.g_jy,0)=0 AND g.g_sn<>? AND coalesce(g.g_iszp,0)<>0 AND coalesce(g.g_sy,0)")
                + QLatin1String(onList ? "<>0" : "=0") + QStringLiteral(" ORDER BY g.g_sn"),
            {QString::fromLatin1(pseudoGoodsNo)}};
}

} // namespace

SqlCondition giftExchangeStatement(const GiftExchangeFilter& f)
{
    // Inner joins throughout: an exchange whose member, goods or warehouse is gone is not listed.
    // The headers of the period lead (CROSS JOIN keeps them outermost): walking the lines
    // newest first would look up the header of every line of the year.
    QString sql = QStringLiteral(
        "SELECT l.id, l.gl_djh, l.g_sn, l.dh_zpjf, l.dh_sl, l.dh_jf, l.a_name, h.dh_dhrq, h.ck_sn, m.hy_bh, m.hy_name, m.hy_sn, "
        "g.g_name, w.ck_name FROM qvd_dhd h CROSS JOIN qvd_dhzp l ON l.gl_djh=h.gl_djh JOIN qvd_goods g ON g.g_sn=l.g_sn "
        "JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn JOIN qvd_ckxx w ON w.ck_sn=h.ck_sn WHERE h.dh_dhrq>=? AND h.dh_dhrq<=?");
    // The marks are positional: the dates come first, then p goes through the key filters in the
    // order their text joins the statement.
    SqlParams p{f.from, f.to};
    if (!f.memberKey.isEmpty())
        sql += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name")}, f.memberKey, p);
    if (!f.goodsKey.isEmpty())
        sql += QStringLiteral(" AND ")
               + foundation::anyFieldLike({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, f.goodsKey, p);
    return {sql + QStringLiteral(" ORDER BY l.id DESC"), p};
}

SqlCondition availableGiftsStatement()
{
    return giftGoodsStatement(false);
}

SqlCondition chosenGiftsStatement()
{
    return giftGoodsStatement(true);
}

void setGiftPoints(foundation::Db& db, const QString& goods, int points, bool onList)
{
    // Only this branch touches g_sy; the other leaves a goods on whichever list it was.
    if (onList)
        foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zpjf=?, g_sy=1 WHERE g_sn=?"), {points, goods});
    else
        foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zpjf=? WHERE g_sn=?"), {points, goods});
}

void withdrawGift(foundation::Db& db, const QString& goods)
{
    foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zpjf=0, g_sy=0 WHERE g_sn=?"), {goods});
}

} // namespace tarv::stock
