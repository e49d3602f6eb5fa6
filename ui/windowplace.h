#pragma once
// Where a dialog opens: centred over the main window (or the screen) the first time, where it was
// last closed afterwards, for as long as the program runs; and never beyond the work area of the
// screen it opens on, whatever size its form asked for.

#include <QRect>

class QDialog;
class QEvent;
class QMargins;
class QObject;
class QWidget;

namespace tarv::ui {

// The geometry of a window that wants `wanted` (its client area) inside `area` when the window
// manager's frame adds `frame`: no larger than the area leaves, though not below `minimum`, and
// moved inside it.
QRect fitWindow(const QRect& wanted, const QSize& minimum, const QRect& area, const QMargins& frame);

// Gives the window its place within `area` (a screen's work area) by fitWindow, with the frame
// the window manager puts around it.
void fitInto(QWidget& window, const QRect& area);

// What the application object does with every event: a dialog being shown is placed once its own
// show handlers have run, fitted again when its window first appears with the frame the window
// manager gave it, and where it stood is kept when it hides.
class DialogPlacing {
public:
    DialogPlacing(QObject* receiver, const QEvent* event);
    void afterDelivery();

private:
    QDialog* shown_ = nullptr;
    bool placedByCaller_ = false;
    bool framed_ = false; // its window appeared: the frame is known now
};

} // namespace tarv::ui
