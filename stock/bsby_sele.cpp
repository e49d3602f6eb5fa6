/*
 * Supplies the shared cost line dialog with its form name and captions for entry kinds BS and BY.
 */
#include "stock/bsby_sele.h"

namespace tarv::stock {

namespace {

const ui::CostLineDialogKind damageLine{.formName = "TF_Bsby_Sele",
                                        .captions = {{"BS", "商品信息(商品报损)"}, {"BY", "商品信息(商品报溢)"}}};

} // namespace

TF_Bsby_Sele::TF_Bsby_Sele(const shell::FormContext& c)
    : CostLineDialog(c.db, c.session, damageLine, c.parent)
{
}

} // namespace tarv::stock
