/*
 * Fits the shared StockSearch to transfers by passing its base one constant, with captions for two
 * warehouses and u_kc as the staff flag.
 */
#include "stock/kcdb_cx.h"

namespace tarv::stock {

namespace {

const ui::StockSearchKind transferSearch{.formName = "TF_Kcdb_Cx",
                                         .caption = "库存调拨高级查询",
                                         .warehouseCaption = "调出仓库：",
                                         .warehouseInCaption = "调入仓库：",
                                         .staffFlag = "u_kc"};

} // namespace

TF_Kcdb_Cx::TF_Kcdb_Cx(const shell::FormContext& c)
    : StockSearch(c.db, c.session, transferSearch, c.parent)
{
}

} // namespace tarv::stock
