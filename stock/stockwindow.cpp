/*
 * Supplies the audit, the date change and the list settings that stock document windows have in
 * common. The two actions are built as functions over the caller's database, session and registry,
 * and a window stores them in its hooks.
 */
#include "stock/stockwindow.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/protocol.h"
#include "shell/modidate.h"
#include "ui/messages.h"

namespace tarv::stock {

std::function<bool(const QString&)> stockAuditDialog(foundation::Db& db, foundation::Session& s)
{
    // The references are captured, not copied, so the three objects must outlive the returned
    // function.
    return [&db, &s](const QString& number) {
        if (!ui::msg().confirm(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        ui::MessagePrompter ask;
        return bool(foundation::auditDocument(db, s, number, ask));
    };
}

std::function<QString(const QString&)> stockDateChanger(foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms)
{
    return [&db, &s, &forms](const QString& number) -> QString {
        const foundation::DocumentKind* k = foundation::kindOfNumber(number);
        // A number of no known kind yields an empty result and changes nothing.
        if (!k) return {};
        const QString date =
            foundation::getScalar(db, foundation::kindSql(*k, "SELECT {date} FROM {header} WHERE {number}=? ORDER BY id LIMIT 1"), {number});
        // Only the first ten characters go to the dialog, so "yyyy-MM-dd hh:mm:ss" loses its time.
        const std::optional<shell::ModiDateResult> moved = shell::changeDocumentDate(forms, db, s, number, date.left(10));
        if (!moved) return {};
        return foundation::changePendingDate(db, *k, number, moved->number, moved->date);
    };
}

void addAuditAndDateHooks(ui::DocumentWindowHooks& hooks, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms)
{
    hooks.auditDialog = stockAuditDialog(db, s);
    hooks.headerEditor = stockDateChanger(db, s, forms);
}

// Overwrites these fields whatever the caller set; its other fields pass through to
// completedPendingKind.
ui::PendingTabKind stockPendingKind(ui::PendingTabKind own)
{
    own.headerCaption = "更改日期";
    own.auditCaption = "审核单据(&Y)";
    own.continuousPrint = false;
    own.auditAndDeleteMenu = "删除单据(&Z)";
    own.partySearch = false;
    own.dateSort = false;
    own.lineCaption = "单据编号：";
    return ui::completedPendingKind(std::move(own));
}

} // namespace tarv::stock
