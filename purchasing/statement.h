#pragma once
// What the supplier statement window lists and prints, as statements with their bound values:
// the audited receipts and returns of a period, the freight summary, the purchases per goods or
// as ledger rows, the sales of the goods a supplier delivers, and the payable balance a statement
// carries forward.
//
//     StatementQuery q{.from = b.from, .to = b.to, .supplierNo = s.formSupplierNo};
//     const foundation::SqlCondition list = statementDocuments(q);
//     foundation::openQuery(Q_GhsDJ, list.text, list.values);
//     const double carried = supplierBalanceAt(db, s.formSupplierNo, "2026-12-31");

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

namespace tarv::purchasing {

struct StatementQuery {
    QString from = {};          // yyyy-MM-dd
    QString to = {};            // yyyy-MM-dd 23:59:59
    QString supplierNo = {};    // empty: every supplier
    QString supplierText = {};  // the sales tab matches the goods' supplier by text
    QString key = {};           // document number (list), supplier (freight summary) or goods key
    QString boundOperator = {}; // not empty: only the warehouses this operator is listed in
    bool descending = false;
};

// The listed documents, ordered by date, receipts before returns, number; `extra` (over the
// list's own column names) narrows it further, as the grid's filter does for the print.
foundation::SqlCondition statementDocuments(const StatementQuery& q, const foundation::SqlCondition& extra = {});
// Per supplier and freight payer, over the receipts with freight or packaging.
foundation::SqlCondition freightSummary(const StatementQuery& q);
// The stock-ledger rows of one document.
foundation::SqlCondition documentLines(const QString& number);

// Purchases (cj, ct) per goods, and as ledger rows.
foundation::SqlCondition purchaseSummary(const StatementQuery& q);
foundation::SqlCondition purchaseFlow(const StatementQuery& q);
// Sales (xs, xt) of the goods whose own supplier matches supplierText, per goods and as rows.
foundation::SqlCondition salesSummary(const StatementQuery& q);
foundation::SqlCondition salesFlow(const StatementQuery& q);

// The supplier's running payable balance after its last ledger row up to `endDate` (the row of
// the latest date, the greatest id on that date); 0 without one. An empty supplierNo sums that
// balance over every supplier.
double supplierBalanceAt(foundation::Db& db, const QString& supplierNo, const QString& endDate);

// "<supplier>供货商对账单", "所有供货商对账单" for an empty text.
QString statementTitle(const QString& supplierText);

} // namespace tarv::purchasing
