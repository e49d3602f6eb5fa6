#pragma once
// The confirmation before a pending document is audited: the document as it was saved, and the
// paid amount, settlement, account and note the operator may still correct. What it reads comes
// from the document's kind; a kind's form adds its form name and captions:
//
//     const ui::AuditConfirmationTexts receiptTexts{.formName = "TF_Cgjh_Check", .party = "供  货  商：", ...};
//     TF_Cgjh_Check(const shell::FormContext& c)
//         : AuditConfirmation(c.db, c.session, *foundation::findKind("CJ"), receiptTexts, c.parent) {}
//
//     if (check.check(number)) ...; // the caller reopens its list afterwards

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace tarv::foundation {
class Db;
struct Session;
struct DocumentKind;
}

namespace tarv::ui {

class CurrencyEdit;
class FormActions;

struct AuditConfirmationTexts {
    const char* formName;
    const char* party;           // "供  货  商："
    const char* payable;         // "应付金额："
    const char* paid;            // "实付金额："
    const char* account;         // "付款账户："
    // fillSettlementCombo's kind; nullptr: no choice, the rest always stays owing, as `restOwing` says.
    const char* settlementKind = nullptr;
    const char* restOwing = nullptr; // "余款记入应付帐款"
    const char* paidBox = "tsfje";   // the paid box's object name: a customer's form calls it "tssje"
};

class AuditConfirmation : public QDialog {
    Q_OBJECT
public:
    AuditConfirmation(foundation::Db& db, foundation::Session& s, const foundation::DocumentKind& kind,
                      const AuditConfirmationTexts& texts, QWidget* parent = nullptr);

    // Shows the pending document for confirmation; true when it was audited.
    bool check(const QString& number);

    void btnOKClick();
    void btnCancelClick();

    QLabel* labSn = nullptr;
    QLabel* labDate = nullptr;
    QLabel* labUser = nullptr;
    QLabel* labYfjeCaption = nullptr;
    QLabel* labYfje = nullptr;
    QLabel* labGhs = nullptr; // the party's name, a customer's too
    QLabel* labCk = nullptr;
    QLabel* labOperator = nullptr;
    QLabel* labSn2Caption = nullptr;
    QLabel* labSn2 = nullptr;
    QLabel* labSfjeCaption = nullptr;
    CurrencyEdit* tsfje = nullptr;
    QLabel* labYuan = nullptr;
    QComboBox* comJsfs = nullptr;
    QLabel* labJsfs = nullptr;
    QLabel* labYhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    QTextEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    // False when no header carries the number.
    bool load(const QString& number);

    foundation::Db& db_;
    foundation::Session& s_;
    const foundation::DocumentKind& kind_;
    const AuditConfirmationTexts& texts_;
    FormActions* actions_ = nullptr;
    QString number_;
    QString date_;
    bool audited_ = false;
};

} // namespace tarv::ui
