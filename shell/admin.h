#pragma once
// 操作员设置: the operator list with its key search, copy and paste, and the dialogs that add
// and modify an operator (one form, two faces). The work on the database is kept in plain
// functions below, which the forms call and the tests call directly.
//
// Passwords reach qvd_admin only in their stored form (shell/passwords.h); the built-in
// operator 100001 keeps its role and can never be disabled or deleted, but may be renamed.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::shell {

inline constexpr auto builtInOperatorNo = "100001";

inline constexpr auto operatorNameRequiredText = "用户名称必须填写！";
inline constexpr auto operatorPasswordsDifferText = "两次密码输入不一致！";
inline constexpr auto operatorNameTakenText = "用户名称不能重复！";
inline constexpr auto operatorHasBusinessText = "该操作员已发生过业务，不能删除！";
inline constexpr auto operatorBuiltInText = "内置系统管理员不能删除！";
inline constexpr auto operatorDeleteQuestion = "您确定要删除当前操作员吗！";

// What the add and modify dialogs hand over, as typed.
struct OperatorInput {
    QString name = {};
    QString password = {}, repeated = {};
    QString roleNo = {}; // r_sn of the chosen role
    double zeroAmount = 0; // a_zreoje
    bool pos = false;      // a_pos
    bool disabled = false; // a_jy / a_jyt (modify only)
};

// The refusal to show, or the a_sn of the row written.
struct OperatorSaved {
    QString refusal;
    QString number;
    bool ok() const { return refusal.isEmpty(); }
};

OperatorSaved addOperator(foundation::Db& db, const OperatorInput& in);
// The row `id`; an empty password box keeps the stored password. A rename is carried into the
// operator lists of the warehouses and the operator's skin, and into the session when it is the
// logged-in operator (the session knows him by a_sn).
OperatorSaved modifyOperator(foundation::Db& db, foundation::Session& s, qint64 id, const OperatorInput& in);

// Empty when the operator may go.
QString operatorDeleteRefusal(foundation::Db& db, const QString& number);
void deleteOperator(foundation::Db& db, const QString& number);

// What 复制操作员 keeps for 粘贴操作员.
struct OperatorCopy {
    QString name;           // "复制 " + the copied name
    QString roleNo;
    QString storedPassword; // a_pwd as stored
    double zeroAmount = 0;
};
std::optional<OperatorCopy> copyOperator(foundation::Db& db, qint64 id);
// A new operator from the copy, named after it and its new a_sn; returns that a_sn. It is active
// at once: its flags are written 0.
QString pasteOperator(foundation::Db& db, const OperatorCopy& copy);

// A list kept in one text ("admin,张三,") with every entry equal to `oldName` replaced; other
// entries, and entries that merely begin or end with it, stay as they are.
QString renameListEntry(const QString& list, const QString& oldName, const QString& newName);

// The list statement: active operators first, each group in id order; operators without a role
// row are not listed. The password is never part of it.
QString operatorListSql();

class TF_Admin : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Admin(const FormContext& c);

    void FormActivate() override;
    void searchByKey();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void copyClick();
    void pasteClick();
    void btn_ExitClick();
    bool hasRows() const;
    bool hasCopy() const { return copy_.has_value(); }

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    ui::Grid* cxGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateNumber = {});
    void updateMenu();

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Admin;
    ui::FormActions* actions_ = nullptr;
    // Kept with the manager; only a copy made since its last activation may be pasted.
    std::optional<OperatorCopy> copy_;
};

// The form 增加操作员 and 修改操作员 share.
class OperatorEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Modify };
    OperatorEditor(const FormContext& c, Kind kind);

    // Shows the dialog modally, empty (add) or with the row `id` (modify); true when it saved.
    bool edit(qint64 id = 0);
    QString savedNumber() const { return saved_; }

    void saveValue();
    void btnCancelClick();
    OperatorInput input() const;

    QLineEdit* tname = nullptr;
    QComboBox* comRole = nullptr;
    QLineEdit* tpwd = nullptr;
    QLineEdit* tpwd2 = nullptr;
    ui::CurrencyEdit* tzreoje = nullptr;
    QCheckBox* chkPos = nullptr;
    QCheckBox* chkJy = nullptr; // modify only
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    const Kind kind_;
    qint64 id_ = 0;
    QString saved_;
};

class TF_Admin_Add : public OperatorEditor {
    Q_OBJECT
public:
    explicit TF_Admin_Add(const FormContext& c);
};

class TF_Admin_Modi : public OperatorEditor {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(const FormContext& c);
};

} // namespace tarv::shell
