#pragma once
// The confirmation before a pending purchase receipt is audited: the receipt as it was saved,
// and the paid amount, settlement, payment account and note the operator may still correct.
// Opened by the pending tab on the selected receipt; the caller reopens its list afterwards.
//
//     TF_Cgjh_Check& check = forms.get<TF_Cgjh_Check>("TF_Cgjh_Check");
//     if (check.check(number)) ...;

#include "shell/formregistry.h"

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

class TF_Cgjh_Check : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(const shell::FormContext& c);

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
    QLabel* labSn2 = nullptr;
    QLabel* labSfjeCaption = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    QLabel* labYuan = nullptr;
    QComboBox* comJsfs = nullptr;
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
    ui::FormActions* actions_ = nullptr;
    QString number_;
    QString date_;
    bool audited_ = false;
};

} // namespace tarv::purchasing
