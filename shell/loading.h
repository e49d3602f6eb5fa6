#pragma once
// The splash: shown modally before the first window of either program, about three seconds.

#include <QDialog>

class QLabel;
class QTimer;

namespace tarv::shell {

class TF_Loading : public QDialog {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    void FormActivate();
    // One step per tick: 1 and 2 change the text, 3 closes the splash.
    void Timer1Timer();

    int step() const { return step_; }

    QLabel* Image1 = nullptr;
    QLabel* lMsg = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int step_ = 0;
};

} // namespace tarv::shell
