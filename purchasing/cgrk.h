#pragma once
// The goods-in window: with goods-in a step of its own, the goods of audited receipts are
// received here by goods-in documents. Tab 1 enters a new document (barcode, picker, whole
// receipts), tab 2 lists the pending ones with their lines, tab 3 the audited ones (documents,
// per goods, lines) with the cancel of their audit, tab 4 the receipts still to receive, where a
// receipt is received whole or its rest cancelled. Tabs 1 and 2 are the document window's; the
// goods-in scan, save and report come in through its hooks.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/document/documentwindow.h"

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tarv::platform::report {
class Report;
}

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
class QueryTab;
} // namespace tarv::ui

namespace tarv::purchasing {

const ui::DocumentWindowKind& goodsInWindowKind();

class TF_Cgrk : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Cgrk(const shell::FormContext& c);
    ~TF_Cgrk() override;

    // Tab 3: the query tab; print and cancel-all are the window's own.
    void searchAudited();
    void btn_Prin3Click();
    void btn_UnCheckAllClick();
    // Tab 4.
    void searchReceipts();
    void btnZdrkClick();
    void btn_QxckClick();
    void btn_Export4Click();
    void btnExit4Click();

    bool hasAudited() const;
    bool hasReceipts() const;

    // The report of the number: mode 1 from the boxes, 2 from the saved header.
    bool setPrinPara(platform::report::Report& r, const QString& number, int mode);

    // Tab 2 (the pending tab's grids).
    ui::Grid* cxGrid2View = nullptr;
    ui::Grid* cxGrid3View = nullptr;
    // Tab 3.
    QWidget* cxTab3 = nullptr;
    ui::QueryTab* query = nullptr;
    ui::PeriodBox* period3 = nullptr;
    QComboBox* comCk3 = nullptr;
    ui::KeyBox* tKey = nullptr;
    QRadioButton* rbDj = nullptr;
    QRadioButton* rbHz = nullptr;
    QRadioButton* rbMx = nullptr;
    ui::KeyBox* tKey3 = nullptr;
    ui::Grid* cxGrid4View = nullptr; // 单据表
    QLabel* lblRkd = nullptr;
    ui::Grid* cxGrid5View = nullptr;
    ui::Grid* cxGrid6View = nullptr; // 汇总表
    QLabel* lblHz = nullptr;
    ui::Grid* cxGrid7View = nullptr;
    ui::Grid* cxGrid8View = nullptr; // 明细表
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_UnCheckAll = nullptr;
    // Tab 4.
    QWidget* cxTab4 = nullptr;
    ui::PeriodBox* period4 = nullptr;
    ui::KeyBox* tKey4 = nullptr;
    ui::Grid* cxGrid9View = nullptr;
    QLabel* lblJh = nullptr;
    ui::Grid* cxGrid10View = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildAuditedTab(QWidget* tab);
    void buildReceiptTab(QWidget* tab);
    void printGoodsIn(const QString& number, bool fromBoxes, bool preview);
    void openReceiptLines();
    void showAuditedButtons();
    void resetOwnTabs();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    std::unique_ptr<foundation::NamedQuery> Q_Jhd, Q_Jhsp2;
    ui::FormActions* receiptActions_ = nullptr;
    QWidget* detail4_ = nullptr; // the lower panel resized with the window
};

} // namespace tarv::purchasing
