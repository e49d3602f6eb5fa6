#include "shell/xtsd.h"

#include "shell/passwords.h"
#include "shell/pictures.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/messages.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

// The button and FormKeyDown.
const std::vector<ui::FormAction<TF_Xtsd>> xtsdActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Xtsd::btnOKClick},
    // Taken and dropped: Alt+F4 and Esc never close the lock.
    {.keys = {Qt::Key_F4, Qt::Key_Escape}},
};

} // namespace

TF_Xtsd::TF_Xtsd(const FormContext& context)
    : QDialog(context.parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), db_(context.db), s_(context.session)
{
    setObjectName(QStringLiteral("TF_Xtsd"));
    setWindowTitle(QStringLiteral("系统锁定"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(brandPicture(QSize(1280, 720), QStringLiteral("系统已锁定，请输入密码解锁")));

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("lockPanel"));
    // The skin colours the panel and its labels together; without one the palette's window
    // colour keeps the labels readable over the picture.
    panel_->setAutoFillBackground(true);
    lAdmin = new QLabel(panel_);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    tpwd = new QLineEdit(panel_);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), panel_);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    auto* fields = new QFormLayout(panel_);
    fields->setContentsMargins(24, 20, 24, 20);
    fields->addRow(QStringLiteral("操作员："), lAdmin);
    fields->addRow(QStringLiteral("密　码："), tpwd);
    fields->addRow(QString(), btnOK);
    panel_->setFixedSize(320, 150);

    new ui::FormActions(*this, xtsdActions);
}

void TF_Xtsd::setVisible(bool visible)
{
    // Each time it shows, on every platform: the work under it stays covered.
    if (visible) ui::coverScreen(*this);
    QDialog::setVisible(visible);
}

void TF_Xtsd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Image1->setGeometry(rect());
    // Under the banner's lettering, which stands above the middle.
    panel_->move((width() - panel_->width()) / 2, height() * 4 / 5 - panel_->height() / 2);
}

void TF_Xtsd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Xtsd::FormActivate()
{
    unlocked_ = false;
    lAdmin->setText(s_.operatorName);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::btnOKClick()
{
    if (matchOperator(db_, s_.operatorName, tpwd->text())) {
        unlocked_ = true;
        accept();
        return;
    }
    ui::msg().notice(QStringLiteral("用户密码错误，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::reject()
{
}

void TF_Xtsd::closeEvent(QCloseEvent* event)
{
    if (!unlocked_) event->ignore();
}

} // namespace tarv::shell
