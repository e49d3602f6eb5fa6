#pragma once
// Long work of one transaction under a modal progress dialog whose 停止 stops it; the work's
// transaction then rolls back, as it does on a database failure.
//
//     ui::runWithProgress(this, "正在重新计算，请稍候……", [&](const ui::WorkProgress& p) { repairAll(db, p); });

#include <QString>

#include <functional>

class QWidget;

namespace tarv::ui {

// Items done and items in all; false asks the work to stop (by throwing foundation::WalkStopped).
using WorkProgress = std::function<bool(int done, int total)>;

// True when the work finished. Stopped or failed with a DbError, the user is told that nothing
// changed and false comes back.
bool runWithProgress(QWidget* parent, const QString& label, const std::function<void(const WorkProgress&)>& work);

} // namespace tarv::ui
