/*
 * Fits the shared LineDialog to transfers through one constant description, tied to the
 * foundation's transfer document kind.
 */
#include "stock/kcdb_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::stock {

const ui::LineDialogKind& transferLineKind()
{
    // Bound before kind, which both stores its address and builds the history from it; being
    // static, the reference lasts as long as kind does.
    static const foundation::DocumentKind& transfer = foundation::kinds::transfer();
    static const ui::LineDialogKind kind{
        .caption = "商品信息(库存调拨)",
        .kind = &transfer,
        .history = ui::lineHistoryOf(transfer, "调拨记录", "调拨日期", "单价"),
        .priceCaption = "单价：",
        .showLastPrice = false,
        .showTotal = false,
        .quotationsActive = false,
        .zeroQuantityText = "数量必须大于0，重新输入！",
        .negativeQuantityRefused = true,
        .shortStockRefused = "调拨数量不能大于库存数量，重新输入！",
        .shortStockAsked = "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?",
        .stockLine = true,
    };
    return kind;
}

TF_Kcdb_Sele::TF_Kcdb_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, transferLineKind(), c.parent)
{
    // The description above sets no form name, so the object name is given here.
    setObjectName(QStringLiteral("TF_Kcdb_Sele"));
}

} // namespace tarv::stock
