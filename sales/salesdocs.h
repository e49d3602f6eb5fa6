#pragma once
// The audited sales and customer returns as one row set, as the sales query centre and the daily
// mail list them; exchanges are stored among the sales under their XH numbers. Each caller
// selects from it with its own bound conditions:
//
//     openQuery(Q, QStringLiteral("SELECT * FROM (") + auditedSalesDocuments(SalesParts::Both)
//                      + QStringLiteral(") DERIVEDTBL WHERE rq BETWEEN ? AND ? ORDER BY rq DESC, dsort, gl_djh DESC"), {from, to});
//
// Columns: gl_djh, rq, kh_name, ck_name, u_name, a_name, yfje, sfje, wfje (still owed), hkje,
// yhje, ls_yf, ls_bzf, ls_yffs, ht_sn, gtype ("商品销售" / "顾客退货"), checker, chkrq, gl_djh2,
// dnote, ls_th, dsort ("1" sales, "2" returns), kh_sn, kh_jm, kh_tele, ck_sn, u_sn, ck_asn (for
// the operator's warehouse binding). Returns carry their stored, negative amounts.

#include <QString>

namespace tarv::sales {

enum class SalesParts { Both, Sales, Returns };

QString auditedSalesDocuments(SalesParts parts);

} // namespace tarv::sales
