/*
 * Describes the tab of pending purchase orders as data: the header list with its footers, the line
 * grid, and the rights for auditing and changing. The record goes through completedPendingKind
 * before it is kept, and the order window's kind names orderPendingKind as its source. Visibility
 * tests and price rights sit on the single columns, so the same record serves operators with
 * different rights and settings.
 */
#include "purchasing/cgd_pending.h"

#include "purchasing/formparts_p.h"

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

} // namespace

// The record is completed once, on the first call, and later calls return the same object.
// Whatever differs between operators must therefore stay in the column tests and rights and must
// not be worked out while the record is built.
const ui::PendingTabKind& orderPendingKind()
{
    // The extra list expression takes the paid amount and j_yhje off the payable amount: 1000
    // payable, 600 paid and a j_yhje of 50 give a wfje of 350. In SQL a NULL in one of the three
    // makes the whole result NULL. The expression relies on the alias h for the order header. The
    // footers name fields of the list above, so renaming a list field means changing its footer
    // too. The discount pair shares one test, as do the tax columns, which keeps related values
    // together on screen.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "CD",
        .listExtras = "h.j_yfje-h.j_sfje-h.j_yhje AS wfje",
        .contractField = nullptr,
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "j_jhrq", .caption = "开单日期", .width = 80},
                {.field = "ghs_name", .caption = "供货商", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "j_yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "j_sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "u_name", .caption = "经办人"},
                {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &originalNoShown},
                {.field = "j_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                hiddenColumn("j_status"), hiddenColumn("j_jsfs"),
            },
        .listFooters =
            {
                GridFooter::count("gl_djh"),
                GridFooter::sum("j_yfje", ColumnKind::Amount),
                GridFooter::sum("j_sfje", ColumnKind::Amount),
            },
        .lineColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 140},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
                {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
                {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price,
                 .shown = &discountShownWhenSet},
                {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
                {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
                {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
                {.field = "jh_taxje", .caption = "税金", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "jh_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn("jh_rksl"),
                hiddenColumn("jh_zsl"), hiddenColumn("g_sptm"),
            },
        // An order line changes only through the line dialog.
        .editable = {},
        .rightsModule = "cggl",
        .auditRight = 14,
        // No right of their own: whoever opens the window may change a pending order.
        .addLinesRight = 0,
        .deleteRight = 0,
        .listTitle = "待审核采购订单",
        .printColumns = {},
        .note = nullptr,
        .continuousPrint = false,
        .menuOnlyWithRows = true,
        .listPrint = false,
    });
    return kind;
}

} // namespace tarv::purchasing
