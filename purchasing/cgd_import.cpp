/*
 * Sets up the shared Excel line import for purchase orders, passing it the data module's folder
 * and a static record of texts and control names.
 */
#include "purchasing/cgd_import.h"

#include "foundation/db/datamodule.h"

namespace tarv::purchasing {

const ui::LineImportKind& orderImportKind()
{
    // The control names differ from those of the receipt import, but both records name the same
    // template workbook, so a change to that sheet affects both.
    static const ui::LineImportKind kind{.form = "TF_Cgd_Import",
                                         .title = "采购单据导入",
                                         .templateFile = "模板文件/采购进货单模板.xlsx",
                                         .next = "btnNext3",
                                         .exit = "btnExit3",
                                         .link = "urlExcel",
                                         .grid = "cxGrid4View",
                                         .prev = "btnPrev4",
                                         .exit2 = "btnExit4"};
    return kind;
}

TF_Cgd_Import::TF_Cgd_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), orderImportKind(), c.parent)
{
}

} // namespace tarv::purchasing
