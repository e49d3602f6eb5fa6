#pragma once
// The login: who the operator is, and the work that opens his turn. One dialog serves the
// program's start, the change of operator (formMode "hb") and the till (runMode "PosLogin").

#include "shell/formregistry.h"
#include "shell/passwords.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::shell {

class TF_PwdModi;

enum class LoginMode { Start, ChangeOperator, Till };
LoginMode loginModeOf(const foundation::Session& s);

// The steps of a login that other modules provide. The program sets them once at start-up.
struct LoginChain {
    std::function<void(foundation::Db&, const foundation::Session&)> upgradeSchema;
    // Releases the due member top-up gifts, in every mode; nothing is released while unset.
    std::function<void(foundation::Db&, const foundation::Session&)> releaseMemberTopUpGifts;
};

// The program's chain; its upgrade is the dated schema upgrade.
LoginChain& loginChain();

// After the password matched: the clear value rewritten as a hash, the operator globals, and
// unless at the till the log row, the settings and the upgrade; then the gift release. An error
// of the upgrade or the release propagates; the steps after it do not run.
void openOperatorTurn(foundation::Db& db, foundation::Session& s, const OperatorMatch& match, const QString& typed,
                      LoginMode mode, const LoginChain& chain = loginChain());

inline constexpr auto wrongLoginText = "用户密码不正确，请重新输入！";
inline constexpr auto emptyPasswordHint = "初始密码为空";

class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(const FormContext& context);

    void FormActivate();
    void comAdminPropertiesChange();
    void btnOKClick();
    void btnCancelClick();

    LoginMode mode() const { return mode_; }
    // Closed by a login, or in the change of operator by any way at all.
    bool loginAccepted() const { return loginAccepted_; }
    // Closing the start-up or the till's login without logging in ends the program.
    bool endsProgram() const { return !loginAccepted_; }

    void done(int result) override;

    QLabel* Image1 = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QLabel* lMsg = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillOperators();
    // An operator whose password is still empty sets one before his turn opens.
    bool firstPasswordSet(const OperatorMatch& match);
    void refuse();

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    LoginMode mode_ = LoginMode::Start;
    bool loginAccepted_ = false;
    QPointer<TF_PwdModi> firstPassword_;
};

} // namespace tarv::shell
