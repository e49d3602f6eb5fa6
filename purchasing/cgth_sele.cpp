#include "purchasing/cgth_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "purchasing/cgjh_sele.h"

namespace tarv::purchasing {

const ui::LineDialogKind& returnLineKind()
{
    // The history is the receipts' own: what was bought from the supplier is what can go back.
    // A return line stores the computed total and the production date it leaves stock from.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(采购退货)",
        .kind = &foundation::kinds::purchaseReturn(),
        .history = receiptLineKind().history,
        .priceCaption = "退货单价：",
        .showLastPrice = false,
        .showTotal = false,
        .productionDate = false,
        .quotationsActive = false,
        .refuseMinusInQuantity = false,
        .zeroQuantityText = "数量不能为0或负数！",
        .negativeQuantityRefused = true,
        .batchDate = true,
        .salesPriceByCostRight = true,
        .remarkLength = 60,
        .discountLength = 0,
        .totalLength = 0,
    };
    return kind;
}

TF_Cgth_Sele::TF_Cgth_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, returnLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Sele"));
}

} // namespace tarv::purchasing
