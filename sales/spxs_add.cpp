/*
 * Sets up the shared goods picker for sales: the constant holds the texts and switches, external
 * because its header declares it extern, and the constructor hands it to GoodsPicker with the
 * context's database and session.
 */
#include "sales/spxs_add.h"

namespace tarv::sales {

const ui::GoodsPickerKind salesPicker = {
    .formName = "TF_Spxs_Add",
    .caption = "增加商品(商品销售)",
    .documentPrefix = "XS",
    .editableInPlace = true,
    .shortStockRefused = "库存数量小于销售数量，不能销售！",
    .shortStockAsked = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?",
    .newGoods = false,
    .salesLists = true,
    .warehouseCaption = "显示当前仓库的商品",
    .partyCaption = "显示当前客户的商品",
    .counter = "g_xspl",
    .closingQuestion = "所选商品还未保存，是否保存？",
};

TF_Spxs_Add::TF_Spxs_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, salesPicker, c.parent)
{
}

} // namespace tarv::sales
