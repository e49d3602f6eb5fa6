#include "foundation/documents/fromorder.h"

#include "foundation/db/record.h"
#include "foundation/documents/insert_p.h"
#include "foundation/services/rounding.h"

#include <stdexcept>
#include <string>

namespace tarv::foundation {

namespace {

// Later pairs (sales orders into sales documents) are one entry each.
const std::vector<OrderSource> orderSources = {
    {.order = "CD", .target = "CJ"},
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

// The order's lines under fixed aliases, only those of audited orders; `where` may name the
// order's columns as {linenumber} and so on.
QString orderLinesSql(const OrderSource& source, const char* where)
{
    const DocumentKind& k = orderKindOf(source);
    const LineColumns& c = k.line;
    const std::string pattern =
        std::string("SELECT o.id AS id, o.{link} AS link, o.g_sn AS goods, o.dw_name AS unit, o.g_sptm AS barcode, "
                    "o.{price} AS price, o.{qty} AS qty, o.{moved} AS moved, o.{rate} AS rate, o.{taxprice} AS taxprice, "
                    "o.{discount} AS discount, o.{base} AS base, o.{remark} AS remark, h.{number} AS orderno "
                    "FROM {lines} o JOIN {header} h ON h.{number}=o.{linenumber} AND h.{status}=1 WHERE ")
        + where;
    return sqlWithNames(pattern.c_str(), {{"{lines}", k.lines},
                                          {"{link}", source.orderLink},
                                          {"{header}", k.header},
                                          {"{number}", k.number},
                                          {"{linenumber}", k.lineNumber},
                                          {"{status}", k.status},
                                          {"{price}", c.price},
                                          {"{qty}", c.quantity},
                                          {"{moved}", c.moved},
                                          {"{rate}", c.taxRate},
                                          {"{taxprice}", c.taxPrice},
                                          {"{discount}", c.discount},
                                          {"{base}", c.baseQuantity},
                                          {"{remark}", c.remark}});
}

// One line from the order line; false when nothing is left to deliver.
bool copyLine(Db& db, const Session& s, const OrderSource& source, const DocumentEntry& entry, const RowSet& o, OrderQuantity how)
{
    const double ordered = o.number(QStringLiteral("qty"));
    // Quantities are kept to six decimals, so the rest of 0.3 after 0.1 and 0.2 is nothing.
    const double q = how == OrderQuantity::Ordered ? ordered : roundTo(ordered - o.number(QStringLiteral("moved")), 6);
    if (how == OrderQuantity::Outstanding && q <= 0) return false;
    const double price = o.number(QStringLiteral("price"));
    const double taxPrice = o.number(QStringLiteral("taxprice"));
    const double discount = o.number(QStringLiteral("discount"));
    const double base = ordered == 0 ? 0 : o.number(QStringLiteral("base")) / ordered * q;
    const DocumentKind& k = entry.kind();
    // Goods-in receives them later when it is a step of its own.
    const double received = k.separateMove && isOn(s.*k.separateMove) ? 0 : q;
    const LineColumns& c = k.line;
    Insert row;
    row.set(k.lineNumber, entry.number())
        .set(c.price, price)
        .set(c.quantity, q)
        .set(c.total, taxPrice * q * discount)
        .set("g_sn", o.text(QStringLiteral("goods")))
        .set("a_name", s.operatorName)
        .set(c.amount, price * q * discount)
        .set(c.taxRate, o.number(QStringLiteral("rate")))
        .set(c.taxPrice, taxPrice)
        .set(c.taxAmount, (taxPrice - price) * q * discount)
        .set(c.moved, received)
        .set(c.baseQuantity, base)
        .set("dw_name", o.text(QStringLiteral("unit")))
        .set("g_sptm", o.text(QStringLiteral("barcode")))
        .set(c.discount, discount)
        .set(c.remark, o.text(QStringLiteral("remark")))
        .set(source.orderNo, o.text(QStringLiteral("orderno")))
        .set(source.link, o.integer(QStringLiteral("link")))
        .set("g_tmbz", QString());
    row.run(db, k.lines);
    return true;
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
    return writeInto(db, entry, [&] {
        // An order audited no longer leaves the document as it was.
        if (orderHeader(db, orderKindOf(source), order).number.isEmpty()) return 0;
        entry.deleteOwnLines();
        RowSet lines = openSelect(db, orderLinesSql(source, "o.{linenumber}=? ORDER BY o.id"), {order});
        int copied = 0;
        while (lines.next())
            if (copyLine(db, s, source, entry, lines, q)) ++copied;
        return copied;
    });
}

OrderImport importOrderLines(Db& db, const Session& s, DocumentEntry& entry, const std::vector<qint64>& orderLines,
                             OrderQuantity q)
{
    const OrderSource& source = requireSource(entry);
    return writeInto(db, entry, [&] {
        int copied = 0;
        for (const qint64 id : orderLines) {
            RowSet line = openSelect(db, orderLinesSql(source, "o.id=?"), {id});
            if (line.next() && copyLine(db, s, source, entry, line, q)) ++copied;
        }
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
