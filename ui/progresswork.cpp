/*
 * Runs the work on the calling thread, handing it a callback that moves the bar and answers
 * whether to go on. The work ends early by throwing: WalkStopped and DbError become a notice and
 * false, while other exceptions pass on to the caller.
 */
#include "ui/progresswork.h"

#include "foundation/db/connection.h"
#include "foundation/posting/ledger.h"
#include "ui/messages.h"

#include <QProgressDialog>

namespace tarv::ui {

bool runWithProgress(QWidget* parent, const QString& label, const std::function<void(const WorkProgress&)>& work)
{
    QProgressDialog progress(label, QStringLiteral("停止"), 0, 100, parent);
    progress.setObjectName(QStringLiteral("workProgress"));
    progress.setWindowTitle(QString::fromUtf8(noticeCaption));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    int shown = -1;
    try {
        work([&](int done, int total) {
            // Widened before multiplying, as 30,000,000 * 100 overflows an int; 1 of 3 gives 33.
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
            // Starting from -1 lets the first call through even at 0; later calls with an
            // unchanged percentage skip the redraw.
            if (percent != shown) {
                shown = percent;
                progress.setValue(percent); // a modal progress dialog takes its events here
            }
            return !progress.wasCanceled();
        });
    } catch (const foundation::WalkStopped&) {
        progress.close();
        msg().notice(QStringLiteral("操作已停止，数据没有任何改变。"));
        return false;
    } catch (const foundation::DbError&) {
        progress.close();
        msg().notice(QStringLiteral("数据库操作失败，数据没有任何改变。"));
        return false;
    }
    progress.close();
    return true;
}

} // namespace tarv::ui
