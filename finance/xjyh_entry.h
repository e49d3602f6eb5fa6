#pragma once
// The journal's entry dialogs: 进款 and 出款 (one dialog, told apart by its direction) and 转账.
// The opener sets formMode to 'add' or 'modi' before showing them; after an add the dialog
// leaves the new number in formMode.

#include "finance/cashjournal.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
}

namespace tarv::finance {

// What tells 进款 from 出款.
struct MovementKind {
    MoneyDirection direction;
    const char* formName;
    const char* caption;
    const char* accountLabel;
    const char* amountLabel;
    const char* explanation;
};

// What both entry dialogs hold: the amount, the handling employee, the date and the remark.
class CashEntryDialog : public ui::FormDialog {
    Q_OBJECT
public:
    void FormActivate() override = 0;
    void btnExitClick();

    ui::CurrencyEdit* tfyje = nullptr;
    QComboBox* comUser = nullptr;
    QDateEdit* dateCg = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    CashEntryDialog(const shell::FormContext& c, const char* name, const char* caption);

    // The account box the dialog puts first.
    QComboBox* accountBox(const char* name, const char* label);
    // The rows after the accounts, the remark last, and the buttons below.
    void addCommonRows(const char* amountLabel, const char* explanation, std::initializer_list<QWidget*> buttons);
    // Employees refilled, the amount's format from the settings.
    void refillCommon();
    // The empty entry of an add: first employee, no remark, amount 0, today.
    void clearCommon();
    void fillAccounts(QComboBox& box);
    QString dateText() const;

    foundation::Db& db_;
    foundation::Session& s_;

private:
    QFormLayout* fields_ = nullptr;
};

class CashMovementDialog : public CashEntryDialog {
    Q_OBJECT
public:
    CashMovementDialog(const shell::FormContext& c, const MovementKind& kind);

    // The pending row 'modi' shows and rewrites.
    void setModifiedRow(qint64 id) { rowId_ = id; }

    void FormActivate() override;
    void btnOKClick();
    void btnPrinClick();
    MovementInput input() const;

    QComboBox* comYhzh = nullptr;
    QPushButton* btnPrin = nullptr;

private:
    const MovementKind& kind_;
    qint64 rowId_ = 0;
};

class TF_Xjyh_Jk : public CashMovementDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Jk(const shell::FormContext& c);
};

class TF_Xjyh_Ck : public CashMovementDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Ck(const shell::FormContext& c);
};

// 转账: for adding only.
class TF_Xjyh_Zz : public CashEntryDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Zz(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    TransferInput input() const;

    QComboBox* comYhzh = nullptr;  // 转出账户
    QComboBox* comYhzh1 = nullptr; // 转入账户
};

// The voucher template filled with the variables, in the preview.
void previewCashVoucher(const CashVoucher& v, const foundation::Session& s);
// The same voucher on another template of its layout (fyd).
void previewCashVoucher(const CashVoucher& v, const foundation::Session& s, const QString& templateName);

} // namespace tarv::finance
