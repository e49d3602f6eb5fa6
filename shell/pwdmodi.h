#pragma once
// The logged-in operator changes his own password.

#include "shell/formregistry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::shell {

class TF_PwdModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(const FormContext& context);

    // Another operator than the logged-in one: the login asks a new operator with an empty
    // password to set one before his turn opens. Empty: the logged-in operator again.
    void setOperatorName(const QString& name) { operatorOverride_ = name; }

    void FormActivate();
    void btnOKClick();
    void btnExitClick();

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
    QString operatorOverride_;
};

} // namespace tarv::shell
