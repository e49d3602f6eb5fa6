/*
 * Declares the register window and its two dialogs, with every class holding a reference to one
 * InvoiceSide, so that the same code serves customers and suppliers. In the window, filterOf turns
 * a tab's inputs into an InvoiceFilter, and rowView turns a grid row into the InvoiceRowView that
 * a dialog takes through setRow. The recomputation dialog takes its party and start date through
 * setScope instead. All three classes work on a Db and a Session they only refer to. The slots and
 * widgets are public, so code outside a class can reach them directly.
 */
#pragma once
// The invoice register window (销售发票管理 / 进货发票管理) with its waiting and ledger tabs,
// and its dialogs: the free-standing entry and the registration against a document row (one
// build, told apart by `registration`) and the recomputation. Each is built from its side
// (invoiceregister.h); the register hands the row over before it shows a dialog.

#include "finance/invoiceregister.h"
#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

// Forward declarations are enough for types used here only through pointers and references.
// FormDialog, NamedQuery and InvoiceFilter are inherited, held or returned by value, so their
// headers are included above.
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
class PartnerChooser;
class PeriodBox;
}

namespace tarv::finance {

// The register row a dialog shows.
struct InvoiceRowView {
    // An id of 0 is the default and stands until a row is handed over.
    qint64 id = 0;
    QString number, date, party, partyName, staffName, note, invoiceNo;
    double payable = 0, invoiced = 0;
};

// The registration flag and the side are fixed at construction and cannot change later; only the
// row can be replaced between uses of the same dialog.
class InvoiceDialog : public ui::FormDialog {
    Q_OBJECT
public:
    InvoiceDialog(const shell::FormContext& c, const InvoiceSide& side, bool registration);

    // Copies the whole view, so the dialog keeps what the row held at that moment even if the grid
    // is reloaded afterwards. Call it again for each new row, or the previous one stays.
    void setRow(const InvoiceRowView& row) { row_ = row; }
    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();

    QLabel* ghs_name = nullptr;
    QLabel* yfye = nullptr;
    QLabel* gldjh = nullptr;
    QLabel* fp_rq = nullptr; // registration only
    QDateEdit* dateCg = nullptr;
    ui::CurrencyEdit* tkpje = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tfpno = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    bool adding() const;

    // Kept as a reference, so the side must outlive the dialog. salesInvoices() and
    // purchaseInvoices() return constants that last for the whole program, while a local copy
    // would dangle.
    const InvoiceSide& side_;
    const bool registration_;
    foundation::Db& db_;
    foundation::Session& s_;
    InvoiceRowView row_;
};

// Unlike InvoiceDialog it has no row: its scope is a party and a start date, matching the
// arguments of recomputeInvoices.
class InvoiceRecomputeDialog : public ui::FormDialog {
    Q_OBJECT
public:
    InvoiceRecomputeDialog(const shell::FormContext& c, const InvoiceSide& side);

    // The party (empty: all) under its name, and the first day recomputed.
    void setScope(const QString& party, const QString& name, const QString& from);
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QLabel* ksrq = nullptr;
    QLabel* ghsname = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    const InvoiceSide& side_;
    foundation::Db& db_;
    foundation::Session& s_;
    // Copies of the scope strings. An empty party_ carries the meaning it has in
    // recomputeInvoices, where it selects every party of the side's table.
    QString party_, name_, from_;
};

// One window class for both registers; whatever differs between sales and purchase has to come
// from side_, so a new difference belongs in InvoiceSide rather than in a subclass.
class InvoiceRegister : public ui::FormDialog {
    Q_OBJECT
public:
    InvoiceRegister(const shell::FormContext& c, const InvoiceSide& side);
    ~InvoiceRegister() override;

    void FormActivate() override;
    void btnSearch1Click(); // the ledger
    void btnSearch2Click(); // the waiting list
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRChkClick();
    void btn_UnChkClick();
    void btn_XgjjClick();
    void btn_CxjsClick();
    void btn_ChaKanClick();
    void btn_ExportClick();
    void btn_PrinClick();
    void btnGhsSeleClick();
    void f2Key();
    void f5Key();
    void btnExitClick();

    bool ledgerShown() const;
    const InvoiceSide& side() const { return side_; }

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    ui::KeyBox* tkey21 = nullptr;
    QToolButton* btnGhsSele2 = nullptr;
    ui::KeyBox* tkey22 = nullptr;
    ui::PeriodBox* period2 = nullptr; // tdate21, tdate22, btnMenu2
    QPushButton* btnSearch2 = nullptr;
    QRadioButton* rMxb2 = nullptr;
    QRadioButton* rHzb2 = nullptr;
    QWidget* RzPanel_Mx2 = nullptr;
    QWidget* RzPanel_Hz2 = nullptr;
    ui::Grid* cxGrid3View = nullptr;
    ui::Grid* cxGrid4View = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Check = nullptr;
    QPushButton* btn_Export2 = nullptr;
    QPushButton* btn_Prin2 = nullptr;
    QPushButton* btn_Exit2 = nullptr;

    ui::KeyBox* ledgerName = nullptr; // tKhName1 / tkey
    QToolButton* btnGhsSele = nullptr;
    ui::KeyBox* tkey2 = nullptr;
    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    QPushButton* btnSearch1 = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rHzb = nullptr;
    QWidget* RzPanel_Mx = nullptr;
    QWidget* RzPanel_Hz = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    ui::Grid* cxGrid2View = nullptr;
    QPushButton* btn_Xgjj = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_Cxjs = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;

    ui::PartnerChooser* chooser = nullptr; // RzPanel_Kh / RzPanel_Ghs1
    QMenu* barPopupMenu1 = nullptr;
    QAction* btnRChk = nullptr;
    QAction* btnRAdd = nullptr;
    QAction* btnRModi = nullptr;
    QAction* btnRDele = nullptr;
    QMenu* barPopupMenu = nullptr;
    QAction* btnRPc = nullptr;

protected:
    // Qt calls this only for objects on which the filter was installed; returning true stops the
    // event from reaching its target.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWaitingTab();
    void buildLedgerTab();
    ui::KeyBox* activeNameBox() const;
    // The result must meet InvoiceFilter's terms: dates as yyyy-MM-dd and a key already trimmed
    // and cleaned, because the query builders use the values as they get them.
    InvoiceFilter filterOf(const ui::PeriodBox& period, const ui::KeyBox& name, const ui::KeyBox& key) const;
    bool freeStandingCurrent() const;
    InvoiceRowView rowView(const ui::Grid& grid) const;
    InvoiceDialog* dialog(const char* formClass);
    void openEntry(const QString& mode);
    void printLedger();
    void printWaiting();

    const InvoiceSide& side_;
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    // The queries are held by value and end with the window. Members are initialised in
    // declaration order, so the references above are bound before these are constructed; keep that
    // order.
    foundation::NamedQuery Q_Shdj;
    foundation::NamedQuery Q_ShdjHz; // the waiting summary (Q_GhsFP2 while that tab shows)
    foundation::NamedQuery Q_GhsFP;
    foundation::NamedQuery Q_GhsFP2;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::finance
