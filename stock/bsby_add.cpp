/*
 * Configures the shared goods picker for losses and overflows: the behaviour is the same for both,
 * and `captions` holds a title for each document prefix, "BS" or "BY", while `caption` is the
 * loss's.
 */
#include "stock/bsby_add.h"

namespace tarv::stock {

const ui::GoodsPickerKind damagePicker = {
    .formName = "TF_Bsby_Add",
    .caption = "增加商品(商品报损)",
    .documentPrefix = "BS",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .listFooter = "商品数",
    .stagedCountCaption = "商品数：",
    .discountedPrice = false,
    .stagedWidth = 488,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .closingQuestion = "所选商品还未保存，是否保存？",
    .stockLists = true,
    .atStockCost = true,
    .captions = {{"BS", "增加商品(商品报损)"}, {"BY", "增加商品(商品报溢)"}},
};

TF_Bsby_Add::TF_Bsby_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, damagePicker, c.parent)
{
}

} // namespace tarv::stock
