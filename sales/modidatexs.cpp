#include "sales/modidatexs.h"

#include "foundation/documents/kinds.h"

namespace tarv::sales {

namespace {

const ui::HeaderEditorShape salesHeaderShape{
    .formName = "TF_ModiDateXs",
    .warehouse = "出货仓库：",
    .party = "客户名称：",
    .staff = "经办人：",
    .staffFlag = "u_xs",
    .invoice = true,
    .charges = true,
    .writes = true,
    .partyBox = "comKh",
    // A return's goods come back into the warehouse: they must be kept there.
    .stockRowsOfEveryKind = true,
};

} // namespace

TF_ModiDateXs::TF_ModiDateXs(const shell::FormContext& c)
    : ui::HeaderEditor(c.db, c.session, salesHeaderShape, c.parent)
{
}

QString TF_ModiDateXs::editHeader(const QString& kindCode, const QString& number)
{
    const char* prefix = kindCode == QLatin1String("spxs")   ? "XS"
                         : kindCode == QLatin1String("xsth") ? "XT"
                         : kindCode == QLatin1String("xshh") ? "XH"
                                                             : nullptr;
    const foundation::DocumentKind* kind = prefix ? foundation::findKind(QLatin1String(prefix)) : nullptr;
    return kind ? edit(*kind, number) : QString();
}

} // namespace tarv::sales
