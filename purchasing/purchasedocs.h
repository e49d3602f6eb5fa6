#pragma once
// The audited purchase receipts and returns as one row set, as the query centre and the supplier
// statement list them. Each caller selects from it with its own bound conditions:
//
//     openQuery(Q, QStringLiteral("SELECT * FROM (") + auditedPurchaseDocuments(DocParts::Both)
//                      + QStringLiteral(") DERIVEDTBL WHERE rq BETWEEN ? AND ? ORDER BY rq DESC, dsort, djh DESC"), {from, to});
//
// Columns: djh, ghs_sn, ck_sn, u_sn, a_name, rq, yfje, sfje, wfje (still owed), yhje, hkje, gtype
// ("采购进货" / "采购退货"), zflx ("进货支付" / "退货还款"), dnote, j_sn2, j_th, dsort ("1" receipts,
// "2" returns), ht_sn, checker, chkrq, j_yf, j_bzf, j_yffs, ghs_name, ghs_jm, u_name, ck_name,
// ck_asn (for the operator's warehouse binding). Returns carry their stored, negative amounts.

#include <QString>

namespace tarv::purchasing {

enum class DocParts { Both, Receipts, Returns };

QString auditedPurchaseDocuments(DocParts parts);

} // namespace tarv::purchasing
