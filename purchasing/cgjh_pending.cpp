/*
 * Describes the tab of pending purchase receipts as plain data: the header list, its footers, the
 * lines of the chosen receipt, the rights and the print layout. No query is run and no event
 * handled here; everything goes into ui::completedPendingKind, which turns it into the finished
 * kind. Fields are tied together by name only, so a field in a column or footer must match a
 * column of the rows that are read. Column visibility is given as function addresses, so the
 * question whether a column is shown is not settled in this table.
 */
#include "purchasing/cgjh_pending.h"

#include "purchasing/formparts_p.h"

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

} // namespace

// Builds the kind on the first call and hands out that same object afterwards. Initialisation of a
// function-local static is thread-safe in C++, and it also keeps the table from being built before
// something asks for it.
const ui::PendingTabKind& receiptPendingKind()
{
    // wfje is not stored but computed by listExtras as payable less paid less discount: 1000
    // payable, 600 paid and 50 discount leave 450. In SQL a NULL in one of the three makes the
    // result NULL. The alias is repeated in listColumns and listFooters, so renaming it means
    // changing all three. Among the line columns, price, quantity, tax rate, taxed price and
    // discount can be edited, while dj and the amounts cannot. The print columns are a list of
    // their own with their own widths: j_sn is 32 there and 110 in the grid.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "CJ",
        .listExtras = "h.j_yfje-h.j_sfje-h.j_yhje AS wfje",
        .contractField = "ht_sn",
        .listColumns =
            {
                {.field = "j_sn", .caption = "单据号", .width = 110},
                {.field = "j_jhrq", .caption = "开单日期", .width = 80},
                {.field = "ghs_name", .caption = "供货商", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "j_yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "j_sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "wfje", .caption = "欠款金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "j_yhje", .caption = "优惠金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "j_kmmc", .caption = "结算方式", .width = 90},
                {.field = "j_yf", .caption = "运费", .kind = ColumnKind::Amount, .shown = &freightShown},
                {.field = "j_bzf", .caption = "包装费", .kind = ColumnKind::Amount, .shown = &freightShown},
                {.field = "j_yffs", .caption = "付费方式", .shown = &freightShown},
                {.field = "ht_sn", .caption = "合同编号", .shown = &contractShown},
                {.field = "a_name", .caption = "操作员"},
                {.field = "u_name", .caption = "经办人"},
                {.field = "j_sn2", .caption = "原始单号", .width = 100, .shown = &originalNoShown},
                {.field = "j_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"), hiddenColumn("j_th"),
                hiddenColumn("j_dhbz"), hiddenColumn("j_status"), hiddenColumn("j_jsfs"),
            },
        .listFooters =
            {
                GridFooter::count("j_sn"),
                GridFooter::sum("j_yfje", ColumnKind::Amount),
                GridFooter::sum("j_sfje", ColumnKind::Amount),
                GridFooter::sum("wfje", ColumnKind::Amount),
                GridFooter::sum("j_yhje", ColumnKind::Amount),
                GridFooter::sum("j_yf", ColumnKind::Amount),
                GridFooter::sum("j_bzf", ColumnKind::Amount),
            },
        .lineColumns =
            {
                {.field = "j_sn", .caption = "单据号", .width = 110},
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 140},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .editable = true},
                {.field = "jh_sl", .caption = "数量", .kind = ColumnKind::Quantity, .editable = true},
                {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown, .editable = true},
                {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown, .editable = true},
                {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet, .editable = true},
                {.field = "dj", .caption = "折后价", .kind = ColumnKind::Price, .shown = &discountShownWhenSet},
                {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_taxje", .caption = "税金", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "jh_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("t_ph"), hiddenColumn("t_scrq"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"),
                hiddenColumn("jh_rksl"), hiddenColumn("jh_zsl"), hiddenColumn("g_sptm"),
            },
        .editsLines = true,
        .rightsModule = "cggl",
        .auditRight = 6,
        .addLinesRight = 16,
        .deleteRight = 17,
        .listTitle = "采购审核单据清单",
        .printColumns =
            {
                {"j_sn", "单据号", 32},
                {"j_jhrq", "开单日期", 24},
                {"ghs_name", "供货商", 48},
                {"ck_name", "仓库", 30},
                {"j_yfje", "应付金额", 28, true, true},
                {"j_sfje", "实付金额", 28, true, true},
                {"u_name", "经办人", 24},
                {"a_name", "操作员", 24},
                {"j_sn2", "原始单号", 32},
            },
        .note = "“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                "的单据不允许再修改，“待审核”的允许修改。",
    });
    // The reference stays good until the program ends, so a caller may keep it. Nothing may be
    // changed per window through it, as all callers share the one object.
    return kind;
}

} // namespace tarv::purchasing
