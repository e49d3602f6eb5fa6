#pragma once
// One series of values over labels, drawn as bars or as a line: the charts of the query and
// statistics windows. The charting library stays inside chart.cpp, so a form that shows a chart
// compiles without it.
//
//     chart->setSeries({"2026-12-01", "2026-12-02"}, {12, 30}, ui::ChartKind::Bars, "销售总数量");

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace tarv::ui {

// Bars carry their values as marks, each bar in a colour of its own; a line is a plain line.
enum class ChartKind { Bars, Line };

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Replaces whatever was drawn; the left axis is titled `axisTitle`, there is no legend.
    // Values beyond the labels are left out.
    void setSeries(const QStringList& labels, const QList<double>& values, ChartKind kind, const QString& axisTitle);
    void clear();

    // What is drawn now.
    bool isEmpty() const { return labels_.isEmpty(); }
    ChartKind kind() const { return kind_; }
    const QStringList& labels() const { return labels_; }
    const QList<double>& values() const { return values_; }
    const QString& axisTitle() const { return axisTitle_; }

private:
    struct Drawing;
    std::unique_ptr<Drawing> d_;
    ChartKind kind_ = ChartKind::Bars;
    QStringList labels_;
    QList<double> values_;
    QString axisTitle_;
};

} // namespace tarv::ui
