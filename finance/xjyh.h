/*
 * Declares one dialog with two tabs that each keep their own period, account and key boxes, search
 * button and grids, so the filter of one tab is built apart from that of the other. The widgets
 * are public raw pointers that start as null and can be used only once they have been made.
 * Queries live in the form as members, while the database, the session and the form registry are
 * only referred to.
 */
#pragma once
// 现金银行: the pending movements of the cash and bank accounts with their entry, change,
// deletion and audit (tab 现金银行), and the audited movements as a detail or a per-account
// summary with the cancellation of audits and the recomputation of balances (tab 现金银行统计).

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
}

namespace tarv::finance {

// A forward declaration is enough for the two filter methods that return it by value; code that
// defines or calls them needs the full type.
struct JournalFilter;

class TF_Xjyh : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh(const shell::FormContext& c);
    ~TF_Xjyh() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btnSearch2Click();
    void btn_RukuanClick();
    void btn_ChukClick();
    void btn_YhzzClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btn_ChaKanClick();
    void btn_Export0Click();
    void btn_QcjzClick();
    void btn_PrinClick();
    void btn_UnChkClick();
    void btn_CxjsClick();
    void btn_ExportClick();
    void btn_Prin2Click();
    void btnRDybjClick();
    void btnRDybj2Click();
    void f2Key();
    void btnExitClick();

    bool detailShown() const;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    QComboBox* comYhzh = nullptr;
    ui::KeyBox* tKey1 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid2View = nullptr; // pending
    QPushButton* btn_Rukuan = nullptr;
    QPushButton* btn_Chuk = nullptr;
    QPushButton* btn_Yhzz = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Check = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Export0 = nullptr;
    QPushButton* btn_Qcjz = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;

    ui::PeriodBox* period2 = nullptr; // tdate21, tdate22, btnMenu2
    QComboBox* comYhzh2 = nullptr;
    ui::KeyBox* tKey2 = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rHzb = nullptr;
    QWidget* RzPanel_Mx = nullptr;
    QWidget* RzPanel_Hz = nullptr;
    ui::Grid* cxGrid3View = nullptr; // audited detail
    ui::Grid* cxGrid1View = nullptr; // per-account summary
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_Cxjs = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin2 = nullptr;
    QPushButton* btn_Exit2 = nullptr;

    QMenu* pendingMenu = nullptr;
    QMenu* detailMenu = nullptr;
    QAction* btnRChk = nullptr;
    QAction* btnRDybj = nullptr;
    QAction* btnRUnChk = nullptr;
    QAction* btnRDybj2 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildPendingTab();
    void buildAuditedTab();
    void buildMenus();
    void fillAccountBoxes();
    void cxPageChange();
    void showDetailOrSummary();
    JournalFilter pendingFilter() const;
    JournalFilter auditedFilter() const;
    // rowId can stay 0 when no existing row is meant: the movement dialog reads its row id only in
    // mode 'modi'.
    void openEntry(const QString& formClass, const QString& mode, qint64 rowId = 0);

    // The three references are bound at construction and cannot be changed later, so the objects
    // behind them must outlive the form.
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    // Members are destroyed before the QWidget base deletes the child widgets, so a grid that
    // still shows one of these queries has to let go of it in the destructor.
    foundation::NamedQuery Q_Xjyh2;
    foundation::NamedQuery Q_Dhxssp;
    foundation::NamedQuery Q_Xjyh1;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::finance
