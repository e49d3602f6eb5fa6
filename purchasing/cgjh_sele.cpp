/*
 * Sets up the shared line dialog for purchase receipts, through a kind built once.
 */
#include "purchasing/cgjh_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

const ui::LineDialogKind& receiptLineKind()
{
    // Must come before the kind, which stores its address and derives the history from it.
    static const foundation::DocumentKind& receipt = foundation::kinds::purchaseReceipt();
    static const ui::LineDialogKind kind{
        .caption = "商品信息(采购进货)",
        .kind = &receipt,
        .history = ui::lineHistoryOf(receipt, "该商品进货记录", "供货日期", "采购单价"),
        .productionDate = true,
    };
    return kind;
}

TF_Cgjh_Sele::TF_Cgjh_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, receiptLineKind(), c.parent)
{
    // The object name repeats the class name.
    setObjectName(QStringLiteral("TF_Cgjh_Sele"));
}

} // namespace tarv::purchasing
