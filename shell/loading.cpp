/*
 * Builds a frameless splash, a picture with a message line over it, and drives it with a
 * one-second timer. Each showing begins the sequence again: showEvent calls FormActivate, which
 * sets the step to 1 and starts the timer. Each tick then moves the step on, until the third stops
 * the timer and accepts the dialog, which ends a modal showing.
 */
#include "shell/loading.h"

#include "foundation/product.h"
#include "shell/pictures.h"

#include <QLabel>
#include <QTimer>

namespace tarv::shell {

TF_Loading::TF_Loading(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TF_Loading"));
    setFixedSize(520, 300);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(brandPicture(size(), QStringLiteral("商品 · 采购 · 销售 · 库存 · 财务 · 会员")));
    // Made after Image1, so it lies above the picture that fills the dialog. With the fixed size
    // of 520 by 300 it stands at (16, 264) and is 488 wide.
    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setGeometry(16, height() - 36, width() - 32, 24);
    lMsg->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TF_Loading::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Dates and times written into SQL are formatted explicitly everywhere, so the locale's formats
// need no fixing here.
void TF_Loading::FormActivate()
{
    setWindowTitle(QString::fromUtf8(foundation::product::brandName) + QStringLiteral("超市Tarvane管理系统"));
    Timer1->start(1000);
    lMsg->setText(QStringLiteral("正在装载系统......"));
    step_ = 1;
}

void TF_Loading::Timer1Timer()
{
    switch (step_) {
    case 3:
        Timer1->stop();
        accept();
        break;
    case 2:
        lMsg->setText(QStringLiteral("系统即将启动......"));
        step_ = 3;
        break;
    case 1:
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        step_ = 2;
        break;
    default:
        break;
    }
}

} // namespace tarv::shell
