#include "ui/chart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QAbstractItemModel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tarv::ui {

namespace {

// Enough colours that neighbouring bars always differ.
const std::array<QRgb, 8> chartBarColours = {0xff3d7ab8, 0xffe0582e, 0xff4caf50, 0xfff0b323,
                                             0xff8e5cb8, 0xff2fb7c4, 0xffd94f8a, 0xff8a8f3a};

constexpr qsizetype maxBarParts = 1000;

QColor chartColour(qsizetype i)
{
    return QColor::fromRgb(chartBarColours[static_cast<size_t>(i) % chartBarColours.size()]);
}

// A value as its mark shows it: grouped, at most three decimals.
QString markText(double v)
{
    QString t = QLocale(QLocale::English).toString(v, 'f', 3);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

int columnOf(const QAbstractItemModel& rows, const QString& field)
{
    for (int c = 0; c < rows.columnCount(); ++c)
        if (rows.headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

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

void Chart::removeDrawing()
{
    d_->chart->removeAllSeries();
    for (QAbstractAxis* axis : d_->chart->axes()) {
        d_->chart->removeAxis(axis);
        delete axis;
    }
}

void Chart::clear()
{
    removeDrawing();
    labels_.clear();
    values_.clear();
    axisTitle_.clear();
}

void Chart::setTitle(const QString& title)
{
    d_->chart->setTitle(title);
}

QString Chart::title() const
{
    return d_->chart->title();
}

void Chart::setLegendVisible(bool visible)
{
    d_->chart->legend()->setVisible(visible);
}

bool Chart::legendVisible() const
{
    return d_->chart->legend()->isVisible();
}

void Chart::setSeries(const QStringList& labels, const QList<double>& values, ChartKind kind, const QString& axisTitle)
{
    const qsizetype n = std::min(labels.size(), values.size());
    labels_ = labels.mid(0, n);
    values_ = values.mid(0, n);
    kind_ = kind;
    axisTitle_ = axisTitle;
    draw();
}

void Chart::setSeries(const QAbstractItemModel& rows, const QString& labelField, const QString& valueField, ChartKind kind,
                      const QString& axisTitle)
{
    QStringList labels;
    QList<double> values;
    const int label = columnOf(rows, labelField);
    const int value = columnOf(rows, valueField);
    if (label >= 0 && value >= 0) {
        for (int r = 0; r < rows.rowCount(); ++r) {
            labels << rows.data(rows.index(r, label)).toString();
            values << rows.data(rows.index(r, value)).toDouble();
        }
    }
    setSeries(labels, values, kind, axisTitle);
}

void Chart::setKind(ChartKind kind)
{
    kind_ = kind;
    draw();
}

void Chart::draw()
{
    removeDrawing();
    const qsizetype n = labels_.size();
    if (kind_ == ChartKind::Pie) {
        auto* pie = new QPieSeries;
        for (qsizetype i = 0; i < n; ++i) {
            QPieSlice* slice = pie->append(markText(values_[i]), values_[i]);
            slice->setColor(chartColour(i));
            slice->setLabelVisible(true);
        }
        d_->chart->addSeries(pie);
        // The marks show the values, the legend names the slices.
        const QList<QLegendMarker*> markers = d_->chart->legend()->markers(pie);
        for (qsizetype i = 0; i < std::min(n, markers.size()); ++i) markers[i]->setLabel(labels_[i]);
        return;
    }

    auto* x = new QBarCategoryAxis;
    x->append(labels_);
    d_->chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(axisTitle_);
    d_->chart->addAxis(y, Qt::AlignLeft);

    QAbstractSeries* series = nullptr;
    if (kind_ == ChartKind::Bars) {
        // A bar set has one colour: each colour gets a set holding its own bars and zero elsewhere,
        // stacked, so every day is one bar and the zero parts draw nothing, not even a mark.
        auto* bars = new QStackedBarSeries;
        // Every part of a set is an item with its own mark, zero or not: over many bars fewer
        // colours (still two, so that neighbours differ) keep a ranking of hundreds quick to draw.
        const qsizetype sets = std::min(
            n, std::clamp<qsizetype>(maxBarParts / std::max<qsizetype>(n, 1), 2, static_cast<qsizetype>(chartBarColours.size())));
        for (qsizetype j = 0; j < sets; ++j) {
            auto* set = new QBarSet(QString());
            set->setColor(chartColour(j));
            set->setLabelColor(Qt::black);
            // In one piece: a set tells its series of every value appended on its own.
            QList<qreal> own(n, 0.0);
            for (qsizetype i = j; i < n; i += sets) own[i] = values_[i];
            set->append(own);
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
