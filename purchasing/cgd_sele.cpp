#include "purchasing/cgd_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

const ui::LineDialogKind& orderLineKind()
{
    // The history is what was ordered before; an order line carries no production date.
    static const foundation::DocumentKind& order = foundation::kinds::purchaseOrder();
    static const ui::LineDialogKind kind{
        .caption = "商品信息(采购订单)",
        .kind = &order,
        .history = ui::lineHistoryOf(order, "该商品订货记录", "订货日期", "单价", false),
        .productionDate = false,
    };
    return kind;
}

TF_Cgd_Sele::TF_Cgd_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, orderLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Cgd_Sele"));
}

} // namespace tarv::purchasing
