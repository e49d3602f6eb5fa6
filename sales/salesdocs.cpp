#include "sales/salesdocs.h"

namespace tarv::sales {

namespace {

// A document whose customer, employee or warehouse row is gone still counts: its money is real.
// The sale columns that the return part fills with constants are expressions (the unary plus),
// so that SQLite folds the union into the caller's select instead of sorting it whole.
constexpr auto auditedSales =
    "SELECT h.gl_djh, h.ls_xsrq AS rq, k.kh_name, c.ck_name, u.u_name, h.a_name, h.ls_yfje AS yfje, h.ls_sfje AS sfje,"
    " h.ls_yfje-h.ls_sfje-h.ls_yhje-h.ls_hkje AS wfje, h.ls_hkje AS hkje, +h.ls_yhje AS yhje, +h.ls_yf AS ls_yf, +h.ls_bzf AS ls_bzf,"
    " +h.ls_yffs AS ls_yffs, +h.ht_sn AS ht_sn, '商品销售' AS gtype, h.ls_checker AS checker, h.ls_chkrq AS chkrq,"
    " +h.gl_djh2 AS gl_djh2, h.ls_note AS dnote, +h.ls_th AS ls_th, '1' AS dsort, h.kh_sn, k.kh_jm, k.kh_tele, h.ck_sn, h.u_sn, c.ck_asn"
    " FROM qvd_lsxsd h LEFT JOIN qvd_khxx k ON k.kh_sn=h.kh_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.ls_status=1";

constexpr auto auditedReturns =
    "SELECT h.gl_djh, h.th_xsrq AS rq, k.kh_name, c.ck_name, u.u_name, h.a_name, h.th_yfje AS yfje, h.th_sfje AS sfje,"
    " h.th_yfje-h.th_sfje-h.th_hkje AS wfje, h.th_hkje AS hkje, 0 AS yhje, 0 AS ls_yf, 0 AS ls_bzf,"
    " '' AS ls_yffs, '' AS ht_sn, '顾客退货' AS gtype, h.th_checker AS checker, h.th_chkrq AS chkrq,"
    " '' AS gl_djh2, h.th_note AS dnote, '' AS ls_th, '2' AS dsort, h.kh_sn, k.kh_jm, k.kh_tele, h.ck_sn, h.u_sn, c.ck_asn"
    " FROM qvd_xsthd h LEFT JOIN qvd_khxx k ON k.kh_sn=h.kh_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.th_status=1";

} // namespace

QString auditedSalesDocuments(SalesParts parts)
{
    switch (parts) {
    case SalesParts::Sales:
        return QString::fromUtf8(auditedSales);
    case SalesParts::Returns:
        return QString::fromUtf8(auditedReturns);
    case SalesParts::Both:
        break;
    }
    return QString::fromUtf8(auditedSales) + QStringLiteral(" UNION ALL ") + QString::fromUtf8(auditedReturns);
}

} // namespace tarv::sales
