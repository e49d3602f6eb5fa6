#pragma once
// The goods picker of a document kind: the operator chooses several goods at once from
// the goods lists, stages them with price and quantity in the staging rows, corrects or drops
// staged lines, and on OK they are copied into the document's lines. A move against source
// lines (goods-in) lists the outstanding source lines instead of goods and stages those. One
// picker per document kind, described by a GoodsPickerKind:
//
//     TF_Cgjh_Add picker(context);                       // the receipt's descriptor
//     picker.setLineDialog(openLineDialog);              // single add and modify of a staged line
//     picker.setNewGoods(openNewGoods);                  // "添加新商品"; hidden without it
//     const int copied = picker.pick(target);            // modal; the lines copied into it

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/services/session.h"
#include "ui/document/target.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;

namespace tarv::foundation {
struct SourceMove;
}

namespace tarv::ui {

class CurrencyEdit;
class FormActions;
class Grid;
class GoodsClassTree;
class GridRow;
class KeyBox;
struct GridColumn;

// Which goods a split's or a bundle's part list shows.
struct PartListFilter {
    QString warehouse{};
    QString leftOut{}; // the document's header goods; empty: none
    std::optional<QString> goodsClass{};
};

struct GoodsPickerKind {
    const char* formName;       // objectName of the picker
    const char* caption;
    const char* documentPrefix; // the DocumentKind whose lines it fills
    // The kind whose audited documents name a party's goods for the party filter; nullptr: the
    // kind it fills.
    const char* auditedPrefix = nullptr;
    // The staged lines' price, quantity, rate, tax price and discount are edited in the grid.
    bool editableInPlace = false;

    // Where the return picker differs; the receipt's and the order's keep the defaults.
    // The lists hold what may go back to the supplier (returnOnlySupplierGoods ×
    // allowNegativeStock) instead of what the check boxes choose, and a quick-added goods
    // carries the earliest production date still in stock.
    bool returnLists = false;
    // A quick add of goods with less than one piece in stock is refused, or asked about when
    // negative stock is allowed and there is a question; nullptr: stock is not looked at.
    const char* shortStockRefused = nullptr;
    const char* shortStockAsked = nullptr;
    bool defaultQuantity = true;    // "默认添加数量：", which a multi-add checks first
    bool filterBoxes = true;        // the warehouse and party check boxes
    bool newGoods = true;           // "添加新商品"
    bool duplicateCheck = true;     // "该商品已添加，需要重复添加吗？"
    const char* specCaption = "规格型号";
    const char* listFooter = "合计：";  // under the goods number on "商品清单"; nullptr: the row count
    const char* stagedCountCaption = "记录数：";
    bool discountedPrice = true;    // "折后价" among the staged lines
    int stagedWidth = 509;          // up to a picker width of 1300
    const char* stepOneText = "请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品";
    const char* addHint = nullptr;  // the hint of "加入所选商品"; nullptr: none

    // The lists hold the outstanding lines of audited source documents instead of goods, and
    // a staging row names its source line: a move against source lines (goods-in against
    // receipt lines). The single add and modify open the line dialog with the source line's
    // link as the goods argument.
    const foundation::SourceMove& (*sourceLines)() = nullptr;
    const char* sourceQuantityCaption = nullptr; // the source line's quantity: "进货数量"
    const char* movedCaption = nullptr;          // moved so far: "入库数量"
    const char* sourceNumberCaption = "单据号";   // the source document's number
    const char* searchCaption = nullptr;         // fixed; nullptr: by searchOnEnter
    // The button that fills an empty new document with every outstanding line of the current
    // row's source document ("整单入库"); nullptr: none.
    const char* wholeSourceCaption = nullptr;
    // Goods leaving the warehouse: a quick add whose rest needs more than the warehouse's
    // physical stock is refused, or asked about while negative stock is allowed; either way the
    // picker closes when the command ends. nullptr: stock is not looked at.
    const char* sourceShortRefused = nullptr;
    const char* sourceShortAsked = nullptr;
    // The same for the whole source document (%1 the goods short); a refusal or a No closes.
    const char* wholeShortRefused = nullptr;
    const char* wholeShortAsked = nullptr;

    // Where the sales picker differs. Its lists hold what may leave the warehouse
    // (allowNegativeStock × the warehouse box, shown only with negative stock × the customer box),
    // its goods show the preset sales price and its staged prices follow the sales-price right.
    bool salesLists = false;
    const char* warehouseCaption = "只显示所选仓库的商品信息";
    const char* partyCaption = nullptr; // nullptr: the side's
    const char* counter = "g_cgpl";     // the lists' order, highest first
    const char* closingQuestion = "当前单据还未保存，是否保存？";

    // Where the customer return's picker differs: its lists hold, by returnOnlySoldGoods, what the
    // customer was sold from the return's warehouse or every goods; sales prices as the sales
    // picker's; a quick add stages by the kind's line policy.
    bool soldGoodsLists = false;

    // Where the exchange's picker differs: every goods goes through the line dialog (of several
    // selected, the current one), its staged rows are `stagedRows` (the operator bound) over
    // `stagingTable`, and OK writes them under the number by `copyStaged` instead of the kind's
    // line copy. The sales lists may go without the warehouse box and be ordered by
    // `negativeStockCounter` while negative stock is allowed.
    bool eachThroughLineDialog = false;
    bool warehouseBox = true;
    const char* negativeStockCounter = nullptr; // nullptr: `counter`
    const char* stagingTable = "qvd_tempspxf2";
    const char* stagedRows = nullptr;           // nullptr: of qvd_tempspxf2 with the goods' names
    int (*copyStaged)(foundation::Db& db, const foundation::Session& s, const QString& number) = nullptr;

    // Where the gift picker differs: its sales lists hold the goods that may be given away
    // (g_iszp) kept in the warehouse, one goods is chosen at a time, and a quick add stages a
    // gift of one piece.
    bool gifts = false;
    bool multiSelect = true;

    // Where a stock document's picker differs: its lists hold the goods with a stock row in the
    // warehouse, none and less than none too, by the stock row's order (the class page by goods
    // number, highest first), and show the price transferPriceSource chooses.
    bool stockLists = false;
    // Where the loss's and the overflow's differ: the staged rows are a quantity and a remark,
    // and OK writes them at the warehouse's average cost of that moment.
    bool atStockCost = false;
    // Where a split's and a bundle's pickers differ: the lists are `partList`'s with
    // `partColumns`, the staged rows are parts each with its warehouse, a quick add stages one
    // piece at the warehouse's cost of the document's date from the batch getBatchDate's
    // `partBatchMode` names, and OK writes the parts under the number.
    foundation::SqlCondition (*partList)(const PartListFilter& f) = nullptr;
    std::vector<GridColumn> (*partColumns)() = nullptr;
    const char* partBatchMode = "0";
    // The picker chooses the warehouse its lists, quick adds and line dialogs read in a combo
    // `comCk` of this caption, starting on its first item; nullptr: the target's.
    const char* warehouseCombo = nullptr;
    // Where a stocktake's picker differs: the lists hold the goods with a stock row in the
    // warehouse by goods number beside their stock; a staged row is a count against the stock
    // figures (stocktake.h); goods picked several at once, or one by a double click with
    // pickOnDoubleClick, are counted at their stock, and those staged or already lines of the
    // document are told once per pick and left out; OK without staged rows does nothing.
    bool counts = false;
    // A single pick of a goods the operator staged already is refused with this; nullptr: not
    // looked at.
    const char* stagedRefusal = nullptr;
    bool colourSearched = true; // the search box also matches the colour
    // The caption by the prefix of the kind picked for, where one picker serves a pair.
    std::vector<std::pair<const char*, const char*>> captions{};
};

// The party filter's statement of the picker's kind: the goods on audited documents of a party
// (bound as the one value), and its narrowing to documents of a warehouse (bound next).
struct AuditedGoods {
    QString goods;
    QString inWarehouse;
};
AuditedGoods auditedGoodsOf(const GoodsPickerKind& kind);

// Which goods a list shows.
struct GoodsListFilter {
    bool warehouseOnly = false;
    bool partyOnly = false;
    bool warehouseBound = false; // operatorWarehouseBound: every goods, the warehouse's stock beside
    QString warehouse{};
    QString party{};
    std::optional<QString> goodsClass{}; // the class page's selected class
};

// The statement of a goods list: the goods columns and the stock figure kc_sl, by purchase count.
foundation::SqlCondition goodsListStatement(const GoodsPickerKind& kind, const GoodsListFilter& f);

// Which goods a return list shows.
struct ReturnListFilter {
    bool supplierGoodsOnly = true; // returnOnlySupplierGoods
    bool negativeStock = false;    // allowNegativeStock
    QString warehouse{};
    QString party{};
    std::optional<QString> goodsClass{};
};
// The same columns for a return: the warehouse's stock as kc_sl (0 where it has no row).
foundation::SqlCondition returnGoodsListStatement(const GoodsPickerKind& kind, const ReturnListFilter& f);
// Which goods a sales list shows.
struct SalesListFilter {
    bool negativeStock = false; // allowNegativeStock
    bool warehouseOnly = false; // the warehouse box, read only with negative stock
    bool partyOnly = false;
    bool giftsOnly = false; // goods that may be given away (g_iszp)
    QString warehouse{};
    QString party{};
    std::optional<QString> goodsClass{};
};
// Without negative stock what the warehouse holds; with it the warehouse's goods or every goods,
// the warehouse's stock as kc_sl (0 where it has no row). The party filter names the customer's
// audited sales, of this warehouse only without negative stock.
foundation::SqlCondition salesGoodsListStatement(const GoodsPickerKind& kind, const SalesListFilter& f);
// Which goods a customer return's list shows.
struct SoldGoodsFilter {
    bool soldOnly = true; // returnOnlySoldGoods
    QString warehouse{};
    QString party{};
    std::optional<QString> goodsClass{};
};
// The goods of the customer's audited sales from the warehouse with its stock there as kc_sl
// (goods without a stock row of it left out); without soldOnly every goods with its stock over
// all warehouses.
foundation::SqlCondition soldGoodsListStatement(const GoodsPickerKind& kind, const SoldGoodsFilter& f);
// The goods with a stock row in the warehouse (its kc_sl and kc_cbj beside them), of a class when
// one is given; by the stock row's order (a class by goods number, highest first) or by goods number.
foundation::SqlCondition stockGoodsListStatement(const QString& warehouse, const std::optional<QString>& goodsClass,
                                                 bool byGoodsNumber = false);
// "1" no filter, "2" a warehouse filter applies, "3" the party filter only.
QString goodsListMode(const GoodsListFilter& f);

// Whether the whole source document may leave the warehouse: the first goods whose rest needs
// more than its stock row holds is refused (`refused`) or, while negative stock is allowed,
// asked about (`asked`); %1 in either is the goods.
bool wholeSourceStockAllowed(foundation::Db& db, const foundation::Session& s, const foundation::SourceMove& m, const QString& source,
                             const QString& warehouse, const char* refused, const char* asked);

class GoodsPicker : public QDialog {
    Q_OBJECT
public:
    GoodsPicker(foundation::Db& db, foundation::Session& s, const GoodsPickerKind& kind, QWidget* parent = nullptr);
    ~GoodsPicker() override;

    // Single add (LineMode::AddStaged) and modify (LineMode::ModifyStaged) of a staged line.
    void setLineDialog(LineDialogOpener open);
    // "添加新商品"; hidden when none is set.
    void setNewGoods(NewGoodsOpener open);

    // Runs modally for the target; the number of lines copied into the document.
    int pick(const LineTarget& target);

    const GoodsPickerKind& pickerKind() const { return kind_; }
    QString listMode() const;
    const LineTarget& target() const { return target_; }

    // The commands, as the keys, buttons and menus run them.
    void addSelected();
    void autoSelect();
    void btnNewGoodsClick();
    void btnModiClick();
    void btnDelClick();
    void deleteAll();
    void btnOKClick();
    void btnCancelClick();
    // An in-place edit of a staged line confirmed in the grid.
    void stagedCellEdited(const QVariant& key, const QString& field, const QString& text);

    bool hasStaged() const;
    bool hasGoods() const;
    // The whole source document of the current row into the new document (wholeSourceCaption).
    void receiveWhole();
    // True when the last pick filled the new document with a whole source document.
    bool receivedWhole() const { return receivedWhole_; }

    QLabel* lblStep3 = nullptr;     // "步骤三：", shown with 添加新商品
    QLabel* lblStep3Text = nullptr;
    QLabel* lblSearch = nullptr;
    KeyBox* tsearch = nullptr;
    QLabel* lblQuantity = nullptr;
    CurrencyEdit* tsl = nullptr; // default quantity
    QCheckBox* chkWarehouse = nullptr;
    QCheckBox* chkSupplier = nullptr;
    QLabel* lblCk = nullptr;
    QComboBox* comCk = nullptr; // with warehouseCombo
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr; // 商品清单
    QWidget* cxTabSheet2 = nullptr; // 商品列表
    Grid* cxGrid1 = nullptr;        // Q_GoodsJh
    Grid* cxGrid2 = nullptr;        // Q_Goods2
    GoodsClassTree* cxTreeList1 = nullptr;
    QLabel* lblNoGifts = nullptr; // gifts: why the list is empty
    QGroupBox* grpStaged = nullptr;
    Grid* cxGrid3 = nullptr; // Q_Tempspxf
    QPushButton* btnAdd = nullptr;
    QPushButton* btnNewGoods = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnZdrk = nullptr; // with wholeSourceCaption

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // After the staged rows were shown again.
    virtual void stagedShown() {}
    // Counts lines a kind's own command put into the target.
    void addCopied(int lines) { copied_ += lines; }

    QHBoxLayout* searchRow = nullptr; // a kind's own buttons go beside 加入所选商品

private:
    // The answer a command gave once and applies to the rest of its goods.
    enum class Standing { None, Skip, Add };

    void activate();
    Grid* activeList() const;
    foundation::NamedQuery& activeQuery();
    void loadActiveList();
    void applySearch();
    void searchEnter();
    void enterList();
    void classChanged();
    void openStaged(const QVariant& locateId = {});
    bool alreadyTaken(const QString& goods);
    bool stagedByOperator(const QString& goods);
    void stageCounts(const std::vector<GridRow>& rows);
    bool defaultQuantityRefused();
    void quickAdd(const GridRow& row);
    void stagePartAtOnce(const QString& goods);
    void fillWarehouses();
    void warehouseChanged();
    bool shortStockRefused(double stock);
    void listActivated();
    void clearStagedRow(qint64 id);
    bool sourceLineTaken(qint64 link);
    void closeIfRefused();
    void stageSourceRow(const GridRow& row);
    int copyStaged();

    foundation::Db& db_;
    foundation::Session& s_;
    const GoodsPickerKind& kind_;
    const foundation::DocumentKind* documentKind_;
    LineDialogOpener openLine_;
    NewGoodsOpener openNewGoods_;
    LineTarget target_;
    foundation::NamedQuery Q_GoodsJh;
    foundation::NamedQuery Q_Goods2;
    foundation::NamedQuery Q_Tempspxf;
    FormActions* actions_ = nullptr;
    Standing duplicate_ = Standing::None;
    Standing shortStock_ = Standing::None;
    bool doubleClicked_ = false;
    bool receivedWhole_ = false;
    bool closeAfterCommand_ = false; // a stock refusal closes the picker once the command ended
    bool closing_ = false;
    bool pickerInitialising_ = false;
    int copied_ = 0;
};

} // namespace tarv::ui
