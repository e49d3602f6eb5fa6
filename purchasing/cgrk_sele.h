#pragma once
// The line dialog of goods-in: one outstanding receipt line with what was bought and what came
// in already, and the quantity to receive with its delivery date. It adds a staging row of the
// picker, or changes a staging row, a line of the new goods-in document or of a pending one.
//
//     TF_Cgrk_Sele dialog(context);
//     if (dialog.edit(LineMode::ModifyLine, link, lineId, target)) window.openGridViewData();

#include "foundation/documents/goodsin.h"
#include "shell/shell.h"
#include "ui/document/target.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
} // namespace tarv::ui

namespace tarv::purchasing {

class TF_Cgrk_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgrk_Sele(const shell::FormContext& c);

    // `link` is the receipt line's id2; `id` the staging row (ModifyStaged) or the goods-in line
    // (ModifyLine, ModifyPending); 0 for AddStaged. True when the dialog wrote.
    bool edit(ui::LineMode mode, qint64 link, qint64 id, const ui::LineTarget& target);

    void btnOKClick();
    void btnCancelClick();

    QLabel* lsn = nullptr;
    QLabel* lname = nullptr;
    QLabel* lgg = nullptr;
    QLabel* ldw = nullptr;
    QLabel* lcolor = nullptr;
    QLabel* lbz = nullptr;
    QLabel* lsccs = nullptr;
    QLabel* lkc = nullptr;
    ui::CurrencyEdit* tsl = nullptr;   // 入库数量
    QLineEdit* tjhsl = nullptr;        // 进货数量
    QLineEdit* trksl = nullptr;        // 已入库数
    QLineEdit* tjsn = nullptr;         // 进货单号
    QDateEdit* dateJhrq = nullptr;     // 交货日期
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::LineMode mode_ = ui::LineMode::AddStaged;
    qint64 link_ = 0;
    qint64 id_ = 0;
    ui::LineTarget target_;
    foundation::ReceiptLine line_;
    bool wrote_ = false;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::purchasing
