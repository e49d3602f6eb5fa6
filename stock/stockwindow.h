#pragma once
// What every stock document window hands its pending tab the same way: the audit of one
// document after its question, and the date change of a pending document (the number's own kind).

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"

namespace tarv::stock {

void addAuditAndDateHooks(ui::DocumentWindowHooks& hooks, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms);

// The pending tab of a stock kind: its date change, "审核单据(&Y)" and "删除单据(&Z)" in the
// list's menu, no party, no date order and no continuous print.
ui::PendingTabKind stockPendingKind(ui::PendingTabKind own);

} // namespace tarv::stock
