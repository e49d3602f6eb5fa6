/*
 * Builds the SQL text and the positional values for a query centre's lists. Conditions and their
 * values gather in a QueryWhere, which keeps both in the same order, and each query function
 * returns them as one BoundSql. The ledger queries share a where builder that also records which
 * tables its conditions touch; the from clause is built from that record, so the where must come
 * first. SQL fragments from the QuerySide go in as plain text, and any placeholder in them would
 * shift the binding, because the returned values are those of the where alone.
 */
#include "ui/document/querystatements.h"

#include "foundation/services/oplog.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"

namespace tarv::ui {

// The placeholders in the condition must match the values in number and order. A condition
// containing OR needs its own parentheses, because text() joins the parts with a bare AND.
void QueryWhere::add(const QString& condition, const foundation::SqlParams& values)
{
    parts_ << condition;
    values_ << values;
}

void QueryWhere::anyContains(const QStringList& fields, const QString& text)
{
    parts_ << foundation::anyFieldLike(fields, text, values_);
}

// Without conditions the result is empty, so callers can append it to a statement unconditionally.
QString QueryWhere::text() const
{
    return parts_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts_.join(QStringLiteral(" AND "));
}

// Callers test this result for empty, not f.key, so a key of blanks adds no keyword condition.
QString queryKeyword(const DocumentQueryFilter& f)
{
    return foundation::sanitizeText(f.key.trimmed());
}

void addQueryPeriod(QueryWhere& w, const QString& column, const DocumentQueryFilter& f)
{
    const PeriodBounds b = periodBounds(f.from, f.to);
    w.add(column + QStringLiteral(" BETWEEN ? AND ?"), {b.from, b.to});
}

namespace {

// What round(wfje, 6) > 0 says, so that a document paid to the cent is not owed by a binary
// remainder, without rounding every document the list walks past.
constexpr auto owedCondition = "wfje >= 0.0000005";

// Ends in a comma because the party's name column follows directly. The list reads from l, c and
// k, so a statement using it must join class and warehouse.
const char* const queryLedgerColumns =
    "SELECT l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, l.gl_dj, l.gl_dzl,"
    " l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, c.gc_name, k.ck_name, l.gl_djh2, l.gl_checker,"
    " l.gl_chkrq, l.u_name, l.a_name, l.ghs_sn, ";

QString ledgerRowColumns(const QuerySide& side)
{
    return QLatin1String(queryLedgerColumns) + side.partyName + QStringLiteral(", l.gl_bz, l.gl_note") + side.ledgerExtra;
}

// The kind stays ascending in both directions, and the row id settles ties. Descending by document
// date gives l.gl_kdrq DESC, l.gl_flag, l.gl_djh DESC, l.id DESC.
QString queryLedgerOrder(const DocumentQueryFilter& f)
{
    const QString dir = f.descending ? QStringLiteral(" DESC") : QString();
    const QString date = f.byAuditDate ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq");
    return QStringLiteral(" ORDER BY ") + date + dir + QStringLiteral(", l.gl_flag, l.gl_djh") + dir + QStringLiteral(", l.id") + dir;
}

} // namespace

QString queryLedgerFrom(const QuerySide& side, int joins)
{
    // A table joined only when a column or condition needs it: the year's rows are many.
    QString from = QStringLiteral(" FROM qvd_goodslist l");
    // The class is reached through the goods row, so JoinClass alone (2) brings in both tables.
    // Left joins keep ledger rows that have no match.
    if (joins & (JoinGoods | JoinClass)) from += QStringLiteral(" LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn");
    if (joins & JoinClass) from += QStringLiteral(" LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn");
    if (joins & JoinParty) from += side.partyJoin;
    if (joins & JoinWarehouse) from += QStringLiteral(" LEFT JOIN qvd_ckxx k ON k.ck_sn=l.ck_sn");
    return from;
}

// Bits are only added to joins, so a caller may start from 0 or from JoinAll. Pass the result to
// queryLedgerFrom afterwards, or a condition may name a table that is not joined.
QueryWhere queryLedgerWhere(const QuerySide& side, const DocumentQueryFilter& f, bool withClass, const QStringList& keys, int& joins)
{
    QueryWhere w;
    if (f.docType == side.documentKind || f.docType == side.returnKind) w.add(QStringLiteral("l.gl_flag=?"), {f.docType});
    else w.add(QStringLiteral("l.gl_flag IN (?, ?)"), {side.documentKind, side.returnKind});
    if (f.docType == QLatin1String("qk"))
        w.add(QStringLiteral("l.gl_djh IN (SELECT ") + side.number + QStringLiteral(" FROM (") + side.firstDocuments + QStringLiteral(") WHERE ")
              + QLatin1String(owedCondition) + QLatin1Char(')'));
    addQueryPeriod(w, f.byAuditDate ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq"), f);
    if (!f.boundOperatorNo.isEmpty()) {
        w.add(listHoldsCondition(QStringLiteral("k.ck_asn")), {f.boundOperatorNo});
        joins |= JoinWarehouse;
    }
    if (!f.warehouseNo.isEmpty()) w.add(QStringLiteral("l.ck_sn=?"), {f.warehouseNo});
    if (!f.operatorName.isEmpty()) w.add(QStringLiteral("l.a_name=?"), {f.operatorName});
    if (withClass && !f.classCode.isEmpty()) {
        // Matches by prefix: class code 0102 binds 4 and 0102, which finds goods classed 0102 as
        // well as 010203. The class name is not needed, so joining the goods is enough.
        w.add(QStringLiteral("substr(g.gc_sn, 1, ?)=?"), {int(f.classCode.size()), f.classCode});
        joins |= JoinGoods;
    }
    const QString key = queryKeyword(f);
    if (!key.isEmpty() && !keys.isEmpty()) {
        w.anyContains(keys, key);
        // Only the party is joined for the keyword. Keys naming columns of other tables need a
        // caller that already joins them, as the summary starts with none.
        joins |= JoinParty;
    }
    return w;
}

BoundSql queryDocumentList(const QuerySide& side, const DocumentQueryFilter& f)
{
    // An empty kind and "qk" both fall through to the combined row set.
    const QString& documents = f.docType == side.documentKind ? side.firstDocuments
                               : f.docType == side.returnKind ? side.returnDocuments
                                                              : side.documents;
    const QString date = f.byAuditDate ? QStringLiteral("chkrq") : QStringLiteral("rq");
    QueryWhere w;
    addQueryPeriod(w, date, f);
    const QString key = queryKeyword(f);
    if (!key.isEmpty()) w.anyContains(side.documentKeys, key);
    if (f.docType == QLatin1String("qk")) w.add(QLatin1String(owedCondition));
    if (!f.warehouseNo.isEmpty()) w.add(QStringLiteral("ck_sn=?"), {f.warehouseNo});
    if (!f.operatorName.isEmpty()) w.add(QStringLiteral("a_name=?"), {f.operatorName});
    if (!f.boundOperatorNo.isEmpty()) w.add(listHoldsCondition(QStringLiteral("ck_asn")), {f.boundOperatorNo});
    const QString dir = f.descending ? QStringLiteral(" DESC") : QString();
    // Columns go unqualified because the documents are wrapped as a derived table. dsort stays
    // ascending even when date and number descend.
    return {QStringLiteral("SELECT * FROM (") + documents + QStringLiteral(") DERIVEDTBL") + w.text() + QStringLiteral(" ORDER BY ") + date
                + dir + QStringLiteral(", dsort, ") + side.number + dir,
            w.values()};
}

BoundSql queryDocumentLedgerRows(const QuerySide& side, const QString& number)
{
    // The selected columns name the class, party and warehouse tables, hence every join.
    return {ledgerRowColumns(side) + queryLedgerFrom(side, JoinAll) + QStringLiteral(" WHERE l.gl_djh=? ORDER BY l.id"), {number}};
}

BoundSql queryGoodsSummary(const QuerySide& side, const DocumentQueryFilter& f)
{
    // Summed first and named after: a month's rows are many, its goods few.
    int joins = 0;
    const QueryWhere w = queryLedgerWhere(side, f, true, side.ledgerKeys, joins);
    // The inner aliases g and c end with the subquery, so the outer joins can reuse them. Sums
    // whose goods row is missing are kept with empty names, and t.g_sn gives them a fixed order.
    return {QStringLiteral("SELECT t.g_sn, g.g_name, g.dw_name, t.sl, t.je, t.taxje, t.zje, g.g_kc, g.gg_name, g.color_name, g.g_sccs,"
                           " c.gc_name, g.g_bz FROM (SELECT l.g_sn, sum(l.gl_sl) AS sl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje,"
                           " sum(l.gl_zje) AS zje")
                + queryLedgerFrom(side, joins) + w.text()
                + QStringLiteral(" GROUP BY l.g_sn) t LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn"
                                 " ORDER BY g.id, t.g_sn"),
            w.values()};
}

BoundSql queryGoodsLedgerRows(const QuerySide& side, const DocumentQueryFilter& f, const QString& goodsNo)
{
    int joins = JoinAll;
    // The class filter is left out because the goods number already narrows the rows to one item.
    QueryWhere w = queryLedgerWhere(side, f, false, side.ledgerKeys, joins);
    w.add(QStringLiteral("l.g_sn=?"), {goodsNo});
    return {ledgerRowColumns(side) + queryLedgerFrom(side, joins) + w.text() + queryLedgerOrder(f), w.values()};
}

BoundSql queryLedgerDetail(const QuerySide& side, const DocumentQueryFilter& f)
{
    int joins = JoinAll;
    QueryWhere w = queryLedgerWhere(side, f, true, side.detailKeys, joins);
    // Drops ledger rows without a document number; coalesce makes null count as empty.
    w.add(QStringLiteral("coalesce(l.gl_djh,'')<>''"));
    return {ledgerRowColumns(side) + side.detailExtra + queryLedgerFrom(side, joins) + w.text() + queryLedgerOrder(f), w.values()};
}

} // namespace tarv::ui
