#pragma once
// placeholder until the pending and query pages land
#include "shell/shell.h"

#include <functional>

class QTabWidget;

namespace tarv::ui {
class PendingTab;
class QueryTab;
} // namespace tarv::ui

namespace tarv::stock {

ui::PendingTab* addPartPendingPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                                   const char* prefix, std::function<void()> entryRenew);
ui::QueryTab* addPartQueryPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                               const char* prefix, ui::PendingTab* pending);

} // namespace tarv::stock
