/*
 * Describes two Excel imports, one for sales lines and one for order lines, as data for the shared
 * LineImport. A sheet constant gives the columns and the price and tax rules, an import kind adds
 * the form's names and texts and points at its sheet, and a constructor passes the kind to the
 * base together with the data module's folder.
 */
#include "sales/spxs_import.h"

#include "foundation/db/datamodule.h"

namespace tarv::sales {

namespace {

// Both kinds name the same template workbook, so the column positions here and in orderSheet have
// to change together, and with the template. A price of 0 is accepted here.
constexpr ui::LineSheet salesSheet{.price = 2,
                                   .discount = 3,
                                   .quantity = 4,
                                   .note = 5,
                                   .stockedGoodsOnly = true,
                                   .priceRule = ui::LineSheet::PriceRule::NotNegative,
                                   .priceLast = true,
                                   .defaultTax = true,
                                   .costAtDate = true};
// Differs from salesSheet in two settings: the price must be above 0, so a line priced 0 that a
// sale takes is refused for an order, and defaultTax is off.
constexpr ui::LineSheet orderSheet{.price = 2,
                                   .discount = 3,
                                   .quantity = 4,
                                   .note = 5,
                                   .stockedGoodsOnly = true,
                                   .priceRule = ui::LineSheet::PriceRule::Positive,
                                   .priceLast = true,
                                   .defaultTax = false,
                                   .costAtDate = true};

} // namespace

// The kind is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ui::LineImportKind& salesImportKind()
{
    static const ui::LineImportKind kind{.form = "TF_Spxs_Import",
                                         .title = "销售单数据导入",
                                         .templateFile = "模板文件/商品销售单模板.xlsx",
                                         .next = "btnNext3",
                                         .exit = "btnExit3",
                                         .link = "urlExcel",
                                         .grid = "cxGrid4",
                                         .prev = "btnPrev4",
                                         .exit2 = "btnExit4",
                                         .sheet = &salesSheet,
                                         .listTitle = "选择要导入的商品"};
    return kind;
}

const ui::LineImportKind& orderImportKind()
{
    static const ui::LineImportKind kind{.form = "TF_Spdd_Import",
                                         .title = "销售订单数据导入",
                                         .templateFile = "模板文件/商品销售单模板.xlsx",
                                         .next = "btnNext3",
                                         .exit = "btnExit3",
                                         .link = "urlExcel",
                                         .grid = "cxGrid4",
                                         .prev = "btnPrev4",
                                         .exit2 = "btnExit4",
                                         .sheet = &orderSheet,
                                         .listTitle = "选择要导入的商品"};
    return kind;
}

TF_Spxs_Import::TF_Spxs_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), salesImportKind(), c.parent)
{
}

TF_Spdd_Import::TF_Spdd_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), orderImportKind(), c.parent)
{
}

} // namespace tarv::sales
