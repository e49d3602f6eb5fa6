/*
 * Describes the line dialog for sales orders and opens it on that description, adding the offer of
 * sale price levels under the key "spdd".
 */
#include "sales/spdd_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "sales/spxs_sele.h"

namespace tarv::sales {

const ui::LineDialogKind& salesOrderLineKind()
{
    // The history is what the goods was ordered at before; the price checks compare cents.
    static const foundation::DocumentKind& order = foundation::kinds::salesOrder();
    // Keeps the address of the order kind, so order must refer to an object that lives as long as
    // this static. The history is built from the same kind.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(销售订单)",
        .kind = &order,
        .history = ui::lineHistoryOf(order, "客户消费该商品记录", "销售日期", "销售单价"),
        .priceCaption = "参考售价：",
        .showLastPrice = false,
        .refuseMinusInQuantity = false,
        .zeroQuantityText = "数量不能为0，重新输入！",
        .salesLine = true,
        .priceCheckDecimals = 2,
    };
    return kind;
}

TF_Spdd_Sele::TF_Spdd_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, salesOrderLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Spdd_Sele"));
    offerSalePriceLevels(*this, c, "spdd");
}

} // namespace tarv::sales
