#pragma once
// The window of a move against source lines (goods-in against audited receipts, goods-out
// against audited sales): tabs 1 and 2 are the document window's, tab 3 lists the audited moves
// (documents, per goods, lines) with the cancel of their audit, tab 4 the source documents still
// waiting, where one is moved whole or its rest cancelled. A MoveWindowKind names the tables,
// statements, texts and the dialogs; the scan, the picker, the line dialog, the save and the
// report come in through the document window's hooks.
//
//     TF_Cgrk::TF_Cgrk(const shell::FormContext& c)
//         : MoveWindow(c.db, c.session, goodsInMoveKind(), [&f = c.forms](const QString& name) { return f.form(name); }, c.parent) {}

#include "foundation/db/dbo.h"
#include "foundation/documents/sourcemove.h"
#include "ui/document/documentwindow.h"
#include "ui/listreport.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tarv::foundation {
struct RestCancel;
}

namespace tarv::ui {

class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
class QueryTab;
struct PendingTabKind;
struct QueryFilter;
struct QueryTabKind;

// The columns of a move's header and lines that its grids and printed lists show.
struct MoveNames {
    const char* prefix;          // "RK"
    const char* partyName;       // "ghs_name"
    const char* partyCaption;    // "供货商名称"
    const char* date;            // of the header: "rk_rq"
    const char* total;           // "rk_zsl"
    const char* note;            // "rk_note"
    const char* moved;           // of a line: "rk_sl"
    const char* movedCaption;    // "入库数量"
    const char* sourceNo;        // the line's source document: "j_sn"
    const char* sourceNoCaption; // "进货单号"
    const char* sourceCaption;   // the source line's quantity: "进货数量"
    const char* rightsModule;    // "cggl"
    int auditRight;
    const char* pendingTitle;    // "待审核入库单"
    // The audited moves' list reports over the documents, the summary and the lines:
    // "入库单据清单", "商品入库汇总表", "商品入库明细表".
    std::array<const char*, 3> reportTitles;
    const char* summaryMoved;    // the summary's moved and source quantities: "rk_sl", "jh_sl"
    const char* summarySource;
    const char* linesSource;     // the lines' source quantity: "jh_sl"
    bool pendingWithoutNames = false; // a pending document without its party stays listed
};

// The query tab over audited moves where it differs between kinds; the rest is the same for all.
struct MoveQuery {
    const char* dateColumn;        // "h.rk_rq"
    const char* warehouseCaption;  // "收货仓库："
    const char* keyCaption;        // "供货商/单据号："
    std::array<const char*, 3> radios; // "rbDj", "rbHz", "rbMx"
    const char* cancelButton;      // "btn_UnCheck"
    const char* cancelAllButton;   // "btn_UnCheckAll"
    int cancelRight;
    const char* searchButton = nullptr; // nullptr: the filters search when changed
    // The statements, each ending in a WHERE clause (the summary's tail closes its grouping).
    const char* documents;
    const char* documentLines;
    const char* summary;
    const char* summaryTail;
    const char* summaryLines;
    const char* lines;
    std::vector<const char*> partyKey, summaryKey, goodsKey;
    std::vector<GridColumn> documentColumns, summaryColumns, summaryLineColumns, lineColumns;
};
QueryTabKind moveQueryKind(const MoveNames& n, const MoveQuery& q);

// The new document's lines; no cell is edited in place.
std::vector<GridColumn> moveLineColumns(const MoveNames& n);
// The pending tab of a move: the documents with their warehouse, the lines with their source.
PendingTabKind movePendingKind(const MoveNames& n);

struct MoveWindowKind {
    const DocumentWindowKind& (*window)();
    const foundation::SourceMove& (*move)();
    const QueryTabKind& (*query)();
    const char* queryCaption;  // tab 3: "入库查询"
    const char* sourceCaption; // tab 4: "待入库单据查询"
    // The dialogs by form name and the hand-over values they read: formDocKind for the new and
    // the pending document, formMode for a line of either.
    const char* pickerForm;
    const char* lineDialogForm;
    const char* newDocKind;     // "cgjh"
    const char* pendingDocKind; // "cgjhsh"
    const char* lineMode;       // "cgjh"
    const char* pendingLineMode; // "cgjh_modish"
    const char* scanNotFound;
    const char* scanRepeated;
    const char* scanShortStock = nullptr;
    // The handlers follow the chosen customer while salesmen are bound to customers.
    bool salesmenOfCustomer = false;

    // Tab 3's list reports over the documents, the summary and the lines: their titles
    // ("入库单据清单", "商品入库汇总表", "商品入库明细表") and the fields they print.
    const MoveNames* names;
    int cancelAllRight;

    // Tab 4: the waiting source documents. `sourceList` ends in a WHERE clause with its own
    // conditions; the header is `h`, the warehouse `c`, the party `p`.
    const char* periodCaption = "开单日期：";
    const char* keyCaption;
    const char* sourceList;
    const char* sourceDate;                 // "h.j_jhrq"
    std::vector<const char*> sourceKeys;    // the columns the key is looked for in
    std::vector<GridColumn> (*sourceColumns)();
    std::vector<GridColumn> (*sourceLineColumns)();
    const char* sourceLineSum;              // the quantity summed under the lines
    const char* sourceLines;                // the outstanding lines of the number bound
    // The row's fields the new document takes.
    const char* sourceNumber;               // "j_sn"
    const char* partyNo;                    // "ghs_sn"
    const char* partyName;                  // "ghs_name"
    const char* note;                       // "j_note"
    const char* wholeButton;                // "btnZdrk"
    const char* wholeCaption;               // "整单入库"
    // Before a whole source goes out: the goods short in the warehouse refused, or asked about
    // while negative stock is allowed (%1 the goods); nullptr: no stock test.
    const char* wholeShortRefused = nullptr;
    const char* wholeShortAsked = nullptr;
    const char* restCaption;                // "取消入库"
    const char* restCancelAsk;
    foundation::RestCancel (*cancelRest)(foundation::Db&, foundation::Session&, const QString&);

    // The report of one document.
    const char* reportFile;       // "cgrk.fr3"
    const char* partyVariable;    // "ghs": ghsName, ghsLxr, ghsTele, ghsAddress
    const char* partyTable;       // "qvd_ghsxx"
    const char* checkerVariable = nullptr; // the stored auditor's variable; nullptr: none
    // The stored header bound by number: ck_name, date, note, u_name, party, party_name, checker.
    const char* storedHeader;
    const char* printLines;       // every operator's lines of the number bound
};

// Tab 4's list: the source documents still waiting of the period (yyyy-MM-dd, the end up to its
// last second), the key in any of the kind's key columns, the operator's warehouses where he is
// bound to them; newest first.
foundation::SqlCondition waitingSourcesStatement(const MoveWindowKind& k, const foundation::Session& s, const QString& key, const QString& from,
                                                 const QString& to);

// The operator's warehouses where he is bound to them, else every warehouse after "所有仓库".
void fillQueryWarehouses(QComboBox& box, foundation::Db& db, const foundation::Session& s);
// The query's rows limited to those warehouses (`c.ck_asn`).
void limitToOwnWarehouses(QueryFilter& f, const foundation::Session& s);

class MoveWindow : public DocumentWindow {
    Q_OBJECT
public:
    // `forms` gives the form of a class name, made once (the picker and the line dialog).
    using Forms = std::function<QDialog*(const QString& formClass)>;
    MoveWindow(foundation::Db& db, foundation::Session& s, const MoveWindowKind& kind, Forms forms, QWidget* parent = nullptr);
    ~MoveWindow() override;

    const MoveWindowKind& moveKind() const { return kind_; }

    // Tab 3: the query tab; print and cancel-all are the window's own.
    void searchAudited();
    void btn_Prin3Click();
    void btn_UnCheckAllClick();
    // Tab 4.
    void searchReceipts();
    void btnZdrkClick();
    void btn_QxckClick();
    void btn_Export4Click();
    void btnExit4Click();

    bool hasAudited() const;
    bool hasReceipts() const;

    // The report of the number: mode 1 from the boxes, 2 from the saved header.
    bool setPrinPara(platform::report::Report& r, const QString& number, int mode);

    // Tab 2 (the pending tab's grids).
    Grid* cxGrid2View = nullptr;
    Grid* cxGrid3View = nullptr;
    // Tab 3.
    QWidget* cxTab3 = nullptr;
    QueryTab* query = nullptr;
    PeriodBox* period3 = nullptr;
    QComboBox* comCk3 = nullptr;
    KeyBox* tKey = nullptr;
    QRadioButton* rbDj = nullptr;
    QRadioButton* rbHz = nullptr;
    QRadioButton* rbMx = nullptr;
    KeyBox* tKey3 = nullptr;
    Grid* cxGrid4View = nullptr; // 单据表
    QLabel* lblRkd = nullptr;
    Grid* cxGrid5View = nullptr;
    Grid* cxGrid6View = nullptr; // 汇总表
    QLabel* lblHz = nullptr;
    Grid* cxGrid7View = nullptr;
    Grid* cxGrid8View = nullptr; // 明细表
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_UnCheckAll = nullptr;
    // Tab 4.
    QWidget* cxTab4 = nullptr;
    PeriodBox* period4 = nullptr;
    KeyBox* tKey4 = nullptr;
    Grid* cxGrid9View = nullptr;
    QLabel* lblJh = nullptr;
    Grid* cxGrid10View = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildAuditedTab(QWidget* tab);
    void buildReceiptTab(QWidget* tab);
    void printMove(const QString& number, bool fromBoxes, bool preview);
    void openReceiptLines();
    void showAuditedButtons();
    void resetOwnTabs();

    const MoveWindowKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    Forms forms_;
    std::unique_ptr<foundation::NamedQuery> Q_Jhd, Q_Jhsp2;
    FormActions* receiptActions_ = nullptr;
    QWidget* detail4_ = nullptr; // the lower panel resized with the window
};

} // namespace tarv::ui
