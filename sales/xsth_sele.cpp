/*
 * Sets up the shared line dialog for customer returns: salesReturnLineKind() ties the lines to the
 * return kind and the history to sales, and the constructor then adds the sale price levels.
 */
#include "sales/xsth_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "sales/spxs_sele.h"

namespace tarv::sales {

const ui::LineDialogKind& salesReturnLineKind()
{
    // The history is the customer's sales of the goods: what was bought is what comes back.
    static const foundation::DocumentKind& sale = foundation::kinds::sale();
    // With refuseMinusInQuantity off, a quantity of -2 is not refused for its sign, while 0 gets
    // zeroQuantityText.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(销售退货)",
        .kind = &foundation::kinds::customerReturn(),
        .history = ui::lineHistoryOf(sale, "客户消费该商品记录", "销售日期", "销售单价"),
        .priceCaption = "退货单价：",
        .showLastPrice = false,
        .showTotal = false,
        .quotationsActive = false,
        .refuseMinusInQuantity = false,
        .zeroQuantityText = "数量不能为0！",
        .remarkLength = 60,
        .salesLine = true,
        .saleChecks = false,
    };
    return kind;
}

TF_Xsth_Sele::TF_Xsth_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, salesReturnLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Sele"));
    offerSalePriceLevels(*this, c, "xsth");
}

} // namespace tarv::sales
