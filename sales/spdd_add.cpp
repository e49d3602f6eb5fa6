#include "sales/spdd_add.h"

namespace tarv::sales {

// The customer filter reads the customer's audited sales, as the sales picker's does.
const ui::GoodsPickerKind salesOrderPicker = {
    .formName = "TF_Spdd_Add",
    .caption = "增加商品(销售订单)",
    .documentPrefix = "XD",
    .auditedPrefix = "XS",
    .editableInPlace = false,
    .newGoods = false,
    .salesLists = true,
    .warehouseCaption = "显示当前仓库的商品",
    .partyCaption = "显示当前客户的商品",
    .counter = "g_xspl",
    .closingQuestion = "所选商品还未保存，是否保存？",
};

TF_Spdd_Add::TF_Spdd_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, salesOrderPicker, c.parent)
{
}

} // namespace tarv::sales
