/*
 * Sets up the goods picker for receiving outstanding receipt lines and connects it to the goods-in
 * line dialog. The picker calls the installed function with mode, link and row id, and learns from
 * the result whether something was written.
 */
#include "purchasing/cgrk_add.h"

#include "foundation/documents/goodsin.h"
#include "purchasing/cgrk_sele.h"
#include "ui/listkit/keybox.h"

#include <QPushButton>

namespace tarv::purchasing {

using ui::LineMode;

const ui::GoodsPickerKind goodsInPicker = {
    .formName = "TF_Cgrk_Add",
    .caption = "增加商品(商品入库)",
    .documentPrefix = "RK",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .stagedWidth = 457,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .sourceLines = &foundation::goodsInMove,
    .sourceQuantityCaption = "进货数量",
    .movedCaption = "入库数量",
    .searchCaption = "输入商品编号或名称查询：",
    .wholeSourceCaption = "整单入库",
};

TF_Cgrk_Add::TF_Cgrk_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, goodsInPicker, c.parent)
{
    tsearch->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnAdd->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));

    foundation::Session& s = c.session;
    shell::FormRegistry& forms = c.forms;
    // Runs after the constructor has ended, so the captured session and registry must outlive the
    // picker.
    setLineDialog([&s, &forms](LineMode mode, const QString& link, qint64 id, const ui::LineTarget& target) {
        auto* dialog = forms.form<TF_Cgrk_Sele>(QStringLiteral("TF_Cgrk_Sele"));
        // Set before edit() opens the dialog; every mode but AddStaged counts as a change.
        s.formMode = mode == LineMode::AddStaged ? QStringLiteral("cgjh_add") : QStringLiteral("cgjh_modi");
        const bool wrote = dialog && dialog->edit(mode, link.toLongLong(), id, target);
        s.formContext.clear();
        return wrote;
    });
}

} // namespace tarv::purchasing
