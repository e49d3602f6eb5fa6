#pragma once
// A form that sees keys before its controls: F5 confirms, Esc closes, Enter moves on, whichever
// control has the focus.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace tarv::ui {

class KeyPreview : public QObject {
public:
    // Returns true when it handled the key; the control then never sees it.
    using Handler = std::function<bool(QKeyEvent&)>;

    // Lives as long as the form. Keys pressed in the form's own window only: a message box the
    // form shows gets its keys as usual.
    KeyPreview(QWidget* form, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    Handler handler_;
};

} // namespace tarv::ui
