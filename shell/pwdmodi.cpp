/*
 * Changes an operator's password in two modes: the ordinary one for the operator of the session,
 * who must give the current password, and a first-password one for a named operator, with that row
 * hidden. setFirstPasswordFor() chooses the mode and has to run before the dialog is shown,
 * because each show refills the name and clears the boxes. The OK button hands the texts to
 * changeOperatorPassword(), which does the checks and the update; the dialog turns its answer into
 * a message and closes as accepted only on success.
 */
#include "shell/pwdmodi.h"

#include "shell/passwords.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

// The buttons and FormKeyDown; Enter moves on.
const std::vector<ui::FormAction<TF_PwdModi>> pwdModiActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_PwdModi::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_PwdModi::btnExitClick},
};

// The characters a new password may not hold are those code boxes refuse.
QLineEdit* passwordBox(const char* name, bool newPassword, QWidget* parent)
{
    // The box for the current password is a plain one, so an existing password that holds such a
    // character can still be typed.
    QLineEdit* box = newPassword ? new ui::KeyBox(parent) : new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

TF_PwdModi::TF_PwdModi(const FormContext& context)
    : QDialog(context.parent, ui::dialogFlags), db_(context.db), s_(context.session)
{
    setObjectName(QStringLiteral("TF_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    lHint = new QLabel(QString::fromUtf8(setFirstPasswordText), this);
    lHint->setObjectName(QStringLiteral("lHint"));
    lHint->setWordWrap(true);
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    tOldPwd = passwordBox("tOldPwd", false, this);
    tnewpwd = passwordBox("tnewpwd", true, this);
    tnewpwd2 = passwordBox("tnewpwd2", true, this);
    for (QLineEdit* box : {tOldPwd, tnewpwd, tnewpwd2}) box->setMinimumWidth(200);
    btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // In a QDialog, Enter presses an auto-default button; here it has to move to the next field.
    btnOK->setAutoDefault(false);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);

    fields_ = new QFormLayout;
    fields_->addRow(QStringLiteral("操作员："), aname);
    fields_->addRow(QStringLiteral("当前密码："), tOldPwd);
    fields_->addRow(QStringLiteral("新密码："), tnewpwd);
    fields_->addRow(QStringLiteral("确认新密码："), tnewpwd2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lHint);
    layout->addLayout(fields_);
    layout->addSpacing(8);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    // A fixed size: no window manager offers to maximise it, and it shrinks with a hidden row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lHint->hide();

    auto* actions = new ui::FormActions(*this, pwdModiActions);
    actions->setEnterMovesOn(true);
}

void TF_PwdModi::setFirstPasswordFor(const QString& operatorName)
{
    firstPasswordOf_ = operatorName;
    const bool first = isFirstPassword();
    setWindowTitle(first ? QStringLiteral("设置登录密码") : QStringLiteral("修改密码"));
    lHint->setVisible(first);
    fields_->setRowVisible(tOldPwd, !first);
}

void TF_PwdModi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_PwdModi::FormActivate()
{
    // The label is more than display: btnOKClick() takes the operator name from it.
    aname->setText(isFirstPassword() ? firstPasswordOf_ : s_.operatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    (isFirstPassword() ? tnewpwd : tOldPwd)->setFocus();
}

void TF_PwdModi::btnOKClick()
{
    // Boxes holding only spaces count as empty. The refusal here needs both to be empty; one
    // filled box goes on and is reported as a difference. The ordinary mode lets an empty new
    // password through, which is then stored as empty.
    if (isFirstPassword() && tnewpwd->text().trimmed().isEmpty() && tnewpwd2->text().trimmed().isEmpty()) {
        ui::refuseAt(*tnewpwd, QString::fromUtf8(emptyNewPasswordText));
        return;
    }
    // In the first-password mode the hidden box has been cleared, so an empty text goes in as the
    // current password and matches only a row with no password stored.
    switch (changeOperatorPassword(db_, aname->text(), tOldPwd->text(), tnewpwd->text(), tnewpwd2->text())) {
    case PasswordChange::NewPasswordsDiffer:
        ui::refuseAt(*tnewpwd, QStringLiteral("两次密码输入不一致，不能修改密码！"));
        return;
    case PasswordChange::WrongCurrentPassword:
        ui::refuseAt(*tOldPwd, QStringLiteral("当前密码错误，不能修改密码！"));
        return;
    case PasswordChange::Changed:
        ui::msg().notice(QStringLiteral("密码修改成功！"));
        accept();
        return;
    }
}

void TF_PwdModi::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
