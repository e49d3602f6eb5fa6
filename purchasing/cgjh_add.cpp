/*
 * Sets up the shared goods picker for purchase receipts, with editing in the grid switched on.
 */
#include "purchasing/cgjh_add.h"

namespace tarv::purchasing {

const ui::GoodsPickerKind receiptPicker = {
    .formName = "TF_Cgjh_Add",
    .caption = "增加商品(采购进货)",
    .documentPrefix = "CJ",
    .editableInPlace = true,
};

TF_Cgjh_Add::TF_Cgjh_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, receiptPicker, c.parent)
{
}

} // namespace tarv::purchasing
