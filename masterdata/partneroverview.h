#pragma once
// The one-partner overview of the supplier and the customer side: a partner picked from the
// panel, its contact data, its audited documents with their lines, what was due, paid and is
// still owed by the ledger, its note and its contact log. The two sides differ only in what
// their PartnerOverviewKind names: tables, captions, statements and forms.
//
// The shown partner lives in the session's hand-over value of the contact kind
// (formSupplierNo, formCustomerNo), which the contact dialogs and the account book read.

#include "foundation/db/dbo.h"
#include "masterdata/contacts.h"
#include "shell/shell.h"
#include "ui/grid/grid.h"
#include "ui/listkit/partnerchooser.h"

#include <QDialog>

#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class KeyBox;
}

namespace tarv::masterdata {

// The amounts shown: "#.##", "0" for exactly 0, "0.00" when the pattern leaves nothing.
QString overviewAmountText(double amount);

struct OverviewControl {
    const char* name;
    const char* caption;
};

// The statement of a document's lines, by the number's prefix; an empty prefix takes the rest.
// Binds the number once.
struct OverviewLines {
    const char* prefix;
    const char* sql;
};

// Whose note the notes page shows and stores.
enum class NoteOwner {
    PanelRow,     // the panel's current row, confirmed or not, at loading and at saving
    ShownPartner, // the partner shown when the page was entered
};

struct PartnerOverviewKind {
    const char* formClass;
    const char* caption;
    ui::PartnerChooser::Kind chooser;
    const char* prefix;       // of the partner table's columns: ghs_name, kh_name ...
    const char* partnerTable; // holds the note, {prefix}_note
    const char* ledgerKind;   // k_type of the partner's rows in qvd_ysyfk
    const char* noBalance;    // the owed amount when the ledger has no row

    const char* searchCaption;
    OverviewControl listButton; // the master list
    OverviewControl bookButton; // the account book
    const char* listForm;
    const char* bookForm;
    bool clearKeyAfterBook;     // formKey carries the name only while the book is open

    const char* infoBox;
    const char* nameCaption;
    const char* addressCaption;
    OverviewControl amounts[3]; // due, paid, owed

    const char* documentsTab;
    const char* documentsBox;
    const char* queries[3];     // documents, lines, contacts
    const char* grids[3];
    std::vector<ui::GridColumn> documentColumns;
    std::vector<ui::GridColumn> lineColumns;
    // The partner's audited documents: djh, yfje, sfje, dsort; binds the partner number, then
    // the operator number when %1 holds the warehouse condition on ck_asn.
    QString documentsSql;
    std::vector<OverviewLines> lines;
    ui::SessionRule taxShown; // the line grid fills its width only without the tax columns
    ui::ColumnKind lineSums;  // pattern of the line footers

    NoteOwner noteOwner;
    const ContactKind* contacts;
    bool (*preview)(shell::FormRegistry& forms, const QString& number);
};

class PartnerOverview : public QDialog {
    Q_OBJECT
public:
    PartnerOverview(const shell::FormContext& c, const PartnerOverviewKind& kind);
    ~PartnerOverview() override;

    void FormActivate();
    void tkeyKeyUp();
    void btnSearchClick();
    void btnPanelOKClick();
    void btnPanelExitClick();
    void btnListClick();
    void btnBookClick();
    void btnExitClick();
    void btnChaKanClick();
    void cxPageChange();
    void btnSaveClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void escKey();
    void f5Key();

    bool hasContacts() const;
    bool bookAvailable() const;

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnList = nullptr;
    QPushButton* btnBook = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* labName = nullptr;
    QLabel* labLxr = nullptr;
    QLabel* labTele = nullptr;
    QLabel* labAddress = nullptr;
    QLabel* labDue = nullptr;
    QLabel* labPaid = nullptr;
    QLabel* labOwed = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::Grid* docsView = nullptr;
    ui::Grid* linesView = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSave = nullptr;
    ui::Grid* contactsView = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    ui::PartnerChooser* panel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString field(const char* suffix) const;
    QString& partnerNo();
    void openPartners();
    void showPanel();
    void searchPartner();
    void setDetail();
    void openContacts();
    void closeLists();
    QString noteOwner() const;

    const PartnerOverviewKind& kind_;
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QMenu* docMenu_ = nullptr;
    foundation::NamedQuery docs_;
    foundation::NamedQuery detail_;
    foundation::NamedQuery contactRows_;
    QString noteOwner_; // ShownPartner: whose note the memo holds
};

} // namespace tarv::masterdata
