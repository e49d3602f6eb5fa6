/*
 * Describes the tab of pending sales as data for the shared pending tab. The kind holds the list
 * of sales, the lines of one sale, the printed list, the rights and the texts, and
 * completedPendingKind fills in the rest from the prefix. The small predicates above it decide
 * from the system parameters which optional columns appear. They are stored as function pointers
 * rather than as results, so the static kind does not freeze a setting at its first use.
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

// One switch governs three list columns together: freight, packing fee and the way of payment. The
// footers for ls_yf and ls_bzf are listed in the kind without this condition.
bool pendingSaleFreightShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.waybillPrintEnabled);
}

// Governs the ht_sn column of the list, the same field the kind names as its contractField.
bool pendingSaleContractShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.contractsEnabled);
}

// Governs only the gl_djh2 column of the list on screen; the printed list names that field without
// a condition.
bool pendingSaleOriginalNoShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.useOriginalDocNo);
}

// Governs the retail price column of the lines, which needs the sales price right as well through
// its own priceRight.
bool pendingSaleRetailShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.retailPriceEnabled);
}

// Governs four line columns: tax rate, price with tax, amount and tax amount. The total ls_zje is
// not tied to it and so stays when tax is off. The rate column sets no priceRight of its own, so
// its check of the price right for "xs" happens here.
bool pendingSaleTaxShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("xs"));
}

// The discount rate column has no priceRight either, so this predicate is where the right is asked
// for besides the switch; testing the switch alone would show the rate to operators without it.
bool pendingSaleDiscountShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.lineDiscountEnabled, QStringLiteral("xs"));
}

} // namespace

// Built once, on the first call, and shared by all callers as a constant; the reference stays
// valid until the program ends.
const ui::PendingTabKind& salesPendingKind()
{
    // The unpaid amount wfje is due less received less discount: 1000 due, 800 received and 50
    // waived leave 150. Its alias is repeated in a column and a footer, so rename all three
    // together. In lineSelect the coalesce calls matter because joining text with NULL gives NULL,
    // which would blank the name of a line without a gift mark. The LEFT JOIN keeps lines whose
    // goods record is missing. dj is the price after discount: 100 at a rate of 0.9 gives 90. Of
    // the lines, only price, quantity, tax rate, price with tax and discount rate are editable.
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "XS",
        .listExtras = "h.ls_yfje-h.ls_sfje-h.ls_yhje AS wfje",
        // The name carries the barcode's remark and the gift mark, as the first tab shows it.
        .lineSelect = "SELECT l.*, coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,'') AS g_name, g.g_jm, g.gg_name, "
                      "g.color_name, g.g_sccs, g.g_kc, g.g_bz, l.ls_dj*l.ls_dzl AS dj "
                      "FROM qvd_lsxssp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id",
        .contractField = "ht_sn",
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "ls_xsrq", .caption = "开单日期", .width = 80},
                {.field = "kh_name", .caption = "客户名称", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "ls_yfje", .caption = "应收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_sfje", .caption = "实收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_yhje", .caption = "优惠金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "wfje", .caption = "欠款金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "ls_kmmc", .caption = "结算方式", .width = 90},
                {.field = "ls_yf", .caption = "运费", .kind = ColumnKind::Amount, .shown = &pendingSaleFreightShown},
                {.field = "ls_bzf", .caption = "包装费", .kind = ColumnKind::Amount, .shown = &pendingSaleFreightShown},
                {.field = "ls_yffs", .caption = "付费方式", .shown = &pendingSaleFreightShown},
                {.field = "ht_sn", .caption = "合同编号", .shown = &pendingSaleContractShown},
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &pendingSaleOriginalNoShown},
                {.field = "ls_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"), hiddenColumn("ls_dhbz"),
                hiddenColumn("ls_status"), hiddenColumn("ls_jsfs"),
            },
        .listFooters =
            {
                GridFooter::count("gl_djh"),
                GridFooter::sum("ls_yfje", ColumnKind::Amount),
                GridFooter::sum("ls_sfje", ColumnKind::Amount),
                GridFooter::sum("ls_yhje", ColumnKind::Amount),
                GridFooter::sum("wfje", ColumnKind::Amount),
                GridFooter::sum("ls_yf", ColumnKind::Amount),
                GridFooter::sum("ls_bzf", ColumnKind::Amount),
            },
        .lineColumns =
            {
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 160},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "ls_cbj", .caption = "成本价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
                {.field = "ls_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &pendingSaleRetailShown},
                {.field = "ls_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .editable = true},
                {.field = "ls_sl", .caption = "数量", .kind = ColumnKind::Quantity, .editable = true},
                {.field = "ls_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &pendingSaleTaxShown, .editable = true},
                {.field = "ls_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &pendingSaleTaxShown, .editable = true},
                {.field = "ls_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = &pendingSaleDiscountShown, .editable = true},
                {.field = "ls_zcb", .caption = "总成本", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "ls_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &pendingSaleTaxShown},
                {.field = "ls_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount, .shown = &pendingSaleTaxShown},
                {.field = "ls_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "ls_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("t_zp"), hiddenColumn("t_scrq"), hiddenColumn("g_kc"), hiddenColumn("ls_zsl"),
                hiddenColumn("ls_cksl"), hiddenColumn("g_sptm"),
            },
        .editsLines = true,
        .rightsModule = "xsgl",
        .auditRight = 7,
        .addLinesRight = 21,
        .deleteRight = 22,
        .listTitle = "销售审核单据清单",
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
                {"gl_djh2", "原始单号", 32},
            },
        .note = "“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。",
        .lineCaption = "客户名称：",
    });
    return kind;
}

} // namespace tarv::sales
