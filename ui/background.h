#pragma once
// Long work off the user-interface thread behind a modal progress dialog with a cancel button.
// The work polls cancelled() and reports step(done) of the total; the dialog follows on the user
// interface thread and runBehindProgress returns once the work has ended.

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace tarv::ui {

class BackgroundWork {
public:
    bool cancelled() const { return cancelled_.load(); }
    void step(int done) { done_.store(done); }
    int done() const { return done_.load(); }
    void cancel() { cancelled_.store(true); }

private:
    std::atomic_bool cancelled_{false};
    std::atomic_int done_{0};
};

// `total` 0 shows a busy bar. The dialog's object name is "backgroundProgress".
void runBehindProgress(QWidget* parent, const QString& text, int total, const std::function<void(BackgroundWork&)>& work);

} // namespace tarv::ui
