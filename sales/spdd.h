#pragma once
// The sales order window (销售订单): what a customer ordered, entered line by line for one
// warehouse, the orders that wait for their audit, and the audited orders with what the sales
// made from them delivered so far. An order books nothing.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::ui {
class OrderQueryTab;
struct OrderQueryShape;
}

namespace tarv::sales {

const ui::DocumentWindowKind& salesOrderWindowKind();
// The sales side of the order query tab.
const ui::OrderQueryShape& salesOrderQueryShape();

// The question of "单据审核(&W)" on the pending tab.
inline constexpr auto salesOrderAuditQuestion = "您确定审核选中的单据吗？";

class TF_Spdd : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Spdd(const shell::FormContext& c);

    // Audits one pending order (checkDj); true when it was audited.
    bool checkDj(const QString& number);

    ui::OrderQueryTab* query = nullptr;

private:
    shell::FormRegistry& forms_;
};

} // namespace tarv::sales
