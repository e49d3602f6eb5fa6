#include "purchasing/purchasedocs.h"

namespace tarv::purchasing {

namespace {

// A document whose supplier, employee or warehouse row is gone still counts: its money is real.
// The receipt columns that the return part fills with constants are expressions (the unary
// plus), so that SQLite folds the union into the caller's select instead of sorting it whole.
constexpr auto receipts =
    "SELECT h.j_sn AS djh, h.ghs_sn, h.ck_sn, h.u_sn, h.a_name, h.j_jhrq AS rq, h.j_yfje AS yfje, h.j_sfje AS sfje,"
    " h.j_yfje-h.j_sfje-h.j_yhje-h.j_hkje AS wfje, +h.j_yhje AS yhje, h.j_hkje AS hkje, '采购进货' AS gtype, '进货支付' AS zflx,"
    " h.j_note AS dnote, +h.j_sn2 AS j_sn2, +h.j_th AS j_th, '1' AS dsort, +h.ht_sn AS ht_sn, h.j_checker AS checker, h.j_chkrq AS chkrq,"
    " +h.j_yf AS j_yf, +h.j_bzf AS j_bzf, +h.j_yffs AS j_yffs, g.ghs_name, g.ghs_jm, u.u_name, c.ck_name, c.ck_asn"
    " FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.j_status=1";

constexpr auto returns =
    "SELECT h.gl_djh AS djh, h.ghs_sn, h.ck_sn, h.u_sn, h.a_name, h.th_thrq AS rq, h.th_yfje AS yfje, h.th_sfje AS sfje,"
    " h.th_yfje-h.th_sfje-h.th_hkje AS wfje, 0 AS yhje, h.th_hkje AS hkje, '采购退货' AS gtype, '退货还款' AS zflx,"
    " h.th_note AS dnote, '' AS j_sn2, '' AS j_th, '2' AS dsort, '' AS ht_sn, h.th_checker AS checker, h.th_chkrq AS chkrq,"
    " 0 AS j_yf, 0 AS j_bzf, '' AS j_yffs, g.ghs_name, g.ghs_jm, u.u_name, c.ck_name, c.ck_asn"
    " FROM qvd_thd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.th_status=1";

} // namespace

QString auditedPurchaseDocuments(DocParts parts)
{
    switch (parts) {
    case DocParts::Receipts:
        return QString::fromUtf8(receipts);
    case DocParts::Returns:
        return QString::fromUtf8(returns);
    case DocParts::Both:
        break;
    }
    return QString::fromUtf8(receipts) + QStringLiteral(" UNION ALL ") + QString::fromUtf8(returns);
}

} // namespace tarv::purchasing
