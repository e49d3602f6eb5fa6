#include "sales/xsth_add.h"

namespace tarv::sales {

// What the customer was sold is named by the audited sales.
const ui::GoodsPickerKind salesReturnPicker = {
    .formName = "TF_Xsth_Add",
    .caption = "增加商品(销售退货)",
    .documentPrefix = "XT",
    .auditedPrefix = "XS",
    .editableInPlace = false,
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .listFooter = nullptr,
    .discountedPrice = false,
    .stagedWidth = 488,
    .counter = "g_xspl",
    .soldGoodsLists = true,
};

TF_Xsth_Add::TF_Xsth_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, salesReturnPicker, c.parent)
{
}

} // namespace tarv::sales
