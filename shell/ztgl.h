#pragma once
// The account-set manager: the catalogue of account sets (qvd_xtzt in data/codeinfo.db), new
// sets built whole by the schema engine beside the set in use, and the move of the running
// program to another set.

#include "shell/formregistry.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarv::ui {
class FormActions;
class Grid;
} // namespace tarv::ui

namespace tarv::shell {

// The built-in set: the main database file itself.
inline constexpr auto builtInAccountSet = "100001";

struct AccountSet {
    qint64 id = 0;
    QString sn;     // zt_sn
    QString name;   // zt_name
    QString note;   // zt_note
    QString dbName; // zt_dbname, a file of the data folder
    bool isDefault = false;
    bool forbidden = false;
};

// What the add and modify dialogs hand over; the texts as typed.
struct AccountSetInput {
    QString name;
    QString note;
    bool isDefault = false;
    bool forbidden = false;
};

struct AccountSetOutcome {
    QString refusal; // empty when done
    QString sn;      // the new set's key
    QString dbName;  // and its file
    bool ok() const { return refusal.isEmpty(); }
};

// The work below runs on the catalogue connection dm.ADOConnZT, which the caller connected.
std::optional<AccountSet> findAccountSet(foundation::Db& catalog, qint64 id);
std::optional<AccountSet> findAccountSetBySn(foundation::Db& catalog, const QString& sn);

// The file of `set` in the data folder; none for a catalogue name that is not a plain file name.
std::optional<QString> accountSetFile(const foundation::TF_DataModule& dm, const AccountSet& set);

// Builds the new set's file under a temporary name, checks it, gives it its name and only then
// records it in the catalogue. The program stays on the set in use whatever happens; on a
// failure neither a file nor a catalogue row is left.
AccountSetOutcome createAccountSet(foundation::TF_DataModule& dm, const AccountSetInput& in);

// Name, remark and the two marks of a set; a refusal text or empty.
QString modifyAccountSet(foundation::Db& catalog, qint64 id, const AccountSetInput& in);

// With no default set left, the built-in set is the default again.
void setDefaultZT(foundation::Db& catalog);

// The refusal of deleting `set` (the default, the built-in or the set in use), else empty.
QString deleteAccountSetRefusal(const foundation::TF_DataModule& dm, const AccountSet& set);
// Removes the catalogue row and the set's file. Ask deleteAccountSetRefusal and the operator first.
void deleteAccountSet(foundation::TF_DataModule& dm, const AccountSet& set);

// Moves the account-set connection and `currentDbFile` to `set`, after checking its file; an
// account set of an older version gets what the program keeps beside its tables. On a refusal
// the program is still on the set it was on. The operator logs in again afterwards.
QString switchAccountSet(foundation::TF_DataModule& dm, foundation::Session& s, const AccountSet& set);

inline constexpr auto nameMissingText = "帐套名称必须填写！";
inline constexpr auto defaultNotDeletedText = "默认帐套不能删除！";
inline constexpr auto builtInNotDeletedText = "系统内置帐套不能删除！";
inline constexpr auto inUseNotDeletedText = "该帐套为当前正在使用帐套，不能删除！";
inline constexpr auto deleteQuestionText = "删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？";
inline constexpr auto restoreInUseText =
    "该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！";

class TF_Ztgl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(const FormContext& context);

    void FormActivate();
    void openList();
    bool hasRows() const;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnSwitchClick();
    void btnBackUpClick();
    void btnRestoreClick();
    void btn_ExitClick();

    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btnSwitch = nullptr;
    QPushButton* btnBackupRestore = nullptr;
    QPushButton* btn_Exit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<AccountSet> focused();

    FormContext c_;
    foundation::NamedQuery QueryXtzt;
    ui::FormActions* actions_ = nullptr;
};

// The add and modify dialogs share their fields.
class TF_Ztgl_Edit : public QDialog {
    Q_OBJECT
public:
    TF_Ztgl_Edit(const FormContext& context, const QString& objectName, const QString& caption);

    AccountSetInput input() const;
    virtual void saveValue() = 0;
    void btnCancelClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QRadioButton* rbDefault = nullptr;
    QRadioButton* rbForbid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void setMarks(bool isDefault, bool forbidden);

    FormContext c_;
    QButtonGroup* marks_ = nullptr;
};

class TF_Ztgl_Add : public TF_Ztgl_Edit {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(const FormContext& context);
    void FormActivate();
    void saveValue() override;
    // The set made by the last save.
    QString createdSn() const { return createdSn_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString createdSn_;
};

class TF_Ztgl_Modi : public TF_Ztgl_Edit {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(const FormContext& context);
    // The manager's focused row, loaded at activation.
    void setAccountSet(const AccountSet& set) { set_ = set; }
    void FormActivate();
    void saveValue() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AccountSet set_;
};

} // namespace tarv::shell
