#pragma once
// 收银员收银统计: the lines each cashier sold (detail), or one total per cashier with that
// cashier's receipts (summary), over a period of dates and times.

#include "members/tillreport.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

class TF_Posxs_Sytj : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Sytj(const shell::FormContext& c);
    ~TF_Posxs_Sytj() override;

    void FormActivate() override;
    void btnSearchClick();
    void setSyyDetail();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();
    bool summaryShown() const;
    bool mayPrint() const;
    TillScope scope() const;

    ui::PeriodBox* period = nullptr;
    QTimeEdit* ttime1 = nullptr;
    QTimeEdit* ttime2 = nullptr;
    QComboBox* comAdmin = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rHzb = nullptr;
    QWidget* RzPanel_Mxb = nullptr;
    QWidget* RzPanel_Hzb = nullptr;
    ui::Grid* cxGrid2View = nullptr;  // detail
    ui::Grid* cxGridView = nullptr;   // summary
    QLabel* lMsg = nullptr;
    ui::Grid* cxGrid12View = nullptr; // the current cashier's receipts
    foundation::NamedQuery Q_Nzjs;
    foundation::NamedQuery Q_Possytj;
    foundation::NamedQuery Q_Possytj1;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showMode();
    ui::FormActions* actions_ = nullptr;
    bool activating_ = false;
};

} // namespace tarv::members
