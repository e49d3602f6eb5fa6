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
};

} // namespace

TF_ModiDateXs::TF_ModiDateXs(const shell::FormContext& c)
    : ui::HeaderEditor(c.db, c.session, salesHeaderShape, c.parent)
{
}

QString TF_ModiDateXs::editHeader(const QString& kindCode, const QString& number)
{
    if (kindCode != QLatin1String("spxs")) return {};
    const foundation::DocumentKind* kind = foundation::findKind(QStringLiteral("XS"));
    return kind ? edit(*kind, number) : QString();
}

} // namespace tarv::sales
