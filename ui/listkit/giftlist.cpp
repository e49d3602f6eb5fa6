/*
 * Tells why a gift list is empty by asking qvd_goods for one goods row flagged as a gift, using
 * the conditions of the list concerned.
 */
#include "ui/listkit/giftlist.h"

#include "foundation/db/dbo.h"

namespace tarv::ui {

QString emptyGiftListText(foundation::Db& db, GiftList list)
{
    const bool exchange = list == GiftList::Exchange;
    const QString anyGift = exchange ? QStringLiteral("SELECT 1 FROM qvd_goods WHERE coalesce(g_iszp,0)<>0 AND coalesce(g_sy,0)<>0 LIMIT 1")
                                     : QStringLiteral("SELECT 1 FROM qvd_goods WHERE coalesce(g_iszp,0)<>0 AND g_jy=0 AND g_sn<>'00000000' LIMIT 1");
    // LIMIT 1 makes this a mere existence test: a hit reads as "1", so gifts are set up and stock
    // is blamed.
    if (!foundation::getScalar(db, anyGift).isEmpty()) return QStringLiteral("该仓库中没有赠品的库存。");
    // Only goods that may be given away reach the gift list of 赠品设置.
    return exchange ? QStringLiteral("还没有设置赠品：请在 日常管理 → 赠品管理 → 赠品设置 中把商品设为赠品"
                                     "（商品须先在 其它操作 → 商品管理 中勾选“该商品可作为赠品”）。")
                    : QStringLiteral("还没有设置赠品：请在 其它操作 → 商品管理 中修改商品，勾选“该商品可作为赠品”。");
}

} // namespace tarv::ui
