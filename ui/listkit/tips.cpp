#include "ui/listkit/tips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

// The notice rests this far above the bottom of the work area (its top edge).
constexpr int restHeight = 100;
// The notice was written for a 1 ms timer, which ticked at the system's ~15 ms period; ticking
// at that pace keeps the slide as slow as users know it.
constexpr int tickMs = 15;
constexpr qint64 restMs = 3000;

} // namespace

TF_Tips::TF_Tips(QWidget* parent, Clock now)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("F_Tips"));
    setWindowTitle(QStringLiteral("系统提示"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(194, 76);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    auto* inner = new QVBoxLayout(Panel1);
    inner->addWidget(Label1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    for (QTimer* t : {Timer1, Timer2}) t->setInterval(tickMs);
    connect(Timer1, &QTimer::timeout, this, &TF_Tips::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TF_Tips::Timer2Timer);
}

QRect TF_Tips::workArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TF_Tips::moveTo(int top)
{
    // Kept here rather than read back, as a window manager may hold a window that leaves the
    // screen where it is. The right edge stays one pixel inside the work area's.
    top_ = top;
    const QRect w = workArea();
    move(w.x() + w.width() - frameGeometry().width() - 1, top);
}

void TF_Tips::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TF_Tips::FormActivate()
{
    Timer2->stop();
    const QRect w = workArea();
    moveTo(w.y() + w.height());
    raise();
    Label1->setText(QString(tipMsg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Step = 1;
    speed = 2;
    Timer1->start();
}

void TF_Tips::Timer1Timer()
{
    const QRect w = workArea();
    switch (Step) {
    case 1:
        moveTo(top_ - speed);
        if (top_ <= w.y() + w.height() - restHeight) {
            ShowBeginTime = now_();
            Step = 2;
        }
        break;
    case 2:
        if (ShowBeginTime.msecsTo(now_()) >= restMs) Step = 3;
        break;
    default:
        Timer1->stop();
        Timer2->start();
        Step = 1;
        break;
    }
}

void TF_Tips::Timer2Timer()
{
    const QRect w = workArea();
    switch (Step) {
    case 1:
        moveTo(top_ + speed);
        if (top_ >= w.y() + w.height()) Step = 2;
        break;
    case 2: Step = 3; break;
    default:
        Timer2->stop();
        close();
        break;
    }
}

TF_Tips& showTip(const QString& text)
{
    static QPointer<TF_Tips> F_Tips;
    if (!F_Tips) {
        F_Tips = new TF_Tips;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, F_Tips, &QObject::deleteLater);
    }
    F_Tips->tipMsg = text;
    if (F_Tips->isVisible())
        F_Tips->FormActivate();
    else
        F_Tips->show();
    return *F_Tips;
}

} // namespace tarv::ui
