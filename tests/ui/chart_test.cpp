#include "ui/chart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <set>

using namespace tarv;

namespace {

const QStringList threeDays = {"2026-12-01", "2026-12-02", "2026-12-03"};
const QList<double> threeValues = {5, 3, 8};

QChart& drawnChart(ui::Chart& c)
{
    auto* view = c.findChild<QChartView*>();
    EXPECT_NE(view, nullptr);
    return *view->chart();
}

// The day labels under the bars and the title of the value axis.
void expectAxes(QChart& chart, const char* title)
{
    const auto x = chart.axes(Qt::Horizontal);
    ASSERT_EQ(x.size(), 1);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(x[0])->categories(), threeDays);
    const auto y = chart.axes(Qt::Vertical);
    ASSERT_EQ(y.size(), 1);
    EXPECT_EQ(y[0]->titleText(), QString::fromUtf8(title));
    EXPECT_GE(qobject_cast<QValueAxis*>(y[0])->max(), 8);
    EXPECT_FALSE(chart.legend()->isVisible());
}

} // namespace

TEST(ChartTest, BarsCarryEveryValueAsAMarkInAColourOfItsOwn)
{
    ui::Chart c;
    c.setSeries(threeDays, threeValues, ui::ChartKind::Bars, "销售总数量");

    EXPECT_EQ(c.kind(), ui::ChartKind::Bars);
    EXPECT_EQ(c.labels(), threeDays);
    EXPECT_EQ(c.values(), threeValues);
    QChart& chart = drawnChart(c);
    ASSERT_EQ(chart.series().size(), 1);
    auto* bars = qobject_cast<QStackedBarSeries*>(chart.series()[0]);
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->isLabelsVisible());
    std::set<QRgb> colours;
    for (int day = 0; day < threeDays.size(); ++day) {
        double height = 0;
        int parts = 0;
        for (QBarSet* set : bars->barSets()) {
            if (set->at(day) == 0) continue;
            height += set->at(day);
            ++parts;
            colours.insert(set->color().rgb());
        }
        EXPECT_EQ(parts, 1) << "one bar a day";
        EXPECT_DOUBLE_EQ(height, threeValues[day]);
    }
    EXPECT_EQ(colours.size(), 3u);
    expectAxes(chart, "销售总数量");
}

TEST(ChartTest, ALineThroughTheValuesReplacesTheBars)
{
    ui::Chart c;
    c.setSeries(threeDays, {1, 1, 1}, ui::ChartKind::Bars, "销售总数量");
    c.setSeries(threeDays, threeValues, ui::ChartKind::Line, "销售总金额");

    EXPECT_EQ(c.kind(), ui::ChartKind::Line);
    QChart& chart = drawnChart(c);
    ASSERT_EQ(chart.series().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(chart.series()[0]);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 3);
    for (int day = 0; day < 3; ++day) EXPECT_EQ(line->at(day), QPointF(day, threeValues[day]));
    expectAxes(chart, "销售总金额");

    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(chart.series().isEmpty());
    EXPECT_TRUE(chart.axes().isEmpty());
}
