#include "ui/windowplace.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace tarv::ui {

namespace {

// The geometry the rule last gave the dialog or found it in when it hid: a different one at the
// next showing means its caller put it somewhere on purpose.
constexpr auto placedProperty = "tarvPlacedAt";
// Read again when the dialog hides, possibly from its destructor, where its class is no longer known.
constexpr auto formProperty = "tarvPlacedForm";

QHash<QString, QRect>& closedAt()
{
    static QHash<QString, QRect> places;
    return places;
}

// The frame the window manager put around the last dialog that closed: the next one gets the same.
QMargins& dialogFrame()
{
    static QMargins frame;
    return frame;
}

bool isPlacedDialog(const QObject* receiver)
{
    const auto* dialog = qobject_cast<const QDialog*>(receiver);
    if (!dialog || !dialog->isWindow()) return false;
    // A message stands over the form that asks; Qt centres it there.
    if (qobject_cast<const QMessageBox*>(dialog)) return false;
    // Borderless boxes, tool windows and a screen lock place themselves.
    const Qt::WindowType type = dialog->windowType();
    if (type == Qt::Tool || type == Qt::Popup || type == Qt::SplashScreen || type == Qt::ToolTip) return false;
    if (dialog->windowFlags() & Qt::FramelessWindowHint) return false;
    return !(dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The dialogs shown before their window manager framed them, by their window: fitted once more
// when their window first appears, the frame then known.
QHash<const QObject*, QPointer<QDialog>>& awaitingFrame()
{
    static QHash<const QObject*, QPointer<QDialog>> dialogs;
    return dialogs;
}

QMargins marginsOf(const QWidget& w)
{
    if (const QWindow* window = w.windowHandle()) return window->frameMargins();
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

QWidget* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
    return nullptr;
}

// A window not yet on the screen has no frame: the window manager will frame it as it framed the
// dialogs before it, or as it frames the windows on the screen now.
QMargins frameOf(const QWidget& w)
{
    if (const QMargins own = marginsOf(w); !own.isNull()) return own;
    if (!dialogFrame().isNull()) return dialogFrame();
    QMargins guess;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &w || !top->isVisible() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) continue;
        const QMargins m = marginsOf(*top);
        if (m.isNull()) continue;
        if (!top->isMaximized()) return m;
        guess = m;
    }
    return guess;
}

QScreen* screenFor(const QWidget& w, const QRect& at)
{
    if (QScreen* s = QGuiApplication::screenAt(at.center())) return s;
    if (QWidget* main = mainWindow()) return main->screen();
    return w.screen() ? w.screen() : QGuiApplication::primaryScreen();
}

QSize minimumOf(const QWidget& w)
{
    return w.minimumSize().expandedTo(w.minimumSizeHint());
}

QString formOf(const QWidget& w)
{
    return QString::fromLatin1(w.metaObject()->className()) + QLatin1Char('/') + w.objectName();
}

void give(QWidget& w, const QRect& at)
{
    if (w.geometry() != at) w.setGeometry(at);
    w.setProperty(placedProperty, at);
}

} // namespace

QRect fitWindow(const QRect& wanted, const QSize& minimum, const QRect& area, const QMargins& frame)
{
    const QRect room = area.marginsRemoved(frame);
    QRect r(wanted.topLeft(), wanted.size().boundedTo(room.size()).expandedTo(minimum));
    if (r.right() > room.right()) r.moveRight(room.right());
    if (r.bottom() > room.bottom()) r.moveBottom(room.bottom());
    // A window larger than the screen even at its smallest keeps its caption bar on the screen.
    if (r.left() < room.left()) r.moveLeft(room.left());
    if (r.top() < room.top()) r.moveTop(room.top());
    return r;
}

void fitInto(QWidget& window, const QRect& area)
{
    give(window, fitWindow(window.geometry(), minimumOf(window), area, frameOf(window)));
}

DialogPlacing::DialogPlacing(QObject* receiver, const QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose && !awaitingFrame().isEmpty()) {
        if (const QPointer<QDialog> dialog = awaitingFrame().take(receiver)) {
            shown_ = dialog.data();
            framed_ = true;
        }
        return;
    }
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous()) return;
    if (type == QEvent::Hide) {
        const QString form = receiver->property(formProperty).toString();
        if (form.isEmpty()) return;
        auto* w = static_cast<QWidget*>(receiver);
        awaitingFrame().remove(w->windowHandle());
        closedAt().insert(form, w->geometry());
        w->setProperty(placedProperty, w->geometry());
        if (const QMargins frame = marginsOf(*w); !frame.isNull()) dialogFrame() = frame;
        return;
    }
    if (!isPlacedDialog(receiver)) return;
    shown_ = static_cast<QDialog*>(receiver);
    placedByCaller_ = shown_->testAttribute(Qt::WA_Moved) && shown_->geometry() != shown_->property(placedProperty).toRect();
}

void DialogPlacing::afterDelivery()
{
    if (!shown_ || !shown_->isVisible()) return;
    QDialog& w = *shown_;
    if (framed_) {
        if (const QMargins frame = marginsOf(w); !frame.isNull())
            give(w, fitWindow(w.geometry(), minimumOf(w), screenFor(w, w.geometry())->availableGeometry(), frame));
        return;
    }
    const QString form = formOf(w);
    w.setProperty(formProperty, form);
    const QMargins frame = frameOf(w);
    const QSize minimum = minimumOf(w);
    QRect wanted = w.geometry();
    if (!placedByCaller_) {
        if (const auto last = closedAt().constFind(form); last != closedAt().constEnd()) {
            wanted = *last;
        } else {
            QWidget* main = mainWindow();
            const QRect over = main ? main->frameGeometry() : screenFor(w, wanted)->availableGeometry();
            const QRect room = screenFor(w, over)->availableGeometry().marginsRemoved(frame);
            QRect outer = QRect(QPoint(), w.size().boundedTo(room.size()).expandedTo(minimum)).marginsAdded(frame);
            outer.moveCenter(over.center());
            wanted = outer.marginsRemoved(frame);
        }
    }
    give(w, fitWindow(wanted, minimum, screenFor(w, wanted)->availableGeometry(), frame));
    if (marginsOf(w).isNull() && w.windowHandle()) awaitingFrame().insert(w.windowHandle(), &w);
}

} // namespace tarv::ui
