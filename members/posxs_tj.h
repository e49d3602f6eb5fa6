#pragma once
// POS 商品销售统计: quantity and amount per goods over the till's lines; 商品销售明细 lists one
// goods' lines, opened from a statistics row with its period.

#include "members/tillreport.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

class TF_Posxs_Tjmx : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Tjmx(const shell::FormContext& c);

    void FormActivate() override;
    void btnSearchClick();
    void btn_ChaKanClick();
    void btn_ExportClick();
    void btn_ExitClick();

    ui::PeriodBox* period = nullptr;
    QLabel* g_name = nullptr;
    QComboBox* comAdmin = nullptr;
    ui::Grid* cxGridView = nullptr;
    foundation::NamedQuery Q_Postjmx;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ui::FormActions* actions_ = nullptr;
};

class TF_Posxs_Tj : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Tj(const shell::FormContext& c);

    void FormActivate() override;
    void btnSearchClick();
    void btn_ChakanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();

    ui::PeriodBox* period = nullptr;
    QLineEdit* tkey = nullptr;
    ui::Grid* cxGridView = nullptr;
    foundation::NamedQuery Q_Postj;

private:
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
