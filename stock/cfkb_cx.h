#pragma once
// 拆分/捆绑查询: the warehouse and the handling employee the split and the bundle query pages
// narrow their audited documents to, the warehouse captioned by the page's kind.

#include "shell/shell.h"
#include "ui/document/stocksearch.h"

namespace tarv::stock {

class TF_Cfkb_Cx : public ui::StockSearch {
    Q_OBJECT
public:
    explicit TF_Cfkb_Cx(const shell::FormContext& c);

    using ui::StockSearch::ask;
    // For the page's kind by its prefix: "CF" a split, "KB" a bundle.
    std::optional<ui::StockQueryFilters> ask(const QString& prefix);
};

} // namespace tarv::stock
