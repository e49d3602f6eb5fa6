#pragma once
// The four lists of the hand-kept ledger documents (应收款登记, 应付款登记, 收款登记, 付款登记) and
// their add and modify dialog, one build told apart by its side (accountdocs.h). The list sets
// formMode to 'add' or 'modi' before it shows the dialog; after an add the dialog leaves the new
// number in formMode.

#include "finance/accountdocs.h"
#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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

// The pending row a modify shows and rewrites.
struct AccountDocRow {
    QString number, date, party, partyName, staffName, account, note;
    double amount = 0, roundedOff = 0;
};

class AccountDocDialog : public ui::FormDialog {
    Q_OBJECT
public:
    AccountDocDialog(const shell::FormContext& c, const AccountSide& side);

    void setModifiedRow(const AccountDocRow& row) { row_ = row; }
    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();
    AccountDocInput input() const;

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QLabel* partnerName = nullptr;    // kh_name / ghs_name
    QLabel* partnerBalance = nullptr; // kh_ye / yfye
    ui::CurrencyEdit* tgsj = nullptr;
    QComboBox* comYhzh = nullptr;     // receipts and payments
    ui::CurrencyEdit* tmlje = nullptr; // receipts and payments
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkDy = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    bool adding() const;
    void showNextNumber();

    const AccountSide& side_;
    foundation::Db& db_;
    foundation::Session& s_;
    AccountDocRow row_;
    QString party_;
};

class AccountDocList : public ui::FormDialog {
    Q_OBJECT
public:
    AccountDocList(const shell::FormContext& c, const AccountSide& side);
    ~AccountDocList() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRCheckClick();
    void btn_ChaKanClick();
    void btn_ExportClick();
    void btn_PrinClick();
    void btnExitClick();
    void btnGhsSeleClick();
    void f5Key();

    // The Part's methods: audit one number, cancel the current row, print one voucher.
    void checkDJ(const QString& number);
    void unCheck();
    void prinDj(const QString& number);

    const AccountSide& side() const { return side_; }

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    ui::KeyBox* nameBox = nullptr;    // tKhName1 / tkey
    QToolButton* btnGhsSele = nullptr;
    ui::KeyBox* keyBox = nullptr;     // tkey / tkey2
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Check = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    ui::PartnerChooser* chooser = nullptr; // RzPanel_Kh / RzPanel_Ghs1
    QMenu* barPopupMenu = nullptr;
    QAction* btnRAdd = nullptr;
    QAction* btnRModi = nullptr;
    QAction* btnRDele = nullptr;
    QAction* btnRCheck = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool currentAudited() const;
    AccountDocRow currentRow() const;
    AccountDocDialog* dialog();
    void popupShown();

    const AccountSide& side_;
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Yskdj;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::finance
