#pragma once
// 单据付款: pays what is still owed on one audited purchase receipt or collects the refund still
// due on one audited return. Hand-over:
//
//     s.formGoodsNo = number;            // the document
//     s.formResult.clear();
//     c.forms.exec("TF_Yfkgl_Fk");
//     if (!s.formResult.isEmpty()) reloadList();   // the amount paid, as text
//
// The dialog also sets s.formSupplierNo to the document's supplier.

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

namespace tarv::purchasing {

class TF_Yfkgl_Fk : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Fk(const shell::FormContext& c);

    void FormActivate() override;
    void chkQkClick();
    void btnSaveClick();
    void btnExitClick();

    ui::CurrencyEdit* tfkje = nullptr; // 付款金额
    ui::CurrencyEdit* tyfje = nullptr; // 应付金额 of the document
    ui::CurrencyEdit* tsfje = nullptr; // 实付金额
    ui::CurrencyEdit* thkje = nullptr; // 已付金额
    QComboBox* comUser = nullptr;
    QComboBox* comZh = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* labGhs = nullptr;   // 供货商名称
    QLabel* labGhsYf = nullptr; // the supplier's payable balance
    QLabel* labDjh = nullptr;   // 单据编号
    QDateEdit* dateFk = nullptr;
    QCheckBox* chkQk = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QString number_;
    double outstanding_ = 0;
};

} // namespace tarv::purchasing
