#pragma once
// The goods-in window: with goods-in a step of its own, the goods of audited receipts are
// received here by goods-in documents. Tab 1 enters a new document (barcode, picker, whole
// receipts), tab 2 lists the pending ones with their lines, tab 3 the audited ones (documents,
// per goods, lines) with the cancel of their audit, tab 4 the receipts still to receive, where a
// receipt is received whole or its rest cancelled.

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsin.h"
#include "shell/shell.h"
#include "ui/document/target.h"
#include "ui/formkit.h"

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarv::platform::report {
class Report;
}

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PartnerChooser;
class PeriodBox;
class QueryTab;
} // namespace tarv::ui

namespace tarv::purchasing {

class TF_Cgrk : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cgrk(const shell::FormContext& c);
    ~TF_Cgrk() override;

    void FormActivate() override;
    void initTab();
    void openGridViewData();
    void updateBottomJe();
    foundation::DocumentEntry& entry() { return *entry_; }

    // Tab 1.
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnCancelClick();
    void printDocument();   // "打印单据(&W)"
    void previewDocument(); // "预览单据(&X)"
    void barcodeEntered();
    void dateChanged();
    void showPartnerPanel(bool clearFilter);
    // Tab 2.
    void searchPending();
    void btn_ChaKanClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void checkOneClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btnAdd2Click();
    void btnTab2ModiClick();
    void btnDeleClick();
    // Tab 3: the query tab; print and cancel-all are the window's own.
    void searchAudited();
    void btn_Prin3Click();
    void btn_UnCheckAllClick();
    // Tab 4.
    void searchReceipts();
    void btnZdrkClick();
    void btn_QxckClick();
    void btn_Export4Click();

    void keyF2();
    void keyF5();
    void keyEscape();

    bool hasLines() const;
    bool canAddGoods() const;
    bool hasPending() const;
    bool hasAudited() const;
    bool hasReceipts() const;

    // The report of the number: mode 1 from the boxes, 2 from the saved header.
    bool setPrinPara(platform::report::Report& r, const QString& number, int mode);
    void printStored(const QString& number, bool preview);

    QTabWidget* cxPage = nullptr;
    // Tab 1.
    QLabel* jsn = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk = nullptr;
    ui::KeyBox* tghs = nullptr;
    QToolButton* btnSeleGhs = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    ui::Grid* cxGridView = nullptr;
    QFrame* RzPanel_Tm = nullptr;
    ui::KeyBox* tSptm = nullptr;
    QAction* actOpenAfter = nullptr; // "添加完商品后打开修改窗口(&Z)"
    QLineEdit* trksl = nullptr;
    QComboBox* comUser = nullptr;
    ui::KeyBox* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::PartnerChooser* RzPanelGhs = nullptr;
    // Tab 2.
    ui::KeyBox* tchkKey = nullptr;
    ui::Grid* cxGrid2View = nullptr;
    QLabel* lblCk = nullptr;
    ui::Grid* cxGrid3View = nullptr;
    // Tab 3.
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
    ui::PeriodBox* period4 = nullptr;
    ui::KeyBox* tKey4 = nullptr;
    ui::Grid* cxGrid9View = nullptr;
    QLabel* lblJh = nullptr;
    ui::Grid* cxGrid10View = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNewTab(QWidget* tab);
    void buildPendingTab(QWidget* tab);
    void buildAuditedTab(QWidget* tab);
    void buildReceiptTab(QWidget* tab);
    void fillBoxes();
    void showLineButtons();
    void partnerChosen(const QString& number, const QString& name);
    ui::LineTarget newTarget() const;
    ui::LineTarget pendingTarget() const;
    bool openLineDialog(ui::LineMode mode, qint64 link, qint64 id, const ui::LineTarget& target);
    int openPicker(const ui::LineTarget& target);
    void openPendingLines(const QVariant& lineId = {});
    void reopenPendingOn(const QString& number, const QVariant& lineId = {});
    void openReceiptLines();
    bool closeAsked();
    void showAuditedButtons();
    void auditOne(const QString& number, const QString& date);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    std::unique_ptr<foundation::DocumentEntry> entry_;
    std::unique_ptr<foundation::NamedQuery> Q_Rksp, Q_Shdj, Q_Shsp, Q_Jhd, Q_Jhsp2;
    ui::FormActions* actions_ = nullptr;
    QWidget* detail2_ = nullptr; // the lower panels resized with the window
    QWidget* detail4_ = nullptr;
    QString lastDate_;
    bool printOnce_ = false; // the next activation follows the window's own print
    bool saving_ = false;
    bool closing_ = false;
};

} // namespace tarv::purchasing
