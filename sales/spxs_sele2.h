#pragma once
// The line dialog of a gift line of the sales document: its quantity and remark; the goods go
// at price 0 with their cost.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::sales {

const ui::LineDialogKind& giftLineKind();

class TF_Spxs_Sele2 : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele2(const shell::FormContext& c);
};

} // namespace tarv::sales
