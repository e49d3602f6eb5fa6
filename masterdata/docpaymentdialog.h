#pragma once
// 单据付款 and 单据收款: settling what is still owed on one audited document of a side, the
// supplier's (TF_Yfkgl_Fk) or the customer's (TF_Yskgl_Sk). Hand-over:
//
//     s.formGoodsNo = number;            // the document
//     s.formResult.clear();
//     c.forms.exec("TF_Yskgl_Sk");
//     if (!s.formResult.isEmpty()) reloadList();   // the amount settled, as text

#include "shell/shell.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::masterdata {

// What one side's dialog calls its controls and what it says.
struct DocPaymentForm {
    const char* formClass;
    const char* caption;
    // Object names of the side's own controls.
    const char* amountName;
    const char* payableName;
    const char* paidName;
    const char* paidLaterName;
    const char* partnerName;
    const char* balanceName;
    const char* dateName;
    // Captions.
    const char* amountLabel;
    const char* payableLabel;
    const char* paidLabel;
    const char* paidLaterLabel;
    const char* accountLabel;
    const char* dateLabel;
    const char* partnerGroup;
    const char* partnerLabel;
    const char* balanceLabel;
    // Leads the line shown when the partner's balance bounds the proposal: "该供货商应付款余额：".
    const char* partnerOpenLabel;
    const char* note;
    const char* noteColour;
    const char* clearBox;
    // An account name the list lacks: the first account (true) or none.
    bool accountFallsBack = true;
    // Where the document's partner is handed back; nullptr: nowhere.
    QString foundation::Session::*partnerOut = nullptr;
    // What is told after a save left the account document waiting for its audit; nullptr: nothing.
    QString (*awaitingAudit)(const QString& accountDocNo) = nullptr;
};

class DocPaymentDialog : public ui::FormDialog {
    Q_OBJECT
public:
    DocPaymentDialog(const shell::FormContext& c, const DocPaymentForm& form);

    void FormActivate() override;
    void chkQkClick();
    void btnSaveClick();
    void btnExitClick();

    ui::CurrencyEdit* amount = nullptr;    // 付款金额 / 收款金额
    ui::CurrencyEdit* payable = nullptr;   // 应付金额 / 应收金额 of the document
    ui::CurrencyEdit* paid = nullptr;      // 实付金额 / 实收金额
    ui::CurrencyEdit* paidLater = nullptr; // 已付金额 / 回款金额
    QComboBox* comUser = nullptr;
    QComboBox* comZh = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* labPartner = nullptr; // the supplier's or customer's name
    QLabel* labBalance = nullptr; // and its current balance
    QLabel* labDjh = nullptr;     // 单据编号
    // What the document still owes beside the partner's balance, shown while the smaller of the
    // two is proposed.
    QLabel* labPartnerOpen = nullptr;
    QDateEdit* dateBox = nullptr;
    QCheckBox* chkQk = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    const DocPaymentForm& form_;
    ui::FormActions* actions_ = nullptr;
    QString number_;
    double outstanding_ = 0; // the document's rest
    double proposed_ = 0;    // bounded by the partner's balance
};

} // namespace tarv::masterdata
