#include "shell/xtsd.h"

#include "shell/passwords.h"
#include "shell/pictures.h"
#include "ui/keypreview.h"
#include "ui/messages.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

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
    panel_->setStyleSheet(QStringLiteral("#lockPanel { background: rgba(255,255,255,235); border-radius: 8px; }"));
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

    setWindowState(Qt::WindowFullScreen);
    resize(1024, 700);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    new ui::KeyPreview(this, [this](QKeyEvent& key) { return FormKeyDown(key); });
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

bool TF_Xtsd::FormKeyDown(QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_F4:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_F5:
        btnOKClick();
        return true;
    default:
        return false;
    }
}

} // namespace tarv::shell
