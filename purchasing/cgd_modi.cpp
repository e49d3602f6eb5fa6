/*
 * Binds the shared header editor to purchase orders through a record of labels and the order
 * document kind.
 */
#include "purchasing/cgd_modi.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

namespace {

const ui::HeaderEditorShape orderHeaderShape{
    .formName = "TF_Cgd_Modi",
    .warehouse = "进货仓库：",
    .party = "供货商名称：",
    .staff = "经办人：",
    .staffFlag = "u_cg",
    .writes = true,
};

} // namespace

TF_Cgd_Modi::TF_Cgd_Modi(const shell::FormContext& c)
    : ui::HeaderEditor(c.db, c.session, orderHeaderShape, c.parent)
{
}

// Passes the number on unchecked; the document kind tells the shared edit() that it belongs to a
// purchase order.
QString TF_Cgd_Modi::editHeader(const QString& number)
{
    return edit(foundation::kinds::purchaseOrder(), number);
}

} // namespace tarv::purchasing
