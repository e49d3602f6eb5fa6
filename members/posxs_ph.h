#pragma once
// POS 销售排行: the till's sales of a period ranked by goods, by cashier and by goods class,
// each as a grid and as a bar or pie chart of the content chosen.

#include "members/tillreport.h"

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace tarv::ui {
class Chart;
class FormActions;
class GoodsClassPanel;
} // namespace tarv::ui

namespace tarv::members {

// The contents a chart can show, in the content boxes' order, and the field each reads.
inline constexpr std::array<std::pair<const char*, const char*>, 4> rankingContents = {
    {{"总销售额", "zje"}, {"销售数量", "sl"}, {"销售毛利", "lr"}, {"销售毛利率", "lrl"}}};

class TF_Posxs_Ph : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Ph(const shell::FormContext& c);

    // One tab's controls: its grid and chart page, the content box and the bar or pie choice.
    struct Ranking {
        ui::PeriodBox* period = nullptr;
        QTabWidget* pages = nullptr; // 表格显示 / 图形显示
        ui::Grid* grid = nullptr;
        ui::Chart* chart = nullptr;
        QComboBox* content = nullptr;
        QRadioButton* bars = nullptr;
        QRadioButton* pie = nullptr;
        foundation::NamedQuery* rows = nullptr;
        const char* labelField = nullptr;
    };

    void FormActivate() override;
    void btnSearch1Click();
    void btnSearch2Click();
    void btnSearch3Click();
    void searchShown(); // F2
    void setChartValue1() { drawChart(goods); }
    void setChartValue2() { drawChart(cashiers); }
    void setChartValue3() { drawChart(classes); }
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_Prin3Click();
    void btn_ExportClick();
    void btn_Export2Click();
    void btn_Export3Click();
    void btn_ExitClick();

    QTabWidget* cxPage = nullptr;
    QLineEdit* tKey = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tsplb = nullptr;
    ui::GoodsClassPanel* RzPanel_GClass = nullptr;
    foundation::NamedQuery Q_Posxsph1;
    foundation::NamedQuery Q_Posxsph2;
    foundation::NamedQuery Q_Posxsph3;
    Ranking goods;
    Ranking cashiers;
    Ranking classes;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* rankingTab(Ranking& r, int n, QWidget* filter, const char* gridName, const char* chartName, const std::vector<ui::GridColumn>& columns,
                        const char* firstField);
    void drawChart(Ranking& r);
    // Period this month, first content, bars, the grid page in front.
    void resetTab(Ranking& r);
    void tabChanged(int index);
    void print(const Ranking& r, const char* title, const char* dataset, const char* snCaption, const char* nameCaption, const char* snField,
               const char* nameField);

    bool activating_ = false;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
