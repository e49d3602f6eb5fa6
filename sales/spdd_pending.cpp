/*
 * Describes the tab of sales orders waiting for their audit as plain data: the order list above,
 * its goods lines, the footers, and the rights for the actions on them. The shared pending tab
 * code reads this description, so a change of column, caption or right is made here and not in
 * window code. The order window's kind carries the function below and gets the description through
 * it.
 */
#include "sales/spdd_pending.h"

#include "foundation/services/session.h"

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

} // namespace

// The description is built on the first call and kept for the life of the program. Each caller
// gets a reference to the same object, so nothing that depends on one window or one operator
// belongs in it. What can differ between installations is given as a function pointer in .shown,
// such as the test for the original number column.
const ui::PendingTabKind& salesOrderPendingKind()
{
    // The extra list field wfje is what remains open: 500 payable, 300 received and 20 of ls_yhje
    // leave 180. It is written with the alias h, so the list query must keep calling the header
    // table that. Cost price and total cost ask for the cost price right, while the selling
    // amounts ask for the sales price right, so an operator can hold one without the other. Each
    // summed footer names a field of the list and repeats its kind, Amount. Auditing needs right
    // 19, next to the window's 18 for adding.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "XD",
        .listExtras = "h.ls_yfje-h.ls_sfje-h.ls_yhje AS wfje",
        .contractField = nullptr,
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "ls_xsrq", .caption = "开单日期", .width = 80},
                {.field = "kh_name", .caption = "客户名称", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "ls_yfje", .caption = "应收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_sfje", .caption = "实收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_kmmc", .caption = "结算方式", .width = 90},
                {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &ui::originalNoColumnShown},
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "ls_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                hiddenColumn("ls_status"), hiddenColumn("ls_jsfs"),
            },
        .listFooters =
            {
                GridFooter::count("gl_djh"),
                GridFooter::sum("ls_yfje", ColumnKind::Amount),
                GridFooter::sum("ls_sfje", ColumnKind::Amount),
            },
        .lineColumns =
            {
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 160},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "ls_cbj", .caption = "成本价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
                {.field = "ls_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price,
                 .shown = &ui::retailColumnShown},
                {.field = "ls_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
                {.field = "ls_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesDiscountShown},
                {.field = "ls_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
                {.field = "ls_zcb", .caption = "总成本", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "ls_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount,
                 .shown = &ui::salesPricedTaxShown},
                {.field = "ls_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesPricedTaxShown},
                {.field = "ls_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price,
                 .shown = &ui::salesPricedTaxShown},
                {.field = "ls_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount,
                 .shown = &ui::salesPricedTaxShown},
                {.field = "ls_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_bz", .caption = "备注", .width = 120},
                {.field = "a_name", .caption = "操作员"},
                hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn("ls_zsl"),
                hiddenColumn("ls_cksl"), hiddenColumn("g_sptm"),
            },
        // An order line changes only through the line dialog.
        .editable = {},
        .rightsModule = "xsgl",
        .auditRight = 19,
        // No right of their own: whoever opens the window may change a pending order.
        .addLinesRight = 0,
        .deleteRight = 0,
        .listTitle = "待审核销售订单",
        .printColumns = {},
        .note = nullptr,
        .continuousPrint = false,
        .menuOnlyWithRows = true,
        .listPrint = false,
        .lineCaption = "客户名称：",
    });
    return kind;
}

} // namespace tarv::sales
