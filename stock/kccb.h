#pragma once
// 库存成本统计: the stock quantity and value recorded for each month of a range, next to the
// month's purchases and sales, for one warehouse or all; as a grid and as a bar chart.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QSpinBox;
class QTabWidget;

namespace tarv::ui {
class Chart;
class FormActions;
class Grid;
} // namespace tarv::ui

namespace tarv::stock {

struct MonthlyCostFilter;

class TF_Kccb : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccb(const shell::FormContext& c);
    ~TF_Kccb() override;

    void FormActivate() override;

    void btnSearch1Click();
    void setChartValue();
    void btnPrin1Click();
    void btnExport1Click();
    void btnExit1Click();

    bool printAllowed() const;

    QSpinBox* nian1 = nullptr;
    QSpinBox* yue1 = nullptr;
    QSpinBox* nian2 = nullptr;
    QSpinBox* yue2 = nullptr;
    QComboBox* comCk = nullptr;
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    ui::Chart* DBChart_Kccbtj = nullptr;

    const foundation::NamedQuery& gridRows() const { return Q_Kcjs; }
    const foundation::NamedQuery& chartRows() const { return Q_Kccbtj; }

private:
    MonthlyCostFilter filter() const;

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Kcjs;
    foundation::NamedQuery Q_Kccbtj;
    ui::FormActions* actions_ = nullptr;
    bool suspended_ = false;
};

} // namespace tarv::stock
