// The audit of an order (purchase order CD, sales order XD): nothing is booked and nothing is
// logged; the lines start their deliveries to the documents made from them.
#include "foundation/documents/kindhandles.h"
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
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

QString pairSql(const OrderPair& p, const char* pattern)
{
    return sqlWithNames(pattern, {{"{olines}", p.order.lines},
                                  {"{olinenumber}", p.order.lineNumber},
                                  {"{oqty}", p.order.line.quantity},
                                  {"{moved}", p.order.line.moved},
                                  {"{cancelled}", p.order.line.cancelled},
                                  {"{completed}", p.target.orders.completed},
                                  {"{orderlink}", p.source.orderLink},
                                  {"{tlines}", p.target.lines},
                                  {"{tlinenumber}", p.target.lineNumber},
                                  {"{tqty}", p.target.line.quantity},
                                  {"{link}", p.source.link},
                                  {"{orderno}", p.source.orderNo},
                                  {"{theader}", p.target.header},
                                  {"{tnumber}", p.target.number},
                                  {"{tstatus}", p.target.status}});
}

void bookOrder(AuditContext& c)
{
    const OrderPair p = pairOf(c.kind);
    Db& db = c.db;
    execSql(db, pairSql(p, "UPDATE {olines} SET {cancelled}=0, {completed}=0, {moved}=0, {orderlink}=id WHERE {olinenumber}=?"), {c.number});
    // An order audited again keeps what documents audited meanwhile delivered of it, or it would
    // offer those goods a second time; their cancels take it off again.
    RowSet held = openSelect(db,
                             pairSql(p, "SELECT b.{link}, b.g_sn, tarv_round(sum(coalesce(b.{tqty},0)),6) FROM {tlines} b "
                                        "WHERE b.{link} IN (SELECT {orderlink} FROM {olines} WHERE {olinenumber}=?) "
                                        "AND EXISTS (SELECT 1 FROM {theader} h WHERE h.{tnumber}=b.{tlinenumber} AND h.{tstatus}=1) "
                                        "GROUP BY b.{link}, b.g_sn ORDER BY b.{link}"),
                             {c.number});
    const QString redeliver = pairSql(p, "UPDATE {olines} SET {moved}=?, {completed}=CASE WHEN ?>=coalesce({oqty},0) THEN 1 ELSE 0 END "
                                         "WHERE {olinenumber}=? AND {orderlink}=? AND g_sn=?");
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
                     pairSql(p, "SELECT l.{tlinenumber} FROM {tlines} l JOIN {theader} h ON h.{tnumber}=l.{tlinenumber} AND h.{tstatus}=1 "
                                "WHERE l.{link} IN (SELECT {orderlink} FROM {olines} WHERE {olinenumber}=?) AND l.{orderno}=? "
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
