#pragma once
// What every stock document window hands its pending tab the same way: the audit of one
// document after its question, and the date change of a pending document (the number's own kind).

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"

namespace tarv::stock {

void addAuditAndDateHooks(ui::DocumentWindowHooks& hooks, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms);

// The same two for a pending tab of a window that is not a document window: the audit of one
// number after "您确定要审核当前选中的单据吗！" (true when it audited), and the date change of a
// pending number through TF_ModiDate (the number it carries afterwards, or empty).
std::function<bool(const QString& number)> stockAuditDialog(foundation::Db& db, foundation::Session& s);
std::function<QString(const QString& number)> stockDateChanger(foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms);

// The pending tab of a stock kind: its date change, "审核单据(&Y)" and "删除单据(&Z)" in the
// list's menu, no party, no date order and no continuous print.
ui::PendingTabKind stockPendingKind(ui::PendingTabKind own);

} // namespace tarv::stock
