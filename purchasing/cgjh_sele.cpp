#include "purchasing/cgjh_sele.h"

#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

const ui::LineDialogKind& receiptLineKind()
{
    static const ui::LineDialogKind kind{
        .caption = "商品信息(采购进货)",
        .kind = foundation::findKind(QStringLiteral("CJ")),
        .history = {.caption = "该商品进货记录",
                    .header = "qvd_jhd",
                    .lines = "qvd_jhsp",
                    .number = "j_sn",
                    .date = "j_jhrq",
                    .status = "j_status",
                    .party = "ghs_sn",
                    .price = "jh_dj",
                    .quantity = "jh_sl",
                    .total = "jh_zje",
                    .dateCaption = "供货日期",
                    .priceCaption = "采购单价"},
        .productionDate = true,
    };
    return kind;
}

TF_Cgjh_Sele::TF_Cgjh_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, receiptLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Sele"));
}

} // namespace tarv::purchasing
