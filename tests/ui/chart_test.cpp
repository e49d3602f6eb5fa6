#include "ui/chart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <QStandardItemModel>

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

// One line through the three values.
void expectThreeDayLine(QChart& chart)
{
    ASSERT_EQ(chart.series().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(chart.series()[0]);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 3);
    for (int day = 0; day < 3; ++day) EXPECT_EQ(line->at(day), QPointF(day, threeValues[day]));
}

// Rows as a query returns them: the field names as the column headers.
void fillRows(QStandardItemModel& m, const QStringList& labels, const QList<double>& values)
{
    m.clear();
    m.setHorizontalHeaderLabels({"g_sn", "ts_note", "ts_zje"});
    for (int i = 0; i < labels.size(); ++i)
        m.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(labels[i]), new QStandardItem(QString::number(values[i]))});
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
    expectThreeDayLine(chart);
    expectAxes(chart, "销售总金额");

    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(chart.series().isEmpty());
    EXPECT_TRUE(chart.axes().isEmpty());
}

TEST(ChartTest, APieOverRowsShowsEachValueOnItsSliceAndEachLabelInTheLegend)
{
    QStandardItemModel rows;
    fillRows(rows, {"销售收入", "利息", "租金"}, {1234.5, 20, 0.125});
    ui::Chart c;
    c.setTitle("收入类饼图");
    c.setLegendVisible(true);
    c.setSeries(rows, "TS_NOTE", "ts_zje", ui::ChartKind::Pie);

    QChart& chart = drawnChart(c);
    EXPECT_EQ(chart.title(), "收入类饼图");
    EXPECT_TRUE(chart.legend()->isVisible());
    EXPECT_TRUE(chart.axes().isEmpty());
    ASSERT_EQ(chart.series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart.series()[0]);
    ASSERT_NE(pie, nullptr);
    QStringList marks, legend;
    std::set<QRgb> colours;
    for (QPieSlice* slice : pie->slices()) {
        marks << slice->label();
        EXPECT_TRUE(slice->isLabelVisible());
        colours.insert(slice->color().rgb());
    }
    for (QLegendMarker* m : chart.legend()->markers(pie)) legend << m->label();
    EXPECT_EQ(marks, (QStringList{"1,234.5", "20", "0.125"}));
    EXPECT_EQ(legend, (QStringList{"销售收入", "利息", "租金"}));
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_DOUBLE_EQ(pie->sum(), 1254.625);
}

TEST(ChartTest, AnotherStyleRedrawsThePointsItHoldsWithoutReadingTheRowsAgain)
{
    QStandardItemModel rows;
    fillRows(rows, threeDays, threeValues);
    ui::Chart c;
    c.setSeries(rows, "ts_note", "ts_zje", ui::ChartKind::Bars, "利润");
    rows.clear();

    c.setKind(ui::ChartKind::Line);
    EXPECT_EQ(c.labels(), threeDays);
    QChart& chart = drawnChart(c);
    expectThreeDayLine(chart);
    expectAxes(chart, "利润");

    c.setKind(ui::ChartKind::Bars);
    ASSERT_EQ(chart.series().size(), 1);
    EXPECT_NE(qobject_cast<QStackedBarSeries*>(chart.series()[0]), nullptr);
    expectAxes(chart, "利润");
}

TEST(ChartTest, RowsWithoutTheNamedColumnDrawNothing)
{
    QStandardItemModel rows;
    fillRows(rows, threeDays, threeValues);
    ui::Chart c;
    c.setSeries(rows, "js_rq", "ts_zje", ui::ChartKind::Bars);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(drawnChart(c).series().size(), 1) << "an empty series, axes and all";
}

TEST(ChartTest, HundredsOfBarsKeepOneBarEachAndNeighboursApart)
{
    QStringList labels;
    QList<double> values;
    for (int i = 0; i < 500; ++i) {
        labels << QString::number(i);
        values << 1 + i;
    }
    ui::Chart c;
    c.setSeries(labels, values, ui::ChartKind::Bars);
    auto* bars = qobject_cast<QStackedBarSeries*>(drawnChart(c).series()[0]);
    ASSERT_NE(bars, nullptr);
    EXPECT_LE(bars->barSets().size() * 500, 1000) << "few parts to draw";
    QRgb before = 0;
    for (int i = 0; i < 500; ++i) {
        QRgb colour = 0;
        int parts = 0;
        for (QBarSet* set : bars->barSets())
            if (set->at(i) != 0) {
                ++parts;
                colour = set->color().rgb();
                EXPECT_EQ(set->at(i), values[i]);
            }
        ASSERT_EQ(parts, 1) << i;
        EXPECT_NE(colour, before) << i;
        before = colour;
    }
}
