#pragma once
// The line editors of the split and the bundle: the goods with its stock, the unit cost and the
// quantity of a split result (which also picks its in-warehouse) or of a bundle component (from
// one warehouse, not above its stock there). They edit a line of the new or a pending document,
// or stage a goods for the picker:
//
//     auto* editor = forms.form<TF_Cfkb_Sele>("TF_Cfkb_Sele");
//     if (editor->edit(LineMode::ModifyLine, "G2", lineId, target)) reopenLines();

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "shell/shell.h"
#include "ui/document/target.h"
#include "ui/formkit.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
} // namespace tarv::ui

namespace tarv::stock {

struct PartLineKind {
    const char* formName;
    const char* caption;
    const char* costCaption; // "拆分成本："
    const char* note = nullptr;
    // The split result chooses its in-warehouse; a component comes from the picker's warehouse
    // or stays in its line's.
    bool warehouseCombo = false;
    // A component: more than none and no more than the stock shown.
    bool withinStock = false;
    const char* batchMode = "0"; // getBatchDate's mode of a staged row
};

class PartLineDialog : public ui::FormDialog, public ui::LineEditor {
    Q_OBJECT
public:
    PartLineDialog(foundation::Db& db, foundation::Session& s, const PartLineKind& kind, QWidget* parent = nullptr);

    bool edit(ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) override;
    void comCkPropertiesChange();
    void btnOKClick();
    void btnCancelClick();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gkc = nullptr; // 当前库存
    QLabel* gbz = nullptr;
    QLabel* lblScjj = nullptr;
    QLabel* gscjj = nullptr; // 预设进价
    QLabel* lblCost = nullptr;
    ui::CurrencyEdit* tgpjjj = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    QComboBox* comCk = nullptr; // with warehouseCombo
    QLabel* lblNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void load();
    QString warehouse() const;
    QString documentDate() const;

    foundation::Db& db_;
    foundation::Session& s_;
    const PartLineKind& kind_;
    ui::FormActions* actions_ = nullptr;
    ui::LineMode mode_ = ui::LineMode::AddStaged;
    QString goods_;
    qint64 id_ = 0;
    ui::LineTarget target_;
    QString componentWarehouseNo_; // without the combo
    bool editorInitialising_ = false;
    bool written_ = false;
};

// "商品信息(商品拆分)": any quantity but none, into the warehouse chosen.
class TF_Cfkb_Sele : public PartLineDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele(const shell::FormContext& c);
};

// "商品信息(商品捆绑)": more than none, up to the stock of its warehouse.
class TF_Cfkb_Sele2 : public PartLineDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele2(const shell::FormContext& c);
};

} // namespace tarv::stock
