/*
 * Supplies the purchase-specific parts of the shared document queries: table texts, ledger kinds,
 * joins and searchable columns sit in one description, and each statement function passes it on
 * with its filter, document number or goods number. The shared builders return the SQL together
 * with its values.
 */
#include "purchasing/purchasequery.h"

#include "purchasing/formparts_p.h"
#include "purchasing/purchasedocs.h"
#include "ui/document/querystatements.h"

namespace tarv::purchasing {

namespace {

const ui::QuerySide& purchaseSide()
{
    // Built on the first call and then shared by reference; the initialisation of a local static
    // is thread-safe. Keep per-query values out of it, since later calls reuse the same object.
    static const ui::QuerySide side{
        .documentKind = QStringLiteral("cj"),
        .returnKind = QStringLiteral("ct"),
        .documents = auditedPurchaseDocuments(DocParts::Both),
        .firstDocuments = auditedPurchaseDocuments(DocParts::Receipts),
        .returnDocuments = auditedPurchaseDocuments(DocParts::Returns),
        .number = QStringLiteral("djh"),
        .documentKeys = {QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("djh"),
                         QStringLiteral("j_sn2"), QStringLiteral("dnote")},
        .partyJoin = QStringLiteral(" LEFT JOIN qvd_ghsxx s ON s.ghs_sn=l.ghs_sn"),
        .partyName = QStringLiteral("s.ghs_name"),
        .ledgerKeys = {QStringLiteral("l.gl_djh"), QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm"), QStringLiteral("l.ghs_sn"),
                       QStringLiteral("l.gl_note")},
        .detailKeys = {QStringLiteral("l.gl_djh"), QStringLiteral("s.ghs_name"), QStringLiteral("l.gl_note")},
    };
    return side;
}

} // namespace

QString warehouseBoundOperator(const foundation::Session& s)
{
    // An empty string stands for an operator without a warehouse limit; the statement queries test
    // their boundOperator the same way.
    return boundToWarehouses(s) ? s.operatorNo : QString();
}

BoundSql documentList(const PurchaseQueryFilter& f)
{
    return ui::queryDocumentList(purchaseSide(), f);
}

BoundSql documentLedgerRows(const QString& number)
{
    return ui::queryDocumentLedgerRows(purchaseSide(), number);
}

BoundSql goodsSummary(const PurchaseQueryFilter& f)
{
    return ui::queryGoodsSummary(purchaseSide(), f);
}

BoundSql goodsLedgerRows(const PurchaseQueryFilter& f, const QString& goodsNo)
{
    return ui::queryGoodsLedgerRows(purchaseSide(), f, goodsNo);
}

BoundSql ledgerDetail(const PurchaseQueryFilter& f)
{
    return ui::queryLedgerDetail(purchaseSide(), f);
}

} // namespace tarv::purchasing
