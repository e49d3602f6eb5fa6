/*
 * Describes the two part pickers and ties each to its line editor. A constant kind holds a
 * picker's texts, switches and batch mode, and points to the functions that build its list
 * statement and columns. The constructors hand that kind to the shared picker and give it an
 * opener for the editor. A split lists goods whatever their stock, a bundle only goods with a
 * stock row in the chosen warehouse.
 */
#include "stock/cfkb_add.h"

#include "ui/grid/columns.h"

namespace tarv::stock {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

// Whatever is in stock or not: a split makes the goods.
foundation::SqlCondition splitPartList(const ui::PartListFilter& f)
{
    // The total stock g_kc is renamed kc_sl so that both pickers' lists give the stock under one
    // field name. The goods left out fill the first placeholder.
    QString text = QStringLiteral("SELECT g.*, g.g_kc AS kc_sl FROM qvd_goods g WHERE g.g_jy=0 AND g.g_sn<>'00000000' AND g.g_sn<>?");
    foundation::SqlParams values{f.leftOut};
    if (f.goodsClass) {
        text += QStringLiteral(" AND g.gc_sn=?");
        // The optional class adds its placeholder and its value together, so that the values keep
        // the order of the question marks.
        values << *f.goodsClass;
    }
    return {text + QStringLiteral(" ORDER BY g.g_cgpl DESC"), values};
}

// What the warehouse has a stock row of, none and less than none too; a quick add checks the stock.
foundation::SqlCondition bundlePartList(const ui::PartListFilter& f)
{
    QString text = QStringLiteral("SELECT g.id, g.g_sn, g.g_name, g.g_jm, g.g_sptm, g.dw_name, g.gg_name, g.color_name, g.g_jj, k.kc_sl, k.kc_cbj "
                                  "FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn "
                                  "WHERE k.ck_sn=? AND g.g_jy=0 AND g.g_sn<>'00000000' AND g.g_sn<>?");
    // The order matters: first the warehouse, then the goods left out, then the class if one is
    // chosen.
    foundation::SqlParams values{f.warehouse, f.leftOut};
    if (f.goodsClass) {
        text += QStringLiteral(" AND g.gc_sn=?");
        values << *f.goodsClass;
    }
    return {text + QStringLiteral(" ORDER BY g.g_sn"), values};
}

// The columns sort as the goods table's, so that the join cannot make a name ambiguous.
std::vector<GridColumn> partNameColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90, .sortField = "g.g_sn"},
        {.field = "g_name", .caption = "商品名称", .width = 160, .sortField = "g.g_name"},
        {.field = "dw_name", .caption = "单位", .width = 50, .sortField = "g.dw_name"},
        {.field = "gg_name", .caption = "规格", .width = 80, .sortField = "g.gg_name"},
        {.field = "color_name", .caption = "颜色", .width = 60, .sortField = "g.color_name"},
    };
}

// The stock column shows the alias kc_sl but sorts by g.g_kc, the column behind it.
std::vector<GridColumn> splitPartColumns()
{
    std::vector<GridColumn> c = partNameColumns();
    c.push_back({.field = "g_jj", .caption = "参考进价", .priceRight = PriceRight::CostPrice, .sortField = "g.g_jj", .kind = ColumnKind::Price});
    // The total stock over every warehouse.
    c.push_back({.field = "kc_sl", .caption = "库存数", .sortField = "g.g_kc", .kind = ColumnKind::Quantity});
    return c;
}

// Cost and stock are those of the warehouse's stock row, so both sort by the joined k and not by
// the goods table.
std::vector<GridColumn> bundlePartColumns()
{
    std::vector<GridColumn> c = partNameColumns();
    c.push_back({.field = "kc_cbj", .caption = "成本价", .priceRight = PriceRight::CostPrice, .sortField = "k.kc_cbj", .kind = ColumnKind::Price});
    c.push_back({.field = "kc_sl", .caption = "库存数", .sortField = "k.kc_sl", .kind = ColumnKind::Quantity});
    return c;
}

ui::LineDialogOpener editorOf(shell::FormRegistry& forms, const char* name)
{
    // The registry is captured by reference and must outlive the picker, while the name is copied.
    // Without the editor form the opener returns false, as it does when edit() does.
    return [&forms, dialogName = QString::fromLatin1(name)](ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) {
        auto* editor = forms.form<ui::LineEditor>(dialogName);
        return editor && editor->edit(mode, goods, id, target);
    };
}

} // namespace

// The parts come into stock here, so no short stock text is set. Batch mode "0" is also what the
// entry page uses for the goods a bundle makes.
const ui::GoodsPickerKind splitPicker = {
    .formName = "TF_Cfkb_Add",
    .caption = "增加商品(拆分商品)",
    .documentPrefix = "CF",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .specCaption = "规格",
    .listFooter = "商品数：",
    .stagedCountCaption = "商品数：",
    .discountedPrice = false,
    .stagedWidth = 488,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .partList = &splitPartList,
    .partColumns = &splitPartColumns,
    .partBatchMode = "0",
};

// The parts leave stock here, hence the refusal text for short stock and the choice of a warehouse
// for the whole list.
const ui::GoodsPickerKind bundlePicker = {
    .formName = "TF_Cfkb_Add2",
    .caption = "增加商品(捆绑商品)",
    .documentPrefix = "KB",
    .shortStockRefused = "被捆绑商品的数量不不足，不能添加！",
    .defaultQuantity = false,
    .filterBoxes = false,
    .newGoods = false,
    .duplicateCheck = false,
    .specCaption = "规格",
    .listFooter = "商品数：",
    .stagedCountCaption = "商品数：",
    .discountedPrice = false,
    .stagedWidth = 488,
    .stepOneText = "请输入商品编号或名称查询商品,双击列表可以直接选择商品",
    .partList = &bundlePartList,
    .partColumns = &bundlePartColumns,
    // A component leaves from the earliest batch still in stock.
    .partBatchMode = "1",
    .warehouseCombo = "出库仓库：",
};

TF_Cfkb_Add::TF_Cfkb_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, splitPicker, c.parent)
{
    setLineDialog(editorOf(c.forms, "TF_Cfkb_Sele"));
}

TF_Cfkb_Add2::TF_Cfkb_Add2(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, bundlePicker, c.parent)
{
    setLineDialog(editorOf(c.forms, "TF_Cfkb_Sele2"));
}

} // namespace tarv::stock
