/*
 * Sets up the shared goods picker for purchase orders, with editing in the grid switched off.
 */
#include "purchasing/cgd_add.h"

namespace tarv::purchasing {

const ui::GoodsPickerKind orderPicker = {
    .formName = "TF_Cgd_Add",
    .caption = "增加商品(采购订单)",
    .documentPrefix = "CD",
    .editableInPlace = false,
};

TF_Cgd_Add::TF_Cgd_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, orderPicker, c.parent)
{
}

} // namespace tarv::purchasing
