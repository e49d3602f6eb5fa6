#pragma once
// The line dialog of the sales document: one chargeable line of the sale being entered, of a
// pending sale, or of the goods picker's staging.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::sales {

// What sets the sales line dialog apart from the purchase kinds'.
const ui::LineDialogKind& salesLineKind();

// The price-level button of a sales kind's line dialog: the picker reads the goods by the names
// gsn and gname and writes the level chosen into tgsj; `formContext` names the dialog ("spxs").
void offerSalePriceLevels(ui::LineDialog& dialog, const shell::FormContext& c, const char* formContext);

class TF_Spxs_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(const shell::FormContext& c);
};

} // namespace tarv::sales
