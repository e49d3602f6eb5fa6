#pragma once
// POS销售提成: the employees' commission of a period, one row per employee and kind, computed
// anew on each search into the operator's rows of the work table.

#include "members/tillreport.h"

class QComboBox;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

class TF_Posxs_Tc : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Tc(const shell::FormContext& c);

    void FormActivate() override;
    void btnSearch2Click();
    void btn_Export2Click();
    void btn_Exit2Click();

    ui::PeriodBox* period = nullptr;
    QComboBox* comUser1 = nullptr;
    QComboBox* comTcfs = nullptr;
    ui::Grid* cxGrid4View = nullptr;
    foundation::NamedQuery Q_Xstj5;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
