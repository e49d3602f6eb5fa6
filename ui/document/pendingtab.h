#pragma once
// The second tab of a document window: the saved documents that wait for their audit,
// with their lines. The operator corrects lines, redates, audits one or all, deletes, views and
// prints them here. One widget serves every kind; a PendingTabKind says its tables, statements,
// columns, rights and texts. The window owns the dialogs and hands them in as callbacks:
//
//     auto* tab = new ui::PendingTab(db, s, purchasing::receiptPendingKind(), cxPage);
//     tab->setLineDialog(openLineDialog);
//     tab->setPicker([this](const ui::LineTarget& t) { return openPicker(t); });
//     tab->setAuditDialog([this](const QString& number) { return checkWithDialog(number); });
//     connect(tab, &ui::PendingTab::closeRequested, this, &TF_Cgjh::close);

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "ui/document/target.h"
#include "ui/grid/grid.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace tarv::ui {

class FormActions;
class KeyBox;
class PartnerChooser;
struct ListReport;

// A line column the operator may edit in the grid, and the field of the line it changes.
struct PendingEditable {
    const char* field;
    foundation::LineField lineField;
};

// A column of the printed list; `summed` ones get their total under "合计".
struct PendingPrintColumn {
    const char* field;
    const char* caption;
    double width; // mm
    bool amount = false; // a money column: right aligned, amount pattern, needs the cost right
    bool summed = false;
    bool quantity = false; // right aligned as a quantity
    bool price = false;    // a money column that is a unit or cost price: the price pattern
};

// What is left empty (nullptr, no items) completedPendingKind fills from the document kind.
struct PendingTabKind {
    const char* prefix;          // the document kind
    const char* listQuery = nullptr; // Q_Shdj
    const char* lineQuery = nullptr; // Q_Shsp

    // The pending headers with their party, warehouse and employee names; the header is `h`,
    // the party `g`, the warehouse `c`. The tab appends its conditions with AND.
    const char* listSelect = nullptr;
    const char* listExtras = nullptr;       // computed columns the derived list adds: "h.j_yfje-h.j_sfje AS wfje"
    std::vector<const char*> partyFields{}; // what the party text may match
    std::vector<const char*> keyFields{};   // what the key text may match
    const char* warehouseOperators = nullptr; // the warehouse's operator list (ck_asn)
    std::vector<const char*> listOrder{};   // ascending for the first sort item
    // The lines of one number ('?'), every operator's, in id order.
    const char* lineSelect = nullptr;

    // Fields of the list rows the tab reads.
    const char* numberField = nullptr;
    const char* dateField = nullptr;
    const char* partyNameField = nullptr;
    const char* contractField = nullptr;

    std::vector<GridColumn> listColumns{};
    std::vector<GridFooter> listFooters{};
    std::vector<GridColumn> lineColumns{};
    std::vector<GridFooter> lineFooters{}; // none: the count and the sums of quantity and amounts
    std::vector<PendingEditable> editable{};
    bool editsLines = false; // price, quantity, rate, tax price and discount edited in the grid

    const char* rightsModule; // cggl
    int auditRight;
    int addLinesRight = 0; // 0: no right of its own
    int deleteRight = 0;   // 0: no right of its own

    const char* listTitle = nullptr; // the printed list's title
    std::vector<PendingPrintColumn> printColumns{};
    const char* note = nullptr;      // the text of the button panel; nullptr: none
    // Where the return's tab differs from the receipt's.
    const char* headerCaption = "修改";       // btn_Date
    const char* auditCaption = "单据审核(&W)"; // N_Check
    bool continuousPrint = true;             // btn_Lxdy
    bool menuOnlyWithRows = false;           // the list's right-click menu
    bool listPrint = true;                   // btn_Prin
    bool printInMenu = false;                // "打印(&Z)" in the list's menu too (N_Prin)
    // The list's menu with its audit and delete items only, the delete under this caption.
    const char* auditAndDeleteMenu = nullptr;
    // That menu with 查看单据 first and the audit last.
    bool auditMenuViews = false;
    bool partySearch = true;                 // the party box of the search row
    bool dateSort = true;                    // "日期排列："
    // Each visit starts on an empty key; the window's tab change runs the visit's search.
    bool keyClearedOnVisit = false;
    // Documents whose party, warehouse or employee row is missing stay listed (goods-in may be
    // saved without a supplier); else they drop out.
    bool listsWithoutNames = false;
    // The label in front of the name the line panel shows (partyNameField); nullptr: the party's,
    // and none for a kind without a party.
    const char* lineCaption = nullptr;
    // The button panel by object name, top down; empty: the receipt's order.
    std::vector<const char*> buttonOrder{};
    // The other kind of a pair the tab lists with its own (loss and overflow): listSelect then
    // holds both kinds' documents under common names, and what starts from a number works on the
    // tables of the number's prefix; its lines are pairLineSelect's. nullptr: one kind.
    const char* pairPrefix = nullptr;
    const char* pairLineSelect = nullptr;
    // The list row's field with the header goods the line pickers leave out (a split's or a
    // bundle's); nullptr: none.
    const char* headerGoodsField = nullptr;
    // "打印" greys for an operator who may not see cost prices.
    bool listPrintNeedsCostPrice = false;
    // The printed list numbers its lines and pages and counts its records.
    bool listPrintCounted = false;
    // "审核全部" asks this; nullptr: the common question.
    const char* auditAllQuestion = nullptr;
    // "审核全部" gathers what the audits refuse into one box at the end instead of one box each.
    bool auditAllGathersRefusals = false;
};

// The kind with the statements, search fields and list fields its document kind decides.
PendingTabKind completedPendingKind(PendingTabKind own);
// Every column of the header with the party, warehouse and employee names, of pending documents.
QString pendingListStatement(const foundation::DocumentKind& kind, const char* extras, bool withoutNames = false);
// Every column of the lines of one number with the goods' names, in id order.
QString pendingLinesStatement(const foundation::DocumentKind& kind);

class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(foundation::Db& db, foundation::Session& s, const PendingTabKind& kind, QWidget* parent = nullptr);
    ~PendingTab() override;

    void setLineDialog(LineDialogOpener open);
    // The goods picker on the selected document; what it returns is not read.
    void setPicker(std::function<int(const LineTarget&)> pick);
    // The gift picker on the selected document, beside the goods picker; hidden when none is set.
    void setGiftPicker(std::function<int(const LineTarget&)> pick);
    // The header editor on a number; the number the document carries afterwards, or empty.
    void setHeaderEditor(std::function<QString(const QString& number)> edit);
    // The audit confirmation dialog; true when it audited.
    void setAuditDialog(std::function<bool(const QString& number)> check);
    // One saved document, previewed or printed without a dialog.
    void setPrinter(std::function<void(const QString& number, bool preview)> print);
    void setContractViewer(std::function<void(const QString& contract)> view);
    // Runs after each line command on a document that is still there (the picker, the line
    // dialog, a line deleted), before the list shows it again: a header derived from its lines.
    void setLinesChanged(std::function<void(const QString& number)> changed);

    // The settings and rights of the moment: columns, the contract button, the party list.
    // The window calls it on each activation; showing the tab does it too.
    void applySession();
    // Reruns the list and shows the selected document's lines.
    void search();
    QString currentNumber() const;
    // The list as "打印" previews it, over the list query.
    ListReport listReport() const;
    // On while every listed document is being printed: the window skips its activation and the
    // print-format chooser meanwhile.
    bool isContinuousPrinting() const { return continuousPrinting_; }

    // What the button panel and the menus run; public for the action table.
    void btn_ChaKanClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void checkOneClick();
    void btn_DateClick();
    void btnCkHtClick();
    void btn_LxdyClick();
    void btn_ExportClick();
    void btn_PrinClick();
    void btn_ExitClick();
    void btnAddClick();
    void btnZpAdd2Click();
    void btnTab2ModiClick();
    void btnDeleClick();
    void btnSearchGhsClick();
    bool hasRows() const;
    bool hasLines() const;
    bool printAllowed() const;

signals:
    void closeRequested();
    void headerChanged(const QString& newNumber);
    void auditsDone();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list read again on the same document; `focus` gives it the keyboard.
    void relist(bool focus);
    void setShspList();
    void openLines(const QVariant& lineId = {});
    void linesChanged(const QString& number, const QVariant& lineId);
    void reopenOn(const QString& number);
    void cellEdited(const QVariant& key, const QString& field, const QString& text);
    void partyTextEdited(const QString& text);
    void partyChosen(const QString& name);
    void allPartiesToggled(bool on);
    LineTarget target() const;
    // The kind of a listed number: the pair's other kind by its prefix, else the tab's.
    const foundation::DocumentKind& kindOf(const QString& number) const;
    QString partyText() const;
    void printList();
    bool shownInPanel(const QPushButton* b) const;

    foundation::Db& db_;
    foundation::Session& s_;
    const PendingTabKind& kind_;
    const foundation::DocumentKind& document_;
    foundation::NamedQuery listQuery_;
    foundation::NamedQuery lineQuery_;

    LineDialogOpener lineDialog_;
    std::function<int(const LineTarget&)> picker_;
    std::function<int(const LineTarget&)> giftPicker_;
    std::function<QString(const QString&)> headerEditor_;
    std::function<bool(const QString&)> auditDialog_;
    std::function<void(const QString&, bool)> printer_;
    std::function<void(const QString&)> contractViewer_;
    std::function<void(const QString&)> linesChanged_;
    bool continuousPrinting_ = false;

    KeyBox* tGhsName;
    QToolButton* btnSearchGhs;
    QComboBox* comSort;
    KeyBox* tchkKey;
    QPushButton* btnSearch2;
    Grid* cxGrid2View;
    QLabel* lblGhs;
    QPushButton* btnAdd;
    QPushButton* btnZpAdd2;
    QPushButton* btnTab2Modi;
    QPushButton* btnDele;
    Grid* cxGrid3View;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Dele;
    QPushButton* btn_Check;
    QPushButton* btn_Date;
    QPushButton* btnCkHt;
    QPushButton* btn_Lxdy;
    QPushButton* btn_Export;
    QPushButton* btn_Prin;
    QPushButton* btn_Exit;
    PartnerChooser* RzPanel_Ghs2;
    QCheckBox* chkGhsAll;
    QMenu* listMenu_;
    QMenu* lineMenu_;
    FormActions* actions_ = nullptr;
};

} // namespace tarv::ui
