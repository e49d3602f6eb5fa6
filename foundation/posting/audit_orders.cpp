// The audit of a purchase order (CD): nothing is booked; the lines start their deliveries.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation::posting {

namespace {

void bookOrder(AuditContext& c)
{
    Db& db = c.db;
    execSql(db, QStringLiteral("UPDATE qvd_cgsp SET jh_qxsl=0, jh_rksl=0, id2=id WHERE gl_djh=?"), {c.number});
    // An order audited again keeps what receipts audited meanwhile took in from it, or it would
    // offer those goods a second time; their cancels take it off again.
    RowSet held = openSelect(db,
                             QStringLiteral("SELECT b.id3, b.g_sn, tarv_round(sum(coalesce(b.jh_sl,0)),6) FROM qvd_jhsp b "
                                            "WHERE b.id3 IN (SELECT id2 FROM qvd_cgsp WHERE gl_djh=?) "
                                            "AND EXISTS (SELECT 1 FROM qvd_jhd h WHERE h.j_sn=b.j_sn AND h.j_status=1) "
                                            "GROUP BY b.id3, b.g_sn ORDER BY b.id3"),
                             {c.number});
    while (held.next())
        execSql(db,
                QStringLiteral("UPDATE qvd_cgsp SET jh_rksl=?, jh_qxsl=CASE WHEN ?>=coalesce(jh_sl,0) THEN 1 ELSE 0 END "
                               "WHERE gl_djh=? AND id2=? AND g_sn=?"),
                {held.value(2), held.value(2), c.number, held.value(0), held.value(1)});
}

void unbookOrder(CancelContext&)
{
}

// Booked receipts point at the order's lines; a pending order could have them changed or deleted.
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
