#pragma once
// 进退货查询: the audited purchase receipts and returns of a period as documents, as goods totals
// and as ledger detail; viewing and printing them, cancelling audits, the whole return of a
// receipt and the payment against one document.

#include "foundation/db/dbo.h"
#include "foundation/documents/centre.h"
#include "foundation/documents/protocol.h"
#include "purchasing/purchasequery.h"
#include "shell/shell.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::purchasing {

class TF_Jthcx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Jthcx(const shell::FormContext& c);
    ~TF_Jthcx() override;

    enum class View { Documents, Summary, Detail };
    View view() const;
    void setView(View v);
    PurchaseQueryFilter filter() const;
    const QString& docTypeFilter() const { return docTypeFilter_; }

    void btnSearch2Click();
    void btn_ChaKanClick();
    void btn_LxdyClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_UnChkClick();
    void btn_UnChkAllClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    void btnRHtClick();
    void btn_ChaZhaoClick();
    void btnAllDJClick();
    void btnJhdClick();
    void btnThdClick();
    void btnRQkClick();
    void btn_ExitClick();

    bool hasDocuments() const;
    bool hasDocumentLines() const;
    bool canCancelAll() const;
    bool canPrint() const;

    ui::PeriodBox* period = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rDjb = nullptr;
    ui::KeyBox* tchkKey = nullptr;
    QComboBox* comSort = nullptr;
    QComboBox* comRq = nullptr;
    ui::Grid* cxGrid2View = nullptr; // documents
    ui::Grid* cxGrid3View = nullptr; // the document's ledger rows
    ui::Grid* cxGrid4View = nullptr; // goods summary
    ui::Grid* cxGrid5View = nullptr; // the goods' ledger rows
    ui::Grid* cxGrid6View = nullptr; // detail
    QLabel* lblDj = nullptr;
    QLabel* lblSp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void applyVisibility();
    void setJhspList();
    void setGoodsList();
    void setFilter(const QString& code);
    ui::Grid* activeGrid() const;
    QString currentNumber() const;
    void viewDocument(const QString& number, bool direct);
    void printDocumentList();
    void printSummary();
    void printDetail();
    void exportGrid(ui::Grid* grid);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Jhd;     // documents
    foundation::NamedQuery Q_Jhsp;    // a document's ledger rows
    foundation::NamedQuery Q_Hzb;     // goods summary
    foundation::NamedQuery Q_Spmx;    // a goods' ledger rows
    foundation::NamedQuery Q_Mxb;     // detail

    QString docTypeFilter_;
    QString searchWarehouseNo_, searchOperatorName_, searchClassCode_;
    bool continuousPrinting_ = false;
    bool cancelBoth_ = false;

    QStackedWidget* pages_ = nullptr;
    QMenu* filterMenu_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QMenu* lineMenu_ = nullptr;
    QMenu* exportDocMenu_ = nullptr;
    QMenu* exportSumMenu_ = nullptr;
    QPushButton* btn_Fukuan = nullptr;
    QPushButton* btn_Export = nullptr;
    QAction* btnRHt = nullptr;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::purchasing
