/*
 * Maps a sales document code to its foundation kind and hands it to the shared header editor,
 * which does the editing. The shape given to the base class settles the labels and which header
 * parts are offered.
 */
#include "sales/modidatexs.h"

#include "foundation/documents/kindhandles.h"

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
    namespace kinds = foundation::kinds;
    // A code outside these three leaves the pointer null, and the caller gets an empty string, the
    // same answer as for an edit that was not saved.
    const foundation::DocumentKind* kind = kindCode == QLatin1String("spxs")   ? &kinds::sale()
                                           : kindCode == QLatin1String("xsth") ? &kinds::customerReturn()
                                           : kindCode == QLatin1String("xshh") ? &kinds::salesExchange()
                                                                               : nullptr;
    return kind ? edit(*kind, number) : QString();
}

} // namespace tarv::sales
