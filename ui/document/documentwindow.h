#pragma once
// The window of a document kind: a tab for the new document (header boxes, the line
// grid fed by the picker, the line dialog and the barcode box, the totals, save with a number,
// print) and a tab for the pending documents. A kind is a descriptor and the dialogs it opens;
// the receipt window is:
//
//     TF_Cgjh::TF_Cgjh(const shell::FormContext& c) : DocumentWindow(c.db, c.session, receiptWindowKind(), c.parent)
//     {
//         setHooks({.lineDialog = …, .picker = …, .remarks = …});
//     }

#include "foundation/documents/entry.h"
#include "ui/document/target.h"
#include "ui/document/wholereturn.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarv::platform::report {
class Report;
}

namespace tarv::ui {

class CurrencyEdit;
class FormActions;
class KeyBox;
class PartnerChooser;
class PendingTab;
struct PendingTabKind;

// The date box of a document being entered has changed: a date past today is asked for first
// (No puts the last date back), and the entry moves to the new date. True when the lines are to
// be read again.
bool moveEntryDate(QDateEdit& box, QString& lastDate, const QString& today, foundation::DocumentEntry& entry);

struct DocumentWindowKind {
    const char* prefix;          // of the document kind
    const char* formName;        // object name of the window
    const char* caption;         // title and first tab
    const char* pendingCaption;  // the pending tab
    const char* module;          // rights column of the kind
    int addRight;                // adding goods, the button group, the barcode box
    int newGoodsRight;           // "新商品添加(F9)" as well
    const char* settlementKind;  // fillSettlementCombo
    const char* printKind;       // setPrintVariables and the template chooser
    QString foundation::SystemParameters::*templateSetting;
    const char* remarkCaller;    // formCaller of the remark phrases
    const char* savedLogName;    // "增加未审核" + this + number in the log
    std::vector<GridColumn> (*lineColumns)();
    // The lines of the new document with what the grid shows; binds the number and the operator.
    // nullptr: every line column with the goods' names (entryLinesStatement).
    const char* linesStatement;
    const PendingTabKind& (*pendingKind)();

    // Where a kind's new-document tab differs from the receipt's.
    const char* warehouseCaption = "收货仓库：";
    const char* dateCaption = "收货日期：";
    const char* addCaption = "老商品添加(F2)";
    std::array<const char*, 4> lineMenu = {"新增商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)"};
    const char* pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！";
    // The barcode box, new goods, import and export, settlement, source number, freight, goods-in.
    bool receiptExtras = true;
    int fixedSettlement = 1;           // the settlement written without the settlement box
    bool locksPartyWithLines = false;  // party and warehouse fixed once there are lines
    bool addNeedsParty = false;        // the party's "请选择供货商！" before the picker
    bool alwaysToday = false;          // a new document starts today whatever docDateDefault says
    // Where the order's window differs.
    const char* handOverKind = nullptr; // formDocKind while the window is up; nullptr: printKind
    const char* auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！";
    std::array<const char*, 2> inOutMenu = {"从Excel导入采购进货单(&E)", "导出采购进货单到Excel(&X)"};
    bool freightBoxes = true;  // freight, packing and "本单商品直接入库" (with receiptExtras)
    bool invoiceBoxes = true;
    // A fixed pair of templates by the cost right instead of templateSetting.
    const char* costTemplate = nullptr;
    const char* plainTemplate = nullptr;
    bool newGoodsOnAnyTab = false; // F9 from the other tabs too
    const char* newGoodsModule = nullptr; // the rights column of newGoodsRight; nullptr: module
    // The other kind of a pair one window enters (loss and overflow): switched to while the
    // document has no lines by the kind box, each kind with its own item, title and date caption
    // (first the window's kind) and its lines' statement. nullptr: one kind.
    const char* pair = nullptr;
    struct PairTexts {
        const char* item;
        const char* title;
        const char* dateCaption;
        const char* savedLogName = nullptr; // nullptr: the window's
        const char* printKind = nullptr;    // of a stored document of the kind; nullptr: the window's
    };
    std::array<PairTexts, 2> pairTexts{};
    const char* pairLinesStatement = nullptr;
    // The grid's quantity and amount under names of their own (a pair's lines); nullptr: the kind's columns.
    const char* quantityField = nullptr;
    const char* amountField = nullptr;
    // A kind without money shows the total quantity of its lines in this box ("入库数量：");
    // nullptr: none.
    const char* quantityCaption = nullptr;
    bool barcodeBox = false; // the barcode panel without the receipt's other extras
    bool emptyAuditOnSaveAudits = true; // an empty auditOnSave audits at once (only "0" and "False" do not)
    // Where the customer return differs.
    const char* tabCaption = nullptr;       // the first tab when it is not the title
    const char* noWarehouseText = nullptr;  // told before the picker while no warehouse is offered
    bool partyAdd = true;                   // the party panel adds partners as well as modifying them
    // Where the sales order differs.
    bool salesPriceTemplates = false; // the fixed pair follows the sales-price right, not the cost right
    bool scanCutsAtComma = false;     // a scanner may send text after a full-width comma: the code ends there
    // Where a transfer differs: a second warehouse box where the goods arrive ("调入仓库："), of
    // every warehouse whoever the operator, the second preselected and kept from one document to
    // the next; nullptr: one warehouse.
    const char* warehouseInCaption = nullptr;
    bool importBox = false; // "导入、导出" without the receipt's other extras
    int noteLength = 200;
    // The import alone on the import button under this caption, no export; nullptr: the menu.
    const char* importCaption = nullptr;
    // A stocktake shows beside its count the stock its lines found ("库存数量："), every
    // operator's lines summed; nullptr: no such box.
    const char* bookCaption = nullptr;
    // The lines' footer counts this field ("记录数："); nullptr: the quantity and amount sums.
    const char* countFooter = nullptr;
    // The party box's caption and object name where they are not the side's ("客户名称：", "tkh").
    const char* partyCaption = nullptr;
    const char* partyBoxName = "tghs";
};

// What the window opens; what is not given is not offered.
struct DocumentWindowHooks {
    LineDialogOpener lineDialog;
    std::function<int(const LineTarget&)> picker;
    // The gift picker ("添加赠品") on either tab; not offered when not given.
    std::function<int(const LineTarget&)> giftPicker;
    // The Excel import of lines into the new document; the lines it wrote.
    std::function<int(const LineTarget&)> excelImport;
    NewGoodsOpener newGoods;
    std::function<void()> remarks;
    // The handling-employee picker, which refills and sets the 经办人 box.
    std::function<void()> staffPicker;
    // The template to print (the chooser, when the settings ask for it).
    std::function<QString()> choosePrintFormat;
    // The header editor of a pending document; its number afterwards, empty when not saved.
    std::function<QString(const QString& number)> headerEditor;
    // The audit confirmation of a pending document; true when audited.
    std::function<bool(const QString& number)> auditDialog;
    // Opens the party editor (add when the number is empty); true when something was saved.
    std::function<bool(const QString& number)> partnerEditor;
    // The kind's own tabs after the pending one: what each activation resets there, and F2 on them.
    std::function<void()> activated;
    std::function<void(int tab)> searchTab;
    // The kind's own barcode scan in place of the line policy's, and what it tells on a miss and
    // on a repeat. It gets the code up to a full-width comma, which a scanner may send text after.
    std::function<foundation::ScanResult(const QString& code, const LineTarget& target)> scan;
    const char* scanNotFound = foundation::barcodeNotFoundText;
    const char* scanRepeated = foundation::barcodeRepeatedText;
    // What it tells when the line's rest needs more than the warehouse holds (ScanResult::Kind::ShortStock).
    const char* scanShortStock = nullptr;
    // The kind's own check and save of the header in place of the entry's.
    std::function<QString(const foundation::DocumentHeader& h)> refusal;
    std::function<foundation::EntrySave(const foundation::DocumentHeader& h)> save;
    // The kind's own report in place of the print descriptor: the new document from the boxes
    // (`fromBoxes`) or a saved one; previewed, or printed (with the printer dialog from the boxes).
    std::function<void(const QString& number, bool fromBoxes, bool preview)> print;
    // The kind's own variables of the new document printed from the boxes, over the common ones.
    std::function<void(platform::report::Report& r, const QString& number)> boxPrintVariables;
};

class DocumentWindow;

// The handlers a sales window offers follow the chosen customer while salesmen are bound to
// customers: its own salesmen first, at each activation (the function returned, for the hooks)
// and whenever a customer is chosen in the window's panel.
std::function<void()> followCustomerSalesmen(DocumentWindow& w, foundation::Db& db, foundation::Session& s);

// Every line column of the operator's lines of a number with the goods' names, in id order.
QString entryLinesStatement(const foundation::DocumentKind& kind);

class DocumentWindow : public FormDialog {
    Q_OBJECT
public:
    DocumentWindow(foundation::Db& db, foundation::Session& s, const DocumentWindowKind& kind, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    void setHooks(DocumentWindowHooks hooks);

    // What other forms and the pending tab call.
    void initTab();
    void openGridViewData();
    void updateBottomJe();
    // The paid box holds money taken for this document (a payment service's): it no longer
    // follows the total, until the next document.
    void keepPaid() { paidKept_ = true; }
    void FormActivate() override;
    foundation::DocumentEntry& entry() { return *entry_; }
    LineTarget newTarget() const;

    // The commands.
    void btnAddOldClick();
    void btnZpAddClick();
    void btnAddNewClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnCancelClick();
    void exportLines();
    void importLines();
    void printDocument();   // "打印单据(&W)"
    void previewDocument(); // "预览单据(&X)"
    void barcodeEntered();
    void dateChanged();
    void showPartnerPanel(bool clearFilter);
    void keyF2();
    void keyF5();
    void keyF8();
    void keyF9();
    void keyEscape();

    bool hasLines() const;
    bool canAddGoods() const;
    // The kind being entered: the window's own, or its pair after a switch.
    const foundation::DocumentKind& documentKind() const { return entry_->kind(); }
    // Enters the pair's other kind under a number of its own; false while there are lines.
    bool switchPair();
    // The kind box chose: the pair's kind it shows, unless lines hold the document to its kind.
    void comDjlxPropertiesChange();

    // A whole return: the audited document `returned` of the kind the window's kind gives back,
    // its header values into the boxes and all its lines under the window's number, dated today.
    // `fresh` (the query centre was opened from the main window) fills the boxes afresh and takes
    // a new number first. False when the document is not found.
    bool takeWholeReturn(const QString& returned, bool fresh);
    // The query centre's "整单退货" of `number`: refused by the return kind's rules, else taken;
    // `fresh` as above, and then `show` brings the window up.
    WholeReturn startWholeReturn(const QString& number, bool fresh, const std::function<void()>& show);

    // Prepares the report of the number: mode 1 from the boxes, 2 from the stored document.
    bool setPrinPara(platform::report::Report& r, const QString& number, int mode);
    // Previews or prints a saved document (the pending tab's view and continuous print).
    void printStored(const QString& number, bool preview);

    QLabel* jsn = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelRq = nullptr;
    QComboBox* comDjlx = nullptr; // the pair's kind box; nullptr for one kind
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    KeyBox* tghs = nullptr;
    QToolButton* btnSeleGhs = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comCk2 = nullptr; // where a transfer's goods arrive; nullptr for one warehouse
    QDateEdit* dateCg = nullptr;
    QPushButton* btnAddOld = nullptr;
    QPushButton* btnZpAdd = nullptr; // 添加赠品
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnInOut = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    Grid* cxGridView = nullptr;
    QFrame* RzPanel_Tm = nullptr;
    KeyBox* tSptm = nullptr;
    QAction* actNoRepeat = nullptr;   // "同一条码不能重复添加商品(&Y)"
    QAction* actOpenAfter = nullptr;  // "添加完商品后打开修改窗口(&Z)"
    QLineEdit* tyfje = nullptr;
    QLineEdit* trksl = nullptr;       // the quantity total of a kind without money
    QLineEdit* tbook = nullptr;       // the stock a stocktake's lines found
    CurrencyEdit* tsfje = nullptr;
    QLabel* lJsfs = nullptr;
    QComboBox* comJsfs = nullptr;
    QComboBox* comUser = nullptr;
    QToolButton* btnUser = nullptr;
    QLabel* lSn2 = nullptr;
    KeyBox* tsn2 = nullptr;
    KeyBox* tnote = nullptr;
    QToolButton* btnDjbz = nullptr;
    QLabel* lFpno = nullptr;
    KeyBox* tfpno = nullptr;
    CurrencyEdit* tfpje = nullptr;
    QLabel* lYf = nullptr;
    CurrencyEdit* tyf = nullptr;
    QLabel* lBzf = nullptr;
    CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QCheckBox* chkZj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QFrame* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    PartnerChooser* RzPanelGhs = nullptr;
    PendingTab* pending = nullptr;

protected:
    foundation::Db& database() const { return db_; }
    // The staff, warehouse and account boxes filled afresh.
    void fillBoxes();
    // A command of the kind's own, placed after the add button.
    void addCommandButton(QPushButton* b);
    void setPayableBox(double value);
    // The date box and the date the next change is measured against; the number stays.
    void setDocumentDate(const QString& date);
    void showLineButtons();

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNewTab();
    void applyVisibility();
    foundation::DocumentHeader headerFromBoxes() const;
    double payableOfDocument() const;
    void lineCellEdited(const QVariant& key, const QString& field, const QString& text);
    void scanOwnBarcode();
    void openLineDialog(LineMode mode, const QString& goods, qint64 id);
    void runPicker(const std::function<int(const LineTarget&)>& picker);
    void partnerChosen(const QString& number, const QString& name);
    void renewAfterHeaderEdit();
    void showPairTexts();
    // The pair's texts of the kind a number or the entry is of.
    const DocumentWindowKind::PairTexts& pairTextsOf(const QString& prefix) const;
    bool closeAsked();
    // A transfer cannot go between two warehouses of one name; told when it would.
    bool sameWarehousesRefused() const;

    foundation::Db& db_;
    foundation::Session& s_;
    const DocumentWindowKind& kind_;
    const foundation::DocumentKind& doc_;
    QLabel* partyCaption_ = nullptr;
    QLabel* payableCaption_ = nullptr;
    QLabel* paidCaption_ = nullptr;
    QLabel* quantityCaption_ = nullptr;
    QLabel* bookCaption_ = nullptr;
    std::unique_ptr<foundation::DocumentEntry> entry_;
    DocumentWindowHooks hooks_;
    foundation::NamedQuery Q_Jhsp;
    FormActions* actions_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QAction* actImport_ = nullptr;
    QString lastDate_;
    bool printOnce_ = false; // the next activation follows the window's own print
    bool paidKept_ = false;
    bool saving_ = false;
    bool closing_ = false;
};

} // namespace tarv::ui
