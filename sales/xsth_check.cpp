/*
 * Fits the shared audit confirmation to customer returns: the constructor hands the base class the
 * customerReturn kind and a table of captions worded for money paid out to the customer.
 */
#include "sales/xsth_check.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::sales {

namespace {

const ui::AuditConfirmationTexts salesReturnCheckTexts{
    .formName = "TF_Xsth_Check",
    .party = "客      户：",
    .payable = "应付金额：",
    .paid = "实付金额：",
    .account = "付款账户：",
    .restOwing = "余款记入应收帐款",
    .paidBox = "tssje",
};

} // namespace

TF_Xsth_Check::TF_Xsth_Check(const shell::FormContext& c)
    : ui::AuditConfirmation(c.db, c.session, foundation::kinds::customerReturn(), salesReturnCheckTexts, c.parent)
{
}

} // namespace tarv::sales
