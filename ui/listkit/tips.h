#pragma once
// The slide-in notice: a small window that rises at the bottom right of the work area, rests
// about three seconds and slides away, for confirmations that need no answer. It never takes the
// keyboard focus from the form the user is typing in.

#include <QDateTime>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QTimer;

namespace tarv::ui {

class TF_Tips : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TF_Tips(QWidget* parent = nullptr, Clock now = {});

    // Starts the rise from just below the work area with tipMsg shown; runs whenever the window
    // is shown.
    void FormActivate();
    // Rising (Step 1), resting (Step 2), handing over to Timer2 (Step 3).
    void Timer1Timer();
    // Sinking (Step 1), then closing the window.
    void Timer2Timer();

    QString tipMsg;
    int Step = 1;
    int speed = 2;
    QDateTime ShowBeginTime;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRect workArea() const;
    void moveTo(int top);

    Clock now_;
    int top_ = 0;
};

// Shows the text in the program's one notice window, made on first use; a notice still on
// screen starts over with the new text.
TF_Tips& showTip(const QString& text);

} // namespace tarv::ui
