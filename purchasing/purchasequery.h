#pragma once
// The statements of the purchase query centre: the audited documents, the goods summary with
// one goods' ledger rows, the ledger detail, and one document's ledger rows. Every value of the
// filter is bound; the window and the benchmark run the same statements.
//
//     PurchaseQueryFilter f{.from = d1, .to = d2, .key = typed, .docType = "qk"};
//     const BoundSql q = documentList(f);
//     openQuery(Q_Jhd, q.sql, q.values);

#include "foundation/services/session.h"
#include "ui/document/queryfilter.h"

namespace tarv::purchasing {

using PurchaseQueryFilter = ui::DocumentQueryFilter;
using BoundSql = ui::BoundSql;

// The operator number the lists are limited by: set for an operator bound to his warehouses
// outside the administrator role.
QString warehouseBoundOperator(const foundation::Session& s);

// 单据表: the audited receipts and returns (columns of auditedPurchaseDocuments).
BoundSql documentList(const PurchaseQueryFilter& f);
// Its lower grid: the ledger rows one document wrote, in id order.
BoundSql documentLedgerRows(const QString& number);
// 汇总表: one row per goods (g_sn, g_name, dw_name, sl, je, taxje, zje, g_kc, gg_name,
// color_name, g_sccs, gc_name, g_bz), in goods order.
BoundSql goodsSummary(const PurchaseQueryFilter& f);
// Its lower grid: one goods' ledger rows under the same filter.
BoundSql goodsLedgerRows(const PurchaseQueryFilter& f, const QString& goodsNo);
// 明细表: the ledger rows with their supplier, warehouse and class names.
BoundSql ledgerDetail(const PurchaseQueryFilter& f);

} // namespace tarv::purchasing
