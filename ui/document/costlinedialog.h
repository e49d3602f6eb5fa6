#pragma once
// The line editor of a kind whose lines are a quantity and a remark at the warehouse's cost (the
// loss and the overflow): the goods with its stock in the document's warehouse, the quantity and
// the remark. It edits a line of the new or a pending document, or stages a goods for the picker;
// the cost a line was written with stays, its amount follows the quantity. A stocktake's count
// dialog is the same dialog counting against the stock (CostLineDialogKind::counts).
//
//     TF_Bsby_Sele editor(context);
//     if (editor.edit(LineMode::ModifyLine, "G1", lineId, window.newTarget())) window.openGridViewData();

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "ui/document/target.h"
#include "ui/formkit.h"

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {

class CurrencyEdit;
class FormActions;

struct CostLineDialogKind {
    const char* formName;
    // The caption by the prefix of the kind the line goes to.
    std::vector<std::pair<const char*, const char*>> captions;
    const char* zeroQuantityText = "数量不能为0，重新输入！";
    int remarkLength = 64;
    // Where a stocktake's count dialog differs: the quantity is the goods' count, proposed as its
    // stock in the warehouse; below 0 is refused with `negativeQuantityText`, 0 is taken; there is
    // no remark, and it writes the counts of stocktake.h against the stock it showed.
    bool counts = false;
    const char* quantityCaption = "数量：";
    const char* negativeQuantityText = "数量不能为负数！";
};

class CostLineDialog : public FormDialog, public LineEditor {
    Q_OBJECT
public:
    CostLineDialog(foundation::Db& db, foundation::Session& s, const CostLineDialogKind& kind, QWidget* parent = nullptr);

    bool edit(LineMode mode, const QString& goods, qint64 id, const LineTarget& target) override;
    void btnOKClick();
    void btnCancelClick();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gkc = nullptr;
    QLabel* lblQuantity = nullptr;
    CurrencyEdit* tsl = nullptr;
    QLabel* lblNote = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void load();
    bool writeCount(double count);

    foundation::Db& db_;
    foundation::Session& s_;
    const CostLineDialogKind& kind_;
    FormActions* actions_ = nullptr;
    LineMode mode_ = LineMode::AddStaged;
    QString goods_;
    qint64 id_ = 0;
    LineTarget target_;
    bool written_ = false;
    // A count's stock and book stock as shown.
    double stock_ = 0;
    double bookStock_ = 0;
};

} // namespace tarv::ui
