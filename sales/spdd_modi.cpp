#include "sales/spdd_modi.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::sales {

namespace {

// The order's goods are to leave the warehouse it names: each must have a stock row there.
const ui::HeaderEditorShape salesOrderHeaderShape{
    .formName = "TF_Spdd_Modi",
    .warehouse = "出货仓库：",
    .party = "客户名称：",
    .staff = "经办人：",
    .staffFlag = "u_xs",
    .writes = true,
    .partyBox = "comKh",
    .stockRowsOfEveryKind = true,
};

} // namespace

TF_Spdd_Modi::TF_Spdd_Modi(const shell::FormContext& c)
    : ui::HeaderEditor(c.db, c.session, salesOrderHeaderShape, c.parent)
{
}

QString TF_Spdd_Modi::editHeader(const QString& number)
{
    return edit(foundation::kinds::salesOrder(), number);
}

} // namespace tarv::sales
