/*
 * Fits the shared LineImport to transfers by passing it the data module's folder and a description
 * of the template, widgets and sheet layout.
 */
#include "stock/kcdb_import.h"

#include "foundation/db/datamodule.h"

namespace tarv::stock {

namespace {

// Goods number, name, unit, specification, an unused column, the quantity.
constexpr ui::LineSheet transferSheet{.price = -1, .quantity = 5, .note = -1, .unit = 2, .spec = 3, .skipsUnnamed = true};

} // namespace

const ui::LineImportKind& transferImportKind()
{
    // Holds the address of transferSheet, which is valid because that constant has static storage.
    // Column positions there count from 0, so quantity 5 is the sixth column, and -1 marks price
    // and note as absent.
    static const ui::LineImportKind kind{.form = "TF_Kcdb_Import",
                                         .title = "库存调拨单导入",
                                         .templateFile = "模板文件/库存调拨单模板.xlsx",
                                         .next = "btnNext3",
                                         .exit = "btnExit3",
                                         .link = "urlExcel",
                                         .grid = "cxGrid4",
                                         .prev = "btnPrev4",
                                         .exit2 = "btnExit4",
                                         .sheet = &transferSheet};
    return kind;
}

TF_Kcdb_Import::TF_Kcdb_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), transferImportKind(), c.parent)
{
}

} // namespace tarv::stock
