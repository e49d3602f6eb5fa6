#include "purchasing/purchasequery.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "purchasing/formparts_p.h"
#include "purchasing/purchasedocs.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"

namespace tarv::purchasing {

namespace {

// Conditions joined by AND, each with its values.
class Where {
public:
    void add(const QString& condition, const foundation::SqlParams& values = {})
    {
        parts_ << condition;
        values_ << values;
    }
    void anyContains(const QStringList& fields, const QString& text) { parts_ << foundation::anyFieldLike(fields, text, values_); }
    QString text() const { return parts_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts_.join(QStringLiteral(" AND ")); }
    const foundation::SqlParams& values() const { return values_; }

private:
    QStringList parts_;
    foundation::SqlParams values_;
};

QString keyOf(const PurchaseQueryFilter& f)
{
    return foundation::sanitizeText(f.key.trimmed());
}

void addPeriod(Where& w, const QString& column, const PurchaseQueryFilter& f)
{
    const ui::PeriodBounds b = ui::periodBounds(f.from, f.to);
    w.add(column + QStringLiteral(" BETWEEN ? AND ?"), {b.from, b.to});
}

// Rounded, so that a document paid to the cent is not owed by a binary remainder.
constexpr auto owed = "round(wfje, 6) > 0";

QString owedDocuments()
{
    return QStringLiteral("SELECT djh FROM (") + auditedPurchaseDocuments(DocParts::Receipts) + QStringLiteral(") WHERE ")
           + QLatin1String(owed);
}

const char* const ledgerFrom =
    " FROM qvd_goodslist l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn"
    " LEFT JOIN qvd_ghsxx s ON s.ghs_sn=l.ghs_sn LEFT JOIN qvd_ckxx k ON k.ck_sn=l.ck_sn";

const char* const ledgerColumns =
    "SELECT l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, l.gl_dj, l.gl_dzl,"
    " l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, c.gc_name, k.ck_name, l.gl_djh2, l.gl_checker,"
    " l.gl_chkrq, l.u_name, l.a_name, l.ghs_sn, s.ghs_name, l.gl_bz, l.gl_note";

// What every ledger view shares: the kind, the period, the binding and the advanced filters.
// Under "qk" the goods views show the lines of the documents still owed.
Where ledgerWhere(const PurchaseQueryFilter& f, bool withClass)
{
    Where w;
    if (f.docType == QLatin1String("cj") || f.docType == QLatin1String("ct")) w.add(QStringLiteral("l.gl_flag=?"), {f.docType});
    else w.add(QStringLiteral("l.gl_flag IN ('cj','ct')"));
    if (f.docType == QLatin1String("qk")) w.add(QStringLiteral("l.gl_djh IN (") + owedDocuments() + QLatin1Char(')'));
    addPeriod(w, f.byAuditDate ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq"), f);
    if (!f.boundOperatorNo.isEmpty()) w.add(ui::listHoldsCondition(QStringLiteral("k.ck_asn")), {f.boundOperatorNo});
    if (!f.warehouseNo.isEmpty()) w.add(QStringLiteral("l.ck_sn=?"), {f.warehouseNo});
    if (!f.operatorName.isEmpty()) w.add(QStringLiteral("l.a_name=?"), {f.operatorName});
    if (withClass && !f.classCode.isEmpty())
        w.add(QStringLiteral("substr(g.gc_sn, 1, ?)=?"), {int(f.classCode.size()), f.classCode});
    return w;
}

QString ledgerOrder(const PurchaseQueryFilter& f)
{
    const QString dir = f.descending ? QStringLiteral(" DESC") : QString();
    const QString date = f.byAuditDate ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq");
    return QStringLiteral(" ORDER BY ") + date + dir + QStringLiteral(", l.gl_flag, l.gl_djh") + dir + QStringLiteral(", l.id") + dir;
}

} // namespace

QString warehouseBoundOperator(const foundation::Session& s)
{
    return boundToWarehouses(s) ? s.operatorNo : QString();
}

BoundSql documentList(const PurchaseQueryFilter& f)
{
    const DocParts parts = f.docType == QLatin1String("cj")   ? DocParts::Receipts
                           : f.docType == QLatin1String("ct") ? DocParts::Returns
                                                              : DocParts::Both;
    const QString date = f.byAuditDate ? QStringLiteral("chkrq") : QStringLiteral("rq");
    Where w;
    addPeriod(w, date, f);
    const QString key = keyOf(f);
    if (!key.isEmpty())
        w.anyContains({QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("djh"),
                       QStringLiteral("j_sn2"), QStringLiteral("dnote")},
                      key);
    if (f.docType == QLatin1String("qk")) w.add(QLatin1String(owed));
    if (!f.warehouseNo.isEmpty()) w.add(QStringLiteral("ck_sn=?"), {f.warehouseNo});
    if (!f.operatorName.isEmpty()) w.add(QStringLiteral("a_name=?"), {f.operatorName});
    if (!f.boundOperatorNo.isEmpty()) w.add(ui::listHoldsCondition(QStringLiteral("ck_asn")), {f.boundOperatorNo});
    const QString dir = f.descending ? QStringLiteral(" DESC") : QString();
    return {QStringLiteral("SELECT * FROM (") + auditedPurchaseDocuments(parts) + QStringLiteral(") DERIVEDTBL") + w.text()
                + QStringLiteral(" ORDER BY ") + date + dir + QStringLiteral(", dsort, djh") + dir,
            w.values()};
}

BoundSql documentLedgerRows(const QString& number)
{
    return {QString::fromLatin1(ledgerColumns) + QLatin1String(ledgerFrom) + QStringLiteral(" WHERE l.gl_djh=? ORDER BY l.id"), {number}};
}

BoundSql goodsSummary(const PurchaseQueryFilter& f)
{
    Where w = ledgerWhere(f, true);
    const QString key = keyOf(f);
    if (!key.isEmpty())
        w.anyContains({QStringLiteral("l.gl_djh"), QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm"), QStringLiteral("l.ghs_sn"),
                       QStringLiteral("l.gl_note")},
                      key);
    return {QStringLiteral("SELECT l.g_sn, g.g_name, g.dw_name, sum(l.gl_sl) AS sl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje,"
                           " sum(l.gl_zje) AS zje, g.g_kc, g.gg_name, g.color_name, g.g_sccs, c.gc_name, g.g_bz")
                + QLatin1String(ledgerFrom) + w.text() + QStringLiteral(" GROUP BY l.g_sn ORDER BY min(g.id), l.g_sn"),
            w.values()};
}

BoundSql goodsLedgerRows(const PurchaseQueryFilter& f, const QString& goodsNo)
{
    Where w = ledgerWhere(f, false);
    w.add(QStringLiteral("l.g_sn=?"), {goodsNo});
    const QString key = keyOf(f);
    if (!key.isEmpty())
        w.anyContains({QStringLiteral("l.ghs_sn"), QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm"), QStringLiteral("l.gl_djh"),
                       QStringLiteral("l.gl_note")},
                      key);
    return {QString::fromLatin1(ledgerColumns) + QLatin1String(ledgerFrom) + w.text() + ledgerOrder(f), w.values()};
}

BoundSql ledgerDetail(const PurchaseQueryFilter& f)
{
    Where w = ledgerWhere(f, true);
    w.add(QStringLiteral("coalesce(l.gl_djh,'')<>''"));
    const QString key = keyOf(f);
    if (!key.isEmpty()) w.anyContains({QStringLiteral("l.gl_djh"), QStringLiteral("s.ghs_name"), QStringLiteral("l.gl_note")}, key);
    return {QString::fromLatin1(ledgerColumns) + QLatin1String(ledgerFrom) + w.text() + ledgerOrder(f), w.values()};
}

} // namespace tarv::purchasing
