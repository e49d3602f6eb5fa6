#include "ui/chart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tarv::ui {

namespace {

// Enough colours that neighbouring bars always differ.
const std::array<QRgb, 8> chartBarColours = {0xff3d7ab8, 0xffe0582e, 0xff4caf50, 0xfff0b323,
                                             0xff8e5cb8, 0xff2fb7c4, 0xffd94f8a, 0xff8a8f3a};

} // namespace

struct Chart::Drawing {
    QChart* chart = nullptr;
    QChartView* view = nullptr;
};

Chart::Chart(QWidget* parent) : QWidget(parent), d_(std::make_unique<Drawing>())
{
    d_->chart = new QChart;
    d_->chart->legend()->hide();
    d_->view = new QChartView(d_->chart, this); // owns the chart
    d_->view->setObjectName(QStringLiteral("chartView"));
    d_->view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d_->view);
}

Chart::~Chart() = default;

void Chart::clear()
{
    d_->chart->removeAllSeries();
    for (QAbstractAxis* axis : d_->chart->axes()) {
        d_->chart->removeAxis(axis);
        delete axis;
    }
    labels_.clear();
    values_.clear();
    axisTitle_.clear();
}

void Chart::setSeries(const QStringList& labels, const QList<double>& values, ChartKind kind, const QString& axisTitle)
{
    clear();
    const qsizetype n = std::min(labels.size(), values.size());
    labels_ = labels.mid(0, n);
    values_ = values.mid(0, n);
    kind_ = kind;
    axisTitle_ = axisTitle;

    auto* x = new QBarCategoryAxis;
    x->append(labels_);
    d_->chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(axisTitle);
    d_->chart->addAxis(y, Qt::AlignLeft);

    QAbstractSeries* series = nullptr;
    if (kind == ChartKind::Bars) {
        // A bar set has one colour: each colour gets a set holding its own bars and zero elsewhere,
        // stacked, so every day is one bar and the zero parts draw nothing, not even a mark.
        auto* bars = new QStackedBarSeries;
        const qsizetype sets = std::min<qsizetype>(n, static_cast<qsizetype>(chartBarColours.size()));
        for (qsizetype j = 0; j < sets; ++j) {
            auto* set = new QBarSet(QString());
            set->setColor(QColor::fromRgb(chartBarColours[static_cast<size_t>(j)]));
            set->setLabelColor(Qt::black);
            for (qsizetype i = 0; i < n; ++i) set->append(i % sets == j ? values_[i] : 0.0);
            bars->append(set);
        }
        bars->setLabelsVisible(true);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        series = bars;
    } else {
        auto* line = new QLineSeries;
        for (qsizetype i = 0; i < n; ++i) line->append(static_cast<qreal>(i), values_[i]);
        series = line;
    }
    d_->chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);

    double low = 0, high = 0;
    for (double v : values_) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (low == high) high = 1;
    // Room above the highest bar for its mark.
    y->setRange(low * 1.1, high * 1.1);
    y->applyNiceNumbers();
}

} // namespace tarv::ui
