/*
 * Fits the shared goods picker to the stocktake: a table of settings and one callback, which the
 * TF_Kcpd_Add constructor hands to ui::GoodsPicker along with the database and session.
 */
#include "stock/kcpd_add.h"

#include "foundation/documents/counts.h"
#include "foundation/documents/kindhandles.h"

namespace tarv::stock {

namespace {

// The kind's copyStaged takes a function that knows no document kind, so this one fixes it to the
// stocktake.
int copyCounts(foundation::Db& db, const foundation::Session& s, const QString& number)
{
    return foundation::copyStagedCounts(db, s, foundation::kinds::stocktake(), number);
}

} // namespace

// stagingTable and the table named in stagedRows must stay the same. The one parameter is the
// user's a_name, and the newest pick comes first.
const ui::GoodsPickerKind stocktakePicker = {
    .formName = "TF_Kcpd_Add",
    .caption = "盘点商品添加",
    .documentPrefix = "PD",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .listFooter = "记录数：",
    .stagedCountCaption = "记录数：",
    .discountedPrice = false,
    .stagedWidth = 457,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .addHint = "把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8",
    .stagingTable = "qvd_tempspxf",
    .stagedRows = "SELECT t.*, g.g_name, g.dw_name, g.gg_name, g.color_name FROM qvd_tempspxf t "
                  "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.a_name=? ORDER BY t.id DESC",
    .copyStaged = &copyCounts,
    .stockLists = true,
    .counts = true,
    .stagedRefusal = "该商品已加入，不能重复加入！",
    .colourSearched = false,
};

TF_Kcpd_Add::TF_Kcpd_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, stocktakePicker, c.parent)
{
}

} // namespace tarv::stock
