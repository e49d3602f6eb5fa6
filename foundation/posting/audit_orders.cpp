// The audit of an order (purchase order CD, sales order XD): nothing is booked and nothing is
// logged; the lines start their deliveries to the documents made from them.
#include "foundation/documents/kindhandles.h"
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/fromorder.h"

#include <stdexcept>
#include <string>

namespace tarv::foundation::posting {

namespace {

// The pair the order kind feeds: the order's lines and the document lines pointing at them.
struct OrderPair {
    const OrderSource& source;
    const DocumentKind& order;
    const DocumentKind& target;
};

OrderPair pairOf(const DocumentKind& order)
{
    for (const DocumentKind& k : documentKinds())
        if (const OrderSource* source = orderSourceOf(k); source && QLatin1String(source->order) == QLatin1String(order.prefix))
            return {*source, order, k};
    throw std::logic_error(std::string("no kind is made from ") + order.prefix);
}

// Of the kind the order feeds; the order's names behind "order.", the source's link columns as its own.
QString pairSql(const OrderPair& p, const char* pattern)
{
    return kindSql(p.target, {"order", p.order}, pattern,
                   {{"{orderLink}", p.source.orderLink}, {"{link}", p.source.link}, {"{orderNo}", p.source.orderNo}});
}

void bookOrder(AuditContext& c)
{
    const OrderPair p = pairOf(c.kind);
    Db& db = c.db;
    execSql(db,
            pairSql(p, "UPDATE {order.lines} SET {order.cancelled}=0, {orderCompleted}=0, {order.moved}=0, {orderLink}=id "
                       "WHERE {order.lineNumber}=?"),
            {c.number});
    // An order audited again keeps what documents audited meanwhile delivered of it, or it would
    // offer those goods a second time; their cancels take it off again.
    RowSet held = openSelect(db,
                             pairSql(p, "SELECT b.{link}, b.g_sn, tarv_round(sum(coalesce(b.{quantity},0)),6) FROM {lines} b "
                                        "WHERE b.{link} IN (SELECT {orderLink} FROM {order.lines} WHERE {order.lineNumber}=?) "
                                        "AND EXISTS (SELECT 1 FROM {header} h WHERE h.{number}=b.{lineNumber} AND h.{status}=1) "
                                        "GROUP BY b.{link}, b.g_sn ORDER BY b.{link}"),
                             {c.number});
    const QString redeliver = pairSql(p, "UPDATE {order.lines} SET {order.moved}=?, "
                                         "{orderCompleted}=CASE WHEN ?>=coalesce({order.quantity},0) THEN 1 ELSE 0 END "
                                         "WHERE {order.lineNumber}=? AND {orderLink}=? AND g_sn=?");
    while (held.next()) execSql(db, redeliver, {held.value(2), held.value(2), c.number, held.value(0), held.value(1)});
}

void unbookOrder(CancelContext&)
{
}

// Audited documents point at the order's lines; a pending order could have them changed or deleted.
// Found through the lines' delivery key, which is indexed, as the audit finds them.
QString heldBy(Db& db, const OrderPair& p, const QString& number)
{
    return getScalar(db,
                     pairSql(p, "SELECT l.{lineNumber} FROM {lines} l JOIN {header} h ON h.{number}=l.{lineNumber} AND h.{status}=1 "
                                "WHERE l.{link} IN (SELECT {orderLink} FROM {order.lines} WHERE {order.lineNumber}=?) AND l.{orderNo}=? "
                                "ORDER BY l.id LIMIT 1"),
                     {number, number});
}

QString refusalOf(Db& db, const DocumentKind& order, const QString& number, const char* moved)
{
    const OrderPair p = pairOf(order);
    const QString document = heldBy(db, p, number);
    if (document.isEmpty()) return {};
    const QString target = QString::fromUtf8(p.target.name);
    return QString::fromUtf8(order.name) + QStringLiteral("：") + number + QStringLiteral("，已有商品在") + target + QStringLiteral("：") + document
           + QStringLiteral("中审核") + QString::fromUtf8(moved) + QStringLiteral("，") + QStringLiteral("\r\n\r\n") + QStringLiteral("请先取消审核该")
           + target + QStringLiteral("，然后才能取消审核该订单！");
}

QString refusePurchaseOrderCancel(Db& db, const Session&, const QString& number, const Record&)
{
    return refusalOf(db, kinds::purchaseOrder(), number, "入库");
}

QString refuseSalesOrderCancel(Db& db, const Session&, const QString& number, const Record&)
{
    return refusalOf(db, kinds::salesOrder(), number, "出库");
}

} // namespace

const PostingRule purchaseOrderRule{.book = bookOrder, .unbook = unbookOrder, .logsOwnCancel = true,
                                    .refuseCancel = refusePurchaseOrderCancel};
const PostingRule salesOrderRule{.book = bookOrder, .unbook = unbookOrder, .logsOwnCancel = true,
                                 .refuseCancel = refuseSalesOrderCancel};

} // namespace tarv::foundation::posting
