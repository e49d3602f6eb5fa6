#pragma once
// The statements of the sales query centre (销售退货查询): the audited sales, exchanges and customer
// returns of a period as documents, the goods summary with one goods' ledger rows, the ledger
// detail, one document's ledger rows, and the daily chart. Every value of the filter is bound; the
// window, the daily mail and the benchmark run the same statements.
//
//     SalesQueryFilter f{.from = d1, .to = d2, .docType = "qk"};
//     const ui::BoundSql q = documentList(f);
//     openQuery(Q_Lsxsd, q.sql, q.values);

#include "ui/document/queryfilter.h"

namespace tarv::sales {

// docType: "" every document, "xs" sales (and exchanges) only, "xt" returns only, "qk" documents
// still owed.
using SalesQueryFilter = ui::DocumentQueryFilter;

// 单据表: the audited sales and returns, columns gl_djh, rq, kh_name, ck_name, u_name, a_name, yfje,
// sfje, wfje (still owed), hkje, yhje, ls_yf, ls_bzf, ls_yffs, ht_sn, gtype ("商品销售" / "顾客退货"),
// checker, chkrq, gl_djh2, dnote, and hidden ls_th, dsort ("1" sales, "2" returns), kh_sn, kh_jm,
// kh_tele, ck_sn, u_sn. Returns carry their stored, negative amounts.
ui::BoundSql documentList(const SalesQueryFilter& f);
// Its lower grid: the ledger rows one document wrote, with sj = gl_dj × gl_dzl, in id order.
ui::BoundSql documentLedgerRows(const QString& number);
// 汇总表: one row per goods (g_sn, g_name, gc_name, dw_name, sl, zje, je, taxje, g_kc, gg_name,
// color_name, g_sccs, g_bz), in goods order.
ui::BoundSql goodsSummary(const SalesQueryFilter& f);
// Its lower grid: one goods' ledger rows under the same filter (ghs_name is the customer's name).
ui::BoundSql goodsLedgerRows(const SalesQueryFilter& f, const QString& goodsNo);
// 明细表: the ledger rows with lr (毛利), lrl (毛利率), gc_name, ck_name, ghs_name, and the customer's
// kh_address, kh_lxr, kh_tele.
ui::BoundSql ledgerDetail(const SalesQueryFilter& f);
// 日销售统计图: per day ls_xsrq (yyyy-MM-dd) the sums xssl, xsje, xslr and gsn, by the document date.
ui::BoundSql dailyChart(const SalesQueryFilter& f);
// The same per sale date for one goods over all its sales lines (xslr against its g_jj), from..to.
ui::BoundSql goodsDailyChart(const QString& goodsNo, const QDate& from, const QDate& to);

} // namespace tarv::sales
