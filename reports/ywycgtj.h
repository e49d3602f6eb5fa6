#pragma once
// 业务员采购统计: the audited purchase receipts and returns each buyer handled, with the lines of
// the current document; the ledger lines of those documents; their totals per goods.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::reports {

// What "查找" confirmed last; it holds for every run until the dialog is confirmed again.
struct PendingPurchaseFilter {
    QString employee;
    QString documentKind;
    QString warehouse;
};

class TF_Ywycgtj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Ywycgtj(const shell::FormContext& c);
    ~TF_Ywycgtj() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btn_Search1Click();
    void setYwyDetailList();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();
    void cxPageChange();

    bool mayPrint() const;
    const PendingPurchaseFilter& pendingFilter() const { return pending_; }

    ui::PeriodBox* period = nullptr;
    QComboBox* comYwy = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::Grid* cxGrid1View = nullptr; // documents
    QWidget* RzPanel1 = nullptr;     // the lines under them
    QLabel* labDjxx = nullptr;       // number, employee and supplier of the current document
    ui::Grid* cxGrid2View = nullptr; // its lines
    ui::Grid* cxGrid3View = nullptr; // goods lines
    ui::Grid* cxGrid4View = nullptr; // goods summary

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::Grid* activeGrid() const;
    void searchDocuments(const foundation::SqlCondition& where);
    void searchLedger(const foundation::SqlCondition& where, bool summary);

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Ywytj;
    foundation::NamedQuery Q_Ywytj1;
    foundation::NamedQuery Q_Ywytj2;
    foundation::NamedQuery Q_GHZ;
    ui::FormActions* actions_ = nullptr;
    QMenu* PopupMenu1 = nullptr;
    PendingPurchaseFilter pending_;
    // The supplier the dialog's pick panel left in formSupplierNo; a page change drops it.
    QString supplierNo_;
    bool activating_ = false;
};

} // namespace tarv::reports
