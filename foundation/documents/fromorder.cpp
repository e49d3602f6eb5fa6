#include "foundation/documents/fromorder.h"

#include "foundation/db/record.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/balances.h"
#include "foundation/services/rounding.h"

#include <stdexcept>
#include <string>

namespace tarv::foundation {

namespace {

const std::vector<OrderSource> orderSources = {
    {.order = "CD", .target = "CJ", .closed = "j_qk"},
    {.order = "XD", .target = "XS", .closed = "ls_qk", .carried = {"ls_zhje", "ls_lsj", "g_zhxs"}, .costAtDate = true},
};

const DocumentKind& kindOfPrefix(const char* prefix)
{
    const DocumentKind* k = findKind(QLatin1String(prefix));
    if (!k) throw std::logic_error(std::string("no document kind ") + prefix);
    return *k;
}

const OrderSource& requireSource(const DocumentEntry& entry)
{
    const OrderSource* source = orderSourceOf(entry.kind());
    if (!source) throw std::invalid_argument(std::string("no order kind feeds ") + entry.kind().prefix);
    return *source;
}

// One statement copies the order lines `where` picks (the order line as o, its audited header as
// h; the first value binds the document's number, the second the operator): what is still
// outstanding, or what was ordered, in line id order. A line with nothing outstanding is left out.
// A source costed at the date copies the lines of the table costs(k, cost) instead, k the order
// line's id, which a WITH clause in front gives (where binds there).
QString copySql(const OrderSource& source, const DocumentKind& k, OrderQuantity how, bool movesLater, const char* where)
{
    const DocumentKind& order = orderKindOf(source);
    const LineColumns& o = order.line;
    const LineColumns& c = k.line;
    // Quantities are kept to six decimals, so the rest of 0.3 after 0.1 and 0.2 is nothing.
    const std::string q = how == OrderQuantity::Ordered ? "coalesce(o.{order.quantity},0)"
                                                        : "tarv_round(coalesce(o.{order.quantity},0)-coalesce(o.{order.moved},0),6)";
    const bool byFactor = c.factor && o.factor;
    std::vector<std::pair<std::string, std::string>> columns = {
        {"{lineNumber}", "?"},
        {"{price}", "coalesce(o.{order.price},0)"},
        {"{quantity}", q},
        {"{total}", "coalesce(o.{order.taxPrice},0)*" + q + "*coalesce(o.{order.lineDiscount},0)"},
        {"g_sn", "o.g_sn"},
        {"a_name", "?"},
        {"{amount}", "coalesce(o.{order.price},0)*" + q + "*coalesce(o.{order.lineDiscount},0)"},
        {"{taxRate}", "coalesce(o.{order.taxRate},0)"},
        {"{taxPrice}", "coalesce(o.{order.taxPrice},0)"},
        {"{taxAmount}", "(coalesce(o.{order.taxPrice},0)-coalesce(o.{order.price},0))*" + q + "*coalesce(o.{order.lineDiscount},0)"},
        // Goods-out or goods-in moves them later when it is a step of its own.
        {"{moved}", movesLater ? std::string("0") : q},
        {"{baseQuantity}", byFactor ? "coalesce(o.{order.factor},0)*" + q
                                    : "CASE WHEN coalesce(o.{order.quantity},0)=0 THEN 0 ELSE coalesce(o.{order.baseQuantity},0)/o.{order.quantity}*"
                                          + q + " END"},
        {"dw_name", "coalesce(o.dw_name,'')"},
        {"g_sptm", "coalesce(o.g_sptm,'')"},
        {"{lineDiscount}", "coalesce(o.{order.lineDiscount},0)"},
        {"{remark}", "coalesce(o.{order.remark},'')"},
        {"{orderNo}", "h.{order.number}"},
        {"{link}", "coalesce(o.{orderLink},0)"},
        {"g_tmbz", "''"},
    };
    if (c.gift) columns.push_back({"{gift}", "''"});
    for (const char* carried : source.carried) columns.push_back({carried, std::string("o.") + carried});
    if (source.costAtDate) {
        const std::string factor = "coalesce(o.{order.factor},1)";
        columns.push_back({"{baseCost}", "c.cost"});
        columns.push_back({"{unitCost}", "tarv_round(" + factor + "*c.cost,6)"});
        columns.push_back({"{totalCost}", "tarv_round(" + q + "*" + factor + "*c.cost,6)"});
    }
    std::string into, from;
    for (const auto& [column, value] : columns) {
        into += (into.empty() ? "" : ", ") + column;
        from += (from.empty() ? "" : ", ") + value;
    }
    // The costs drive the copy: each names one order line, found by its id.
    std::string pattern = "INSERT INTO {lines} (" + into + ") SELECT " + from + " FROM "
                          + (source.costAtDate ? "costs c CROSS JOIN {order.lines} o" : "{order.lines} o")
                          + " JOIN {order.header} h ON h.{order.number}=o.{order.lineNumber} AND h.{order.status}=1 WHERE "
                          + (source.costAtDate ? "o.id=c.k" : where);
    if (how == OrderQuantity::Outstanding) pattern += " AND " + q + ">0";
    pattern += " ORDER BY o.id";
    return kindSql(k, {"order", order}, pattern.c_str(),
                   {{"{orderNo}", source.orderNo}, {"{link}", source.link}, {"{orderLink}", source.orderLink}});
}

bool movesLaterOf(const Session& s, const DocumentKind& k)
{
    return k.separateMove && isOn(s.*k.separateMove);
}

int copyOrderLines(Db& db, const Session& s, const OrderSource& source, DocumentEntry& entry, OrderQuantity q, const char* where,
                   const SqlParams& whereValues)
{
    const DocumentKind& k = entry.kind();
    const QString copy = copySql(source, k, q, movesLaterOf(s, k), where);
    const SqlParams own{entry.number(), s.operatorName};
    if (!source.costAtDate) return execSql(db, copy, own + whereValues);
    // Each line's cost is its goods' at the document's date in its order's warehouse.
    const DocumentKind& order = orderKindOf(source);
    const QString pairs = kindSql(k, {"order", order},
                                  ("SELECT o.g_sn, h.{order.warehouse} AS ck_sn, o.id AS k FROM {order.lines} o JOIN {order.header} h "
                                   "ON h.{order.number}=o.{order.lineNumber} AND h.{order.status}=1 WHERE " + std::string(where)).c_str());
    const CostsAtDate costs = costsAtDate(s, pairs, whereValues, entry.date().left(10));
    return execSql(db, QStringLiteral("WITH ") + costs.with + QLatin1Char(' ') + copy, costs.values + own);
}

// The operator's lines entered before `after` (an id) take the cost of the first copied line of
// their goods, as all lines of a goods in the document cost the same.
void costEarlierLinesLikeCopied(Db& db, const Session& s, const OrderSource& source, const DocumentKind& k, const QString& number,
                                qint64 after)
{
    if (!source.costAtDate) return;
    execSql(db,
            kindSql(k, "UPDATE {lines} SET {baseCost}=n.cost, {unitCost}=tarv_round(coalesce({lines}.{factor},1)*n.cost,6), "
                       "{totalCost}=tarv_round(coalesce({lines}.{quantity},0)*coalesce({lines}.{factor},1)*n.cost,6) "
                       "FROM (SELECT g_sn, {baseCost} AS cost, min(id) FROM {lines} WHERE {lineNumber}=? AND a_name=? AND id>? GROUP BY g_sn) n "
                       "WHERE {lines}.{lineNumber}=? AND {lines}.a_name=? AND {lines}.id<=? AND {lines}.g_sn=n.g_sn"),
            {number, s.operatorName, after, number, s.operatorName, after});
}

qint64 lastLineId(Db& db, const DocumentKind& k)
{
    return getScalar(db, kindSql(k, "SELECT coalesce(max(id),0) FROM {lines}")).toLongLong();
}

// The number check and the writes as one; the entry's number goes back when anything fails.
template <class Write>
OrderImport writeInto(Db&, DocumentEntry& entry, Write write)
{
    const DocumentEntry::OwnWrite w = entry.writeOwnLines([&](const QString&) { return write(); });
    return {.lines = w.lines, .renumbered = w.renumbered};
}

OrderHeader headerWhere(Db& db, const DocumentKind& k, const char* where, const SqlParams& params)
{
    const std::string pattern =
        std::string("SELECT h.{number} AS number, h.{note} AS note, h.{party} AS party, g.{partyName} AS pname, "
                    "h.{settlement} AS settlement, c.ck_name AS warehouse, u.u_name AS staff, h.{account} AS account "
                    "FROM {header} h LEFT JOIN {partyTable} g ON g.{partyKey}=h.{party} LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} "
                    "LEFT JOIN qvd_user u ON u.u_sn=h.{staff} WHERE h.{status}=1 AND ")
        + where + " ORDER BY h.id LIMIT 1";
    const QString sql = kindSql(k, pattern.c_str());
    const Record r = readRecord(db, sql, params);
    if (r.isEmpty()) return {};
    return {.number = r.text(QStringLiteral("number")),
            .note = r.text(QStringLiteral("note")),
            .supplier = r.text(QStringLiteral("party")),
            .supplierName = r.text(QStringLiteral("pname")),
            .settlement = static_cast<int>(r.number(QStringLiteral("settlement"))),
            .warehouseName = r.text(QStringLiteral("warehouse")),
            .staffName = r.text(QStringLiteral("staff")),
            .account = r.text(QStringLiteral("account"))};
}

const DocumentKind& purchaseOrderKind()
{
    return kindOfPrefix("CD");
}

} // namespace

const OrderSource* orderSourceOf(const DocumentKind& target)
{
    for (const OrderSource& source : orderSources)
        if (QLatin1String(source.target) == QLatin1String(target.prefix)) return &source;
    return nullptr;
}

const DocumentKind& orderKindOf(const OrderSource& source)
{
    return kindOfPrefix(source.order);
}

OrderImport importWholeOrder(Db& db, const Session& s, DocumentEntry& entry, const QString& order, OrderQuantity q)
{
    const OrderSource& source = requireSource(entry);
    return writeInto(db, entry, [&] {
        // An order audited no longer leaves the document as it was.
        if (orderHeader(db, orderKindOf(source), order).number.isEmpty()) return 0;
        entry.deleteOwnLines();
        return copyOrderLines(db, s, source, entry, q, "o.{order.lineNumber}=?", {order});
    });
}

OrderImport importOrderLines(Db& db, const Session& s, DocumentEntry& entry, const std::vector<qint64>& orderLines,
                             OrderQuantity q)
{
    const OrderSource& source = requireSource(entry);
    const DocumentKind& k = entry.kind();
    return writeInto(db, entry, [&] {
        const qint64 after = lastLineId(db, k);
        int copied = 0;
        for (const qint64 id : orderLines) copied += copyOrderLines(db, s, source, entry, q, "o.id=?", {id});
        costEarlierLinesLikeCopied(db, s, source, k, entry.number(), after);
        return copied;
    });
}

OrderHeader orderHeader(Db& db, const DocumentKind& orderKind, const QString& order)
{
    return headerWhere(db, orderKind, "h.{number}=?", {order});
}

OrderHeader orderHeaderOfLine(Db& db, const DocumentKind& orderKind, qint64 orderLine)
{
    return headerWhere(db, orderKind, "h.{number}=(SELECT {lineNumber} FROM {lines} WHERE id=?)", {orderLine});
}

OrderHeader orderHeader(Db& db, const QString& order)
{
    return orderHeader(db, purchaseOrderKind(), order);
}

OrderHeader orderHeaderOfLine(Db& db, qint64 orderLine)
{
    return orderHeaderOfLine(db, purchaseOrderKind(), orderLine);
}

} // namespace tarv::foundation
