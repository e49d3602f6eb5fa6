/*
 * Turns a statement pattern into SQL for one document kind by putting table and column names in
 * place of its "{key}" parts. Each key is cut out of the pattern and resolved through a constant
 * sorted table, through the same table applied to a second kind when the key carries that kind's
 * role, or from the caller's own names. Every resolved name goes through one check before it
 * enters the text. Both public overloads share this expansion, which ends by rewriting status
 * comparisons, and nothing is kept between calls.
 */
#include "foundation/documents/kindsql.h"

#include "foundation/documents/kinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarv::foundation {

namespace {

// One key and the function that reads its name from a kind. The function may return null for a
// column the kind lacks; plainKindName turns that into an exception.
struct Placeholder {
    std::string_view key; // without the braces
    const char* (*of)(const DocumentKind&);
};

// The field is pasted behind "k.", so a nested path such as line.amount works, which a plain
// pointer to a member of DocumentKind could not name.
#define TARV_KIND(key, field) Placeholder{key, [](const DocumentKind& k) -> const char* { return k.field; }}

// Sorted by key: looked up by halving, once per placeholder of a statement.
constexpr auto placeholders = std::to_array<Placeholder>({
    TARV_KIND("account", account),
    TARV_KIND("allMoved", allMoved),
    TARV_KIND("amount", line.amount),
    TARV_KIND("barcode", line.barcode),
    TARV_KIND("barcodeRemark", line.barcodeRemark),
    TARV_KIND("baseCost", line.baseCost),
    TARV_KIND("baseQuantity", line.baseQuantity),
    TARV_KIND("bookQuantity", line.bookQuantity),
    TARV_KIND("bookStock", line.bookStock),
    TARV_KIND("bookTotal", bookTotal),
    TARV_KIND("cancelled", line.cancelled),
    TARV_KIND("checkDate", checkDate),
    TARV_KIND("checkedStock", stockCheck.stock),
    TARV_KIND("checker", checker),
    TARV_KIND("clearedOnCancel", clearedOnCancel),
    TARV_KIND("date", date),
    TARV_KIND("discount", discount),
    TARV_KIND("factor", line.factor),
    TARV_KIND("freight", freight),
    TARV_KIND("freightPayer", freightPayer),
    TARV_KIND("gift", line.gift),
    TARV_KIND("goodsCounter", goodsCounter),
    TARV_KIND("header", header),
    TARV_KIND("headerCost", headerCost),
    TARV_KIND("headerGoods", headerGoods),
    TARV_KIND("headerQuantity", headerQuantity),
    TARV_KIND("invoiceNo", invoiceNo),
    TARV_KIND("invoiced", invoiced),
    TARV_KIND("laterStepColumn", laterStep.column),
    TARV_KIND("laterStepTable", laterStep.table),
    TARV_KIND("lineDiscount", line.discount),
    TARV_KIND("lineNumber", lineNumber),
    TARV_KIND("lineWarehouse", line.warehouse),
    TARV_KIND("lines", lines),
    TARV_KIND("moved", line.moved),
    TARV_KIND("note", note),
    TARV_KIND("number", number),
    TARV_KIND("orderCompleted", orders.completed),
    TARV_KIND("orderLines", orders.lines),
    TARV_KIND("packing", packing),
    TARV_KIND("paid", paid),
    TARV_KIND("party", party),
    Placeholder{"partyKey", [](const DocumentKind& k) { return partyTable(k.side).key; }},
    Placeholder{"partyName", [](const DocumentKind& k) { return partyTable(k.side).name; }},
    Placeholder{"partyTable", [](const DocumentKind& k) { return partyTable(k.side).table; }},
    TARV_KIND("payable", payable),
    TARV_KIND("price", line.price),
    TARV_KIND("priceColumn", linePolicy.priceColumn),
    TARV_KIND("productionDate", line.productionDate),
    TARV_KIND("quantity", line.quantity),
    TARV_KIND("quantityTotal", quantityTotal),
    TARV_KIND("remark", line.remark),
    TARV_KIND("retailPrice", line.retailPrice),
    TARV_KIND("salePrice", line.salePrice),
    TARV_KIND("settledLater", settledLater),
    TARV_KIND("settlement", settlement),
    TARV_KIND("sourceNo", sourceNo),
    TARV_KIND("staff", staff),
    TARV_KIND("staffFlag", staffPicker.flag),
    TARV_KIND("status", status),
    TARV_KIND("takenBackPrice", line.takenBackPrice),
    TARV_KIND("takenBackQuantity", line.takenBackQuantity),
    TARV_KIND("taxAmount", line.taxAmount),
    TARV_KIND("taxPrice", line.taxPrice),
    TARV_KIND("taxRate", line.taxRate),
    TARV_KIND("total", line.total),
    TARV_KIND("totalCost", line.totalCost),
    TARV_KIND("unit", line.unit),
    TARV_KIND("unitCost", line.unitCost),
    TARV_KIND("warehouse", warehouse),
    TARV_KIND("warehouseIn", warehouseIn),
    TARV_KIND("wholeReturnFlag", wholeReturn.flag),
    TARV_KIND("wholeReturnNo", wholeReturn.returnNo),
});

#undef TARV_KIND

// An entry put out of order fails the build instead of being missed by the search. The order is by
// character code, capitals before small letters, so "invoiceNo" stands before "invoiced" and
// "lineWarehouse" before "lines".
static_assert(std::is_sorted(placeholders.begin(), placeholders.end(), [](const Placeholder& a, const Placeholder& b) { return a.key < b.key; }));

const Placeholder* placeholderOf(std::string_view key)
{
    // Gives the first entry not below the key, which may be a different one: "pri" lands on
    // "price". Hence the test for the end and for equality before it counts as found.
    const auto it = std::lower_bound(placeholders.begin(), placeholders.end(), key,
                                     [](const Placeholder& p, std::string_view k) { return p.key < k; });
    return it != placeholders.end() && it->key == key ? &*it : nullptr;
}

// Names cannot be bound; anything but a plain name is no name of ours.
const char* plainKindName(const char* name, std::string_view key, const DocumentKind& k)
{
    // Always throws, so the checks below need no return of their own and never go on with a
    // refused name.
    const auto refuse = [&](const char* why) {
        throw std::invalid_argument(std::string("kindSql: {") + std::string(key) + "} of " + k.prefix + why);
    };
    // Null and empty are both refused here, before the next line reads the first character.
    if (!name || !*name) refuse(" is not a column of the kind");
    if (std::isdigit(static_cast<unsigned char>(*name))) refuse(" is no plain name");
    // Only letters, digits and underscores pass, so a quote, a space or a dot in a descriptor's
    // name stops the statement. The cast is needed because isalnum is undefined for negative char
    // values.
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') refuse(" is no plain name");
    return name;
}

// To SQLite the text '0' is not 0: a status kept as text is compared as the number it holds.
void compareStatusAsNumber(QString& sql, const DocumentKind& k)
{
    if (!k.statusAsText) return;
    const QString status = QLatin1String(k.status);
    // Matches this exact spelling only, without spaces or a table prefix before the column. The
    // rewritten text no longer matches, so two kinds sharing a status column do not get the CAST
    // twice.
    sql.replace(QStringLiteral("coalesce(%1,0)").arg(status), QStringLiteral("coalesce(CAST(%1 AS INTEGER),0)").arg(status));
}

// One pass over the pattern: every "{key}" is looked up once, the text between copied as it is.
QString expandKindSql(const DocumentKind& k, const KindAs* other, const char* pattern, SqlNames own)
{
    const std::size_t size = std::strlen(pattern);
    const char* const end = pattern + size;
    QString sql;
    sql.reserve(qsizetype(size) + 64);
    // Start of the pattern text not yet appended; it moves only when a placeholder is replaced.
    const char* copied = pattern;
    for (const char* open = pattern; (open = static_cast<const char*>(std::memchr(open, '{', std::size_t(end - open))));) {
        const char* close = static_cast<const char*>(std::memchr(open + 1, '}', std::size_t(end - open - 1)));
        // An opening brace that is never closed ends the search; the append after the loop carries
        // the rest over unchanged.
        if (!close) break;
        const std::string_view key(open + 1, std::size_t(close - open - 1));
        const char* name = nullptr;
        bool known = false;
        // A key without a dot belongs to the first kind. With role "order", "{order.lines}" splits
        // into "order" and "lines", and the second part is looked up for the other kind.
        const std::size_t dot = key.find('.');
        if (dot == std::string_view::npos) {
            if (const Placeholder* p = placeholderOf(key)) {
                name = plainKindName(p->of(k), key, k);
                known = true;
            }
        } else if (other && key.substr(0, dot) == other->role) {
            if (const Placeholder* p = placeholderOf(key.substr(dot + 1))) {
                name = plainKindName(p->of(other->kind), key, other->kind);
                known = true;
            }
        }
        // Asked last, so the caller's names cannot replace a key the table already resolves.
        if (!known)
            for (const auto& [ownKey, ownName] : own) {
                // The own keys keep their braces, as sqlWithNames takes them.
                if (std::string_view(ownKey) != std::string_view(open, std::size_t(close - open + 1))) continue;
                name = plainKindName(ownName, key, k);
                known = true;
                break;
            }
        if (!known) {
            // Steps past this one brace, not the whole group, so a placeholder behind a stray
            // brace is still found: "{x{lines}" fails as "x{lines" and then resolves "lines". The
            // skipped text goes out with the next append.
            ++open;
            continue;
        }
        sql.append(QLatin1String(copied, open - copied));
        sql.append(QLatin1String(name));
        // Scanning goes on behind the closing brace in the pattern, so an inserted name is never
        // searched for placeholders itself.
        copied = open = close + 1;
    }
    sql.append(QLatin1String(copied, end - copied));
    // Has to follow the expansion, because it looks for the real column name and not for
    // "{status}".
    compareStatusAsNumber(sql, k);
    if (other) compareStatusAsNumber(sql, other->kind);
    return sql;
}

} // namespace

QString kindSql(const DocumentKind& k, const char* pattern, SqlNames own)
{
    // Without a second kind, a key with a dot is resolved only if `own` lists it.
    return expandKindSql(k, nullptr, pattern, own);
}

QString kindSql(const DocumentKind& k, const KindAs& other, const char* pattern, SqlNames own)
{
    return expandKindSql(k, &other, pattern, own);
}

} // namespace tarv::foundation
