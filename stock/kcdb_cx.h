#pragma once
// 库存调拨高级查询: the out- and in-warehouse and the handling employee the transfer query tab
// narrows its audited transfers to.

#include "shell/shell.h"
#include "ui/document/stocksearch.h"

namespace tarv::stock {

class TF_Kcdb_Cx : public ui::StockSearch {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(const shell::FormContext& c);
};

} // namespace tarv::stock
