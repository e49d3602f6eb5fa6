#include "purchasing/cgd_sele.h"

#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

const ui::LineDialogKind& orderLineKind()
{
    // The history is what was ordered before; an order line carries no production date.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(采购订单)",
        .kind = foundation::findKind(QStringLiteral("CD")),
        .history = {.caption = "该商品订货记录",
                    .header = "qvd_cgd",
                    .lines = "qvd_cgsp",
                    .number = "gl_djh",
                    .date = "j_jhrq",
                    .status = "j_status",
                    .party = "ghs_sn",
                    .price = "jh_dj",
                    .quantity = "jh_sl",
                    .total = "jh_zje",
                    .dateCaption = "订货日期",
                    .priceCaption = "单价",
                    .newestNumberFirst = false},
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
