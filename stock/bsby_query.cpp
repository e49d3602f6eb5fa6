/*
 * Describes to the shared stock query tab how audited losses and overflows are shown: captions,
 * rights, search box and print columns. Each kind has one shape, and the loss's shape points to
 * the overflow's as its pair, so callers need just damageQueryShape. The tables with three entries
 * run in step with `titles`: documents, summary, details.
 */
#include "stock/bsby_query.h"

namespace tarv::stock {

namespace {

// The index is the view: entry 1 belongs to the summary, so it prints goods and quantity but no
// document number or date. A view's columns must stay at its index. The trailing true is set on
// the quantity columns alone.
const std::array<std::vector<ui::ListReportColumn>, 3> damagePrintColumns = {{
    {{"gl_djh", "单据号", 32}, {"rq", "日期", 24}, {"dcck", "仓库名称", 30}, {"u_name", "经办人", 20}, {"a_name", "操作员", 20},
     {"dnote", "备注", 70}},
    {{"g_sn", "商品编号", 28}, {"g_name", "商品名称", 56}, {"sl", "数量", 24, ui::ColumnKind::Quantity, true}, {"dw_name", "单位", 16},
     {"gg_name", "规格型号", 34}, {"color_name", "颜色", 24}},
    {{"rq", "开单日期", 22}, {"gl_djh", "单据号", 32}, {"g_name", "商品名称", 50}, {"sl", "数量", 22, ui::ColumnKind::Quantity, true},
     {"dcck", "仓库", 26}, {"u_name", "经办人", 20}, {"dnote", "备注", 60}},
}};

// The first view searches the note of the document, the other two the note of the goods line,
// hence the different first caption.
constexpr std::array<const char*, 3> damageKeyCaptions = {"单号或单据备注：", "单号或商品备注：", "单号或商品备注："};

// Reached from outside through the `pair` of the loss's shape. It names no pair itself and sets no
// stocktakeNote, so there is no note by which stocktake overflows could be picked out.
const ui::StockQueryShape& overflowQueryShape()
{
    static const ui::StockQueryShape shape{.prefix = "BY",
                                           .dateCaption = "报溢日期",
                                           .warehouseCaption = "仓库名称",
                                           .warehouseInCaption = nullptr,
                                           .quantityCaption = "报溢数量",
                                           .titles = {"商品报溢单据表", "商品报溢汇总表", "商品报溢明细表"},
                                           .rightsModule = "kcgl",
                                           .cancelRight = 14,
                                           .numberCaption = "报溢单号",
                                           .kindCaption = "商品报溢",
                                           .keyBox = "tchkKey3",
                                           .keyCaptions = damageKeyCaptions,
                                           .searchKeptAcrossViews = true,
                                           .printColumns = damagePrintColumns,
                                           .documentCount = "单据数："};
    return shape;
}

} // namespace

const ui::StockQueryShape& damageQueryShape()
{
    // Taking the address of the overflow's shape is sound because that is a static built during
    // this call at the latest and kept until the program ends. Both shapes use the same module and
    // cancel right, so a user who may cancel losses may cancel overflows too.
    static const ui::StockQueryShape shape{.prefix = "BS",
                                           .dateCaption = "报损日期",
                                           .warehouseCaption = "仓库名称",
                                           .warehouseInCaption = nullptr,
                                           .quantityCaption = "报损数量",
                                           .titles = {"商品报损单据表", "商品报损汇总表", "商品报损明细表"},
                                           .rightsModule = "kcgl",
                                           .cancelRight = 14,
                                           .numberCaption = "报损单号",
                                           .kindCaption = "商品报损",
                                           .pair = &overflowQueryShape(),
                                           .keyBox = "tchkKey3",
                                           .keyCaptions = damageKeyCaptions,
                                           // Typed by the user as the header note of a loss; nothing writes it.
                                           .stocktakeNote = "盘点库存报损",
                                           .searchKeptAcrossViews = true,
                                           .printColumns = damagePrintColumns,
                                           .documentCount = "单据数："};
    return shape;
}

} // namespace tarv::stock
