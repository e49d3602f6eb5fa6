#pragma once
// 应收款管理 and 应付款管理: per customer or supplier the ledger of a period as a detail (an
// opening row, then the period's rows) or a summary, the lines of the current sales or purchase
// document, its print, the money still owed on it taken through the side's payment dialog, the
// lists' prints and export, and the recomputation of the running balances (yskgl_js.h). One form
// serves both sides; TF_Yskgl and TF_Yfkgl only name their side.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PartnerChooser;
class PeriodBox;
}

namespace tarv::finance {

struct LedgerSide;
struct LedgerFilter;
struct LedgerFormSide;

class PartnerLedgerForm : public ui::FormDialog {
    Q_OBJECT
public:
    PartnerLedgerForm(const shell::FormContext& c, const LedgerFormSide& side);
    ~PartnerLedgerForm() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btn_ChaKanClick();
    void btn_CxjsClick();
    void btn_FukuanClick();
    void btn_ExportClick();
    void btn_PrinClick();
    void btnRDybjClick();
    void btnExitClick();
    void setDjxxList();

    bool detailShown() const;
    // The partner the search is limited to: the picked one while the name box is not empty.
    QString chosenPartner() const;
    QString fromDate() const; // yyyy-MM-dd
    QString partnerText() const;

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    ui::KeyBox* tName = nullptr;      // tKhName1 / tkey
    ui::KeyBox* tKey = nullptr;       // tkey / tkey2
    QPushButton* btnSearch1 = nullptr;
    QComboBox* comUser = nullptr;
    QGroupBox* RzGroupBox_Radio = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rHzb = nullptr;
    QCheckBox* chkAll = nullptr;
    QCheckBox* chkZero = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Cxjs = nullptr;
    QPushButton* btn_Fukuan = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    QWidget* RzPanel_Mx = nullptr;
    QWidget* RzPanel_Hz = nullptr;
    QWidget* RzPanel_Bott1 = nullptr;
    QLabel* ghsname = nullptr;
    ui::Grid* cxGrid1 = nullptr; // detail
    ui::Grid* cxGrid2 = nullptr; // summary
    ui::Grid* cxGrid3 = nullptr; // lines
    ui::PartnerChooser* picker = nullptr; // RzPanel_Kh / RzPanel_Ghs1
    QMenu* detailMenu = nullptr;
    QAction* btnRSk = nullptr;
    QAction* btnRDybj = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void showView();
    void viewSwitched();
    LedgerFilter filter() const;
    bool paymentOffered() const;

    const LedgerFormSide& side_;
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Ysk;
    foundation::NamedQuery Q_Yskhz;
    foundation::NamedQuery Q_Jhsp2;
    ui::FormActions* actions_ = nullptr;
};

class TF_Yskgl : public PartnerLedgerForm {
    Q_OBJECT
public:
    explicit TF_Yskgl(const shell::FormContext& c);
};

class TF_Yfkgl : public PartnerLedgerForm {
    Q_OBJECT
public:
    explicit TF_Yfkgl(const shell::FormContext& c);
};

} // namespace tarv::finance
