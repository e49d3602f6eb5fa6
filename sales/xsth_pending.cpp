/*
 * Describes the tab of returns that wait for their audit, purely as data: the upper list of
 * documents, the lines of the selected one, the rights, the printed list and the texts. The window
 * kind in the return window names salesReturnPendingKind() as its pendingKind, and the shared tab
 * code does the work from there. Unlike the line grid of a new return, the lines here also carry
 * cost price and total cost, which fall under the cost price right and not the sales price right.
 */
#include "sales/spxs_pending.h"

#include "foundation/services/session.h"

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

} // namespace

// Hands out one table for the whole run. It is completed by completedPendingKind() on the first
// call and never rebuilt, so nothing that depends on the logged-in operator may be worked out
// while it is built. That is why .shown holds the addresses of functions and .priceRight names a
// right: both leave the answer to the code that shows the grid.
const ui::PendingTabKind& salesReturnPendingKind()
{
    // The owed amount is not read from a stored column: listExtras computes it as wfje, so a
    // return with 100 payable and 30 paid shows 70. The alias must stay equal to the field name in
    // listColumns, and the prefix h. relies on the list statement calling the document table h.
    // Hidden columns are not for the operator but keep keys and states such as id, ck_sn and
    // th_status at hand in the row. The printed list has its own columns, and wfje is not among
    // them.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "XT",
        .listExtras = "h.th_yfje-h.th_sfje AS wfje",
        .contractField = nullptr,
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "th_xsrq", .caption = "开单日期", .width = 80},
                {.field = "kh_name", .caption = "客户名称", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "th_yfje", .caption = "应付金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "th_sfje", .caption = "实付金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "wfje", .caption = "欠款金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "th_kmmc", .caption = "结算方式", .width = 90},
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "th_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                hiddenColumn("th_status"), hiddenColumn("th_jsfs"),
            },
        .listFooters = {GridFooter::count("gl_djh")},
        .lineColumns =
            {
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 160},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "th_cbj", .caption = "成本价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
                {.field = "th_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &ui::retailColumnShown},
                {.field = "th_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
                {.field = "th_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesDiscountShown},
                {.field = "th_sl", .caption = "数量", .kind = ColumnKind::Quantity},
                {.field = "th_zcb", .caption = "总成本", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "th_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &ui::salesPricedTaxShown},
                {.field = "th_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesPricedTaxShown},
                {.field = "th_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &ui::salesPricedTaxShown},
                {.field = "th_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &ui::salesPricedTaxShown},
                {.field = "th_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "th_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("t_scrq"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"),
                hiddenColumn("th_zsl"), hiddenColumn("g_sptm"),
            },
        .rightsModule = "xsgl",
        .auditRight = 8,
        // No right of their own: whoever opens the window may change a pending return.
        .addLinesRight = 0,
        .deleteRight = 0,
        .listTitle = "顾客退货审核单据清单",
        .printColumns =
            {
                {"gl_djh", "单据号", 32},
                {"th_xsrq", "开单日期", 24},
                {"kh_name", "客户名称", 48},
                {"ck_name", "仓库", 30},
                {"th_yfje", "应付金额", 28, true, true},
                {"th_sfje", "实付金额", 28, true, true},
                {"u_name", "经办人", 24},
                {"a_name", "操作员", 24},
                {"th_kmmc", "结算方式", 30},
            },
        .note = "“待审核”的退货单不会使库存变化，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。",
        .headerCaption = "更改",
        .auditCaption = "审核单据(&W)",
        .continuousPrint = false,
        .menuOnlyWithRows = true,
        .lineCaption = "客户名称：",
    });
    // The table is static, so callers may keep the reference.
    return kind;
}

} // namespace tarv::sales
