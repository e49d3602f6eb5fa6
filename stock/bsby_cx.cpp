/*
 * Opens the shared stock search dialog with the captions of a loss or an overflow. The two
 * descriptions differ in their texts alone; the form name and the staff flag are the same.
 */
#include "stock/bsby_cx.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::stock {

namespace {

const ui::StockSearchKind lossCxKind{.formName = "TF_Bsby_Cx",
                                     .caption = "库存报损查询",
                                     .warehouseCaption = "报损仓库：",
                                     .warehouseInCaption = nullptr,
                                     .staffFlag = "u_kc",
                                     .stocktakeCaption = "只查询盘点报损商品"};

// Its box is offered as for a loss, but no marker note exists for overflows: the query tab
// filters nothing by it.
const ui::StockSearchKind overflowCxKind{.formName = "TF_Bsby_Cx",
                                         .caption = "库存报溢查询",
                                         .warehouseCaption = "报溢仓库：",
                                         .warehouseInCaption = nullptr,
                                         .staffFlag = "u_kc",
                                         .stocktakeCaption = "只查询盘点报溢商品"};

} // namespace

// Starts out as a loss search; ask() names the kind anew each time, so one dialog object serves
// both.
TF_Bsby_Cx::TF_Bsby_Cx(const shell::FormContext& c)
    : StockSearch(c.db, c.session, lossCxKind, c.parent)
{
}

// Just the overflow's prefix selects the overflow captions. Any other text, an empty one included,
// falls back to the loss.
std::optional<ui::StockQueryFilters> TF_Bsby_Cx::ask(const QString& prefix)
{
    return StockSearch::ask(prefix == QLatin1String(foundation::kinds::overflow().prefix) ? overflowCxKind : lossCxKind);
}

} // namespace tarv::stock
