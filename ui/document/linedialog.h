#pragma once
// The line dialog of a document kind: one goods with its master data and stock, the proposed
// price (by the kind's line policy), quantity, unit, tax, discount, total, remark and production
// date where the kind has one, the goods' last lines of the kind and the party's quotations (suppliers' or customers', by the
// kind's side). OK writes one line through the document entry layer: into the window's document,
// a pending document, or the picker's staging. A line against a source line (goods-in) takes
// only a quantity and a delivery date.
//
//     TF_Cgjh_Sele dialog(context);
//     if (dialog.edit(LineMode::ModifyLine, "G1", lineId, target)) window.openGridViewData(...);
//
// The dialog is kept between uses: a new line starts with the quantity last entered.

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "ui/document/target.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarv::foundation {
struct SourceMove;
}

namespace tarv::ui {

class CurrencyEdit;
class FormActions;
class Grid;

// Where the history tab reads the last lines of the goods: the lines of audited documents of a
// kind, joined with their headers.
struct LineHistory {
    const char* caption;      // the tab: "该商品进货记录"
    const char* header;       // qvd_jhd
    const char* lines;        // qvd_jhsp
    const char* number;       // the number column both tables share
    const char* date;         // the header's date
    const char* status;       // 1 = audited
    const char* party;        // the header's party; nullptr: every party's
    const char* price;
    const char* quantity;
    const char* total;
    const char* dateCaption;  // "供货日期"
    const char* priceCaption; // "采购单价"
    bool newestNumberFirst = true; // else by line id alone
    bool pendingToo = false;       // documents not yet audited count as well
};

// The history of a kind's own audited lines: its header, lines, number, date, status, party,
// price, quantity and total columns.
LineHistory lineHistoryOf(const foundation::DocumentKind& kind, const char* caption, const char* dateCaption,
                          const char* priceCaption, bool newestNumberFirst = true);

// The history tab's statement: the last `rows` lines of the goods on audited documents, of the
// party alone when one is given (and the history names a party).
foundation::SqlCondition lineHistoryStatement(const LineHistory& h, const QString& goods, const std::optional<QString>& party, int rows);

// What the kind's price, cost and batch proposals read of the document a line goes to: its
// party, its warehouse and its date (a pending document's own).
foundation::LineContext lineContextOf(foundation::Db& db, const foundation::DocumentKind& kind, const LineTarget& target);

// What tells the dialogs of the kinds apart.
struct LineDialogKind {
    const char* caption;                  // "商品信息(采购进货)"
    const foundation::DocumentKind* kind; // the document whose lines it writes
    LineHistory history;
    const char* priceCaption = "参考进价：";
    bool showLastPrice = true;            // "上次进价："
    bool showTotal = true;                // the total field, typed or recomputed, is what the line stores
    bool productionDate = false;          // "生产日期：" with "空" and the expiry
    bool quotationsActive = true;         // quotations, when there are any, come to the front
    bool refuseMinusInQuantity = true;
    const char* zeroQuantityText = "数量不能为0！";
    bool negativeQuantityRefused = false; // a quantity below 0 is refused with the same text
    // New lines carry the earliest production date still in stock; a modified line keeps its own.
    bool batchDate = false;
    bool salesPriceByCostRight = false;   // "预设售价" follows the cost right, not the sales right
    int remarkLength = 64;
    int discountLength = 6;               // 0: no limit
    int totalLength = 14;
    // A sales line: a discount of 0 or less and one below the minimum are refused first, a price
    // after discount below the purchase price or the cost is asked about after the stock; prices
    // follow the sales-price right, the history showCustomerHistory; the cost per main unit
    // (tcbj) is offered with allowEditSalesCost and canEditSalesCost and then stored as typed.
    bool salesLine = false;
    bool saleChecks = true; // a sales line's discount, price and cost checks and its cost box; a return has none
    int priceCheckDecimals = -1; // the decimals those price checks compare at; -1: the amount decimals
    int historyRows = 10;
    // A gift line (giftLine): the dialog takes quantity and remark alone; the line goes at price
    // 0 in the goods' main unit with its cost at the document's date. A new line starts at 1.
    bool giftLine = false;
    const char* shortStockRefused = nullptr; // the stock refusal in place of the kind's
    const char* shortStockAsked = nullptr;   // and its question
    // A stock line (a transfer's): unit, quantity and the price the kind's policy proposes, the
    // sale price of the unit beside it read-only; no tax, discount, total, remark or tabs. The
    // price is shown without transferPriceSource "1" and with the cost right, the sale price
    // with "1".
    bool stockLine = false;

    // The line books part of a source line (goods-in against a receipt line): the dialog shows
    // the source line's quantity, what was moved of it and its document, and takes the quantity
    // and a delivery date, without price, unit, tax, discount, total, remark or the tabs. The
    // goods argument of edit() is then the source line's link.
    const foundation::SourceMove& (*sourceLines)() = nullptr;
    struct SourceCaptions {
        const char* quantity = nullptr;       // "入库数量："
        const char* sourceQuantity = nullptr; // "进货数量："
        const char* moved = nullptr;          // "已入库数："
        const char* sourceNumber = nullptr;   // "进货单号："
        const char* deliveryDate = nullptr;   // "交货日期："
    } sourceCaptions{};
};

class LineDialog : public QDialog, public LineEditor {
    Q_OBJECT
public:
    LineDialog(foundation::Db& db, foundation::Session& s, const LineDialogKind& kind, QWidget* parent = nullptr);
    ~LineDialog() override;

    // Loads the fields for the mode and runs the dialog modally through ui::execModal; true when it wrote.
    bool edit(LineMode mode, const QString& goods, qint64 id, const LineTarget& target) override;

    void btnOKClick();
    void btnCancelClick();
    // The button beside the price: the price levels of the goods, which write into the price.
    void offerPriceLevels(std::function<void()> open);

    QLabel* lsn = nullptr;          // goods number
    QLabel* lname = nullptr;
    QLabel* lgg = nullptr;          // gg_name (规格型号)
    QLabel* ldw = nullptr;          // the goods' base unit, whatever unit the line is in
    QLabel* lcolor = nullptr;
    QLabel* lsccs = nullptr;        // maker
    QLabel* lbz = nullptr;          // goods remark
    QLabel* lkc = nullptr;          // "当前库存："
    QLabel* lscjjCaption = nullptr;
    QLabel* lscjj = nullptr;        // "上次进价："
    QLabel* ldjCaption = nullptr;
    CurrencyEdit* tdj = nullptr;    // price without tax
    QToolButton* btnSpsj = nullptr; // shown once price levels are offered
    CurrencyEdit* tsl = nullptr;    // quantity
    QLabel* ldwCaption = nullptr;
    QComboBox* comDw = nullptr;
    QLabel* ltaxCaption = nullptr;
    CurrencyEdit* ttax = nullptr;   // rate in percent
    QLabel* ltaxPercent = nullptr;
    QLabel* ltaxdjCaption = nullptr;
    CurrencyEdit* ttaxdj = nullptr; // price with tax
    QLabel* ldzlCaption = nullptr;
    CurrencyEdit* tdzl = nullptr;   // discount factor
    QLabel* ldzlHint = nullptr;
    QLabel* lzjeCaption = nullptr;
    CurrencyEdit* tzje = nullptr;   // total
    QLabel* lcbjCaption = nullptr;
    CurrencyEdit* tcbj = nullptr;   // cost per main unit, a sales line's
    QLabel* lsjCaption = nullptr;
    CurrencyEdit* tgsj = nullptr;   // a stock line's sale price, read-only
    QLineEdit* tnote = nullptr;
    QLabel* lscrqCaption = nullptr;
    QDateEdit* dateScrq = nullptr;
    QCheckBox* chkKong = nullptr;   // "空": no production date
    QLabel* lgqrqCaption = nullptr;
    QLabel* lgqrq = nullptr;        // expiry
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr; // history
    QWidget* cxTabSheet2 = nullptr; // quotations
    Grid* cxGridLs = nullptr;
    Grid* cxGridBj = nullptr;
    // A line against a source line; nullptr otherwise.
    QLineEdit* tjhsl = nullptr;    // the source line's quantity
    QLineEdit* trksl = nullptr;    // moved so far
    QLineEdit* tjsn = nullptr;     // the source document
    QDateEdit* dateJhrq = nullptr; // delivery date
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openGoods();
    void openHistory();
    void openQuotations();
    void loadLine();
    void applyVisibility();

    void recomputeTaxPrice();
    void recomputeTotal();
    void priceEdited();
    void taxPriceEdited();
    void totalEdited();
    void unitChosen(int index);
    void backToBaseUnit();
    void takeBasePrice(double price);
    void historyChosen(int row);
    void quotationChosen(int row);
    void showExpiry();
    bool stockRefused();
    bool salesCostShown() const;
    void loadSalesCost();
    bool salesPriceRefused(double factor);
    // The stock line's sale price of the goods in `unit` (empty: its main unit).
    double unitSalePrice(const QString& unit) const;
    foundation::LineContext lineContext() const;
    foundation::EntryLine gatheredLine() const;
    void write(const foundation::EntryLine& line);
    bool editSourceLine(LineMode mode, qint64 link, qint64 id, const LineTarget& target);
    void sourceLineOK();

    foundation::Db& db_;
    foundation::Session& s_;
    LineDialogKind kind_;
    foundation::NamedQuery Q_JhLs;
    foundation::NamedQuery Q_Zjbj;
    FormActions* actions_ = nullptr;

    LineMode mode_ = LineMode::NewLine;
    QString goods_;
    qint64 id_ = 0;
    LineTarget target_;
    int shelfLife_ = 0; // days
    QString keptDate_;  // the production date of the line being modified
    bool wrote_ = false;
    bool quiet_ = false; // the dialog is setting fields itself: the typing handlers stay out
    qint64 link_ = 0;    // the source line of a move line
    QLabel* ldwFixed_ = nullptr;
    QLabel* lbzFixed_ = nullptr;
    QLabel* lslFixed_ = nullptr;
    QLabel* lnoteFixed_ = nullptr;
};

} // namespace tarv::ui
