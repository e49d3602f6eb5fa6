#include "foundation/documents/fromorder.h"

#include "foundation/db/record.h"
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
QString copySql(const OrderSource& source, const DocumentKind& k, OrderQuantity how, bool movesLater, const char* where)
{
    const DocumentKind& order = orderKindOf(source);
    const LineColumns& o = order.line;
    const LineColumns& c = k.line;
    // Quantities are kept to six decimals, so the rest of 0.3 after 0.1 and 0.2 is nothing.
    const std::string q = how == OrderQuantity::Ordered ? "coalesce(o.{oqty},0)" : "tarv_round(coalesce(o.{oqty},0)-coalesce(o.{omoved},0),6)";
    const bool byFactor = c.factor && o.factor;
    std::vector<std::pair<std::string, std::string>> columns = {
        {"{number}", "?"},
        {"{price}", "coalesce(o.{oprice},0)"},
        {"{qty}", q},
        {"{total}", "coalesce(o.{otaxprice},0)*" + q + "*coalesce(o.{odiscount},0)"},
        {"g_sn", "o.g_sn"},
        {"a_name", "?"},
        {"{amount}", "coalesce(o.{oprice},0)*" + q + "*coalesce(o.{odiscount},0)"},
        {"{rate}", "coalesce(o.{orate},0)"},
        {"{taxprice}", "coalesce(o.{otaxprice},0)"},
        {"{taxamount}", "(coalesce(o.{otaxprice},0)-coalesce(o.{oprice},0))*" + q + "*coalesce(o.{odiscount},0)"},
        // Goods-out or goods-in moves them later when it is a step of its own.
        {"{moved}", movesLater ? std::string("0") : q},
        {"{base}", byFactor ? "coalesce(o.{ofactor},0)*" + q
                            : "CASE WHEN coalesce(o.{oqty},0)=0 THEN 0 ELSE coalesce(o.{obase},0)/o.{oqty}*" + q + " END"},
        {"dw_name", "coalesce(o.dw_name,'')"},
        {"g_sptm", "coalesce(o.g_sptm,'')"},
        {"{discount}", "coalesce(o.{odiscount},0)"},
        {"{remark}", "coalesce(o.{oremark},'')"},
        {"{orderno}", "h.{onumber}"},
        {"{link}", "coalesce(o.{olink},0)"},
        {"g_tmbz", "''"},
    };
    if (c.gift) columns.push_back({"{gift}", "''"});
    for (const char* carried : source.carried) columns.push_back({carried, std::string("o.") + carried});
    std::string into, from;
    for (const auto& [column, value] : columns) {
        into += (into.empty() ? "" : ", ") + column;
        from += (from.empty() ? "" : ", ") + value;
    }
    std::string pattern = "INSERT INTO {lines} (" + into + ") SELECT " + from
                          + " FROM {olines} o JOIN {oheader} h ON h.{onumber}=o.{olinenumber} AND h.{ostatus}=1 WHERE " + where;
    if (how == OrderQuantity::Outstanding) pattern += " AND " + q + ">0";
    pattern += " ORDER BY o.id";
    return sqlWithNames(pattern.c_str(), {{"{lines}", k.lines},
                                          {"{number}", k.lineNumber},
                                          {"{price}", c.price},
                                          {"{qty}", c.quantity},
                                          {"{total}", c.total},
                                          {"{amount}", c.amount},
                                          {"{rate}", c.taxRate},
                                          {"{taxprice}", c.taxPrice},
                                          {"{taxamount}", c.taxAmount},
                                          {"{moved}", c.moved},
                                          {"{base}", c.baseQuantity},
                                          {"{discount}", c.discount},
                                          {"{remark}", c.remark},
                                          {"{gift}", c.gift},
                                          {"{orderno}", source.orderNo},
                                          {"{link}", source.link},
                                          {"{olines}", order.lines},
                                          {"{oheader}", order.header},
                                          {"{onumber}", order.number},
                                          {"{olinenumber}", order.lineNumber},
                                          {"{ostatus}", order.status},
                                          {"{oprice}", o.price},
                                          {"{oqty}", o.quantity},
                                          {"{omoved}", o.moved},
                                          {"{orate}", o.taxRate},
                                          {"{otaxprice}", o.taxPrice},
                                          {"{odiscount}", o.discount},
                                          {"{obase}", o.baseQuantity},
                                          {"{ofactor}", o.factor},
                                          {"{oremark}", o.remark},
                                          {"{olink}", source.orderLink}});
}

bool movesLaterOf(const Session& s, const DocumentKind& k)
{
    return k.separateMove && isOn(s.*k.separateMove);
}

// The copied lines after `after` (an id) take the cost of their goods at the document's date in
// their order's warehouse; so do the operator's other lines of those goods in the document.
void costCopiedLines(Db& db, const Session& s, const OrderSource& source, const DocumentKind& k, const QString& number,
                     const QString& date, qint64 after)
{
    if (!source.costAtDate) return;
    const DocumentKind& order = orderKindOf(source);
    const LineColumns& c = k.line;
    const auto names = [&](const char* pattern) {
        return sqlWithNames(pattern, {{"{lines}", k.lines}, {"{number}", k.lineNumber}, {"{orderno}", source.orderNo},
                                      {"{oheader}", order.header}, {"{onumber}", order.number}, {"{owarehouse}", order.warehouse},
                                      {"{basecost}", c.baseCost}, {"{unitcost}", c.unitCost}, {"{totalcost}", c.totalCost},
                                      {"{qty}", c.quantity}, {"{factor}", c.factor}});
    };
    RowSet goods = openSelect(db,
                              names("SELECT l.g_sn, (SELECT h.{owarehouse} FROM {oheader} h WHERE h.{onumber}=l.{orderno} ORDER BY h.id LIMIT 1) "
                                    "FROM {lines} l WHERE l.{number}=? AND l.a_name=? AND l.id>? GROUP BY l.g_sn ORDER BY min(l.id)"),
                              {number, s.operatorName, after});
    const QString set = names("UPDATE {lines} SET {basecost}=?, {unitcost}=tarv_round(coalesce({factor},1)*?,6), "
                              "{totalcost}=tarv_round(coalesce({qty},0)*coalesce({factor},1)*?,6) "
                              "WHERE {number}=? AND a_name=? AND g_sn=?");
    while (goods.next()) {
        const double cost = getCostPriceAt(db, s, goods.value(0).toString(), goods.value(1).toString(), date.left(10));
        execSql(db, set, {cost, cost, cost, number, s.operatorName, goods.value(0)});
    }
}

qint64 lastLineId(Db& db, const DocumentKind& k)
{
    return getScalar(db, sqlWithNames("SELECT coalesce(max(id),0) FROM {lines}", {{"{lines}", k.lines}})).toLongLong();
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
    const PartyTable p = partyTable(k.side);
    const std::string pattern =
        std::string("SELECT h.{number} AS number, h.{note} AS note, h.{party} AS party, g.{pname} AS pname, "
                    "h.{settlement} AS settlement, c.ck_name AS warehouse, u.u_name AS staff, h.{account} AS account "
                    "FROM {header} h LEFT JOIN {ptable} g ON g.{pkey}=h.{party} LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} "
                    "LEFT JOIN qvd_user u ON u.u_sn=h.{staff} WHERE h.{status}=1 AND ")
        + where + " ORDER BY h.id LIMIT 1";
    const QString sql = sqlWithNames(pattern.c_str(), {{"{header}", k.header},
                                                       {"{number}", k.number},
                                                       {"{note}", k.note},
                                                       {"{party}", k.party},
                                                       {"{settlement}", k.settlement},
                                                       {"{account}", k.account},
                                                       {"{warehouse}", k.warehouse},
                                                       {"{staff}", k.staff},
                                                       {"{status}", k.status},
                                                       {"{lines}", k.lines},
                                                       {"{linenumber}", k.lineNumber},
                                                       {"{ptable}", p.table},
                                                       {"{pkey}", p.key},
                                                       {"{pname}", p.name}});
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
    const DocumentKind& k = entry.kind();
    return writeInto(db, entry, [&] {
        // An order audited no longer leaves the document as it was.
        if (orderHeader(db, orderKindOf(source), order).number.isEmpty()) return 0;
        entry.deleteOwnLines();
        const qint64 after = lastLineId(db, k);
        const int copied = execSql(db, copySql(source, k, q, movesLaterOf(s, k), "o.{olinenumber}=?"),
                                   {entry.number(), s.operatorName, order});
        costCopiedLines(db, s, source, k, entry.number(), entry.date(), after);
        return copied;
    });
}

OrderImport importOrderLines(Db& db, const Session& s, DocumentEntry& entry, const std::vector<qint64>& orderLines,
                             OrderQuantity q)
{
    const OrderSource& source = requireSource(entry);
    const DocumentKind& k = entry.kind();
    return writeInto(db, entry, [&] {
        const qint64 after = lastLineId(db, k);
        const QString copy = copySql(source, k, q, movesLaterOf(s, k), "o.id=?");
        int copied = 0;
        for (const qint64 id : orderLines) copied += execSql(db, copy, {entry.number(), s.operatorName, id});
        costCopiedLines(db, s, source, k, entry.number(), entry.date(), after);
        return copied;
    });
}

OrderHeader orderHeader(Db& db, const DocumentKind& orderKind, const QString& order)
{
    return headerWhere(db, orderKind, "h.{number}=?", {order});
}

OrderHeader orderHeaderOfLine(Db& db, const DocumentKind& orderKind, qint64 orderLine)
{
    return headerWhere(db, orderKind, "h.{number}=(SELECT {linenumber} FROM {lines} WHERE id=?)", {orderLine});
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
