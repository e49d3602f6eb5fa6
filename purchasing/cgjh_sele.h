#pragma once
// The line dialog of purchase receipts: one goods line of the receipt being entered, of a
// pending receipt, or of the goods picker's staging.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::purchasing {

// What sets the receipt's line dialog apart from those of orders and returns.
const ui::LineDialogKind& receiptLineKind();

class TF_Cgjh_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(const shell::FormContext& c);
};

} // namespace tarv::purchasing
