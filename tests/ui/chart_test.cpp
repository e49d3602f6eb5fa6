/*
 * Checks ui::Chart by looking into the QChart it draws: its series, bar sets, axes, legend and
 * name items. Points go in as two lists or as the rows of a model, and drawnChart then finds the
 * drawing to compare. expectAxes and expectThreeDayLine hold checks shared by several tests and
 * count on threeDays and threeValues having been charted. CrowdTest shows the chart at a fixed
 * size, because names and marks depend on the room the layout leaves.
 */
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

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QStandardItemModel>
#include <QTest>

#include "tests/support/named.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarv;

namespace {

const QStringList threeDays = {"2026-12-01", "2026-12-02", "2026-12-03"};
// None is zero, because the tests take a zero in a bar set to mean "no bar here".
const QList<double> threeValues = {5, 3, 8};

// Tests keep this reference across setKind() and clear(), so the chart has to refill the same
// QChart and not put a new one in its place.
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
    // 8 is the largest of threeValues; a lower maximum would cut off the third bar.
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
    // The x value is the day's position, not its date: (0, 5), (1, 3), (2, 8).
    for (int day = 0; day < 3; ++day) EXPECT_EQ(line->at(day), QPointF(day, threeValues[day]));
    EXPECT_TRUE(line->pointsVisible()) << "a line over a single month would show nothing";
}

// Rows as a query returns them: the field names as the column headers.
void fillRows(QStandardItemModel& m, const QStringList& labels, const QList<double>& values)
{
    // clear() takes the column headers away too, so they are set again before the rows go in.
    m.clear();
    m.setHorizontalHeaderLabels({"g_sn", "ts_note", "ts_zje"});
    // The values are stored as text, so the chart has to convert them. `values` must be at least
    // as long as `labels`.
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
    // Colours come from the bar sets, so a bar belongs to one set and is zero in the others. Day 0
    // must find a single 5 among the sets, which makes the stacked height 5 as well.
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
    // These points must leave no trace: the second call has to replace series, axes and title
    // together.
    c.setSeries(threeDays, {1, 1, 1}, ui::ChartKind::Bars, "销售总数量");
    c.setSeries(threeDays, threeValues, ui::ChartKind::Line, "销售总金额");

    EXPECT_EQ(c.kind(), ui::ChartKind::Line);
    QChart& chart = drawnChart(c);
    expectThreeDayLine(chart);
    expectAxes(chart, "销售总金额");

    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(chart.series().isEmpty());
    // In Qt Charts, removing a series leaves its axes in the chart, so clearing must take them out
    // as well.
    EXPECT_TRUE(chart.axes().isEmpty());
}

// The legend beside the pie names every slice with its share; a slice too narrow for its mark
// leaves it to the legend.
TEST(ChartTest, APieOverRowsShowsEachValueOnItsSliceAndEachLabelWithItsShareInTheLegend)
{
    QStandardItemModel rows;
    fillRows(rows, {"销售收入", "利息", "租金"}, {1234.5, 620, 0.125});
    ui::Chart c;
    c.setTitle("收入类饼图");
    c.setLegendVisible(true);
    // The header is "ts_note": column names are matched without regard to case.
    c.setSeries(rows, "TS_NOTE", "ts_zje", ui::ChartKind::Pie);

    QChart& chart = drawnChart(c);
    EXPECT_EQ(chart.title(), "收入类饼图");
    EXPECT_TRUE(c.legendVisible());
    EXPECT_TRUE(chart.axes().isEmpty());
    ASSERT_EQ(chart.series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart.series()[0]);
    ASSERT_NE(pie, nullptr);
    QStringList marks;
    QList<bool> marked;
    std::set<QRgb> colours;
    for (QPieSlice* slice : pie->slices()) {
        marks << slice->label();
        marked << slice->isLabelVisible();
        colours.insert(slice->color().rgb());
    }
    // Marks group thousands and carry no needless decimals.
    EXPECT_EQ(marks, (QStringList{"1,234.5", "620", "0.125"}));
    EXPECT_EQ(marked, (QList<bool>{true, true, false}));
    // Shares are of the sum 1854.625: 1234.5 gives 66.56, shown as 66.6%, and 620 gives 33.4%. The
    // 0.125 rounds to 0.0% but keeps its entry.
    EXPECT_EQ(c.legendTexts(), (QStringList{"销售收入  66.6%", "利息  33.4%", "租金  0.0%"}));
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_DOUBLE_EQ(pie->sum(), 1854.625);

    // Bars have their labels under them and no legend.
    c.setKind(ui::ChartKind::Bars);
    EXPECT_TRUE(c.legendTexts().isEmpty());
}

TEST(ChartTest, AnotherStyleRedrawsThePointsItHoldsWithoutReadingTheRowsAgain)
{
    QStandardItemModel rows;
    fillRows(rows, threeDays, threeValues);
    ui::Chart c;
    c.setSeries(rows, "ts_note", "ts_zje", ui::ChartKind::Bars, "利润");
    // With the model empty, whatever is drawn from here on can only come from the points the chart
    // kept.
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
    // No column is called "js_rq", so there are no labels to pair with the values.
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
    // At most two sets for 500 bars. As neighbours must differ in colour, two sets taking turns
    // are enough, where a set for each bar would mean 250000 values.
    EXPECT_LE(bars->barSets().size() * 500, 1000) << "few parts to draw";
    // Zero is fully transparent, and rgb() returns opaque colours, so the first bar passes the
    // comparison below.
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

namespace {

// A ranking of few or many bars on a chart of a window's size: the names under the bars are shown
// whole (level where they fit, slanted or upright where not, every n-th upright when even that is
// too tight) and never run into each other; the marks are thinned so that none runs into the next,
// or left out when too dense.
struct CrowdCase {
    const char* name;
    int bars;
    const char* label; // %1: the bar's number
    bool everyName;
    bool level;  // the names stand level
    int marks;   // 1 every bar's, 0 some, -1 none
};
TARV_PRINTS_AS_NAME(CrowdCase)

class CrowdTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdTest, NamesStandWholeAndMarksKeepApart)
{
    const CrowdCase& p = GetParam();
    QStringList labels;
    QList<double> values;
    for (int i = 0; i < p.bars; ++i) {
        labels << QString::fromUtf8(p.label).arg(i);
        // Runs from 5400 to 5400 + 1080 * 19 = 25920 and starts over every 20 bars, so no bar is
        // zero and the widest number has five digits.
        values << 5400 + 1080 * (i % 20);
    }
    ui::Chart c;
    c.resize(900, 500);
    c.show();
    c.setSeries(labels, values, ui::ChartKind::Bars, "总销售额");
    QChart& chart = drawnChart(c);
    // The layout runs only once events are handled; before that the plot area has no useful width
    // to measure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.plotArea().width() > 100; }));
    QCoreApplication::processEvents(); // the layout the room asks for
    QCoreApplication::processEvents();
    EXPECT_EQ(c.labels(), labels);

    const QStringList shown = c.shownNames();
    // There is one entry for each bar, empty where the name was left out, so positions match
    // `labels`.
    ASSERT_EQ(shown.size(), p.bars);
    int named = 0;
    for (int i = 0; i < p.bars; ++i) {
        if (shown[i].isEmpty()) continue;
        ++named;
        EXPECT_EQ(shown[i], labels[i]) << "whole";
    }
    // For 200 bars, thinning must leave at least 20 names and at most 199.
    if (p.everyName) EXPECT_EQ(named, p.bars);
    else EXPECT_TRUE(named >= p.bars / 10 && named < p.bars) << named;
    EXPECT_EQ(c.namesAngle() == 0, p.level) << c.namesAngle();
    // Level or upright, the names' boxes are the names: none touches the next.
    if (c.namesAngle() != -45) {
        // An empty rectangle intersects nothing, so the first name passes. Slanted names are not
        // compared, because the upright box around a slanted text is larger than the text and may
        // overlap its neighbour's.
        QRectF before;
        for (QGraphicsItem* item : chart.childItems()) {
            auto* name = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (!name) continue;
            const QRectF box = name->sceneBoundingRect();
            EXPECT_FALSE(box.intersects(before)) << name->text().toStdString();
            EXPECT_GE(box.top(), chart.plotArea().bottom()) << "under the axis";
            EXPECT_LE(box.bottom(), chart.rect().bottom()) << "inside the chart";
            before = box;
        }
    }

    auto* bars = qobject_cast<QStackedBarSeries*>(chart.series().value(0));
    ASSERT_NE(bars, nullptr);
    // Collects the positions of bars whose mark can be seen; a mark in a fully transparent colour
    // counts as hidden. The outer loop goes by bar, so the list is ascending, as the distance
    // check at the end needs.
    std::vector<int> marked;
    for (int i = 0; i < p.bars; ++i)
        for (QBarSet* set : bars->barSets())
            if (set->at(i) != 0 && bars->isLabelsVisible() && set->labelColor().alpha() > 0) marked.push_back(i);
    if (p.marks == 1) EXPECT_EQ(int(marked.size()), p.bars);
    if (p.marks == 0) EXPECT_TRUE(!marked.empty() && int(marked.size()) < p.bars) << marked.size();
    if (p.marks == -1) EXPECT_TRUE(marked.empty()) << marked.size();
    const double room = chart.plotArea().width() / p.bars;
    // 25920 is the largest value charted, so its width stands for the widest mark.
    const double mark = QFontMetricsF(bars->barSets().value(0)->labelFont()).horizontalAdvance(QStringLiteral("25920"));
    // With a plot 840 pixels wide, 30 bars get 28 each; a mark of 36 pixels then needs marked bars
    // at least two apart, 56 pixels. With fewer than two marks there is nothing to compare.
    for (size_t k = 1; k < marked.size(); ++k) EXPECT_GE((marked[k] - marked[k - 1]) * room, mark) << marked[k];
}

// From roomy to crowded: three bars keep all names level and all marks, thirty keep all names but
// turned, with some of the marks, and two hundred keep some names and no marks.
INSTANTIATE_TEST_SUITE_P(Chart, CrowdTest, ::testing::Values(
    CrowdCase{"three_short_names", 3, "A%1", true, true, 1},
    CrowdCase{"thirty_long_names", 30, "收银商品%1", true, false, 0},
    CrowdCase{"two_hundred_bars", 200, "收银商品%1", false, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
