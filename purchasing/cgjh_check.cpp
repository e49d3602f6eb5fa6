/*
 * Binds the shared audit confirmation to purchase receipts and purchase returns, each with its own
 * document kind and its own set of texts.
 */
#include "purchasing/cgjh_check.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

namespace {

// Only the receipt texts name a settlement kind; the return texts leave it out and give a fixed
// sentence about the rest instead. The two sets are not interchangeable.
const ui::AuditConfirmationTexts receiptCheckTexts{
    .formName = "TF_Cgjh_Check",
    .party = "供  货  商：",
    .payable = "应付金额：",
    .paid = "实付金额：",
    .account = "付款账户：",
    .settlementKind = "cg",
};

// A return's rest is always owed back: no settlement to choose.
const ui::AuditConfirmationTexts returnCheckTexts{
    .formName = "TF_Cgth_Check",
    .party = "供  货  商：",
    .payable = "应收金额：",
    .paid = "实收金额：",
    .account = "收款账户：",
    .restOwing = "余款记入应付帐款",
};

} // namespace

TF_Cgjh_Check::TF_Cgjh_Check(const shell::FormContext& c)
    : ui::AuditConfirmation(c.db, c.session, foundation::kinds::purchaseReceipt(), receiptCheckTexts, c.parent)
{
}

TF_Cgth_Check::TF_Cgth_Check(const shell::FormContext& c)
    : ui::AuditConfirmation(c.db, c.session, foundation::kinds::purchaseReturn(), returnCheckTexts, c.parent)
{
}

} // namespace tarv::purchasing
