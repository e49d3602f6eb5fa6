/*
 * An event filter on the whole application passes key presses in one form's window to a handler,
 * whose result decides whether the control still gets the key.
 */
#include "ui/keypreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tarv::ui {

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), form_(form), handler_(std::move(handler))
{
    // On the application, so controls made later are covered too.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Non-widgets such as QWindow pass through here too, so the cast below depends on this check.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != form_) return false;
    return handler_(*static_cast<QKeyEvent*>(event));
}

} // namespace tarv::ui
