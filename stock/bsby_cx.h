#pragma once
// 库存报损查询 / 库存报溢查询: the warehouse, the handling employee and the stocktake option the
// loss and overflow query tab narrows its audited documents to, captioned by the kind it shows.

#include "shell/shell.h"
#include "ui/document/stocksearch.h"

namespace tarv::stock {

class TF_Bsby_Cx : public ui::StockSearch {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(const shell::FormContext& c);

    using ui::StockSearch::ask;
    // For the kind of `comType`, by its prefix: "BS" a loss, "BY" an overflow.
    std::optional<ui::StockQueryFilters> ask(const QString& prefix);
};

} // namespace tarv::stock
