/*
 * Builds the SQL and the default settings of a pending tab from the table and column names of its
 * document kind. completedPendingKind looks the kind up and fills in settings the caller left null
 * or empty, keeping those that were given. The settings hold bare character pointers, so text made
 * here goes through keptText, which stores it for good.
 */
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"

#include <QByteArray>

#include <deque>
#include <stdexcept>

namespace tarv::ui {

namespace {

using foundation::DocumentKind;

const DocumentKind& pendingDocumentKind(const char* prefix)
{
    const DocumentKind* d = foundation::findKind(QString::fromLatin1(prefix));
    if (!d) throw std::logic_error(std::string("no document kind ") + prefix);
    return *d;
}

// The descriptors are made once and kept: what is derived for them lives as long.
const char* keptText(const QString& text)
{
    // A deque leaves its elements in place as it grows and nothing is ever removed here, so
    // pointers handed out earlier stay valid.
    static std::deque<QByteArray> kept;
    kept.push_back(text.toUtf8());
    return kept.back().constData();
}

const char* qualified(const char* alias, const char* column)
{
    return keptText(QLatin1String(alias) + QLatin1Char('.') + QLatin1String(column));
}

// The goods columns the grids of every kind show beside a line, and the price after discount.
QString goodsColumns(const DocumentKind& k)
{
    QString sql = QStringLiteral(", g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz");
    // A line that keeps no unit of its own shows the goods' unit.
    if (!k.line.unit) sql += QStringLiteral(", g.dw_name");
    // Needs both columns: a price of 20 with a discount of 0.9 gives a dj of 18. A kind lacking
    // either one gets no dj column at all.
    if (k.line.price && k.line.discount)
        sql += foundation::sqlWithNames(", l.{price}*l.{discount} AS dj", {{"{price}", k.line.price}, {"{discount}", k.line.discount}});
    return sql;
}

} // namespace

QString entryLinesStatement(const DocumentKind& k)
{
    // Bind the document number first and the a_name second. The left join keeps a line whose g_sn
    // has no row in qvd_goods; its goods columns are then null.
    return QStringLiteral("SELECT l.*") + goodsColumns(k)
           + foundation::sqlWithNames(" FROM {lines} l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.{number}=? AND l.a_name=? ORDER BY l.id",
                                      {{"{lines}", k.lines}, {"{number}", k.lineNumber}});
}

QString pendingLinesStatement(const DocumentKind& k)
{
    return QStringLiteral("SELECT l.*") + goodsColumns(k)
           + foundation::sqlWithNames(" FROM {lines} l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.{number}=? ORDER BY l.id",
                                      {{"{lines}", k.lines}, {"{number}", k.lineNumber}});
}

QString pendingListStatement(const DocumentKind& k, const char* extras, bool withoutNames)
{
    const foundation::PartyTable p = foundation::partyTable(k.side);
    // With inner joins a document disappears from the list when its party, warehouse or staff
    // number matches no row. Left joins keep it and leave the names null.
    const QString join = withoutNames ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ");
    QString sql = QStringLiteral("SELECT h.*");
    if (p.table) sql += QStringLiteral(", g.") + QLatin1String(p.name);
    sql += QStringLiteral(", c.ck_name, u.u_name");
    if (extras) sql += QStringLiteral(", ") + QString::fromUtf8(extras);
    sql += QStringLiteral(" FROM ") + QLatin1String(k.header) + QStringLiteral(" h");
    if (p.table) sql += join + foundation::sqlWithNames("{table} g ON g.{key}=h.{party}", {{"{table}", p.table}, {"{key}", p.key}, {"{party}", k.party}});
    sql += join + foundation::sqlWithNames("qvd_ckxx c ON c.ck_sn=h.{warehouse}", {{"{warehouse}", k.warehouse}});
    // The statement ends inside its WHERE clause, so a caller can append further conditions with
    // AND and then an ORDER BY.
    sql += join + foundation::sqlWithNames("qvd_user u ON u.u_sn=h.{staff} WHERE h.{status}=0", {{"{staff}", k.staff}, {"{status}", k.status}});
    return sql;
}

// Works on a copy, so the caller's descriptor stays as it was. A given listSelect is used as it
// stands; listExtras and listsWithoutNames are read here just to build the default one.
PendingTabKind completedPendingKind(PendingTabKind own)
{
    const DocumentKind& k = pendingDocumentKind(own.prefix);
    const foundation::PartyTable p = foundation::partyTable(k.side);
    if (!own.listQuery) own.listQuery = "Q_Shdj";
    if (!own.lineQuery) own.lineQuery = "Q_Shsp";
    if (!own.listSelect) own.listSelect = keptText(pendingListStatement(k, own.listExtras, own.listsWithoutNames));
    if (!own.lineSelect) own.lineSelect = keptText(pendingLinesStatement(k));
    if (own.partyFields.empty() && p.table) own.partyFields = {qualified("g", p.name), qualified("g", p.shortCode), qualified("g", p.key)};
    if (own.keyFields.empty()) {
        own.keyFields = {qualified("h", k.number), "c.ck_name", "c.ck_sn"};
        if (k.note) own.keyFields.push_back(qualified("h", k.note));
    }
    if (!own.warehouseOperators) own.warehouseOperators = "c.ck_asn";
    // The row id comes last, so documents with the same date and number still have a fixed order.
    if (own.listOrder.empty()) own.listOrder = {qualified("h", k.date), qualified("h", k.number), "h.id"};
    if (!own.numberField) own.numberField = k.number;
    if (!own.dateField) own.dateField = k.date;
    if (!own.partyNameField) own.partyNameField = p.name;
    const foundation::LineColumns& c = k.line;
    if (own.lineFooters.empty()) {
        own.lineFooters.push_back(GridFooter::count(QLatin1String(k.lineNumber)));
        // Sums follow this order, and a column the kind does not have is skipped. The count before
        // them is there for every kind.
        const std::pair<const char*, ColumnKind> sums[] = {
            {c.total, ColumnKind::Amount}, {c.quantity, ColumnKind::Quantity}, {c.taxAmount, ColumnKind::Amount}, {c.amount, ColumnKind::Amount}};
        for (const auto& [column, kind] : sums)
            if (column) own.lineFooters.push_back(GridFooter::sum(QLatin1String(column), kind));
    }
    if (own.editsLines && own.editable.empty()) {
        using foundation::LineField;
        const PendingEditable edits[] = {{c.price, LineField::Price},
                                         {c.quantity, LineField::Quantity},
                                         {c.taxRate, LineField::TaxRate},
                                         {c.taxPrice, LineField::TaxPrice},
                                         {c.discount, LineField::Discount}};
        for (const PendingEditable& e : edits)
            if (e.field) own.editable.push_back(e);
    }
    return own;
}

} // namespace tarv::ui
