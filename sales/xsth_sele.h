#pragma once
// The line dialog of customer returns: one goods line of the return being entered, of a pending
// return, or of the return picker's staging, at sales prices. Only a quantity of 0 is refused.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::sales {

const ui::LineDialogKind& salesReturnLineKind();

class TF_Xsth_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(const shell::FormContext& c);
};

} // namespace tarv::sales
