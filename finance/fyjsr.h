#pragma once
// 费用及收入: the pending expenses and income with their entry, change, deletion and audit (tab
// 费用及收入), and the audited ones as a detail or summed per type and department with the
// cancellation of audits (tab 费用及收入统计).

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::finance {

struct ExpenseFilter;

class TF_Fyjsr : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr(const shell::FormContext& c);
    ~TF_Fyjsr() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btnSearch2Click();
    void btn_ZjfyClick();
    void btn_ZjsrClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRChkClick();
    void btn_ChaKanClick();
    void btn_Export0Click();
    void btn_PrinClick();
    void btn_UnChkClick();
    void btn_ChaKan2Click();
    void btn_ExportClick();
    void cxButton2Click();
    void f2Key();
    void btnExitClick();
    // Audits one document; a document changed meanwhile is named in a notice.
    void checkDj(const QString& number);
    // The voucher of the row, in the preview.
    void setPrinPara(qint64 id);

    bool detailShown() const;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    QComboBox* comFylx = nullptr;
    QComboBox* comDept = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid2View = nullptr;
    QPushButton* btn_Zjfy = nullptr;
    QPushButton* btn_Zjsr = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Check = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Export0 = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;

    ui::PeriodBox* period2 = nullptr; // tdate21, tdate22, btnMenu2
    QComboBox* comFylx2 = nullptr;
    QComboBox* comDept2 = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rHzb = nullptr;
    QWidget* RzPanel_Mx = nullptr;
    QWidget* RzPanel_Hz = nullptr;
    ui::Grid* cxGrid1View = nullptr; // detail
    ui::Grid* cxGrid3View = nullptr; // summary
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_ChaKan2 = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton1 = nullptr;

    QMenu* pendingMenu = nullptr;
    QMenu* detailMenu = nullptr;
    QAction* btnRChk = nullptr;
    QAction* btnRUnChk = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildPendingTab();
    void buildAuditedTab();
    void cxPageChange();
    void showDetailOrSummary();
    ExpenseFilter filter(const ui::PeriodBox& period, const QComboBox& type, const QComboBox& dept) const;
    void openEntry(const QString& formClass, const QString& mode, qint64 rowId);
    void printHandedOver();

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Fysr2;
    foundation::NamedQuery Q_Fysr1;
    foundation::NamedQuery Q_DhxsHZ;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::finance
