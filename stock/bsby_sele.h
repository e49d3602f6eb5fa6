#pragma once
// The line editor of the loss and the overflow: quantity and remark of a line of the new or a
// pending document, or of a goods the picker stages.

#include "shell/shell.h"
#include "ui/document/costlinedialog.h"

namespace tarv::stock {

class TF_Bsby_Sele : public ui::CostLineDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(const shell::FormContext& c);
};

} // namespace tarv::stock
