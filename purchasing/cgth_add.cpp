#include "purchasing/cgth_add.h"

#include "purchasing/cgth_sele.h"

namespace tarv::purchasing {

// The supplier's goods are those of its audited receipts, as for the receipt picker.
const ui::GoodsPickerKind returnPicker = {
    .formName = "TF_Cgth_Add",
    .caption = "增加商品(采购退货)",
    .documentPrefix = "CT",
    .auditedPrefix = "CJ",
    .editableInPlace = false,
    .returnLists = true,
    .shortStockRefused = returnShortStockRefused,
    .shortStockAsked = returnShortStockAsked,
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .specCaption = "规格",
    .listFooter = nullptr,
    .stagedCountCaption = "",
    .discountedPrice = false,
    .stagedWidth = 457,
};

TF_Cgth_Add::TF_Cgth_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, returnPicker, c.parent)
{
}

} // namespace tarv::purchasing
