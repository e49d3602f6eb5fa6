#pragma once
// The expense and income dialogs (费用信息 / 收入信息): one dialog told apart by its direction,
// as the journal's 进款 / 出款. The opener sets formMode to 'fy_add' or 'fy_modi'; after a save
// the dialog leaves the number in formMode and 'ok' in formContext, and after 打印(F4) the saved
// row's id in formHandOver.

#include "finance/expenses.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class CurrencyEdit;
class KeyBox;
} // namespace tarv::ui

namespace tarv::finance {

struct ExpenseDirection;

class ExpenseDialog : public ui::FormDialog {
    Q_OBJECT
public:
    void FormActivate() override;
    void btnOKClick();
    void btnPrinClick();
    void btnTypeClick();
    void btnExitClick();
    // The pending row 'fy_modi' shows and rewrites.
    void setModifiedRow(qint64 id) { rowId_ = id; }
    ExpenseInput input() const;
    // The types of the dialog's direction, the first chosen.
    void refillTypes();

    QComboBox* comFy = nullptr;
    QToolButton* btnType = nullptr;
    ui::CurrencyEdit* tfyje = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comYhzh = nullptr;
    QComboBox* comDept = nullptr;
    QDateEdit* dateCg = nullptr;
    ui::KeyBox* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    ExpenseDialog(const shell::FormContext& c, const ExpenseDirection& direction);

private:
    void comDeptChosen();
    void selectText(QComboBox& box, const QString& text);

    const ExpenseDirection& direction_;
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    qint64 rowId_ = 0;
};

class TF_Fyjsr_Add : public ExpenseDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add(const shell::FormContext& c);
};

class TF_Fyjsr_Add1 : public ExpenseDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add1(const shell::FormContext& c);
};

} // namespace tarv::finance
