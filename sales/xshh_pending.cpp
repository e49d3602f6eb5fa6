/*
 * Describes the exchange to the shared pending tab: which header and line columns to show, what to
 * total, which rights apply and what to print. It holds data and no behaviour; the description
 * goes through completedPendingKind once, and callers share the finished result. Field names here
 * must match the columns of the header and line rows, because the grids, footers and print list
 * refer to them by name.
 */
#include "sales/xshh.h"

#include "foundation/services/session.h"
#include "ui/document/pendingtab.h"

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

} // namespace

// The static inside is built on the first call and lives until the program ends, so callers may
// keep the reference. Later calls return the same object, which means nothing that varies by
// operator or session belongs in it.
const ui::PendingTabKind& salesExchangePendingKind()
{
    // Price and amount columns are tied to the sales price right, while quantities carry none. The
    // hidden columns keep keys and states such as id, kh_sn and ls_status in the grid's rows
    // without showing them. Given-out and taken-back quantities are totalled apart, but ls_zje is
    // net: a line giving out 2 at 30 and taking back 1 at 20 adds 40 to its footer. A footer's
    // field must also be among the columns of its own list, as gl_djh and g_sn are.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "XH",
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
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "gl_djh2", .caption = "原始单号", .width = 100},
                {.field = "ls_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                hiddenColumn("ls_status"), hiddenColumn("ls_jsfs"),
            },
        .listFooters = {GridFooter::count("gl_djh")},
        .lineColumns =
            {
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 160},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "ls_dj", .caption = "换出单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
                {.field = "ls_sl", .caption = "换出数量", .kind = ColumnKind::Quantity},
                {.field = "ls_dj2", .caption = "退回单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
                {.field = "ls_sl2", .caption = "退回数量", .kind = ColumnKind::Quantity},
                {.field = "ls_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "ls_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"),
            },
        .lineFooters = {GridFooter::count("g_sn"), GridFooter::sum("ls_sl", ColumnKind::Quantity),
                        GridFooter::sum("ls_sl2", ColumnKind::Quantity), GridFooter::sum("ls_zje", ColumnKind::Amount)},
        .rightsModule = "xsgl",
        .auditRight = 15,
        // No right of their own: whoever opens the window may change a pending exchange.
        .addLinesRight = 0,
        .deleteRight = 0,
        .listTitle = "换货审核单据清单",
        .printColumns =
            {
                {"gl_djh", "单据号", 32},
                {"ls_xsrq", "开单日期", 24},
                {"kh_name", "客户名称", 48},
                {"ck_name", "仓库", 30},
                {"ls_yfje", "应收金额", 28, true, true},
                {"ls_sfje", "实收金额", 28, true, true},
                {"u_name", "经办人", 24},
                {"a_name", "操作员", 24},
                {"gl_djh2", "原始单号", 30},
            },
        .continuousPrint = false,
        .menuOnlyWithRows = true,
        .lineCaption = "客户名称：",
    });
    return kind;
}

} // namespace tarv::sales
