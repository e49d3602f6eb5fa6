#pragma once
// One series of values over labels, drawn as bars, as a line or as a pie: the charts of the
// query, statistics and financial windows. The charting library stays inside chart.cpp, so a form
// that shows a chart compiles without it.
//
//     chart->setSeries({"2026-12-01", "2026-12-02"}, {12, 30}, ui::ChartKind::Bars, "销售总数量");
//     chart->setSeries(Q_ChartCwbb, "ts_note", "ts_zje", ui::ChartKind::Pie);
//     chart->setKind(ui::ChartKind::Line); // the same points, not read again

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAbstractItemModel;

namespace tarv::ui {

// Bars carry their values as marks, each bar in a colour of its own, the labels in full under
// them (slanted or upright where they do not fit side by side); a line is a plain line; a pie's
// slices carry their values as marks, each in a colour of its own, the legend beside it naming
// each slice with its share. Marks that would run into each other are left out, labels too where
// even upright they would: hovering a bar or a slice tells its label and value.
enum class ChartKind { Bars, Line, Pie };

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Replaces whatever was drawn; bars and lines title their value axis `axisTitle`. Values
    // beyond the labels are left out.
    void setSeries(const QStringList& labels, const QList<double>& values, ChartKind kind, const QString& axisTitle = {});
    // The same over the rows of a model, its columns found by their header (a query's field name);
    // a missing column draws nothing.
    void setSeries(const QAbstractItemModel& rows, const QString& labelField, const QString& valueField, ChartKind kind,
                   const QString& axisTitle = {});
    // Redraws the points held in another style.
    void setKind(ChartKind kind);
    void clear();

    // Kept across drawings: the chart's title and whether a pie's legend shows (off at first).
    void setTitle(const QString& title);
    QString title() const;
    void setLegendVisible(bool visible);
    bool legendVisible() const { return legendVisible_; }
    // What the legend says, a line a slice ("名称  12.5%"); empty but for a pie.
    QStringList legendTexts() const;

    // The names under the bars or the line's points as drawn, an empty text where one is left out
    // for want of room, and their slant (0, -45 or -90 degrees).
    QStringList shownNames() const;
    int namesAngle() const;

    // What is drawn now.
    bool isEmpty() const { return labels_.isEmpty(); }
    ChartKind kind() const { return kind_; }
    const QStringList& labels() const { return labels_; }
    const QList<double>& values() const { return values_; }
    const QString& axisTitle() const { return axisTitle_; }

private:
    void draw();
    void drawPie();
    void removeDrawing();
    void plotAreaChanged();

    struct Drawing;
    std::unique_ptr<Drawing> d_;
    ChartKind kind_ = ChartKind::Bars;
    QStringList labels_;
    QList<double> values_;
    QString axisTitle_;
    bool legendVisible_ = false;
};

} // namespace tarv::ui
