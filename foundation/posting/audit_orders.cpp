// The audit of a purchase order (CD): nothing is booked; the lines start their deliveries.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation::posting {

namespace {

void bookOrder(AuditContext& c)
{
    execSql(c.db, QStringLiteral("UPDATE qvd_cgsp SET jh_qxsl=0, jh_rksl=0, id2=id WHERE gl_djh=?"), {c.number});
}

void unbookOrder(CancelContext&)
{
}

// A repeated audit starts the deliveries from zero, so received goods would be offered again.
QString refuseOrderCancel(Db& db, const Session&, const QString& number, const Record&)
{
    const QString receipt = getScalar(db,
                                      QStringLiteral("SELECT l.j_sn FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn AND h.j_status=1 "
                                                     "WHERE l.gl_djh2=? ORDER BY l.id LIMIT 1"),
                                      {number});
    if (receipt.isEmpty()) return {};
    return QStringLiteral("采购订单：") + number + QStringLiteral("，已有商品在采购进货单：") + receipt + QStringLiteral("中审核入库，")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("请先取消审核该采购进货单，然后才能取消审核该订单！");
}

} // namespace

const PostingRule purchaseOrderRule{.book = bookOrder, .unbook = unbookOrder, .logsOwnCancel = true,
                                    .refuseCancel = refuseOrderCancel};

} // namespace tarv::foundation::posting
