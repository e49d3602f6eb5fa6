/*
 * Sets up the shared goods picker for goods-out: the table supplies captions, stock messages and
 * the source of sales lines, and the constructor connects the line dialog. When the picker needs a
 * line entered or changed, it calls the stored function, which opens the registered TF_Spck_Sele
 * and reports back whether a line was written.
 */
#include "stock/spck_add.h"

#include "foundation/documents/goodsout.h"
#include "shell/shell.h"
#include "stock/spck_sele.h"
#include "ui/listkit/keybox.h"

#include <QPushButton>

namespace tarv::stock {

using ui::LineMode;

const ui::GoodsPickerKind goodsOutPicker = {
    .formName = "TF_Spck_Add",
    .caption = "增加商品(商品出库)",
    .documentPrefix = "CK",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .stagedWidth = 457,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .sourceLines = &foundation::goodsOutMove,
    .sourceQuantityCaption = "销售数量",
    .movedCaption = "出库数量",
    .sourceNumberCaption = "销售单号",
    .searchCaption = "输入商品编号或名称查询：",
    .wholeSourceCaption = "整单出库",
    .sourceShortRefused = "出库数量不能大于库存数量！",
    .sourceShortAsked = "出库数量大于库存数量，继续出库吗？",
    .wholeShortRefused = wholeSaleShortRefused,
    .wholeShortAsked = wholeSaleShortAsked,
};

TF_Spck_Add::TF_Spck_Add(const shell::FormContext& c) : GoodsPicker(c.db, c.session, goodsOutPicker, c.parent)
{
    tsearch->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnAdd->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的出库单据上!--快捷键 F8"));
    // Bound to plain references first, so the stored function refers to the session and the
    // registry themselves and not to c, which need not outlive this constructor.
    foundation::Session& s = c.session;
    shell::FormRegistry& forms = c.forms;
    setLineDialog([&s, &forms](LineMode mode, const QString& link, qint64 id, const ui::LineTarget& target) {
        auto* dialog = forms.form<TF_Spck_Sele>(QStringLiteral("TF_Spck_Sele"));
        s.formMode = mode == LineMode::AddStaged ? QStringLiteral("spck_add") : QStringLiteral("spck_modi");
        // A null dialog counts as nothing written.
        const bool wrote = dialog && dialog->edit(mode, link, id, target);
        s.formContext.clear();
        return wrote;
    });
}

} // namespace tarv::stock
