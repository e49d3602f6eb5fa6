#pragma once
// The line dialog of sales orders: one goods line of the order being entered, of a pending order,
// or of the order picker's staging, priced as a sale without a look at the stock.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::sales {

const ui::LineDialogKind& salesOrderLineKind();

class TF_Spdd_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Spdd_Sele(const shell::FormContext& c);
};

} // namespace tarv::sales
