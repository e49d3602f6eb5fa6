/*
 * Sets up the shared Excel line import for purchase receipts, passing it the data module's folder
 * and a static record of texts and control names.
 */
#include "purchasing/cgjh_import.h"

#include "foundation/db/datamodule.h"

namespace tarv::purchasing {

const ui::LineImportKind& receiptImportKind()
{
    // The control names are the receipt form's own and differ from the order import's, so the two
    // records cannot be merged although title and template are equal.
    static const ui::LineImportKind kind{.form = "TF_Cgjh_Import",
                                         .title = "采购单据导入",
                                         .templateFile = "模板文件/采购进货单模板.xlsx",
                                         .next = "btnNext",
                                         .exit = "btnExit",
                                         .link = "labTemplate",
                                         .grid = "cxGrid1",
                                         .prev = "btnPrev",
                                         .exit2 = "btnExit2"};
    return kind;
}

TF_Cgjh_Import::TF_Cgjh_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), receiptImportKind(), c.parent)
{
}

} // namespace tarv::purchasing
