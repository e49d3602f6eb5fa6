#pragma once
// The purchase order window: a new order entered line by line, the orders that wait for their
// audit, and the audited orders with what their receipts delivered so far.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::ui {
class OrderQueryTab;
}

namespace tarv::purchasing {

const ui::DocumentWindowKind& orderWindowKind();

// The question of "单据审核(&W)" on the pending tab.
inline constexpr auto orderAuditQuestion = "您确认审核当前单据吗？";

class TF_Cgd : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Cgd(const shell::FormContext& context);

    // Audits one pending order (checkDj); true when it was audited.
    bool checkDj(const QString& number);

    ui::OrderQueryTab* query = nullptr;

private:
    shell::FormRegistry& forms_;
};

} // namespace tarv::purchasing
