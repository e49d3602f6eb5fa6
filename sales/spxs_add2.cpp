#include "sales/spxs_add2.h"

namespace tarv::sales {

// A gift carries no price: its staged rows are changed through the gift dialog alone.
const ui::GoodsPickerKind giftPicker = {
    .formName = "TF_Spxs_Add2",
    .caption = "增加商品(商品赠送)",
    .documentPrefix = "XS",
    .shortStockRefused = "库存数量小于出库数量，不能出库！",
    .shortStockAsked = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .searchCaption = "输入商品编号或名称查询商品：",
    .salesLists = true,
    .counter = "g_xspl",
    .closingQuestion = "所选商品还未保存，是否保存？",
    .warehouseBox = false,
    .gifts = true,
    .multiSelect = false,
};

TF_Spxs_Add2::TF_Spxs_Add2(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, giftPicker, c.parent)
{
}

} // namespace tarv::sales
