/*
 * Adapts the shared header editor to purchase documents: a fixed shape supplies the captions and
 * switches, and each edit picks its document kind from a code.
 */
#include "purchasing/modidatejh.h"

#include "foundation/documents/kindhandles.h"

namespace tarv::purchasing {

namespace {

const ui::HeaderEditorShape receiptHeaderShape{
    .formName = "TF_ModiDateJh",
    .warehouse = "进货仓库：",
    .party = "供货商名称：",
    .staff = "经办人：",
    .staffFlag = "u_cg",
    .invoice = true,
    .charges = true,
    .writes = true,
};

} // namespace

TF_ModiDateJh::TF_ModiDateJh(const shell::FormContext& c)
    : ui::HeaderEditor(c.db, c.session, receiptHeaderShape, c.parent)
{
}

QString TF_ModiDateJh::editHeader(const QString& kindCode, const QString& number)
{
    // Only the exact text "cgth" selects a return; another code, including an empty one, is edited
    // as a receipt.
    return edit(kindCode == QLatin1String("cgth") ? foundation::kinds::purchaseReturn() : foundation::kinds::purchaseReceipt(), number);
}

} // namespace tarv::purchasing
