/*
 * Runs the modal dialog in which an operator collects goods for a document. pick() stores the
 * target, activate() resets the widgets and loads the list in front, and the add commands write
 * rows to a staging table kept per operator. btnOKClick() then copies the staged rows into the
 * target document, and pick() returns the count of copied lines. The flags of GoodsPickerKind
 * choose the columns, the list statement, the way a row is staged and the way it is copied, so a
 * change for one kind usually touches several of these chains. After a staging change openStaged()
 * reads the rows back, and hasStaged() answers from that grid.
 */
#include "ui/document/goodspicker.h"

#include "foundation/db/record.h"
#include "foundation/documents/partcost.h"
#include "foundation/documents/parts.h"
#include "foundation/documents/sourcemove.h"
#include "foundation/documents/counts.h"
#include "foundation/posting/batches.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/rounding.h"
#include "foundation/services/rights.h"
#include "ui/currencyedit.h"
#include "ui/document/linedialog.h"
#include "ui/document/party.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/giftlist.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/goodsfilter.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tarv::ui {

using foundation::LineField;


namespace {

inline constexpr auto duplicateQuestion = "该商品已添加，需要重复添加吗？";
inline constexpr auto quantityRefusal = "默认添加数量必须大于0！";

// A button and its context menu entry share one method, and the key is bound on the button's row
// alone. Entries with hasStaged as their condition depend on openStaged() calling refresh() after
// the staged rows change.
const std::vector<FormAction<GoodsPicker>> pickerActions = {
    {.control = "btnAdd", .keys = {Qt::Key_F8}, .run = &GoodsPicker::addSelected},
    {.control = "actAddSelected", .run = &GoodsPicker::addSelected},
    {.control = "btnNewGoods", .run = &GoodsPicker::btnNewGoodsClick},
    {.control = "btnModi", .keys = {Qt::Key_F9}, .enabled = &GoodsPicker::hasStaged, .run = &GoodsPicker::btnModiClick},
    {.control = "actModi", .enabled = &GoodsPicker::hasStaged, .run = &GoodsPicker::btnModiClick},
    {.control = "btnDel", .keys = {Qt::Key_Delete}, .enabled = &GoodsPicker::hasStaged, .run = &GoodsPicker::btnDelClick},
    {.control = "actDel", .enabled = &GoodsPicker::hasStaged, .run = &GoodsPicker::btnDelClick},
    {.control = "actDelAll", .enabled = &GoodsPicker::hasStaged, .run = &GoodsPicker::deleteAll},
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &GoodsPicker::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &GoodsPicker::btnCancelClick},
};

// The pickers that show sales prices.
bool pickerOfSales(const GoodsPickerKind& kind)
{
    // A kind with neither flag counts as a purchase or cost kind: its price columns then fall
    // under PriceRight::CostPrice instead of PriceRight::SalesPrice.
    return kind.salesLists || kind.soldGoodsLists;
}

// What every goods list shows of a goods first. They sort as columns of the goods table, so that
// the join with the stock rows cannot make a name ambiguous; the stock figure sorts by what the
// list shows in it.
std::vector<GridColumn> goodsNameColumns(const GoodsPickerKind& kind)
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90, .sortField = "g.g_sn"},
        {.field = "g_name", .caption = "商品名称", .width = 160, .sortField = "g.g_name"},
        {.field = "dw_name", .caption = "单位", .width = 50, .sortField = "g.dw_name"},
        {.field = "gg_name", .caption = QString::fromUtf8(kind.specCaption), .width = 80, .sortField = "g.gg_name"},
        {.field = "color_name", .caption = "颜色", .width = 60, .sortField = "g.color_name"},
    };
}

std::vector<GridColumn> goodsColumns(const GoodsPickerKind& kind)
{
    std::vector<GridColumn> c = goodsNameColumns(kind);
    // One price column per list: g_sj under the sales price right for sales pickers, g_jj under
    // the cost price right for the others. The right goes with the column, so changing the field
    // means changing the right too.
    c.push_back(pickerOfSales(kind) ? GridColumn{.field = "g_sj", .caption = "预设售价", .priceRight = PriceRight::SalesPrice, .sortField = "g.g_sj",
                                                 .kind = ColumnKind::Price}
                                    : GridColumn{.field = "g_jj", .caption = "参考进价", .priceRight = PriceRight::CostPrice, .sortField = "g.g_jj",
                                                 .kind = ColumnKind::Price});
    c.push_back({.field = "kc_sl", .caption = "库存数", .kind = ColumnKind::Quantity});
    return c;
}

// A stock document's lists: the price transferPriceSource names, the stock row's cost or the
// goods' preset prices.
std::vector<GridColumn> stockGoodsColumns(const GoodsPickerKind& kind)
{
    std::vector<GridColumn> c = goodsNameColumns(kind);
    // A line at the warehouse's cost shows no price before it is written.
    if (kind.atStockCost) {
        c.push_back({.field = "kc_sl", .caption = "库存", .kind = ColumnKind::Quantity});
        return c;
    }
    // All three price columns are declared, and their `shown` predicates decide which appear.
    // kc_cbj and g_jj share the caption 单价, so tell them apart by field. kc_cbj comes from the
    // stock row and g_jj from the goods row, which is why only the latter sorts by a g. column.
    c.push_back({.field = "kc_cbj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = transferAtCostShown});
    c.push_back({.field = "g_sj", .caption = "售价", .sortField = "g.g_sj", .kind = ColumnKind::Price, .shown = transferAtSalePriceShown});
    c.push_back({.field = "g_jj", .caption = "单价", .priceRight = PriceRight::CostPrice, .sortField = "g.g_jj", .kind = ColumnKind::Price,
                 .shown = transferAtPurchasePriceShown});
    c.push_back({.field = "kc_sl", .caption = "库存量", .kind = ColumnKind::Quantity});
    return c;
}

// A stocktake's lists: the stock beside the goods.
std::vector<GridColumn> countGoodsColumns(const GoodsPickerKind& kind)
{
    std::vector<GridColumn> c = goodsNameColumns(kind);
    c.push_back({.field = "kc_sl", .caption = "库存数", .kind = ColumnKind::Quantity});
    return c;
}

// A staged count beside the stock it was picked with.
std::vector<GridColumn> countStagedColumns()
{
    // In a staged count ts_dj holds the stock quantity, not a price, and is therefore formatted
    // and summed as a quantity. ts_sl holds the counted quantity beside it.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 80},
        {.field = "g_name", .caption = "商品名称", .width = 130, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格型号", .width = 60},
        {.field = "color_name", .caption = "颜色", .width = 40},
        {.field = "ts_dj", .caption = "库存数量", .width = 65, .kind = ColumnKind::Quantity},
        {.field = "ts_sl", .caption = "盘点数量", .width = 65, .kind = ColumnKind::Quantity},
    };
}

// A staged row of a line at the warehouse's cost: its quantity and remark.
std::vector<GridColumn> costStagedColumns()
{
    return {
        {.field = "g_name", .caption = "商品名称", .width = 140, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格型号", .width = 60},
        {.field = "color_name", .caption = "颜色", .width = 40},
        {.field = "ts_sl", .caption = "数量", .width = 60, .kind = ColumnKind::Quantity},
        {.field = "ts_note", .caption = "备注", .width = 100},
    };
}

std::vector<GridColumn> stockStagedColumns()
{
    return {
        {.field = "g_name", .caption = "商品名称", .width = 140, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格型号", .width = 60},
        {.field = "color_name", .caption = "颜色", .width = 40},
        {.field = "ts_dj", .caption = "单价", .width = 70, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price,
         .shown = transferCostShown},
        {.field = "ts_lsj", .caption = "售价", .width = 70, .kind = ColumnKind::Price, .shown = transferAtSalePriceShown},
        {.field = "ts_sl", .caption = "数量", .width = 60, .kind = ColumnKind::Quantity},
        {.field = "ts_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    };
}

// A staged part: its price and amount, and the warehouse it goes into or comes from.
std::vector<GridColumn> partStagedColumns()
{
    return {
        {.field = "g_name", .caption = "商品名称", .width = 140, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格", .width = 50},
        {.field = "color_name", .caption = "颜色", .width = 40},
        {.field = "ts_dj", .caption = "单价", .width = 60, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "ts_sl", .caption = "数量", .width = 55, .kind = ColumnKind::Quantity},
        {.field = "ts_zje", .caption = "总金额", .width = 70, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "ck_name", .caption = "仓库", .width = 70},
    };
}

// The two lists differ in color_name alone; applySearch() picks one by the kind's colourSearched.
// A field searched here must also be delivered by the list statements, which matters for
// stockGoodsListStatement() because it names its columns one by one.
const QStringList searchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                  QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("color_name")};
const QStringList searchFieldsWithoutColour = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                               QStringLiteral("g_sptm"), QStringLiteral("gg_name")};

// Builds one table for both sides: `sales` switches the price caption, the price right and the
// predicates for the tax and discount columns. The columns marked editable are the ones
// editedField() maps, so a new editable column needs an entry there as well.
std::vector<GridColumn> stagedColumns(const GoodsPickerKind& kind)
{
    const bool editable = kind.editableInPlace;
    const bool sales = pickerOfSales(kind);
    const PriceRight right = sales ? PriceRight::SalesPrice : PriceRight::CostPrice;
    const auto taxShown = sales ? &salesTaxShown : &costTaxShown;
    const auto discountShown = sales ? &salesDiscountShown : &costDiscountShown;
    std::vector<GridColumn> columns = {
        // The name gives way, so that 总金额 and its total stay in the narrow group.
        {.field = "g_name", .caption = "商品名称", .width = 140, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格型号", .width = 60},
        {.field = "color_name", .caption = "颜色", .width = 40},
        {.field = "ts_dj", .caption = sales ? "单价" : "进价", .width = 70, .priceRight = right, .kind = ColumnKind::Price,
         .editable = editable},
        {.field = "ts_sl", .caption = "数量", .width = 60, .kind = ColumnKind::Quantity, .editable = editable},
        {.field = "ts_tax", .caption = "税率", .width = 50, .shown = taxShown, .editable = editable},
        {.field = "ts_taxdj", .caption = "含税单价", .width = 70, .kind = ColumnKind::Price, .shown = taxShown,
         .editable = editable},
        {.field = "ts_dzl", .caption = "打折率", .width = 50, .shown = discountShown, .editable = editable},
        {.field = "zhj", .caption = "折后价", .width = 70, .kind = ColumnKind::Price, .shown = discountShown},
        {.field = "ts_zje", .caption = "总金额", .width = 90, .priceRight = right, .kind = ColumnKind::Price},
    };
    // zhj is computed by the default statement in openStaged() and is not a stored field, so it is
    // never editable; kinds without a discounted price drop the column altogether.
    if (!kind.discountedPrice) std::erase_if(columns, [](const GridColumn& c) { return c.field == u"zhj"; });
    return columns;
}

// Translates a staged column into the line field the edit rules know. Fields outside this list
// give nullopt, which makes stagedCellEdited() ignore the edit.
std::optional<LineField> editedField(const QString& field)
{
    if (field == u"ts_dj") return LineField::Price;
    if (field == u"ts_sl") return LineField::Quantity;
    if (field == u"ts_tax") return LineField::TaxRate;
    if (field == u"ts_taxdj") return LineField::TaxPrice;
    if (field == u"ts_dzl") return LineField::Discount;
    return std::nullopt;
}

// The columns of a source line list: the source kind's quantity and moved columns by name.
std::vector<GridColumn> sourceLineColumns(const GoodsPickerKind& kind, const foundation::DocumentKind& source)
{
    // The quantity and moved columns have different names in different source kinds, so they are
    // read from `source`. stageSourceRow() subtracts the same two columns to get what is still
    // outstanding.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = QString::fromUtf8(kind.specCaption), .width = 80},
        {.field = QString::fromLatin1(source.line.quantity), .caption = QString::fromUtf8(kind.sourceQuantityCaption),
         .kind = ColumnKind::Quantity},
        {.field = QString::fromLatin1(source.line.moved), .caption = QString::fromUtf8(kind.movedCaption), .kind = ColumnKind::Quantity},
        {.field = "j_sn", .caption = QString::fromUtf8(kind.sourceNumberCaption), .width = 120},
    };
}

// An explicit sourceKind wins over the lookup by prefix. The lookup may find nothing, so callers
// test the result for null before using it.
const foundation::DocumentKind* sourceKindOf(const foundation::SourceMove& m)
{
    return m.sourceKind ? m.sourceKind : foundation::findKind(QString::fromLatin1(m.source));
}

QAction* menuAction(const char* name, const char* caption, QWidget* owner)
{
    auto* a = new QAction(QString::fromUtf8(caption), owner);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// Returns the subquery in two pieces so that the caller can close it with or without the warehouse
// condition: `goods` binds the party, and `inWarehouse` binds the warehouse after it.
// auditedPrefix lets a kind look at the documents of another kind, for example a return that asks
// what an earlier kind of document brought in.
AuditedGoods auditedGoodsOf(const GoodsPickerKind& kind)
{
    const foundation::DocumentKind* k =
        foundation::findKind(QString::fromLatin1(kind.auditedPrefix ? kind.auditedPrefix : kind.documentPrefix));
    // Without a party the filter has nothing to name: it finds no goods.
    if (!k || !k->party || !k->lines) return {QStringLiteral("SELECT NULL WHERE ?"), QString()};
    const foundation::SqlNames names = {{"{lines}", k->lines},       {"{header}", k->header}, {"{number}", k->number},
                                        {"{lineNumber}", k->lineNumber}, {"{status}", k->status}, {"{party}", k->party},
                                        {"{warehouse}", k->warehouse}};
    return {foundation::sqlWithNames("SELECT l.g_sn FROM {lines} l JOIN {header} h ON h.{number}=l.{lineNumber} "
                                     "WHERE h.{status}=1 AND h.{party}=?",
                                     names),
            foundation::sqlWithNames(" AND h.{warehouse}=?", names)};
}

// The warehouse box takes precedence: with both boxes ticked the mode is "2", with the party box
// alone "3", with neither "1".
QString goodsListMode(const GoodsListFilter& f)
{
    if (f.warehouseOnly) return QStringLiteral("2");
    if (f.partyOnly) return QStringLiteral("3");
    return QStringLiteral("1");
}

// Builds the list for kinds without a special list of their own. The values must be appended in
// the order their question marks appear in the text: join first, then the party subquery, then the
// class. For a kind with a party, both boxes ticked and a class chosen, the values are warehouse,
// party, warehouse, class.
foundation::SqlCondition goodsListStatement(const GoodsPickerKind& kind, const GoodsListFilter& f)
{
    // Without the warehouse filter the stock shown is the figure on the goods row; with it, the
    // figure of that warehouse's stock row.
    QString stock = QStringLiteral("g.g_kc");
    QString join;
    QString where = QStringLiteral(" WHERE g.g_jy=0 AND g.g_sn<>'00000000'");
    foundation::SqlParams values;
    if (f.warehouseOnly) {
        stock = QStringLiteral("k.kc_sl");
        // Bound operators see every goods, an empty stock where the warehouse has no row; with
        // the party filter only what the warehouse holds.
        const bool everyGoods = f.warehouseBound && !f.partyOnly;
        // The warehouse condition sits in the ON clause. In the WHERE clause it would drop the
        // goods without a stock row, whose k columns are null, and turn the LEFT JOIN into an
        // inner one.
        join = everyGoods ? QStringLiteral(" LEFT JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=?")
                          : QStringLiteral(" JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=?");
        values << f.warehouse;
    }
    if (f.partyOnly) {
        const AuditedGoods audited = auditedGoodsOf(kind);
        where += QStringLiteral(" AND g.g_sn IN (") + audited.goods;
        values << f.party;
        if (f.warehouseOnly) {
            where += audited.inWarehouse;
            values << f.warehouse;
        }
        where += QLatin1Char(')');
    }
    // An unset optional means every class. The first page leaves it unset, and the second passes
    // the class selected in the tree.
    if (f.goodsClass) {
        where += QStringLiteral(" AND g.gc_sn=?");
        values << *f.goodsClass;
    }
    // Whatever its source, the stock figure is named kc_sl, because the columns and the short
    // stock test in quickAdd() read that name.
    return {QStringLiteral("SELECT g.*, ") + stock + QStringLiteral(" AS kc_sl FROM qvd_goods g") + join + where +
                QStringLiteral(" ORDER BY g.g_cgpl DESC"),
            values};
}

namespace {

// Holds references to the caller's filter, so it may live no longer than the call it is built for.
// It is filled by position in the statement builders below: reordering these members would
// silently swap flags or strings there.
struct PartyGoodsScope {
    bool partyOnly;
    bool negativeStock;
    const QString& warehouse;
    const QString& party;
    const std::optional<QString>& goodsClass;
    bool giftsOnly = false;
};

// The goods of a return or sales list over `join` (which binds the warehouse): with `partyOnly`
// those of the party's audited documents, of this warehouse only without negative stock; by the
// goods' counter of the side.
foundation::SqlCondition partyGoodsList(const GoodsPickerKind& kind, const QString& stock, const QString& join, const PartyGoodsScope& f,
                                        const char* counter)
{
    // The warehouse comes first because `join` precedes the WHERE clause and has to contain
    // exactly one placeholder. For a kind with a party, with partyOnly set, negativeStock clear
    // and a class chosen, the full order is warehouse, party, warehouse, class.
    foundation::SqlParams values{f.warehouse};
    QString where = QStringLiteral(" WHERE g.g_jy=0 AND g.g_sn<>'00000000'");
    // A null g_iszp counts as 0, so goods that were never marked stay out of a gift list.
    if (f.giftsOnly) where += QStringLiteral(" AND coalesce(g.g_iszp,0)<>0");
    if (f.partyOnly) {
        const AuditedGoods audited = auditedGoodsOf(kind);
        where += QStringLiteral(" AND g.g_sn IN (") + audited.goods;
        values << f.party;
        if (!f.negativeStock) {
            where += audited.inWarehouse;
            values << f.warehouse;
        }
        where += QLatin1Char(')');
    }
    if (f.goodsClass) {
        where += QStringLiteral(" AND g.gc_sn=?");
        values << *f.goodsClass;
    }
    // A column name cannot be bound as a value, so the counter is put into the text by name. Goods
    // with the highest counter come first.
    return {QStringLiteral("SELECT g.*, ") + stock + QStringLiteral(" AS kc_sl FROM qvd_goods g") + join + where +
                foundation::sqlWithNames(" ORDER BY g.{counter} DESC", {{"{counter}", counter}}),
            values};
}

} // namespace

foundation::SqlCondition returnGoodsListStatement(const GoodsPickerKind& kind, const ReturnListFilter& f)
{
    // With negative stock allowed anything may go back, its stock beside; otherwise only what
    // the warehouse holds.
    QString stock;
    QString join;
    if (f.negativeStock) {
        // The LEFT JOIN gives null where the warehouse has no row; coalesce shows that as 0 rather
        // than as an empty cell.
        stock = QStringLiteral("coalesce(k.kc_sl,0)");
        join = QStringLiteral(" LEFT JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=?");
    } else {
        stock = QStringLiteral("k.kc_sl");
        join = QStringLiteral(" JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=? AND k.kc_sl>0");
    }
    // What came from the supplier; without negative stock, what came into this warehouse.
    return partyGoodsList(kind, stock, join, {f.supplierGoodsOnly, f.negativeStock, f.warehouse, f.party, f.goodsClass}, "g_cgpl");
}

// Three cases. Without negative stock the list holds goods with stock above zero, and
// warehouseOnly makes no difference. With negative stock and warehouseOnly it holds the goods that
// have a stock row, even at zero or below. With negative stock alone it holds all enabled goods,
// with 0 where the row is missing.
foundation::SqlCondition salesGoodsListStatement(const GoodsPickerKind& kind, const SalesListFilter& f)
{
    QString stock = QStringLiteral("k.kc_sl");
    QString join = QStringLiteral(" JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=?");
    if (!f.negativeStock) join += QStringLiteral(" AND k.kc_sl>0");
    else if (!f.warehouseOnly) {
        stock = QStringLiteral("coalesce(k.kc_sl,0)");
        // The join text begins with a blank, so putting " LEFT" in front yields " LEFT JOIN" and
        // the single warehouse placeholder stays where it was.
        join.prepend(QStringLiteral(" LEFT"));
    }
    // A kind may rank its goods by another counter while negative stock is allowed; without one
    // its usual counter serves both settings.
    const char* counter = f.negativeStock && kind.negativeStockCounter ? kind.negativeStockCounter : kind.counter;
    return partyGoodsList(kind, stock, join, {f.partyOnly, f.negativeStock, f.warehouse, f.party, f.goodsClass, f.giftsOnly}, counter);
}

// Starts from the stock rows, so goods without a row in this warehouse do not appear, while rows
// at zero do. The order depends on the arguments: by goods number when asked, otherwise by stock
// row id for all classes and by descending goods number within one class.
foundation::SqlCondition stockGoodsListStatement(const QString& warehouse, const std::optional<QString>& goodsClass, bool byGoodsNumber)
{
    // The columns the lists show and search: a warehouse of many goods reaches its first page
    // without reading every goods column.
    const QString select = QStringLiteral("SELECT g.id, g.g_sn, g.g_name, g.g_jm, g.g_sptm, g.dw_name, g.gg_name, g.color_name, g.g_sj, g.g_jj, "
                                          "k.kc_sl, k.kc_cbj FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn "
                                          "WHERE k.ck_sn=? AND g.g_jy=0 AND g.g_sn<>'00000000'");
    if (byGoodsNumber) {
        if (!goodsClass) return {select + QStringLiteral(" ORDER BY g.g_sn"), {warehouse}};
        return {select + QStringLiteral(" AND g.gc_sn=? ORDER BY g.g_sn"), {warehouse, *goodsClass}};
    }
    if (!goodsClass) return {select + QStringLiteral(" ORDER BY k.id"), {warehouse}};
    return {select + QStringLiteral(" AND g.gc_sn=? ORDER BY g.g_sn DESC"), {warehouse, *goodsClass}};
}

// With soldOnly, lists what the party's audited documents moved in this warehouse. Otherwise it
// lists all enabled goods with the stock figure of the goods row, and neither the party nor the
// warehouse plays a part.
foundation::SqlCondition soldGoodsListStatement(const GoodsPickerKind& kind, const SoldGoodsFilter& f)
{
    // The `false` passed for negativeStock limits the audited documents to this warehouse. It does
    // not ask for stock above zero: the join here takes any stock row, so goods that are sold out
    // can still be returned.
    if (f.soldOnly)
        return partyGoodsList(kind, QStringLiteral("k.kc_sl"), QStringLiteral(" JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=?"),
                              {true, false, f.warehouse, f.party, f.goodsClass}, kind.counter);
    QString where = QStringLiteral(" WHERE g.g_jy=0 AND g.g_sn<>'00000000'");
    foundation::SqlParams values;
    if (f.goodsClass) {
        where += QStringLiteral(" AND g.gc_sn=?");
        values << *f.goodsClass;
    }
    return {QStringLiteral("SELECT g.*, g.g_kc AS kc_sl FROM qvd_goods g") + where +
                foundation::sqlWithNames(" ORDER BY g.{counter} DESC", {{"{counter}", kind.counter}}),
            values};
}

// Builds widgets and connections once per dialog. What depends on the target or the session, such
// as formats, box states, warehouses and list contents, belongs in activate(), which runs for each
// pick(). documentKind_ can be null when the kind's prefix is not found, so later code tests it.
GoodsPicker::GoodsPicker(foundation::Db& db, foundation::Session& s, const GoodsPickerKind& kind, QWidget* parent)
    : QDialog(parent), db_(db), s_(s), kind_(kind), documentKind_(foundation::findKind(QString::fromLatin1(kind.documentPrefix))),
      Q_GoodsJh(db, QStringLiteral("Q_GoodsJh")), Q_Goods2(db, QStringLiteral("Q_Goods2")),
      Q_Tempspxf(db, QStringLiteral("Q_Tempspxf"))
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(QString::fromUtf8(kind.caption));

    // Step labels.
    auto* steps = new QGridLayout;
    const auto stepLabel = [](const char* text, bool strong) {
        auto* l = new QLabel(QString::fromUtf8(text));
        if (strong) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return l;
    };
    steps->addWidget(stepLabel("步骤一：", true), 0, 0);
    steps->addWidget(stepLabel(kind.stepOneText, false), 0, 1);
    // Step two is the multi-selection.
    if (kind.multiSelect) {
        steps->addWidget(stepLabel("步骤二：", true), 1, 0);
        steps->addWidget(stepLabel("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选", false), 1, 1);
    }
    lblStep3 = stepLabel("步骤三：", true);
    lblStep3->setObjectName(QStringLiteral("lblStep3"));
    steps->addWidget(lblStep3, 2, 0);
    auto* step3 = new QHBoxLayout;
    lblStep3Text = stepLabel("如果是新的商品项目,即商品名称不在列表中,请点", false);
    lblStep3Text->setObjectName(QStringLiteral("lblStep3Text"));
    step3->addWidget(lblStep3Text);
    btnNewGoods = actionButton("btnNewGoods", "添加新商品", this);
    step3->addWidget(btnNewGoods);
    step3->addStretch();
    steps->addLayout(step3, 2, 1);

    // Search row and filters.
    lblSearch = new QLabel(QStringLiteral("输入商品编号或名称查询商品："));
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    tsearch = new KeyBox(this);
    tsearch->setObjectName(QStringLiteral("tsearch"));
    tsearch->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaximumWidth(80);
    chkWarehouse = new QCheckBox(QString::fromUtf8(kind.warehouseCaption), this);
    chkWarehouse->setObjectName(QStringLiteral("chkWarehouse"));
    chkSupplier = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    chkSupplier->setObjectName(QStringLiteral("chkSupplier"));
    btnAdd = actionButton("btnAdd", "加入所选商品", this);
    if (kind.addHint) btnAdd->setToolTip(QString::fromUtf8(kind.addHint));

    searchRow = new QHBoxLayout;
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(tsearch, 1);
    lblQuantity = new QLabel(QStringLiteral("默认添加数量："), this);
    searchRow->addWidget(lblQuantity);
    searchRow->addWidget(tsl);
    searchRow->addWidget(btnAdd);
    // The button exists only for kinds with a caption for it, which is why openStaged() and
    // receiveWhole() test the pointer first.
    if (kind.wholeSourceCaption) {
        btnZdrk = actionButton("btnZdrk", kind.wholeSourceCaption, this);
        searchRow->addWidget(btnZdrk);
        connect(btnZdrk, &QPushButton::clicked, this, [this] { receiveWhole(); });
    }
    auto* boxRow = new QHBoxLayout;
    // As with btnZdrk, the warehouse combo is optional. Where it exists, its choice replaces the
    // warehouse the caller passed in the target.
    if (kind.warehouseCombo) {
        lblCk = new QLabel(QString::fromUtf8(kind.warehouseCombo), this);
        comCk = new QComboBox(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(140);
        boxRow->addWidget(lblCk);
        boxRow->addWidget(comCk);
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] { warehouseChanged(); });
    }
    boxRow->addWidget(chkWarehouse);
    boxRow->addWidget(chkSupplier);
    boxRow->addStretch();

    // The two pages of goods.
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("商品清单"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("商品列表"));

    auto* actAddSelected = menuAction("actAddSelected", "加入选中商品(&Z)", this);
    // Null for kinds that do not pick from source lines. Below, it decides the columns, the key
    // field, the sorting and the footers of the grids.
    const foundation::DocumentKind* sourceKind = kind.sourceLines ? sourceKindOf(kind.sourceLines()) : nullptr;
    // Both pages get their grid from here, so columns, key and event handling stay the same; they
    // differ in query and footer caption.
    const auto makeGoodsGrid = [&](const char* name, QWidget* page, foundation::NamedQuery& query, const char* caption) {
        auto* g = new Grid(page);
        g->setObjectName(QString::fromLatin1(name));
        // The order of these tests matters when a kind sets several flags: source lines win over
        // part columns, then counts, then stock lists, and the plain goods columns remain for the
        // rest.
        g->setColumns(sourceKind            ? sourceLineColumns(kind, *sourceKind)
                      : kind.partColumns    ? kind.partColumns()
                      : kind.counts         ? countGoodsColumns(kind)
                      : kind.stockLists     ? stockGoodsColumns(kind)
                                            : goodsColumns(kind));
        if (caption)
            g->setFooters({GridFooter::text(QStringLiteral("g_sn"), QString::fromUtf8(caption)),
                           GridFooter::count(QStringLiteral("g_name"), QString())});
        else
            g->setFooters({GridFooter::count(QStringLiteral("g_sn"), QString())});
        // Source rows are keyed by the line's own id2, since a goods number could not tell two
        // source lines of the same goods apart.
        g->setKeyField(sourceKind ? QStringLiteral("id2") : QStringLiteral("g_sn"));
        g->setMultiSelect(kind.multiSelect);
        // A source line list keeps the order of its statement.
        g->setServerSort(!sourceKind);
        g->setModel(&query);
        g->view()->addAction(actAddSelected);
        g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        // An item view receives its mouse events on the viewport, so the filter has to sit there
        // for eventFilter() to notice a double click.
        g->view()->viewport()->installEventFilter(this);
        // The grid reports activation without saying how it came about; listActivated() separates
        // the double click from Enter by the flag eventFilter() keeps.
        connect(g, &Grid::activated, this, [this] { listActivated(); });
        return g;
    };
    cxGrid1 = makeGoodsGrid("cxGrid1", cxTabSheet1, Q_GoodsJh, kind.listFooter);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGrid1);
    cxTreeList1 = new GoodsClassTree(cxTabSheet2);
    cxTreeList1->setObjectName(QStringLiteral("cxTreeList1"));
    cxTreeList1->setHeaderHidden(true);
    cxTreeList1->setMaximumWidth(180);
    cxGrid2 = makeGoodsGrid("cxGrid2", cxTabSheet2, Q_Goods2, sourceKind ? kind.listFooter : "合计数量");
    auto* classPage = new QHBoxLayout(cxTabSheet2);
    classPage->addWidget(cxTreeList1);
    classPage->addWidget(cxGrid2, 1);

    // The staged lines.
    grpStaged = new QGroupBox(QStringLiteral("所选商品"), this);
    grpStaged->setObjectName(QStringLiteral("grpStaged"));
    cxGrid3 = new Grid(grpStaged);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    if (sourceKind) {
        // A staged source line carries no price.
        cxGrid3->setColumns({
            {.field = "g_sn", .caption = "商品编号", .width = 80},
            {.field = "g_name", .caption = "商品名称", .width = 130},
            {.field = "dw_name", .caption = "单位", .width = 45},
            {.field = "gg_name", .caption = "规格型号", .width = 70},
            {.field = "color_name", .caption = "颜色", .width = 50},
            {.field = "ts_sl", .caption = "数量", .width = 60, .kind = ColumnKind::Quantity},
        });
        // Source lines have no amount to total, so the footer holds the number of rows and the sum
        // of the quantities.
        cxGrid3->setFooters({GridFooter::count(QStringLiteral("g_sn"), QString::fromUtf8(kind.stagedCountCaption)),
                             GridFooter::sum(QStringLiteral("ts_sl"), ColumnKind::Quantity)});
    } else if (kind.counts) {
        cxGrid3->setColumns(countStagedColumns());
        cxGrid3->setFooters({GridFooter::count(QStringLiteral("g_name"), QString::fromUtf8(kind.stagedCountCaption)),
                             GridFooter::sum(QStringLiteral("ts_dj"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("ts_sl"), ColumnKind::Quantity)});
    } else {
        cxGrid3->setColumns(kind.partList      ? partStagedColumns()
                            : kind.atStockCost ? costStagedColumns()
                            : kind.stockLists  ? stockStagedColumns()
                                               : stagedColumns(kind));
        std::vector<GridFooter> footers = {GridFooter::count(QStringLiteral("g_name"), QString::fromUtf8(kind.stagedCountCaption)),
                                           GridFooter::sum(QStringLiteral("ts_sl"), ColumnKind::Quantity)};
        // The staged columns of a line at stock cost include no ts_zje, so there is no column for
        // this total to stand under.
        if (!kind.atStockCost) footers.push_back(GridFooter::sum(QStringLiteral("ts_zje"), ColumnKind::Total));
        cxGrid3->setFooters(footers);
    }
    // The staging row's id is the key: openStaged() finds a row again by it, and deleting and
    // in-place editing address the row with it.
    cxGrid3->setKeyField(QStringLiteral("id"));
    cxGrid3->setModel(&Q_Tempspxf);
    for (QAction* a : {menuAction("actModi", "修改(&X)", this), menuAction("actDel", "删除(&Y)", this),
                       menuAction("actDelAll", "删除全部(&Z)", this)})
        cxGrid3->view()->addAction(a);
    cxGrid3->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(cxGrid3, &Grid::activated, this, [this] { btnModiClick(); });
    connect(cxGrid3, &Grid::cellEdited, this, &GoodsPicker::stagedCellEdited);
    btnModi = actionButton("btnModi", "修改(F9)", this);
    btnDel = actionButton("btnDel", "删除(Del)", this);
    auto* stagedButtons = new QHBoxLayout;
    stagedButtons->addWidget(btnModi);
    stagedButtons->addWidget(btnDel);
    stagedButtons->addStretch();
    auto* stagedLayout = new QVBoxLayout(grpStaged);
    stagedLayout->addWidget(cxGrid3, 1);
    stagedLayout->addLayout(stagedButtons);
    grpStaged->setFixedWidth(kind.stagedWidth);

    btnOK = actionButton("btnOK", "确定(F5)", this);
    btnCancel = actionButton("btnCancel", "取消(Esc)", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto* left = new QVBoxLayout;
    left->addLayout(searchRow);
    left->addLayout(boxRow);
    // The label exists for gift pickers alone; loadActiveList() uses the pointer as its test.
    if (kind.gifts) {
        lblNoGifts = new QLabel(this);
        lblNoGifts->setObjectName(QStringLiteral("lblNoGifts"));
        lblNoGifts->setWordWrap(true);
        lblNoGifts->hide();
        left->addWidget(lblNoGifts);
    }
    left->addWidget(cxPageControl1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(grpStaged);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(steps);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1200, 640);

    // The list filters while typing unless searchOnEnter is set. A kind with a search caption of
    // its own filters while typing whatever that setting says, which fits activate() showing that
    // caption instead of the one asking for Enter.
    connect(tsearch, &QLineEdit::textChanged, this, [this] {
        if (kind_.searchCaption || !foundation::isOn(s_.searchOnEnter)) applySearch();
    });
    connect(tsearch, &QLineEdit::returnPressed, this, [this] { searchEnter(); });
    // Needed for the Down key, which eventFilter() uses to move from the box into the list.
    tsearch->installEventFilter(this);
    // The page tabs are no stop between the search box and the list: Ctrl+Tab turns the pages.
    cxPageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    turnPagesByKeys(cxPageControl1);
    // `clicked` is emitted for the operator's clicks but not for setChecked(), so activate() can
    // set the boxes without starting a load for each.
    connect(chkWarehouse, &QCheckBox::clicked, this, [this] { loadActiveList(); });
    connect(chkSupplier, &QCheckBox::clicked, this, [this] { loadActiveList(); });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { loadActiveList(); });
    cxTreeList1->markSelection();
    connect(cxTreeList1, &QTreeWidget::currentItemChanged, this, [this] { classChanged(); });

    // Hidden until activate() has checked the kind, the opener and the operator's right.
    for (QWidget* w : std::initializer_list<QWidget*>{lblStep3, lblStep3Text, btnNewGoods}) w->hide();
    for (QWidget* w : {static_cast<QWidget*>(lblQuantity), static_cast<QWidget*>(tsl)}) w->setVisible(kind.defaultQuantity);
    chkWarehouse->setVisible(kind.filterBoxes && kind.warehouseBox);
    // A document without a party has no goods of its party to show.
    const foundation::PartySide side = documentKind_ ? documentKind_->side : foundation::PartySide::None;
    chkSupplier->setText(QString::fromUtf8(kind.partyCaption ? kind.partyCaption : partyTexts(side).goodsFilter));
    chkSupplier->setVisible(kind.filterBoxes && side != foundation::PartySide::None);
    actions_ = new FormActions(*this, pickerActions);
}

GoodsPicker::~GoodsPicker() = default;

void GoodsPicker::setLineDialog(LineDialogOpener open)
{
    openLine_ = std::move(open);
}

void GoodsPicker::setNewGoods(NewGoodsOpener open)
{
    openNewGoods_ = std::move(open);
}

// Runs one complete selection and returns how many lines were copied. The state of the previous
// run is reset before activate(), because the same dialog object may be used again. target_ is
// emptied after the modal loop so that no pointer to the caller's document entry outlives the
// call.
int GoodsPicker::pick(const LineTarget& target)
{
    target_ = target;
    // A caller may leave the kind out; the picker's own document kind then stands in. It can still
    // be null, hence the checks on target_.kind further down.
    if (!target_.kind) target_.kind = documentKind_;
    // One picker can serve several document kinds, with a title for each prefix. Wrapping both
    // sides in QLatin1String makes this a comparison of the text.
    for (const auto& [prefix, caption] : kind_.captions)
        if (target_.kind && QLatin1String(target_.kind->prefix) == QLatin1String(prefix)) setWindowTitle(QString::fromUtf8(caption));
    copied_ = 0;
    receivedWhole_ = false;
    closeAfterCommand_ = false;
    activate();
    execModal(*this);
    target_ = {};
    return copied_;
}

// Brings the dialog into its starting state. The order counts: page, class, boxes, search text and
// warehouse are all settled before the one call of loadActiveList(), which reads them. Signals are
// blocked where setting a widget would otherwise start a load or a search of its own.
void GoodsPicker::activate()
{
    cxGrid1->clearFilter();
    cxGrid2->clearFilter();
    if (kind_.searchCaption) lblSearch->setText(QString::fromUtf8(kind_.searchCaption));
    else
        lblSearch->setText(foundation::isOn(s_.searchOnEnter) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                                               : QStringLiteral("输入商品编号或名称查询商品："));
    duplicate_ = Standing::None;
    shortStock_ = Standing::None;
    // The return's line dialog and the windows it refreshes read the pending document's party.
    if ((kind_.returnLists || kind_.soldGoodsLists) && target_.isPending() && documentKind_)
        chosenPartyNo(s_, documentKind_->side) = target_.party;
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid3}) g->applySession(s_);
    setQtyEditFormat(*tsl, s_);
    tsl->setValue(1);

    {
        // Returning to the first page would emit currentChanged and load a list before the boxes
        // and the warehouse are set.
        const QSignalBlocker quiet(cxPageControl1);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
    }
    {
        const QSignalBlocker quiet(cxTreeList1);
        cxTreeList1->load(db_);
        // Gives the second page a class to start from: loadActiveList() reads the tree's selection
        // once the operator turns to that page.
        cxTreeList1->selectFirstLeaf();
    }
    if (kind_.salesLists) {
        // Without negative stock the lists hold the warehouse's goods whatever the box says.
        chkWarehouse->setVisible(kind_.warehouseBox && foundation::isNotOff(s_.allowNegativeStock));
    } else {
        // An operator bound to a warehouse gets the box ticked and locked. In goodsListStatement()
        // the same setting widens the join, so the tick does not hide goods the warehouse has no
        // row for.
        const bool bound = foundation::isOn(s_.operatorWarehouseBound);
        chkWarehouse->setChecked(bound);
        chkWarehouse->setEnabled(!bound);
    }
    chkSupplier->setChecked(false);

    {
        // Emptying the box must not trigger applySearch(), as the list for this pick has not been
        // loaded yet.
        const QSignalBlocker quiet(tsearch);
        tsearch->clear();
    }
    tsearch->setFocus();
    // Has to come before loadActiveList(), because it overwrites target_.warehouse, which the
    // statements bind.
    if (comCk) fillWarehouses();
    loadActiveList();

    // Staged rows left over from an earlier run would otherwise show up here and be copied into
    // this document.
    foundation::clearTempLines(db_, s_);
    openStaged();
    // All three must hold: the kind offers new goods, the owner has supplied an opener, and the
    // operator has the right.
    const bool newGoods = kind_.newGoods && openNewGoods_ && foundation::hasRight(db_, s_, QStringLiteral("qtcz"), 1);
    // Step three only points at 添加新商品: without the button it would end in mid-sentence.
    for (QWidget* w : std::initializer_list<QWidget*>{lblStep3, lblStep3Text, btnNewGoods}) w->setVisible(newGoods);
}

QString GoodsPicker::listMode() const
{
    return goodsListMode({.warehouseOnly = chkWarehouse->isChecked(), .partyOnly = chkSupplier->isChecked()});
}

Grid* GoodsPicker::activeList() const
{
    return cxPageControl1->currentWidget() == cxTabSheet2 ? cxGrid2 : cxGrid1;
}

// Pairs with activeList(): the query returned is the model of the grid in front, so opening it
// refreshes the visible page.
foundation::NamedQuery& GoodsPicker::activeQuery()
{
    return activeList() == cxGrid2 ? Q_Goods2 : Q_GoodsJh;
}

void GoodsPicker::fillWarehouses()
{
    // The lists follow the warehouse once it is chosen, not while the combo fills.
    pickerInitialising_ = true;
    fillOperatorWarehouseCombo(*comCk, db_, s_, {});
    // Takes the first warehouse, or no selection when the operator has none.
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    pickerInitialising_ = false;
    // warehouseChanged() returned early while the combo was filling, so the chosen code has to be
    // taken over here.
    target_.warehouse = chosenComboCode(*comCk);
}

void GoodsPicker::warehouseChanged()
{
    if (pickerInitialising_) return;
    target_.warehouse = chosenComboCode(*comCk);
    loadActiveList();
}

// Loads the page in front and leaves the other alone; that one loads when the operator turns to
// it. The first matching flag of the kind decides the statement, so the order of the blocks is a
// ranking for kinds that set more than one. Each block ends with applySearch(), since the text in
// the search box must also apply to a freshly opened list.
void GoodsPicker::loadActiveList()
{
    if (kind_.partList) {
        PartListFilter f{.warehouse = target_.warehouse, .leftOut = target_.headerGoods};
        // The class counts only on the second page. It stays unset for the first, which therefore
        // shows all classes.
        if (activeList() == cxGrid2) f.goodsClass = cxTreeList1->selectedSn();
        const foundation::SqlCondition statement = kind_.partList(f);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        return;
    }
    if (kind_.sourceLines) {
        std::optional<QString> goodsClass;
        if (activeList() == cxGrid2) goodsClass = cxTreeList1->selectedSn();
        const foundation::SqlCondition statement = foundation::outstandingSourceLines(kind_.sourceLines(), target_.warehouse, target_.party, goodsClass);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        return;
    }
    if (kind_.returnLists) {
        ReturnListFilter f{.supplierGoodsOnly = foundation::isNotOff(s_.returnOnlySupplierGoods),
                           .negativeStock = foundation::isOn(s_.allowNegativeStock),
                           .warehouse = target_.warehouse,
                           .party = target_.party};
        if (activeList() == cxGrid2) f.goodsClass = cxTreeList1->selectedSn();
        const foundation::SqlCondition statement = returnGoodsListStatement(kind_, f);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        return;
    }
    if (kind_.stockLists) {
        // Both pages use one statement, with the class passed for the second page alone.
        // Stocktakes ask for the order by goods number through the last argument.
        const foundation::SqlCondition statement =
            stockGoodsListStatement(target_.warehouse, activeList() == cxGrid2 ? std::optional<QString>(cxTreeList1->selectedSn()) : std::nullopt,
                                    kind_.counts);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        return;
    }
    if (kind_.soldGoodsLists) {
        SoldGoodsFilter f{.soldOnly = foundation::isNotOff(s_.returnOnlySoldGoods), .warehouse = target_.warehouse, .party = target_.party};
        if (activeList() == cxGrid2) f.goodsClass = cxTreeList1->selectedSn();
        const foundation::SqlCondition statement = soldGoodsListStatement(kind_, f);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        return;
    }
    if (kind_.salesLists) {
        // A gift picker behaves as if the warehouse box were ticked, so it lists gifts that have a
        // stock row here and never gifts with a missing row shown as 0.
        SalesListFilter f{.negativeStock = foundation::isNotOff(s_.allowNegativeStock),
                          .warehouseOnly = kind_.gifts || chkWarehouse->isChecked(),
                          .partyOnly = chkSupplier->isChecked(),
                          .giftsOnly = kind_.gifts,
                          .warehouse = target_.warehouse,
                          .party = target_.party};
        if (activeList() == cxGrid2) f.goodsClass = cxTreeList1->selectedSn();
        const foundation::SqlCondition statement = salesGoodsListStatement(kind_, f);
        foundation::openQuery(activeQuery(), statement.text, statement.values);
        applySearch();
        // An empty list of every gift says why; a class without gifts is no news.
        if (lblNoGifts && activeList() == cxGrid1) {
            const bool none = Q_GoodsJh.rowCount() == 0;
            if (none) lblNoGifts->setText(emptyGiftListText(db_, GiftList::Sale));
            lblNoGifts->setVisible(none);
        }
        return;
    }
    // The general case, reached when none of the flags above is set. Here the two boxes act
    // directly as filters, and the bound setting decides how the warehouse filter joins the stock.
    GoodsListFilter f{.warehouseOnly = chkWarehouse->isChecked(),
                      .partyOnly = chkSupplier->isChecked(),
                      .warehouseBound = foundation::isOn(s_.operatorWarehouseBound),
                      .warehouse = target_.warehouse,
                      .party = target_.party};
    if (activeList() == cxGrid2) f.goodsClass = cxTreeList1->selectedSn();
    const foundation::SqlCondition statement = goodsListStatement(kind_, f);
    foundation::openQuery(activeQuery(), statement.text, statement.values);
    applySearch();
}

// Applies the box's text to the page in front. The text is trimmed and put in upper case first, so
// blanks alone count as empty and lift the filter.
void GoodsPicker::applySearch()
{
    const QString key = tsearch->text().trimmed().toUpper();
    const QStringList& fields = kind_.colourSearched ? searchFields : searchFieldsWithoutColour;
    if (key.isEmpty()) activeList()->clearFilter();
    // A source line carries its own barcode, which the goods search index does not hold.
    else if (kind_.sourceLines) activeList()->setFilter(key, fields);
    else filterGoods(*activeList(), db_, key, fields);
}

void GoodsPicker::searchEnter()
{
    applySearch();
    // The press belongs to the search box; only a later Enter in the list adds.
    enterList();
}

// From the search box to the first goods found; with none found the box keeps the focus.
void GoodsPicker::enterList()
{
    Grid* list = activeList();
    if (list->rowCount() == 0) return;
    list->setCurrentRow(0);
    list->view()->setFocus();
}

// With the first page in front the class has no effect; turning to the second page loads it with
// the class selected by then.
void GoodsPicker::classChanged()
{
    if (activeList() == cxGrid2) loadActiveList();
}

// Reads the operator's staged rows back and updates what depends on them: the grid, the button for
// a whole source and the enabled state of the commands. Call it after every change to the staging
// table, because hasStaged() looks at the grid and not at the table. A valid locateId puts the
// cursor back on that row.
void GoodsPicker::openStaged(const QVariant& locateId)
{
    // Staged source and stock lines carry no discount, and keep the order they were chosen in.
    const QString staged = kind_.partList     ? foundation::stagedPartsStatement()
                           : kind_.stagedRows ? QString::fromUtf8(kind_.stagedRows)
                           : kind_.sourceLines || kind_.stockLists
                               ? QStringLiteral("SELECT t.*, g.g_name, g.gg_name, g.color_name FROM qvd_tempspxf2 t "
                                                "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.a_name=? ORDER BY t.id")
                               : QStringLiteral("SELECT t.*, g.g_name, g.gg_name, g.color_name, t.ts_dj*t.ts_dzl AS zhj "
                                                "FROM qvd_tempspxf2 t LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn "
                                                "WHERE t.a_name=? AND t.ts_dzl>0 ORDER BY t.id DESC");
    // Every variant of the statement gets the operator name as its one value, so a kind's
    // stagedRows must contain exactly one placeholder. In the default variant a price of 100 with
    // a ts_dzl of 0.9 shows a zhj of 90, and rows whose ts_dzl is 0 or null are left out.
    foundation::openQuery(Q_Tempspxf, staged, {s_.operatorName});
    if (locateId.isValid()) cxGrid3->locate(QStringLiteral("id"), locateId);
    // Only an empty new document is moved whole.
    if (btnZdrk) btnZdrk->setVisible(target_.entry && target_.entry->ownLineCount() == 0 && !hasStaged());
    stagedShown();
    if (actions_) actions_->refresh();
}

bool GoodsPicker::hasStaged() const
{
    return cxGrid3->rowCount() > 0;
}

bool GoodsPicker::hasGoods() const
{
    return activeList()->rowCount() > 0;
}

// An empty scalar means that no row was found. The table name comes from the kind, as kinds may
// stage into different tables.
bool GoodsPicker::stagedByOperator(const QString& goods)
{
    return !foundation::getScalar(
                db_, foundation::sqlWithNames("SELECT id FROM {staging} WHERE a_name=? AND g_sn=? LIMIT 1", {{"{staging}", kind_.stagingTable}}),
                {s_.operatorName, goods})
                .isEmpty();
}

// Looks first among the operator's staged rows, then in the target document. An open entry answers
// for itself; otherwise the lines under the pending number are searched, and with no number or
// kind there is nothing to find.
bool GoodsPicker::alreadyTaken(const QString& goods)
{
    if (stagedByOperator(goods)) return true;
    if (target_.entry) return target_.entry->holdsGoods(goods);
    if (target_.pendingNumber.isEmpty() || !target_.kind) return false;
    // A temporary entry set to the pending number lets the same holdsGoods() test serve a document
    // that has no open entry.
    foundation::DocumentEntry pending(db_, s_, *target_.kind);
    pending.setNumber(target_.pendingNumber, {});
    return pending.holdsGoods(goods);
}

// Staged already by the operator, or a line of the target document.
bool GoodsPicker::sourceLineTaken(qint64 link)
{
    // A staged source line keeps the link to its source line in ghs_sn, as text, so the number is
    // converted before it is compared.
    const QString staged = foundation::getScalar(db_, QStringLiteral("SELECT id FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? LIMIT 1"),
                                                 {s_.operatorName, QString::number(link)});
    return !staged.isEmpty() || foundation::holdsSourceLine(db_, kind_.sourceLines(), target_.number(), link);
}

// The whole outstanding quantity; the repeat message once per command.
void GoodsPicker::stageSourceRow(const GridRow& row)
{
    const foundation::SourceMove& m = kind_.sourceLines();
    const foundation::DocumentKind* source = sourceKindOf(m);
    if (!source) return;
    const qint64 link = row.value(QStringLiteral("id2")).toLongLong();
    // What is left of the source line: a quantity of 10 with 4 already moved stages 6.
    const double quantity = row.number(QString::fromLatin1(source->line.quantity)) - row.number(QString::fromLatin1(source->line.moved));
    // A line already taken skips the stock check, so the operator is told about the repetition by
    // stageSourceLine() and not about a shortage.
    if (kind_.sourceShortRefused && !sourceLineTaken(link)) {
        const QString goods = row.text(QStringLiteral("g_sn"));
        // The outstanding quantity is in the line's unit and is converted before being compared
        // with the stock: 6 at a factor of 12 needs 72, which is short against a stock of 70.
        // Rounding to six places keeps floating point residue from making an exact match look
        // short.
        const double needed = foundation::roundTo(quantity * foundation::getUnitFactor(db_, goods, row.text(QStringLiteral("dw_name"))), 6);
        if (needed > foundation::getStockQty(db_, target_.warehouse, goods).toDouble()) {
            // With negative stock allowed the operator is asked; otherwise a notice is shown and
            // the row is refused. Either refusal sets a flag instead of closing at once, because
            // addSelected() may still be in its loop; closeIfRefused() acts on it afterwards.
            const bool asks = foundation::isOn(s_.allowNegativeStock);
            if (!asks) msg().notice(QString::fromUtf8(kind_.sourceShortRefused));
            if (!asks || !msg().confirm(QString::fromUtf8(kind_.sourceShortAsked))) {
                closeAfterCommand_ = true;
                return;
            }
        }
    }
    const QString repeated = foundation::stageSourceLine(db_, s_, m, link, quantity, s_.clock.today(), target_.number());
    // An empty text means the line was staged. After the first repeat message duplicate_ is Skip,
    // so further repeats in the same command stay silent.
    if (repeated.isEmpty() || duplicate_ == Standing::Skip) return;
    duplicate_ = Standing::Skip;
    msg().notice(repeated);
}

bool GoodsPicker::defaultQuantityRefused()
{
    // Kinds that do not show the quantity box are never refused here, whatever value the hidden
    // box holds.
    if (!kind_.defaultQuantity || tsl->value() > 0) return false;
    msg().notice(QString::fromUtf8(quantityRefusal));
    return true;
}

bool GoodsPicker::shortStockRefused(double stock)
{
    // Anything below one whole unit counts as short, so a stock of 0.5 is refused or asked about
    // while 1 passes. Kinds without a refusal text are not checked.
    if (!kind_.shortStockRefused || stock >= 1) return false;
    // A standing answer settles the rest of the command: Skip refuses later short goods silently,
    // and Add lets them through.
    if (shortStock_ != Standing::None) return shortStock_ == Standing::Skip;
    // Told or asked once per command; the answer holds for the rest of its goods. Without a
    // question it is refused whatever negative stock allows.
    if (!kind_.shortStockAsked || !foundation::isNotOff(s_.allowNegativeStock)) {
        msg().notice(QString::fromUtf8(kind_.shortStockRefused));
        shortStock_ = Standing::Skip;
        return true;
    }
    shortStock_ = msg().confirm(QString::fromUtf8(kind_.shortStockAsked)) ? Standing::Add : Standing::Skip;
    return shortStock_ == Standing::Skip;
}

// Each at its stock, in one step however many; the repeat message once per command.
void GoodsPicker::stageCounts(const std::vector<GridRow>& rows)
{
    if (!target_.kind) return;
    QStringList goods;
    goods.reserve(int(rows.size()));
    for (const GridRow& r : rows) goods << r.text(QStringLiteral("g_sn"));
    // The whole selection goes over in one call, which returns how many goods were repeated; zero
    // means there is nothing to report.
    const int repeated = foundation::stageCountsAtStock(db_, s_, *target_.kind, target_.number(), target_.warehouse, goods);
    if (repeated == 0 || duplicate_ == Standing::Skip) return;
    duplicate_ = Standing::Skip;
    msg().notice(QString::fromUtf8(foundation::countRepeatedText));
}

// Stages one row without the line dialog. Source lines and counts branch off first because they
// handle repetition themselves. The rest pass the duplicate question and then the stock check
// before they are staged in the way of their kind: part, gift, ordinary goods or return. The
// caller resets the standing answers beforehand and calls openStaged() afterwards.
void GoodsPicker::quickAdd(const GridRow& row)
{
    if (kind_.sourceLines) {
        stageSourceRow(row);
        return;
    }
    if (kind_.counts) {
        stageCounts({row});
        return;
    }
    const QString goods = row.text(QStringLiteral("g_sn"));
    if (goods.isEmpty()) return;
    // Once the operator has agreed to duplicates, the lookup in alreadyTaken() is skipped for the
    // remaining goods of the command.
    if (kind_.duplicateCheck && duplicate_ != Standing::Add && alreadyTaken(goods)) {
        if (duplicate_ == Standing::Skip) return;
        // One question per command; its answer holds for the rest of the command's goods.
        if (!msg().confirm(QString::fromUtf8(duplicateQuestion))) {
            duplicate_ = Standing::Skip;
            return;
        }
        duplicate_ = Standing::Add;
    }
    if (shortStockRefused(row.number(QStringLiteral("kc_sl")))) return;
    if (!documentKind_) return;
    if (kind_.partList) {
        stagePartAtOnce(goods);
        return;
    }
    const foundation::LineContext context = lineContextOf(db_, *documentKind_, target_);
    if (kind_.gifts) {
        foundation::EntryLine gift{.goods = goods, .quantity = 1};
        gift.barcode = row.text(QStringLiteral("g_sptm"));
        foundation::fillGiftLine(db_, s_, *documentKind_, context, gift, true);
        foundation::stageLine(db_, s_, gift);
        return;
    }
    if (!kind_.returnLists) {
        // Of the branches here, this is the one that stages the default quantity from the box;
        // parts, gifts and returns go in as one piece.
        foundation::stageGoods(db_, s_, *documentKind_, context, goods, tsl->value());
        return;
    }
    // One piece of the main unit, at the proposed price, from the earliest batch still in stock.
    const foundation::Record g = foundation::readRecord(db_, QStringLiteral("SELECT dw_name, g_sptm FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods});
    foundation::EntryLine line{.goods = goods, .quantity = 1, .price = foundation::proposedPrice(db_, s_, *documentKind_, context, goods)};
    line.unit = g.text(QStringLiteral("dw_name"));
    line.barcode = g.text(QStringLiteral("g_sptm"));
    line.productionDate = foundation::getBatchDate(db_, goods, target_.warehouse, QStringLiteral("1"));
    foundation::stageLine(db_, s_, line);
}

// One piece at the warehouse's cost of the document's date.
void GoodsPicker::stagePartAtOnce(const QString& goods)
{
    // The date follows the target's kind if it has one. The fallback relies on quickAdd() having
    // returned already when documentKind_ is null.
    const QString date = lineContextOf(db_, target_.kind ? *target_.kind : *documentKind_, target_).date;
    const QString& warehouse = target_.warehouse;
    foundation::stagePart(db_, s_,
                          {.goods = goods,
                           .warehouse = warehouse,
                           .cost = foundation::partCostAt(db_, s_, goods, warehouse, date),
                           .quantity = 1,
                           .batch = foundation::getBatchDate(db_, goods, warehouse, QString::fromLatin1(kind_.partBatchMode))});
}

// Two or more selected rows are staged directly, while a single row goes through the line dialog
// so that quantity and price can be entered. A kind with eachThroughLineDialog skips the direct
// way, except for counts, and then the current row alone is handled.
void GoodsPicker::addSelected()
{
    // Answers given once hold for one command only, so each command starts without any.
    duplicate_ = Standing::None;
    shortStock_ = Standing::None;
    Grid* list = activeList();
    if (list->rowCount() == 0) return;
    const std::vector<GridRow> rows = list->selectedRows();
    // Must come before the loop below, which would stage the counts one by one.
    if (rows.size() >= 2 && kind_.counts) {
        stageCounts(rows);
        s_.formGoodsNo.clear();
        openStaged();
        return;
    }
    if (rows.size() >= 2 && !kind_.eachThroughLineDialog) {
        if (defaultQuantityRefused()) return;
        // A refusal further on leaves the goods already added staged.
        for (const GridRow& r : rows) quickAdd(r);
        openStaged();
        closeIfRefused();
        return;
    }
    if (kind_.sourceLines) {
        const GridRow row = list->current();
        if (!row.isValid()) return;
        const qint64 link = row.value(QStringLiteral("id2")).toLongLong();
        // Here a repeated line is refused before the dialog opens, whereas stageSourceRow() leaves
        // that finding to the staging call.
        if (sourceLineTaken(link)) {
            msg().notice(QString::fromUtf8(kind_.sourceLines().repeated));
            return;
        }
        s_.formContext.clear();
        // For source lines the argument that otherwise carries the goods number carries the link
        // id as text; btnModiClick() follows the same convention.
        if (openLine_) openLine_(LineMode::AddStaged, QString::number(link), 0, target_);
        s_.formGoodsNo.clear();
        s_.formMode.clear();
        openStaged();
        tsearch->setFocus();
        return;
    }
    const QString goods = list->current().text(QStringLiteral("g_sn"));
    if (goods.isEmpty()) return;
    // A kind with stagedRefusal turns down goods the operator has already staged without asking.
    // The duplicate question after it also covers lines already in the document, and can be
    // answered with yes.
    if (kind_.stagedRefusal && stagedByOperator(goods)) {
        msg().notice(QString::fromUtf8(kind_.stagedRefusal));
        return;
    }
    // The answer is not kept in duplicate_, because only one row is handled on this path.
    if (kind_.duplicateCheck && alreadyTaken(goods) && !msg().confirm(QString::fromUtf8(duplicateQuestion))) return;
    if (openLine_) openLine_(LineMode::AddStaged, goods, 0, target_);
    s_.formGoodsNo.clear();
    s_.formMode.clear();
    openStaged();
    tsearch->setFocus();
}

// The quick way for a double click: stages the current row without the line dialog. It checks the
// quantity first, like the loop in addSelected(), and needs the same resets before and the same
// openStaged() after.
void GoodsPicker::autoSelect()
{
    if (defaultQuantityRefused()) return;
    duplicate_ = Standing::None;
    shortStock_ = Standing::None;
    quickAdd(activeList()->current());
    openStaged();
    closeIfRefused();
}

void GoodsPicker::closeIfRefused()
{
    if (!closeAfterCommand_) return;
    // Cleared before reject(), which may return with the dialog still open if the operator cancels
    // its question. A flag left set would close the dialog after the next command.
    closeAfterCommand_ = false;
    reject();
}

// Moves the complete source document of the current row straight into the entry, without staging.
// The button's visibility is part of the condition: openStaged() shows it while the document has
// no lines of its own and nothing is staged.
void GoodsPicker::receiveWhole()
{
    const LineTarget& t = target_;
    if (!btnZdrk || !btnZdrk->isVisible() || !t.entry || !hasGoods() || !kind_.sourceLines) return;
    Grid* list = activeList();
    // Any row of the source document will do, as j_sn names the document and not the line.
    const QString source = list->current().text(QStringLiteral("j_sn"));
    if (source.isEmpty()) return;
    // Without a refusal text the kind moves the source unchecked. If the check turns it down, the
    // picker closes without copying.
    if (kind_.wholeShortRefused
        && !wholeSourceStockAllowed(db_, s_, kind_.sourceLines(), source, t.warehouse, kind_.wholeShortRefused, kind_.wholeShortAsked)) {
        reject();
        return;
    }
    addCopied(foundation::moveWholeSource(db_, s_, kind_.sourceLines(), *t.entry, source));
    receivedWhole_ = true;
    accept();
}

// Decides whether a whole source document may be moved out of the warehouse. No short goods means
// yes; with short goods the answer is no after a notice, unless negative stock is allowed, in
// which case the operator decides. Both texts need a %1, where the short goods are filled in.
bool wholeSourceStockAllowed(foundation::Db& db, const foundation::Session& s, const foundation::SourceMove& m, const QString& source,
                             const QString& warehouse, const char* refused, const char* asked)
{
    const QString goods = foundation::shortSourceGoods(db, m, source, warehouse);
    if (goods.isEmpty()) return true;
    if (!foundation::isOn(s.allowNegativeStock)) {
        msg().notice(QString::fromUtf8(refused).arg(goods));
        return false;
    }
    return msg().confirm(QString::fromUtf8(asked).arg(goods));
}

void GoodsPicker::listActivated()
{
    // The flag is read and cleared at once, so a later Enter is not taken for a double click.
    const bool byDoubleClick = doubleClicked_;
    doubleClicked_ = false;
    // Enter in a list adds, as step one tells.
    if (byDoubleClick && foundation::isOn(s_.pickOnDoubleClick) && !kind_.eachThroughLineDialog) autoSelect();
    else addSelected();
}

void GoodsPicker::btnNewGoodsClick()
{
    if (!openNewGoods_) return;
    s_.formGoodsNo.clear();
    // An empty result means no goods were created, and neither the lists nor the staging change.
    const QString goods = openNewGoods_();
    if (goods.isEmpty()) return;
    if (openLine_) openLine_(LineMode::AddStaged, goods, 0, target_);
    s_.formMode.clear();
    s_.formGoodsNo.clear();
    cxTreeList1->reload();
    // Runs the statements again so that the new goods can appear. A page that has not been opened
    // yet is left out; it loads when the operator turns to it.
    for (foundation::NamedQuery* q : {&Q_GoodsJh, &Q_Goods2})
        if (q->isOpen()) q->open();
    openStaged();
}

void GoodsPicker::btnModiClick()
{
    if (!hasStaged()) return;
    const GridRow row = cxGrid3->current();
    if (!row.isValid()) return;
    const QVariant id = row.value(QStringLiteral("id"));
    // A staged source line names its source line's link where a goods row names the goods.
    const QString goods = row.text(kind_.sourceLines ? QStringLiteral("ghs_sn") : QStringLiteral("g_sn"));
    // The staging row's id goes along so that the dialog changes that row and adds none. It is
    // used again below to put the cursor back on the row after the reload.
    if (openLine_) openLine_(LineMode::ModifyStaged, goods, id.toLongLong(), target_);
    s_.formGoodsNo.clear();
    s_.formMode.clear();
    openStaged(id);
}

void GoodsPicker::clearStagedRow(qint64 id)
{
    // The entry layer has no single-row removal; the operator's name keeps it to their own rows.
    foundation::execSql(db_, foundation::sqlWithNames("DELETE FROM {staging} WHERE id=? AND a_name=?", {{"{staging}", kind_.stagingTable}}),
                        {id, s_.operatorName});
}

void GoodsPicker::btnDelClick()
{
    if (!hasStaged()) return;
    // The key is the staging id, so deleting one of two rows of the same goods leaves the other in
    // place.
    const QVariant id = cxGrid3->currentKey();
    if (!id.isValid()) return;
    if (!msg().confirm(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    clearStagedRow(id.toLongLong());
    openStaged();
}

void GoodsPicker::deleteAll()
{
    if (!hasStaged()) return;
    if (!msg().confirm(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    foundation::clearTempLines(db_, s_);
    openStaged();
}

// Writes a cell edited in the grid to the staging table. Once past the first checks it ends in
// openStaged(), whether the edit was accepted or not, so the grid shows the stored values and
// those derived from them, with the cursor on the same row.
void GoodsPicker::stagedCellEdited(const QVariant& key, const QString& field, const QString& text)
{
    if (!kind_.editableInPlace) return;
    const std::optional<LineField> f = editedField(field);
    // Columns that editedField() does not map are ignored, as is an edit without a row key.
    if (!f || !key.isValid()) return;
    // A sales price stays as proposed unless the settings let it be changed.
    if (kind_.salesLists && (*f == LineField::Price || *f == LineField::TaxPrice) && !foundation::isNotOff(s_.allowEditSalesPrice)) {
        // Nothing was written, so reloading puts the stored price back in place of the typed one.
        openStaged(key);
        return;
    }
    // The edit rules are those of the kind the goods are staged for.
    QString told;
    if (documentKind_) told = foundation::editStagedField(db_, s_, *documentKind_, key.toLongLong(), *f, text);
    else foundation::editStagedField(db_, s_, key.toLongLong(), *f, text);
    if (!told.isEmpty()) msg().notice(told);
    openStaged(key);
}

// Copies the staged rows into the document and closes. The staging table is emptied after the
// copy, which reads from it, and reopening the grid afterwards leaves hasStaged() false. A
// stocktake with nothing staged stays open; other kinds close with no lines copied.
void GoodsPicker::btnOKClick()
{
    if (!target_.kind) return;
    if (kind_.counts && !hasStaged()) return;
    // A staged cell still being typed into counts before the copy.
    cxGrid3->commitEdit();
    copied_ += copyStaged();
    foundation::clearTempLines(db_, s_);
    openStaged();
    accept();
}

// Picks the copy routine of the kind and returns the number of lines. Each route has two forms:
// without an entry the lines go under target_.pendingNumber, and with one the entry does the
// writing. Inside the callbacks use the number passed in and not the one proposed earlier, because
// writeOwnLines() may have settled on another.
int GoodsPicker::copyStaged()
{
    if (kind_.partList && target_.kind) {
        const foundation::DocumentKind& k = *target_.kind;
        if (!target_.entry) return foundation::copyStagedParts(db_, s_, k, target_.pendingNumber);
        // Another operator's lines under the proposed number move the document to a free one first.
        return target_.entry->writeOwnLines([&](const QString& number) { return foundation::copyStagedParts(db_, s_, k, number); }).lines;
    }
    if (kind_.atStockCost && target_.kind) {
        const foundation::DocumentKind& k = *target_.kind;
        if (!target_.entry) return foundation::copyStagedAtStockCost(db_, s_, k, target_.pendingNumber, target_.warehouse);
        return target_.entry
            ->writeOwnLines([&](const QString& number) { return foundation::copyStagedAtStockCost(db_, s_, k, number, target_.warehouse); })
            .lines;
    }
    // kind_.copyStaged is a function supplied by the kind, not this method, so the calls below do
    // not recurse.
    if (kind_.copyStaged) {
        if (!target_.entry) return kind_.copyStaged(db_, s_, target_.pendingNumber);
        return target_.entry->writeOwnLines([&](const QString& number) { return kind_.copyStaged(db_, s_, number); }).lines;
    }
    if (!kind_.sourceLines) {
        if (target_.entry) {
            // Another operator's lines or header may have taken the number since the window proposed it.
            return target_.entry->copyStagedLines();
        }
        // Without an entry the totals of the pending document are brought up to date here, and
        // only when lines were added. The source line route below does the same with its own
        // total.
        const int copied = foundation::copyStagedLines(db_, s_, *target_.kind, target_.pendingNumber);
        if (copied > 0) foundation::updatePendingTotals(db_, s_, *target_.kind, target_.pendingNumber);
        return copied;
    }
    const foundation::SourceMove& m = kind_.sourceLines();
    if (!target_.entry) {
        const int copied = foundation::copyStagedSourceLines(db_, s_, m, target_.pendingNumber);
        if (copied > 0) foundation::updatePendingMoveTotal(db_, m, target_.pendingNumber);
        return copied;
    }
    // Another operator's lines or header may have taken the number since the window proposed
    // it; the check and the copy as one step.
    return target_.entry->writeOwnLines([&](const QString& number) { return foundation::copyStagedSourceLines(db_, s_, m, number); }).lines;
}

void GoodsPicker::btnCancelClick()
{
    reject();
}

// The common way out without confirming: the cancel button, Esc, closeIfRefused() and the window's
// close button all arrive here. With rows staged the operator chooses: yes copies them as OK does,
// no discards them, and cancel keeps the dialog open. With nothing staged it closes at once.
void GoodsPicker::reject()
{
    if (closing_) return;
    if (hasStaged()) {
        // Guards against a second close request arriving while the question is open, which would
        // otherwise ask it again on top.
        closing_ = true;
        const Answer a = msg().confirm3(QString::fromUtf8(kind_.closingQuestion));
        closing_ = false;
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes) {
            btnOKClick();
            return;
        }
        // Discards the rows before closing, so that none stay behind in the staging table under
        // the operator's name.
        foundation::clearTempLines(db_, s_);
        openStaged();
    }
    QDialog::reject();
}

bool GoodsPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the search box does not handle Down as well.
    if (watched == tsearch && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        enterList();
        return true;
    }
    // A double click on a goods row picks at once when pickOnDoubleClick is on; Enter never does.
    if (watched == cxGrid1->view()->viewport() || watched == cxGrid2->view()->viewport()) {
        // The filter sees the double click before the view does, so the flag is already set when
        // activation reaches listActivated(). A plain press clears it. The events are passed on,
        // as the view still needs them for selection.
        if (event->type() == QEvent::MouseButtonPress) doubleClicked_ = false;
        else if (event->type() == QEvent::MouseButtonDblClick) doubleClicked_ = true;
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsPicker::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Up to a width of 1300 the staged group keeps the kind's width; beyond that it takes half of
    // the window less 100. A window of 1500 gives 650.
    grpStaged->setFixedWidth(width() <= 1300 ? kind_.stagedWidth : width() / 2 - 100);
}

// Closes the three queries as soon as the dialog is hidden, so it holds no results between picks.
// activate() opens the first page and the staged rows again, and the second page opens when it is
// turned to.
void GoodsPicker::hideEvent(QHideEvent* event)
{
    Q_GoodsJh.close();
    Q_Goods2.close();
    Q_Tempspxf.close();
    QDialog::hideEvent(event);
}

} // namespace tarv::ui
