#include "ui/chart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QAbstractItemModel>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarv::ui {

namespace {

// Enough colours that neighbouring bars always differ.
const std::array<QRgb, 8> chartBarColours = {0xff3d7ab8, 0xffe0582e, 0xff4caf50, 0xfff0b323,
                                             0xff8e5cb8, 0xff2fb7c4, 0xffd94f8a, 0xff8a8f3a};

constexpr qsizetype maxBarParts = 1000;
// Marks of every second to every fifth bar still read as a row of values; denser, none.
constexpr qsizetype maxMarkStep = 5;
// A slice narrower than this carries no mark: the legend and its tooltip tell its value.
constexpr double minMarkedShare = 2.5;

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

QString shareText(double share)
{
    return QString::number(share, 'f', 1) + QLatin1Char('%');
}

int columnOf(const QAbstractItemModel& rows, const QString& field)
{
    for (int c = 0; c < rows.columnCount(); ++c)
        if (rows.headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QIcon swatch(const QColor& colour)
{
    QPixmap p(12, 12);
    p.fill(colour);
    return QIcon(p);
}

// How the labels under the bars and the marks on them are laid out for the room each bar has.
struct BarLook {
    int angle = 0;          // of the labels: 0, -45 or -90
    qsizetype nameStep = 1; // every n-th bar carries its label
    qsizetype markStep = 1; // every n-th bar carries its mark; 0: none does
    bool operator==(const BarLook&) const = default;
};

BarLook barLook(const QStringList& labels, const QList<double>& values, const QFont& font, double plotWidth)
{
    BarLook look;
    if (labels.isEmpty() || plotWidth <= 0) return look;
    const QFontMetricsF fm(font);
    const double room = plotWidth / static_cast<double>(labels.size());
    double widest = 0;
    for (const QString& l : labels) widest = std::max(widest, fm.horizontalAdvance(l));
    // Slanted or upright, a label takes its line's height across; slanted, with a gap to the next.
    const double across = fm.height() + 2;
    if (widest + 8 > room) {
        if ((across + 3) * 1.42 <= room) look.angle = -45;
        else {
            look.angle = -90;
            look.nameStep = static_cast<qsizetype>(std::ceil(across / room));
        }
    }
    double mark = 0;
    for (double v : values) mark = std::max(mark, fm.horizontalAdvance(markText(v)));
    const auto step = static_cast<qsizetype>(std::ceil((mark + 6) / room));
    look.markStep = step <= maxMarkStep ? std::max<qsizetype>(step, 1) : 0;
    return look;
}

// The axis's categories: each label once, as a category axis holds each text only once and two
// goods may share a name. A label met again becomes a text that looks the same (zero-width spaces).
QStringList categoriesOf(const QStringList& labels)
{
    QStringList categories;
    QSet<QString> taken;
    for (QString c : labels) {
        if (c.isEmpty()) c = QChar(0x200B); // a category must have a text
        while (taken.contains(c)) c += QChar(0x200B);
        taken.insert(c);
        categories << c;
    }
    return categories;
}

// How far a label reaches below the axis at its slant.
double labelDepth(double width, double height, int angle)
{
    constexpr double diagonal = 0.70710678;
    return angle == 0 ? height : angle == -90 ? width : (width + height) * diagonal;
}

} // namespace

struct Chart::Drawing {
    QChart* chart = nullptr;
    QChartView* view = nullptr;
    QListWidget* legend = nullptr; // a pie's, beside the chart: it holds every slice, however many
    // The labels under the bars and the line's points, drawn here rather than by the axis, which
    // cuts long ones to "..." and drops the first and the last once they are slanted.
    std::vector<QGraphicsSimpleTextItem*> names;
    QMargins margins; // the chart's own
    BarLook look;
    bool relookQueued = false;

    void placeNames()
    {
        const QRectF plot = chart->plotArea();
        if (names.empty() || plot.width() <= 0) return;
        const double room = plot.width() / static_cast<double>(names.size());
        constexpr double diagonal = 0.70710678;
        for (size_t i = 0; i < names.size(); ++i) {
            QGraphicsSimpleTextItem* name = names[i];
            if (!name) continue;
            const QRectF r = name->boundingRect();
            // The end of the text at the middle of its bar, just under the axis.
            const double x = plot.left() + room * (static_cast<double>(i) + 0.5), y = plot.bottom() + 6;
            switch (look.angle) {
            case 0: name->setPos(x - r.width() / 2, y); break;
            case -90: name->setPos(x - r.height() / 2, y + r.width()); break;
            default:
                name->setPos(x - (r.width() + r.height() / 2) * diagonal, y + (r.width() - r.height() / 2) * diagonal);
                break;
            }
        }
    }

    // The plot's width once laid out; before, what the view will leave it.
    double plotWidth() const
    {
        const double laidOut = chart->plotArea().width();
        return laidOut > 1 ? laidOut : std::max(0, view->width() - 110);
    }
};

Chart::Chart(QWidget* parent) : QWidget(parent), d_(std::make_unique<Drawing>())
{
    d_->chart = new QChart;
    d_->chart->legend()->hide();
    d_->view = new QChartView(d_->chart, this); // owns the chart
    d_->view->setObjectName(QStringLiteral("chartView"));
    d_->view->setRenderHint(QPainter::Antialiasing);
    d_->legend = new QListWidget(this);
    d_->legend->setObjectName(QStringLiteral("chartLegend"));
    d_->legend->setSelectionMode(QAbstractItemView::NoSelection);
    d_->legend->setFocusPolicy(Qt::NoFocus);
    d_->legend->setFrameShape(QFrame::NoFrame);
    d_->legend->setMaximumWidth(240);
    d_->legend->hide();
    d_->margins = d_->chart->margins();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d_->view, 1);
    layout->addWidget(d_->legend);
    // The room a bar has decides its labels' slant and which marks fit: laid out again as it changes.
    connect(d_->chart, &QChart::plotAreaChanged, this, &Chart::plotAreaChanged);
}

Chart::~Chart() = default;

void Chart::removeDrawing()
{
    d_->chart->removeAllSeries();
    for (QAbstractAxis* axis : d_->chart->axes()) {
        d_->chart->removeAxis(axis);
        delete axis;
    }
    d_->legend->clear();
    d_->legend->hide();
    for (QGraphicsSimpleTextItem* name : d_->names) delete name;
    d_->names.clear();
    d_->chart->setMargins(d_->margins);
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
    legendVisible_ = visible;
    d_->legend->setVisible(visible && kind_ == ChartKind::Pie && d_->legend->count() > 0);
}

QStringList Chart::legendTexts() const
{
    QStringList texts;
    for (int i = 0; i < d_->legend->count(); ++i) texts << d_->legend->item(i)->text();
    return texts;
}

QStringList Chart::shownNames() const
{
    QStringList names;
    for (const QGraphicsSimpleTextItem* name : d_->names) names << (name ? name->text() : QString());
    return names;
}

int Chart::namesAngle() const
{
    return d_->look.angle;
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

void Chart::plotAreaChanged()
{
    if (kind_ == ChartKind::Pie || labels_.isEmpty()) return;
    d_->placeNames();
    if (d_->relookQueued) return;
    // Drawing again from inside the chart's own layout would lay it out again while it lays out.
    d_->relookQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d_->relookQueued = false;
            if (kind_ == ChartKind::Pie) return;
            const auto axes = d_->chart->axes(Qt::Horizontal);
            if (axes.isEmpty()) return;
            if (barLook(labels_, values_, axes.constFirst()->labelsFont(), d_->plotWidth()) != d_->look) draw();
        },
        Qt::QueuedConnection);
}

void Chart::drawPie()
{
    const qsizetype n = labels_.size();
    double sum = 0;
    for (double v : values_) sum += v;
    auto* pie = new QPieSeries;
    for (qsizetype i = 0; i < n; ++i) {
        const double share = sum != 0 ? values_[i] * 100 / sum : 0;
        QPieSlice* slice = pie->append(markText(values_[i]), values_[i]);
        slice->setColor(chartColour(i));
        slice->setLabelVisible(std::abs(share) >= minMarkedShare);
        auto* entry = new QListWidgetItem(swatch(chartColour(i)), labels_[i] + QStringLiteral("  ") + shareText(share), d_->legend);
        entry->setToolTip(labels_[i] + QStringLiteral("：") + markText(values_[i]));
    }
    connect(pie, &QPieSeries::hovered, this, [this, pie, sum](QPieSlice* slice, bool on) {
        const qsizetype i = pie->slices().indexOf(slice);
        if (!on || i < 0 || i >= labels_.size()) {
            QToolTip::hideText();
            return;
        }
        const double share = sum != 0 ? values_[i] * 100 / sum : 0;
        QToolTip::showText(QCursor::pos(), labels_[i] + QStringLiteral("：") + markText(values_[i]) + QStringLiteral("（") +
                                               shareText(share) + QStringLiteral("）"));
    });
    d_->chart->addSeries(pie);
    d_->legend->setVisible(legendVisible_ && n > 0);
}

void Chart::draw()
{
    removeDrawing();
    if (kind_ == ChartKind::Pie) {
        drawPie();
        return;
    }
    const qsizetype n = labels_.size();
    auto* x = new QBarCategoryAxis;
    d_->look = barLook(labels_, values_, x->labelsFont(), d_->plotWidth());
    x->append(categoriesOf(labels_));
    x->setLabelsVisible(false);
    d_->chart->addAxis(x, Qt::AlignBottom);
    // Every name in full at the slant the room asks for, or every n-th upright; the chart keeps
    // room for them below the axis.
    double depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i % d_->look.nameStep != 0) {
            d_->names.push_back(nullptr);
            continue;
        }
        auto* name = new QGraphicsSimpleTextItem(labels_[i], d_->chart);
        name->setFont(x->labelsFont());
        name->setBrush(x->labelsBrush());
        name->setRotation(d_->look.angle);
        const QRectF r = name->boundingRect();
        depth = std::max(depth, labelDepth(r.width(), r.height(), d_->look.angle));
        d_->names.push_back(name);
    }
    QMargins room = d_->margins;
    room.setBottom(room.bottom() + static_cast<int>(std::ceil(depth)));
    d_->chart->setMargins(room);
    auto* y = new QValueAxis;
    y->setTitleText(axisTitle_);
    d_->chart->addAxis(y, Qt::AlignLeft);

    QAbstractSeries* series = nullptr;
    if (kind_ == ChartKind::Bars) {
        // A bar set has one colour: each colour gets a set holding its own bars and zero elsewhere,
        // stacked, so every day is one bar and the zero parts draw nothing, not even a mark. The
        // bars whose mark is left out go into sets of their own whose marks are not drawn.
        auto* bars = new QStackedBarSeries;
        const qsizetype step = d_->look.markStep;
        const qsizetype halves = step > 1 ? 2 : 1;
        // Every part of a set is an item with its own mark, zero or not: over many bars fewer
        // colours (still two, so that neighbours differ) keep a ranking of hundreds quick to draw.
        const qsizetype colours = std::min(
            n, std::clamp<qsizetype>(maxBarParts / halves / std::max<qsizetype>(n, 1), 2, static_cast<qsizetype>(chartBarColours.size())));
        for (qsizetype half = 0; half < halves; ++half) {
            for (qsizetype j = 0; j < colours; ++j) {
                const bool marked = step > 0 && half == 0;
                auto* set = new QBarSet(QString());
                set->setColor(chartColour(j));
                set->setLabelColor(marked ? QColor(Qt::black) : QColor(Qt::transparent));
                // In one piece: a set tells its series of every value appended on its own. The
                // marked bars keep a few bars from either end, so that no mark runs off the plot.
                QList<qreal> own(n, 0.0);
                for (qsizetype i = j; i < n; i += colours)
                    if (halves == 1 || (i % step == step / 2 && i + step / 2 < n) == (half == 0)) own[i] = values_[i];
                set->append(own);
                bars->append(set);
            }
        }
        bars->setLabelsVisible(step > 0);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        connect(bars, &QAbstractBarSeries::hovered, this, [this](bool on, int i) {
            if (on && i >= 0 && i < labels_.size()) QToolTip::showText(QCursor::pos(), labels_[i] + QStringLiteral("：") + markText(values_[i]));
            else QToolTip::hideText();
        });
        series = bars;
    } else {
        auto* line = new QLineSeries;
        for (qsizetype i = 0; i < n; ++i) line->append(static_cast<qreal>(i), values_[i]);
        // A single month draws no line: its point must show on its own.
        line->setPointsVisible(true);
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
    d_->placeNames();
}

} // namespace tarv::ui
