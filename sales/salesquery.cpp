/*
 * Builds the SQL of the sales queries together with the values to bind, and runs nothing itself.
 * The lists and summaries hand one shared description of the sales side to the general query
 * builders, which work the filter in. The two daily charts write their own SELECT, one over the
 * ledger and one over the sale lines.
 */
#include "sales/salesquery.h"

#include "sales/salesdocs.h"
#include "ui/document/querystatements.h"

namespace tarv::sales {

namespace {

// The customer of a sales ledger row is kept in its ghs_sn.
const ui::QuerySide& salesSide()
{
    static const QStringList customerKeys{QStringLiteral("l.gl_djh"), QStringLiteral("s.kh_name"), QStringLiteral("l.ghs_sn"),
                                          QStringLiteral("s.kh_jm"),  QStringLiteral("s.kh_tele"), QStringLiteral("l.gl_note")};
    // Built on the first call and then shared, so the references handed out stay valid. The margin
    // lrl is a percentage of gl_je: a gl_lr of 20 on a gl_je of 80 gives 25, and a gl_je of zero
    // gives 0 instead of a division by zero.
    static const ui::QuerySide side{
        .documentKind = QStringLiteral("xs"),
        .returnKind = QStringLiteral("xt"),
        .documents = auditedSalesDocuments(SalesParts::Both),
        .firstDocuments = auditedSalesDocuments(SalesParts::Sales),
        .returnDocuments = auditedSalesDocuments(SalesParts::Returns),
        .number = QStringLiteral("gl_djh"),
        .documentKeys = {QStringLiteral("kh_sn"), QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_tele"),
                         QStringLiteral("gl_djh"), QStringLiteral("dnote")},
        .partyJoin = QStringLiteral(" LEFT JOIN qvd_khxx s ON s.kh_sn=l.ghs_sn"),
        .partyName = QStringLiteral("s.kh_name AS ghs_name"),
        .ledgerKeys = customerKeys,
        .detailKeys = customerKeys,
        .ledgerExtra = QStringLiteral(", l.gl_cbj, l.gl_lsj, l.gl_zcb, l.gl_lr, l.gl_dj*l.gl_dzl AS sj"),
        .detailExtra = QStringLiteral(", l.gl_lr AS lr, CASE WHEN l.gl_je<>0 THEN l.gl_lr*100/l.gl_je ELSE 0 END AS lrl,"
                                      " s.kh_address, s.kh_lxr, s.kh_tele"),
    };
    return side;
}

} // namespace

ui::BoundSql documentList(const SalesQueryFilter& f)
{
    return ui::queryDocumentList(salesSide(), f);
}

ui::BoundSql documentLedgerRows(const QString& number)
{
    return ui::queryDocumentLedgerRows(salesSide(), number);
}

ui::BoundSql goodsSummary(const SalesQueryFilter& f)
{
    return ui::queryGoodsSummary(salesSide(), f);
}

ui::BoundSql goodsLedgerRows(const SalesQueryFilter& f, const QString& goodsNo)
{
    return ui::queryGoodsLedgerRows(salesSide(), f, goodsNo);
}

ui::BoundSql ledgerDetail(const SalesQueryFilter& f)
{
    return ui::queryLedgerDetail(salesSide(), f);
}

ui::BoundSql dailyChart(const SalesQueryFilter& f)
{
    // Always both kinds by the document date: the chart shows what the days sold, net of returns.
    SalesQueryFilter byDay = f;
    // Only the copy is changed, so the caller's filter keeps its audit date choice, document type
    // and goods class for the other queries.
    byDay.byAuditDate = false;
    byDay.docType.clear();
    byDay.classCode.clear();
    int joins = 0;
    // The condition is built in a statement of its own because joins goes through it before
    // queryLedgerFrom reads it below. These keys leave out gl_note, which the ledger lists
    // include.
    const ui::QueryWhere w = ui::queryLedgerWhere(salesSide(), byDay, false,
                                                  {QStringLiteral("l.gl_djh"), QStringLiteral("l.ghs_sn"), QStringLiteral("s.kh_jm"),
                                                   QStringLiteral("s.kh_name"), QStringLiteral("s.kh_tele")},
                                                  joins);
    // GROUP BY 1 means the first output column, the date cut to ten characters, so entries at
    // different times of one day fall into one row.
    return {QStringLiteral("SELECT substr(l.gl_kdrq, 1, 10) AS ls_xsrq, sum(l.gl_sl) AS xssl, sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr,"
                           " max(l.g_sn) AS gsn")
                + ui::queryLedgerFrom(salesSide(), joins) + w.text() + QStringLiteral(" GROUP BY 1 ORDER BY 1"),
            w.values()};
}

ui::BoundSql goodsDailyChart(const QString& goodsNo, const QDate& from, const QDate& to)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    // The profit is worked out from today's g_jj: 3 pieces sold for 30 at a g_jj of 8 give 30 - 24
    // = 6. Without a goods row or a g_jj the cost counts as 0 and the profit is the whole 30. The
    // header's status is not tested, and the values are bound in the order of the question marks.
    return {QStringLiteral("SELECT substr(h.ls_xsrq, 1, 10) AS ls_xsrq, sum(p.ls_sl) AS xssl, sum(p.ls_zje) AS xsje,"
                           " sum(p.ls_zje - p.ls_sl*coalesce(g.g_jj, 0)) AS xslr, max(p.g_sn) AS gsn"
                           " FROM qvd_lsxssp p JOIN qvd_lsxsd h ON h.gl_djh=p.gl_djh LEFT JOIN qvd_goods g ON g.g_sn=p.g_sn"
                           " WHERE p.g_sn=? AND h.ls_xsrq BETWEEN ? AND ? GROUP BY 1 ORDER BY 1"),
            {goodsNo, from.toString(day), to.toString(day)}};
}

} // namespace tarv::sales
