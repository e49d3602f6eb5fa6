#include "purchasing/modidatejh.h"

#include "foundation/documents/kinds.h"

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
    const foundation::DocumentKind* kind =
        foundation::findKind(kindCode == QLatin1String("cgth") ? QStringLiteral("CT") : QStringLiteral("CJ"));
    return kind ? edit(*kind, number) : QString();
}

} // namespace tarv::purchasing
