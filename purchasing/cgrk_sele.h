#pragma once
// The line dialog of goods-in: one outstanding receipt line with what was bought and what came
// in already, and the quantity to receive with its delivery date. It adds a staging row of the
// picker, or changes a staging row, a line of the new goods-in document or of a pending one.
//
//     TF_Cgrk_Sele dialog(context);
//     if (dialog.edit(LineMode::ModifyLine, link, lineId, target)) window.openGridViewData();

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::purchasing {

const ui::LineDialogKind& goodsInLineKind();

class TF_Cgrk_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgrk_Sele(const shell::FormContext& c);

    // `link` is the receipt line's id2; `id` the staging row (ModifyStaged) or the goods-in line
    // (ModifyLine, ModifyPending); 0 for AddStaged. True when the dialog wrote.
    bool edit(ui::LineMode mode, qint64 link, qint64 id, const ui::LineTarget& target)
    {
        return LineDialog::edit(mode, QString::number(link), id, target);
    }
};

} // namespace tarv::purchasing
