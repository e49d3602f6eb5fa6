/*
 * Describes the customer overview to the shared PartnerOverview form as data: two SELECT
 * statements, captions, grid columns and a few function pointers. The documents statement joins
 * audited sales and audited returns of one customer under common column names and sorts by dsort,
 * so the sales (1) come before the returns (2), each group by number. The lines statement takes
 * one document number and reads the ledger in the order of its row ids. What the form does with
 * all this lies in the base class; a change here alters what is shown, not how it works.
 */
#include "crm/khzhgl.h"

#include "shell/shell.h"

namespace tarv::crm {

namespace {

// The columns that name this function in `shown` depend on it; without tax the lines keep number,
// name, unit, price, quantity and total.
bool taxShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.taxIncludedEnabled);
}

// A document whose customer, employee or warehouse row is gone is left out.
constexpr auto documentsSql =
    "SELECT djh, kh_sn, yfje, sfje, fktype, u_name, ck_name, dsort FROM ("
    "SELECT h.gl_djh AS djh, h.kh_sn, h.ls_yfje AS yfje, h.ls_sfje AS sfje, '销售单' AS fktype, u.u_name, c.ck_name, c.ck_asn,"
    " 1 AS dsort FROM qvd_lsxsd h JOIN qvd_khxx k ON k.kh_sn=h.kh_sn JOIN qvd_user u ON u.u_sn=h.u_sn"
    " JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.ls_status=1"
    " UNION ALL "
    "SELECT h.gl_djh, h.kh_sn, h.th_yfje, h.th_sfje, '退货单', u.u_name, c.ck_name, c.ck_asn, 2"
    " FROM qvd_xsthd h JOIN qvd_khxx k ON k.kh_sn=h.kh_sn JOIN qvd_user u ON u.u_sn=h.u_sn"
    " JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn WHERE h.th_status=1"
    ") d WHERE kh_sn=?%1 ORDER BY dsort, djh";

// The ledger rows as the audit wrote them: return lines keep their negative signs.
constexpr auto linesSql =
    "SELECT l.id, l.g_sn, g.g_name, g.dw_name, l.gl_dj AS dj, l.gl_sl AS sl, l.gl_zje AS je, l.gl_tax AS tax, l.gl_dj AS taxdj,"
    " l.gl_taxje AS taxje, l.gl_zje AS zje FROM qvd_goodslist l JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

using ui::ColumnKind;
using ui::PriceRight;

// Each `field` below has to match a column name or alias of the two statements above, so renaming
// an alias means renaming it here too. The price, amount and tax columns of the lines carry the
// sales price right while the quantity does not; a new money column there needs the same mark.
const masterdata::PartnerOverviewKind customerOverview{
    .formClass = "TF_Khzhgl",
    .caption = "客户管理",
    .chooser = ui::PartnerChooser::Kind::Customer,
    .prefix = "kh",
    .partnerTable = "qvd_khxx",
    .ledgerKind = "kh",
    .noBalance = "0",
    .searchCaption = "输入客户名称或编号：",
    .listButton = {"btnKhgl", "客户管理"},
    .bookButton = {"btnKhzw", "客户账务"},
    .listForm = "TF_Khgl",
    .bookForm = "TF_WlzwKh",
    .clearKeyAfterBook = true,
    .infoBox = "客户信息",
    .nameCaption = "客户名称：",
    .addressCaption = "客户地址：",
    .amounts = {{"labYs", "应收金额："}, {"labSs", "实收金额："}, {"labQk", "欠款金额："}},
    .documentsTab = "客户销售情况",
    .documentsBox = "销售/退货/付款记录",
    .queries = {"Q_Khzh1", "Q_Khzh2", "Q_Khlx"},
    .grids = {"cxGrid11", "cxGrid12", "cxGrid21"},
    .documentColumns =
        {
            {.field = "djh", .caption = "单据号", .width = 120},
            {.field = "yfje", .caption = "应收金额", .kind = ColumnKind::Amount},
            {.field = "sfje", .caption = "实收金额", .kind = ColumnKind::Amount},
            {.field = "fktype", .caption = "单据类型"},
            {.field = "u_name", .caption = "经办人"},
            {.field = "ck_name", .caption = "仓库名称", .width = 100},
        },
    .lineColumns =
        {
            {.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 140},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
            {.field = "sl", .caption = "数量", .kind = ColumnKind::Quantity},
            {.field = "je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &taxShown},
            {.field = "tax", .caption = "税率", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Number, .shown = &taxShown},
            {.field = "taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &taxShown},
            {.field = "taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &taxShown},
            {.field = "zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
        },
    .documentsSql = QString::fromUtf8(documentsSql),
    .lines = {{"", linesSql}},
    .taxShown = &taxShown,
    .lineSums = ColumnKind::Amount,
    .noteOwner = masterdata::NoteOwner::ShownPartner,
    .contacts = &masterdata::customerContacts,
    .preview = &shell::showSalesDocument,
};

} // namespace

// The header's btnKhgl, labYs, cxGrid11 and their like are references to the base's pointer
// fields, bound once the base constructor has run. They follow a later change of those pointers,
// and they make copying the form's widgets by hand unnecessary.
TF_Khzhgl::TF_Khzhgl(const shell::FormContext& c) : masterdata::PartnerOverview(c, customerOverview) {}

} // namespace tarv::crm
