// A purchase receipt of 1,000 lines through the report layer: the whole PDF, the first page of
// the preview, and the floor they are measured against, one line band drawn 1,000 times.
#include "bench/bench_main.h"
#include "platform/report/report.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tarv::platform::report;

// Sets both the length of the receipt and the number of times the single band is painted, so the
// two sides draw the same number of line bands.
constexpr int kLines = 1000;

// Makes a framed text cell 6 high. Positions and widths are in millimetres, as the factor 300 /
// 25.4 in the painting loop below shows. Text in square brackets is a field or variable the report
// fills in, and the pattern formats its number.
Object text(double x, double width, const QString& t, const QString& pattern = {})
{
    Object o;
    o.type = Object::Type::Text;
    o.x = x;
    o.width = width;
    o.height = 6;
    o.text = t;
    o.pattern = pattern;
    o.frame = QStringLiteral("ltrb");
    return o;
}

Band band(Band::Kind kind, double height, std::vector<Object> objects, const QString& dataset = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataset = dataset;
    return b;
}

// Seven cells side by side: each x is the previous x plus its width, ending at 162 + 28 = 190.
// Both the receipt and the floor use this band, so they paint the same thing per line. The prefix
// lines. has to match the dataset name that setUp registers.
Band lineBand()
{
    return band(Band::Kind::MasterData, 6,
                {text(0, 10, "[Line]"), text(10, 28, "[lines.g_sn]"), text(38, 60, "[lines.g_name]"), text(98, 20, "[lines.gg_name]"),
                 text(118, 22, "[lines.jh_sl]", "#,0.###"), text(140, 22, "[lines.jh_dj]", "#,0.00"),
                 text(162, 28, "[lines.jh_zje]", "#,0.00")},
                QStringLiteral("lines"));
}

Template receipt()
{
    Template t;
    t.bands.push_back(band(Band::Kind::ReportTitle, 24,
                           {text(0, 190, "[comName]采购进货单"), text(0, 95, "供货商：[ghsName]"), text(95, 95, "单号：[number]")}));
    // Repeats the positions and widths of lineBand, so a column moved there has to be moved here
    // as well.
    t.bands.push_back(band(Band::Kind::ColumnHeader, 7,
                           {text(0, 10, "序号"), text(10, 28, "商品编号"), text(38, 60, "商品名称"), text(98, 20, "规格"),
                            text(118, 22, "数量"), text(140, 22, "单价"), text(162, 28, "金额")}));
    t.bands.push_back(lineBand());
    t.bands.push_back(band(Band::Kind::Summary, 8, {text(0, 190, "合计：[SUM(lines.jh_zje)]", "#,0.00")}));
    // The total is known only when all lines have been placed on pages, so even the first page
    // depends on the layout of the whole receipt.
    t.bands.push_back(band(Band::Kind::PageFooter, 7, {text(0, 190, "第[Page]页 共[TotalPages]页")}));
    return t;
}

// The caller owns the model and keeps it alive for as long as a report reads from it.
std::unique_ptr<QStandardItemModel> lines(int n)
{
    auto m = std::make_unique<QStandardItemModel>(n, 6);
    // The labels are the field names used in lineBand and in the SUM of the summary band.
    m->setHorizontalHeaderLabels({"g_sn", "g_name", "gg_name", "jh_sl", "jh_dj", "jh_zje"});
    for (int r = 0; r < n; ++r) {
        m->setData(m->index(r, 0), QStringLiteral("%1").arg(r + 1, 8, 10, QLatin1Char('0')));
        m->setData(m->index(r, 1), QStringLiteral("商品%1 五金配件").arg(r * 7919 % 100003));
        m->setData(m->index(r, 2), QStringLiteral("GG-%1").arg(r % 977));
        m->setData(m->index(r, 3), double(r % 50 + 1));
        // Prices run from 0.00 to 99.99 and quantities from 1 to 50. Row 3 has 4 pieces at 1.11,
        // so its amount is 4.44.
        m->setData(m->index(r, 4), (r * 37 % 10000) / 100.0);
        m->setData(m->index(r, 5), double(r % 50 + 1) * ((r * 37 % 10000) / 100.0));
    }
    return m;
}

void setUp(Report& r, const Template& t, const QAbstractItemModel* model)
{
    r.setTemplate(t);
    r.setVariable(QStringLiteral("comName"), QStringLiteral("示例商店"));
    r.setVariable(QStringLiteral("ghsName"), QStringLiteral("普通供货商"));
    r.setVariable(QStringLiteral("number"), QStringLiteral("CJ26121510001"));
    r.setDataset(QStringLiteral("lines"), model);
}

void BM_ReceiptPdf1000Lines(benchmark::State& state)
{
    const auto model = lines(kLines);
    QTemporaryDir dir;
    for (auto _ : state) {
        // A new report for each pass, so no layout is carried over from the last one. Building the
        // template is timed too, while the data model is made once outside the loop.
        Report r;
        setUp(r, receipt(), model.get());
        benchmark::DoNotOptimize(r.exportPdf(dir.filePath(QStringLiteral("receipt.pdf"))));
    }
}
BENCHMARK(BM_ReceiptPdf1000Lines)->Unit(benchmark::kMillisecond);

// What the preview shows first: the report laid out and its first page painted at screen size.
void BM_FirstPreviewPage1000Lines(benchmark::State& state)
{
    const auto model = lines(kLines);
    for (auto _ : state) {
        Report r;
        setUp(r, receipt(), model.get());
        benchmark::DoNotOptimize(r.pageImage(0, 96));
    }
}
BENCHMARK(BM_FirstPreviewPage1000Lines)->Unit(benchmark::kMillisecond);

// The floor: one line band, alone in its report, painted 1,000 times into one PDF page.
void BM_OneLineBandTimes1000(benchmark::State& state)
{
    const auto model = lines(1);
    Template t;
    t.bands.push_back(lineBand());
    Report r;
    setUp(r, t, model.get());
    // The number of pages follows from the layout, so asking for it here puts that work before the
    // loop, which then times painting alone.
    r.pageCount();
    QTemporaryDir dir;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("line.pdf")));
        // Must agree with the 300 in the scale passed to renderPage: 300 / 25.4 is about 11.8 dots
        // to the millimetre.
        writer.setResolution(300);
        QPainter painter(&writer);
        // Page 0 is painted over itself without a new page, so paging adds nothing to the floor.
        for (int i = 0; i < kLines; ++i) r.renderPage(0, painter, 300 / 25.4);
        // Ends the painting and completes the PDF inside the timed pass, as the export on the
        // other side does.
        painter.end();
    }
}
BENCHMARK(BM_OneLineBandTimes1000)->Unit(benchmark::kMillisecond);

// Only the PDF is measured against the floor; the preview page is reported as a time of its own.
const bool registered = [] {
    tarv::bench::compare("RATIO", "receipt_pdf_1000_lines_vs_1000_line_bands", "BM_ReceiptPdf1000Lines", "BM_OneLineBandTimes1000");
    return true;
}();

} // namespace
