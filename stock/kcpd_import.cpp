/*
 * Sets up the shared line import for stocktake counts. The constructor passes
 * stocktakeImportKind() to ui::LineImport, and that kind points to the sheet layout and the step
 * texts above it. A row "12, A01" is read as a count of 12 for goods A01.
 */
#include "stock/kcpd_import.h"

#include "foundation/db/datamodule.h"

namespace tarv::stock {

namespace {

// The count, the goods number; a count may be 0, and a goods is counted once per document.
constexpr ui::LineSheet stocktakeSheet{.goods = 1,
                                       .name = -1,
                                       .price = -1,
                                       .quantity = 0,
                                       .note = -1,
                                       .quantityRule = ui::LineSheet::QuantityRule::NotNegative,
                                       .goodsLast = true,
                                       .unknownGoods = "商品编号不正确",
                                       .repeated = "商品不能重复盘点",
                                       .notStocked = "当前仓库中不存在该商品",
                                       .staging = ui::LineSheet::Staging::Counts};

// The last step breaks off at "当前的" on purpose: warehouseCaption "盘点仓库是：" carries the sentence on,
// so the two texts have to be changed together.
constexpr const char* stocktakeSteps[] = {"否则，会导致导入操作失败。",
                                          "2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"};

} // namespace

const ui::LineImportKind& stocktakeImportKind()
{
    // Static because callers get a reference. The sheet is held by address, which works because
    // stocktakeSheet lives as long as the program.
    static const ui::LineImportKind kind{.form = "TF_Kcpd_Import",
                                         .title = "盘点数据导入",
                                         .templateFile = "模板文件/库存盘点模板.xlsx",
                                         .next = "btnNext3",
                                         .exit = "btnExit3",
                                         .link = "urlExcel",
                                         .grid = "cxGrid4View",
                                         .prev = "btnPrev4",
                                         .exit2 = "btnExit4",
                                         .sheet = &stocktakeSheet,
                                         .listTitle = "选择要导入的 数据",
                                         .steps = stocktakeSteps,
                                         .warehouseCaption = "盘点仓库是：",
                                         .footnote = "注：只能导入商品编号准确的信息"};
    return kind;
}

// templateFile is a relative path, so the data module's folder goes to the base beside the kind.
TF_Kcpd_Import::TF_Kcpd_Import(const shell::FormContext& c)
    : ui::LineImport(c.db, c.session, c.dm.folder(), stocktakeImportKind(), c.parent)
{
}

} // namespace tarv::stock
