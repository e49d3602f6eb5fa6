#pragma once
// The line dialog of the transfer: one goods with its stock in the out-warehouse, its unit,
// quantity and transfer price beside the sale price, for a line of the new or a pending transfer
// or of the picker's staging.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::stock {

const ui::LineDialogKind& transferLineKind();

class TF_Kcdb_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(const shell::FormContext& c);
};

} // namespace tarv::stock
