#pragma once
// The logged-in operator changes his own password.

#include "shell/formregistry.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::shell {

class TF_PwdModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(const FormContext& context);

    // The login asks an operator whose password is still empty to set one before his turn
    // opens: the same dialog for that operator, without the current password he does not have,
    // refusing an empty new one. An empty name: the logged-in operator's password change again.
    void setFirstPasswordFor(const QString& operatorName);
    bool isFirstPassword() const { return !firstPasswordOf_.isEmpty(); }

    void FormActivate();
    void btnOKClick();
    void btnExitClick();

    QLabel* lHint = nullptr;
    QLabel* aname = nullptr;
    QLineEdit* tOldPwd = nullptr;
    QLineEdit* tnewpwd = nullptr;
    QLineEdit* tnewpwd2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    QFormLayout* fields_ = nullptr;
    QString firstPasswordOf_;
};

inline constexpr auto setFirstPasswordText = "初始密码为空，请先设置您的登录密码！";
inline constexpr auto emptyNewPasswordText = "新密码不能为空，请输入新密码！";

} // namespace tarv::shell
