/*
 * Fits the shared GoodsPicker to transfers: the class only passes its base the constant
 * transferPicker, which holds separate texts for refusing a transfer beyond the stock and for
 * asking whether to go on.
 */
#include "stock/kcdb_add.h"

namespace tarv::stock {

const ui::GoodsPickerKind transferPicker = {
    .formName = "TF_Kcdb_Add",
    .caption = "增加商品(库存调拨)",
    .documentPrefix = "DB",
    .shortStockRefused = "调拨数量不能大于库存数量，重新输入！",
    .shortStockAsked = "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?",
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .listFooter = "商品数",
    .stagedCountCaption = "商品数:",
    .discountedPrice = false,
    .stagedWidth = 476,
    .closingQuestion = "所选商品还未保存，是否保存？",
    .stockLists = true,
};

TF_Kcdb_Add::TF_Kcdb_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, transferPicker, c.parent)
{
}

} // namespace tarv::stock
