/*
 * Sets up the shared cost line dialog to take a counted quantity, captioned for the document
 * prefix PD, with no logic of its own.
 */
#include "stock/kcpd_sele.h"

namespace tarv::stock {

namespace {

const ui::CostLineDialogKind countLine{.formName = "TF_Kcpd_Sele",
                                       .captions = {{"PD", "盘点商品设置"}},
                                       .counts = true,
                                       .quantityCaption = "盘点数量："};

} // namespace

TF_Kcpd_Sele::TF_Kcpd_Sele(const shell::FormContext& c)
    : CostLineDialog(c.db, c.session, countLine, c.parent)
{
}

} // namespace tarv::stock
