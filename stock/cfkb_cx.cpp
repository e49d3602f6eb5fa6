/*
 * Gives the shared stock search the warehouse caption of a split or of a bundle; the title, the
 * staff flag and the absent second warehouse are alike in both. The constructor starts from the
 * split's kind, and ask() picks one anew for each prefix.
 */
#include "stock/cfkb_cx.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::stock {

namespace {

const ui::StockSearchKind splitCxKind{.formName = "TF_Cfkb_Cx",
                                      .caption = "拆分/捆绑查询",
                                      .warehouseCaption = "拆分仓库：",
                                      .warehouseInCaption = nullptr,
                                      .staffFlag = "u_kc"};

const ui::StockSearchKind bundleCxKind{.formName = "TF_Cfkb_Cx",
                                       .caption = "拆分/捆绑查询",
                                       .warehouseCaption = "捆绑仓库：",
                                       .warehouseInCaption = nullptr,
                                       .staffFlag = "u_kc"};

} // namespace

TF_Cfkb_Cx::TF_Cfkb_Cx(const shell::FormContext& c)
    : StockSearch(c.db, c.session, splitCxKind, c.parent)
{
}

std::optional<ui::StockQueryFilters> TF_Cfkb_Cx::ask(const QString& prefix)
{
    // Only the bundle's prefix is compared, so "CF" and any other prefix get the split's captions.
    return StockSearch::ask(prefix == QLatin1String(foundation::kinds::bundle().prefix) ? bundleCxKind : splitCxKind);
}

} // namespace tarv::stock
