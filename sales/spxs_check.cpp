/*
 * Configures the shared audit confirmation for sales: the constructor passes the sale document
 * kind and the texts below to AuditConfirmation, and the class adds no behaviour of its own.
 */
#include "sales/spxs_check.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::sales {

namespace {

const ui::AuditConfirmationTexts salesCheckTexts{
    .formName = "TF_Spxs_Check",
    .party = "客      户：",
    .payable = "应收金额：",
    .paid = "实收金额：",
    .account = "收款账户：",
    .settlementKind = "xs",
    .paidBox = "tssje",
};

} // namespace

TF_Spxs_Check::TF_Spxs_Check(const shell::FormContext& c)
    : ui::AuditConfirmation(c.db, c.session, foundation::kinds::sale(), salesCheckTexts, c.parent)
{
}

} // namespace tarv::sales
