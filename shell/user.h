#pragma once
// 员工: the staff named on documents as 经办人 and salesman (not operators, they never log in).
// The manager TF_User with its add, modify and search dialogs, and the picker TF_User2 that the
// document forms open from their 经办人 button.
//
// A document form asks for an employee through pickStaff with its document kind; the picker's
// choice comes back as a value, and the form's 经办人 list is refilled the way that kind wants
// (DocumentKind::staffPicker):
//
//     // TF_Cgjh::btnUserClick
//     shell::pickStaff(context.forms, documentKind(), *comUser);
//
// What the forms do to the database lives in the plain functions below, which take values and
// return the refusal to show (or the outcome).

#include "shell/shell.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class KeyBox;
}

namespace tarv::shell {

inline constexpr auto builtInStaffNo = "100001";

// ---- the work ------------------------------------------------------------------------------

// u_tcfs; its caption goes to u_tctxt.
enum class CommissionMode { OnSales = 0, OnGrossProfit = 1 };
QString commissionCaption(CommissionMode mode);

struct StaffInput {
    QString name = {}, duty = {}, phone = {}, address = {}, note = {};
    CommissionMode mode = CommissionMode::OnSales;
    double rate = 0;      // percent: 5 is 5 %
    qint64 threshold = 0; // gross profit per goods from which commission starts (OnGrossProfit only)
    bool purchase = true, sales = true, stock = true, disabled = false;
    // The bound warehouse ("-1" / "所有仓库" for all); none keeps what the row has (modifying).
    std::optional<ui::ComboItem> warehouse = ui::ComboItem{QString::fromUtf8(ui::allWarehousesCaption), QStringLiteral("-1")};
};

struct StaffSaved {
    QString refusal;
    QString number; // u_sn of the row written
    bool ok() const { return refusal.isEmpty(); }
};

// A new employee; its usage counters start at 0.
StaffSaved addStaff(foundation::Db& db, const StaffInput& in);
// Rewrites the row `id` (u_jm recomputed, usage counters back to 0). A new name is carried, in
// the same transaction, into the stock ledger, the cash journal, the asset details and the
// customers' salesman lists. The built-in employee keeps its warehouse.
StaffSaved modifyStaff(foundation::Db& db, qint64 id, const StaffInput& in);
// Empty when the employee may go: documents still pending do not hold him back.
QString staffDeleteRefusal(foundation::Db& db, const QString& staffNo);
void deleteStaff(foundation::Db& db, const QString& staffNo);
void toggleStaffDisabled(foundation::Db& db, const QString& staffNo);

// A list of names each followed by a comma (kh_uname) with every item equal to `from` renamed;
// an item that merely contains it stays.
QString renamedInList(const QString& list, const QString& from, const QString& to);

// Q_User of the manager (every employee) or of the picker (the enabled ones), by id, limited to
// the operator's warehouses when partners are bound to warehouses.
foundation::SqlCondition staffListStatement(const foundation::Session& s, bool enabledOnly);
// The search dialog's four texts: any filled one matching ("contains") lets a row through.
struct StaffSearch {
    QString name = {}, duty = {}, phone = {}, address = {};
    bool isEmpty() const { return name.isEmpty() && duty.isEmpty() && phone.isEmpty() && address.isEmpty(); }
};
foundation::SqlCondition staffSearchCondition(const StaffSearch& q);
// The quick search of both lists.
ui::GridFilter staffQuickFilter(const QString& text);
// The warehouses an employee may be bound to.
ui::ComboItems staffWarehouseItems(foundation::Db& db, const foundation::Session& s);

inline constexpr auto staffNameRequiredText = "员工姓名必须填写！";
inline constexpr auto staffNameTakenText = "员工姓名不能重复！";
inline constexpr auto staffBuiltInText = "系统内置员工，不能删除！";
inline constexpr auto staffInUseText = "该员工已发生过业务，不能删除！";
inline constexpr auto staffDeleteQuestion = "您确定要删除当前员工吗！";

// ---- the picker's callers ------------------------------------------------------------------

// The opener's list as the picker leaves it: refilled with the staff of the kind, the choice
// selected (nothing selected when it is not offered there).
void refillStaffBox(QComboBox& comUser, foundation::Db& db, const foundation::Session& s, const foundation::DocumentKind& kind,
                    const StaffChoice& choice);

// ---- the forms -----------------------------------------------------------------------------

class TF_User : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_User(const FormContext& c);

    void FormActivate() override;
    void btnQueryClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnPrintClick();
    void btnSearchClick();
    void btnAllClick();
    void btnExitClick();
    void mJyClick();
    // After 查找: the four texts handed over by the search dialog.
    void filterData();
    bool hasRows() const;

    // What TF_User_Search handed over last.
    QString strname, strlxr, strtele, straddress;

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateNo = {});

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_User;
    foundation::SqlCondition search_; // the 查找 condition in force, none after 全部
    ui::FormActions* actions_ = nullptr;
};

// The form 增加员工 and 修改员工 share.
class StaffEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Modify };
    StaffEditor(const FormContext& c, Kind kind);

    // Shows the editor modally, empty (add) or with the row `id` (modify); true when it saved.
    bool edit(qint64 id = 0);
    QString savedNumber() const { return saved_; }

    void btnOKClick();
    void btnCancelClick();
    StaffInput input() const;

    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    QComboBox* comTcfs = nullptr;
    ui::CurrencyEdit* ttc = nullptr;
    QSpinBox* tzdlr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkCg = nullptr;
    QCheckBox* chkXs = nullptr;
    QCheckBox* chkKc = nullptr;
    QCheckBox* chkJy = nullptr;
    QLabel* labCk = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    foundation::Db& db_;
    const foundation::Session& s_;
    const Kind kind_;
    qint64 id_ = 0;
    QString saved_;
};

class TF_User_Add : public StaffEditor {
    Q_OBJECT
public:
    explicit TF_User_Add(const FormContext& c);
};

class TF_User_Modi : public StaffEditor {
    Q_OBJECT
public:
    explicit TF_User_Modi(const FormContext& c);
};

// 员工查询.
class TF_User_Search : public QDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(const FormContext& c);

    // Shows the dialog modally; the trimmed texts when 确定 was chosen.
    std::optional<StaffSearch> search();

    void btnOKClick();
    void btnCancelClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    std::optional<StaffSearch> result_;
};

// 选择经办人.
class TF_User2 : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_User2(const FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnAddClick();
    void btnModiClick();
    void btnCancelClick();
    bool hasRows() const;
    // The employee 确定 handed back in the last showing.
    std::optional<StaffChoice> chosen() const { return chosen_; }

    ui::KeyBox* tkey = nullptr;
    ui::Grid* cxGrid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateNo = {});

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_User;
    std::optional<StaffChoice> chosen_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::shell
