/*
 * Describes the supplier side of the shared partner overview as one constant table and hands it to
 * the base class. The table names the widgets, captions, columns and queries; the base class
 * supplies the behaviour. Documents come from the union of audited receipts and returns, narrowed
 * to one supplier, and the lines query is listed by number prefix. A document is previewed through
 * showPurchaseDocument.
 */
#include "purchasing/ghszhgl.h"

#include "purchasing/docprint.h"
#include "purchasing/purchasedocs.h"

namespace tarv::purchasing {

namespace {

// Gives the preview field a function of exactly two parameters: a default argument is not part of
// a function's type, so showPurchaseDocument itself would not fit the pointer.
bool preview(shell::FormRegistry& forms, const QString& number)
{
    return showPurchaseDocument(forms, number);
}

// The SQL aliases and the field names of the columns must agree. Both lines queries map their own
// columns, th_dj or jh_dj for instance, to one set of names, so a single lineColumns list serves
// receipts and returns. dsort '1' is shown as 进货单 and any other value as 退货单, and it also leads
// the sort before date and number. The %1 after the supplier condition is left unfilled here and
// must survive changes to the text. The lines entry for "CT" stands before the one with the empty
// prefix, which holds the receipt query.
const masterdata::PartnerOverviewKind supplierOverview{
    .formClass = "TF_GhsZhgl",
    .caption = "供货商管理",
    .chooser = ui::PartnerChooser::Kind::Supplier,
    .prefix = "ghs",
    .partnerTable = "qvd_ghsxx",
    .ledgerKind = "ghs",
    .noBalance = "0.00",
    .searchCaption = "输入供货商名称或编号：",
    .listButton = {"btnGhsgl", "供货商管理"},
    .bookButton = {"btnGhszw", "供货商账务"},
    .listForm = "TF_Ghsgl",
    .bookForm = "TF_WlzwGhs",
    .clearKeyAfterBook = false,
    .infoBox = "供货商信息",
    .nameCaption = "供货商名称：",
    .addressCaption = "供货商地址：",
    .amounts = {{"labYf", "我方应付："}, {"labSf", "我方实付："}, {"labQk", "我方欠款："}},
    .documentsTab = "供货商供货情况",
    .documentsBox = "采购/退货/付款记录",
    .queries = {"Q_Docs", "Q_Detail", "Q_Ghslx"},
    .grids = {"cxGrid1View", "cxGrid2View", "cxGrid3View"},
    .documentColumns =
        {
            {.field = "djh", .caption = "单据号", .width = 120},
            {.field = "ck_name", .caption = "仓库名称", .width = 100},
            {.field = "yfje", .caption = "应付金额", .kind = ui::ColumnKind::Amount},
            {.field = "sfje", .caption = "实付金额", .kind = ui::ColumnKind::Amount},
            {.field = "u_name", .caption = "经办人"},
            {.field = "zflx", .caption = "单据类型"},
        },
    .lineColumns =
        {
            {.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 140},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "dj", .caption = "单价", .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Price},
            {.field = "sl", .caption = "数量", .kind = ui::ColumnKind::Quantity},
            {.field = "je", .caption = "金额", .kind = ui::ColumnKind::Total, .shown = &ui::costTaxShown},
            {.field = "tax", .caption = "税率", .kind = ui::ColumnKind::Number, .shown = &ui::costTaxShown},
            {.field = "taxdj", .caption = "含税单价", .kind = ui::ColumnKind::Price, .shown = &ui::costTaxShown},
            {.field = "taxje", .caption = "税额", .kind = ui::ColumnKind::Total, .shown = &ui::costTaxShown},
            {.field = "zje", .caption = "总金额", .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Total},
        },
    // Receipts first; the type as the overview names it.
    .documentsSql = QStringLiteral("SELECT djh, ck_name, yfje, sfje, u_name, CASE dsort WHEN '1' THEN '进货单' ELSE '退货单' END AS zflx,"
                                   " dsort FROM (")
                    + auditedPurchaseDocuments(DocParts::Both) + QStringLiteral(") d WHERE ghs_sn=?%1 ORDER BY dsort, rq, djh"),
    .lines =
        {
            {"CT", "SELECT l.id, l.g_sn, g.g_name, g.dw_name, l.th_dj AS dj, l.th_sl AS sl, l.th_je AS je, l.th_tax AS tax,"
                   " l.th_taxdj AS taxdj, l.th_taxje AS taxje, l.th_zje AS zje FROM qvd_thsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn"
                   " WHERE l.gl_djh=? ORDER BY l.id"},
            {"", "SELECT l.id, l.g_sn, g.g_name, g.dw_name, l.jh_dj AS dj, l.jh_sl AS sl, l.jh_je AS je, l.jh_tax AS tax,"
                 " l.jh_taxdj AS taxdj, l.jh_taxje AS taxje, l.jh_zje AS zje FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn"
                 " WHERE l.j_sn=? ORDER BY l.id"},
        },
    .taxShown = &ui::costTaxShown,
    .lineSums = ui::ColumnKind::Total,
    .noteOwner = masterdata::NoteOwner::PanelRow,
    .contacts = &masterdata::supplierContacts,
    .preview = &preview,
};

} // namespace

// Adds no work of its own. The reference members in the header, such as btnGhsgl, bind to the base
// class's pointers once the base constructor has run, so they follow a pointer that is changed
// later.
TF_GhsZhgl::TF_GhsZhgl(const shell::FormContext& c) : masterdata::PartnerOverview(c, supplierOverview) {}

} // namespace tarv::purchasing
