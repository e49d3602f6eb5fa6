/*
 * Runs work on a pool thread behind a window-modal progress dialog and returns once it has ended.
 * A timer on the calling thread copies the work's count to the dialog; cancelling only passes a
 * request through the shared BackgroundWork, and nothing here stops the thread.
 */
#include "ui/background.h"

#include "ui/messages.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace tarv::ui {

void runBehindProgress(QWidget* parent, const QString& text, int total, const std::function<void(BackgroundWork&)>& work)
{
    BackgroundWork control;
    QProgressDialog progress(text, QStringLiteral("取消"), 0, total, parent);
    progress.setObjectName(QStringLiteral("backgroundProgress"));
    progress.setWindowTitle(QString::fromUtf8(noticeCaption));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&control] { control.cancel(); });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (progress.wasCanceled()) control.cancel();
        if (total > 0) progress.setValue(std::min(control.done(), total));
    });
    tick.start(100);
    QFutureWatcher<void> watcher;
    QEventLoop wait;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&work, &control] { work(control); }));
    if (!watcher.isFinished()) wait.exec();
    // Waits even after a cancel: the thread uses work and control by reference, and control dies
    // with this function.
    watcher.waitForFinished();
    progress.close();
}

} // namespace tarv::ui
