#pragma once
// The line dialog of the sales document: one chargeable line of the sale being entered, of a
// pending sale, or of the goods picker's staging.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::sales {

// What sets the sales line dialog apart from the purchase kinds'.
const ui::LineDialogKind& salesLineKind();

class TF_Spxs_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(const shell::FormContext& c);
};

} // namespace tarv::sales
