#pragma once
// The line dialog of purchase orders: one goods line of the order being entered, of a pending
// order, or of the order picker's staging.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::purchasing {

const ui::LineDialogKind& orderLineKind();

class TF_Cgd_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgd_Sele(const shell::FormContext& c);
};

} // namespace tarv::purchasing
