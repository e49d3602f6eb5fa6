#pragma once
// 供货商管理: one supplier at a time with its contact data, the audited receipts and returns it
// was part of with their lines, what was payable, paid and is still owed, its remark and its
// contact log. The shown supplier is s.formSupplierNo, which the contact dialogs read.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PartnerChooser;
}

namespace tarv::purchasing {

// The three amounts shown: "#.##", "0" for a sum of exactly 0, "0.00" when the pattern leaves nothing.
QString overviewAmountText(double amount);

class TF_GhsZhgl : public QDialog {
    Q_OBJECT
public:
    explicit TF_GhsZhgl(const shell::FormContext& c);
    ~TF_GhsZhgl() override;

    void FormActivate();
    void tkeyKeyUp();
    void btnSearchClick();
    void btnGhs1OKClick();
    void btnGhs1ExitClick();
    void btnGhsglClick();
    void btnGhszwClick();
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

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnGhsgl = nullptr;
    QPushButton* btnGhszw = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* labName = nullptr;
    QLabel* labLxr = nullptr;
    QLabel* labTele = nullptr;
    QLabel* labAddress = nullptr;
    QLabel* labYf = nullptr; // 我方应付
    QLabel* labSf = nullptr; // 我方实付
    QLabel* labQk = nullptr; // 我方欠款
    QTabWidget* cxPage = nullptr;
    ui::Grid* cxGrid1View = nullptr; // documents
    ui::Grid* cxGrid2View = nullptr; // lines of the current document
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSave = nullptr;
    ui::Grid* cxGrid3View = nullptr; // contact log
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    ui::PartnerChooser* RzPanelGhs = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openSuppliers();
    void showPanel();
    void searchGhs();
    void setGhsDetail();
    void openContacts();
    void closeLists();

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QMenu* docMenu_ = nullptr;
    foundation::NamedQuery Q_Docs;
    foundation::NamedQuery Q_Detail;
    foundation::NamedQuery Q_Ghslx;
    bool suppliersOpen_ = false;
};

} // namespace tarv::purchasing
