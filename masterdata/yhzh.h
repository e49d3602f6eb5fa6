#pragma once
// 现金银行期初建账: the cash and bank accounts with their opening amounts. 增加银行账户 and
// 修改银行账户 are one form (the change has no date and may hide the amount); 期初金额 changes
// the opening amount of any account.

#include "foundation/db/dbo.h"
#include "masterdata/places.h"
#include "shell/shell.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
}

namespace tarv::masterdata {

class TF_Yhzh : public QDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh(const shell::FormContext& c);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjzClick();
    void btnExitClick();
    bool hasRows() const;

    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnQcjz = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openList(qint64 locateId = 0);
    qint64 currentId() const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Yhzh;
    ui::FormActions* actions_ = nullptr;
};

// The form 增加银行账户 and 修改银行账户 share.
class AccountEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Modify };
    AccountEditor(const shell::FormContext& c, Kind kind);

    // Shows the editor modally, empty (add) or with the account of `id` (modify); true when
    // it saved.
    bool edit(qint64 id = 0);
    QString savedNumber() const { return saved_; }

    void btnSaveClick();
    void btnExitClick();
    AccountInput input() const;

    QLineEdit* tType = nullptr;
    QLineEdit* tName = nullptr;
    QLabel* labAmount = nullptr;
    ui::CurrencyEdit* tAmount = nullptr;
    QLineEdit* tNote = nullptr;
    QLabel* labDate = nullptr;
    QDateEdit* dateQc = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    const foundation::Session& s_;
    const Kind kind_;
    qint64 id_ = 0;
    QString saved_;
};

class TF_Yhzh_Add : public AccountEditor {
    Q_OBJECT
public:
    explicit TF_Yhzh_Add(const shell::FormContext& c);
};

class TF_Yhzh_Modi : public AccountEditor {
    Q_OBJECT
public:
    explicit TF_Yhzh_Modi(const shell::FormContext& c);
};

// 期初金额.
class TF_Yhzh_Qcjz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Qcjz(const shell::FormContext& c);

    // Shows the account's name and opening amount modally; true when the amount was stored.
    bool edit(qint64 id);

    void btnOKClick();
    void btnExitClick();

    QLineEdit* tName = nullptr;
    ui::CurrencyEdit* tAmount = nullptr;
    QDateEdit* dateQc = nullptr; // the opening row's date
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    const foundation::Session& s_;
    qint64 id_ = 0;
    bool saved_ = false;
};

} // namespace tarv::masterdata
