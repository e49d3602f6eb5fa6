#pragma once
// 高级查询 of a stock document's query tab: the warehouse (and a transfer's in-warehouse) and the
// handling employee to narrow the audited documents to. Each box starts on its all-entries item;
// an operator bound to warehouses is offered only his own, without it. A kind may add the
// stocktake check box `chkPd`, which keeps its state from one use to the next; the dialog of a
// pair of kinds is asked for the kind the tab shows:
//
//     TF_Kcdb_Cx search(context, transferSearchKind());
//     if (const auto chosen = search.ask()) query->... chosen->warehouse ...
//     if (const auto chosen = search.ask(overflowSearch)) ... chosen->stocktake ...

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "ui/document/stockquery.h"
#include "ui/formkit.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tarv::ui {

class FormActions;

struct StockSearchKind {
    const char* formName;           // "TF_Kcdb_Cx"
    const char* caption;            // "库存调拨高级查询"
    const char* warehouseCaption;   // "调出仓库："
    const char* warehouseInCaption; // "调入仓库："; nullptr: one warehouse
    const char* staffFlag = "u_kc";
    const char* stocktakeCaption = nullptr; // chkPd's; nullptr: no such box
};

class StockSearch : public FormDialog {
    Q_OBJECT
public:
    StockSearch(foundation::Db& db, foundation::Session& s, const StockSearchKind& kind, QWidget* parent = nullptr);

    // Shows the dialog modally; what "确定(F5)" chose, nullopt after "退出(Esc)".
    std::optional<StockQueryFilters> ask();
    // The same for another kind of the same boxes: its captions from now on.
    std::optional<StockQueryFilters> ask(const StockSearchKind& kind);

    void FormActivate() override;
    void btnOkClick();
    void btnExitClick();

    QComboBox* comCk = nullptr;
    QComboBox* comCk2 = nullptr; // nullptr for one warehouse
    QComboBox* comUser = nullptr;
    QCheckBox* chkPd = nullptr; // nullptr without a stocktake caption
    QLabel* ckname = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    const StockSearchKind* kind_;
    FormActions* actions_ = nullptr;
};

} // namespace tarv::ui
