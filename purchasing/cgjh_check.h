#pragma once
// The confirmation before a pending purchase receipt or return is audited: the document as it
// was saved, and the paid amount, settlement, account and note the operator may still correct.
// Opened by the pending tab on the selected document; the caller reopens its list afterwards.
//
//     TF_Cgjh_Check& check = forms.get<TF_Cgjh_Check>("TF_Cgjh_Check");
//     if (check.check(number)) ...;

#include "shell/shell.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::purchasing {

// What a kind's confirmation reads and says. The header select names its columns sn, rq, yfje,
// sfje, jsfs, kmmc, sn2, note, a_name, ghs_name, ck_name, u_name and binds the number.
struct AuditConfirmationKind {
    const char* formName;
    const char* headerSelect;
    const char* lines;       // to tell a document without lines
    const char* lineNumber;
    const char* payableCaption;
    const char* paidCaption;
    const char* accountCaption;
    bool settlementBox;      // else the rest always stays payable ("余款记入应付帐款")
    bool sourceNo;
    double sign;             // a return shows its stored amounts negated
};

class AuditConfirmation : public QDialog {
    Q_OBJECT
public:
    AuditConfirmation(const shell::FormContext& c, const AuditConfirmationKind& kind);

    // Shows the pending receipt for confirmation; true when it was audited.
    bool check(const QString& number);

    void btnOKClick();
    void btnCancelClick();

    QLabel* labSn = nullptr;
    QLabel* labDate = nullptr;
    QLabel* labUser = nullptr;
    QLabel* labYfjeCaption = nullptr;
    QLabel* labYfje = nullptr;
    QLabel* labGhs = nullptr;
    QLabel* labCk = nullptr;
    QLabel* labOperator = nullptr;
    QLabel* labSn2Caption = nullptr;
    QLabel* labSn2 = nullptr;
    QLabel* labSfjeCaption = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    QLabel* labYuan = nullptr;
    QComboBox* comJsfs = nullptr;
    QLabel* labJsfs = nullptr;
    QLabel* labYhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    QTextEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    // False when no receipt carries the number.
    bool load(const QString& number);

    foundation::Db& db_;
    foundation::Session& s_;
    const AuditConfirmationKind& kind_;
    ui::FormActions* actions_ = nullptr;
    QString number_;
    QString date_;
    bool audited_ = false;
};

const AuditConfirmationKind& receiptConfirmation();
const AuditConfirmationKind& returnConfirmation();

class TF_Cgjh_Check : public AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(const shell::FormContext& c) : AuditConfirmation(c, receiptConfirmation()) {}
};

class TF_Cgth_Check : public AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(const shell::FormContext& c) : AuditConfirmation(c, returnConfirmation()) {}
};

} // namespace tarv::purchasing
