// The print templates a new program folder starts with: every one the programs load is there,
// loads, fills with what its printing form gives it and draws every page.
#include "foundation/db/programfolder.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "tests/support/named.h"
#include "ui/report.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace tarv::platform::report;

namespace {

// Every template a form loads by name; a waybill template per carrier the database is seeded with.
std::vector<std::string> templateNames()
{
    std::vector<std::string> names = {
        "bsby", "bsby2", "cfd", "cfd2", "cgd", "cgd2", "cgjh", "cgjh2", "cgrk", "cgth", "cgth2",
        "fpcghzb", "fpcgmxb", "fpxshzb", "fpxsmxb", "fyd", "fyjsrdsh", "fyjsrhzb", "fyjsrmxb", "gdzc",
        "ghsdzd", "ghsfukuan", "goodsprice", "hysr", "hyxf", "hyxfb", "hyxs", "hyxx", "jbxp", "jbxp58",
        "jthmxb", "kbd", "kbd2", "kccx", "kcdbd", "kcdbd2", "kcpdd", "khdzd", "khdzmxb", "khjh", "khjhdjb",
        "khjhmxb", "khsk", "poscrk", "posjghzb", "posjgmxb", "poslsz", "posmxb", "possytj1", "possytj2",
        "possyymx", "possyymx58", "postj", "posxp", "posxp58", "posxsd", "sjtx", "sjtxgq", "sjtxkc", "spck", "spxs", "spxs2", "spxs4",
        "spxstjflb", "spxstjghs", "spxstjhzb", "spxstjkh", "spxstjmxb", "spxstjsplb", "txm", "xjyhd",
        "xjyhdsh", "xjyhhzb", "xjyhmxb", "xsd", "xsd2", "xsdjcxdjb", "xsdjcxhzb", "xshh", "xsth", "xsth2",
        "xsth4", "xsthmxb", "yfkfk", "yfkglhzb", "yfkmxb", "yskglhzb", "yskmxb", "ysksk", "ysyffkd",
        "ysyfskd", "ysyfyfk", "ysyfysk"};
    for (int carrier = 1001; carrier <= 1023; ++carrier) names.push_back("kd" + std::to_string(carrier));
    return names;
}

QString reportFolder()
{
    return tarv::foundation::defaultAssetsDir() + QStringLiteral("/report");
}

QString fileOf(const std::string& name)
{
    return reportFolder() + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".rpt.json");
}

// What a template asks of its caller, read from its placeholders.
struct Needs {
    std::map<QString, QString> variables;                       // name → sample value
    std::map<QString, std::map<QString, QString>> datasets;     // dataset → field → sample value
};

// The value a placeholder is filled with: a field's or a variable's, printed under a number
// pattern or not, or the contents of a barcode.
enum class Use { Text, Figure, Barcode };
using Sampler = QString (*)(const QString& name, Use use, const QString& pattern, bool variable);

QString ordinarySample(const QString&, Use use, const QString&, bool variable)
{
    switch (use) {
    case Use::Barcode: return QStringLiteral("6901234567892");
    case Use::Figure: return variable ? QStringLiteral("1234.5") : QStringLiteral("12.5");
    case Use::Text: break;
    }
    return variable ? QStringLiteral("样例文字") : QStringLiteral("样例");
}

bool namesADate(const QString& name)
{
    const QString n = name.toLower();
    return n.endsWith(QLatin1String("rq")) || n.contains(QLatin1String("date")) || n.endsWith(QLatin1String("time")) ||
           n == QLatin1String("hy_sr") || n == QLatin1String("xsrq");
}

// The widest a field holds: amounts and quantities (patterns with thousands separators) ten places
// before the point, rates and percentages four and a sign, dates the last second of a year,
// anything else a long name.
QString widestSample(const QString& name, Use use, const QString& pattern, bool)
{
    switch (use) {
    case Use::Barcode: return QStringLiteral("6901234567892");
    case Use::Figure: return pattern.contains(u',') ? QStringLiteral("9999999999.99") : QStringLiteral("-9999.99");
    case Use::Text: break;
    }
    return namesADate(name) ? QStringLiteral("2026-12-31 23:59:59") : QStringLiteral("很长很长的名称很长很长的名称很长很长的名称");
}

Needs needsOf(const Template& t, Sampler sample)
{
    static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT)\\((\\w+)(?:\\.(\\w+))?\\)$"));
    static const QSet<QString> builtIns = {"Page", "TotalPages", "Date", "Time", "Line"};
    Needs n;
    for (const Band& b : t.bands) {
        if (!b.dataset.isEmpty()) n.datasets[b.dataset];
        for (const Object& o : b.objects) {
            const bool numeric = !o.pattern.isEmpty();
            auto it = placeholder.globalMatch(o.text + b.group + o.field);
            while (it.hasNext()) {
                const QString name = it.next().captured(1);
                if (const auto m = aggregate.match(name); m.hasMatch()) {
                    auto& fields = n.datasets[m.captured(2)];
                    if (!m.captured(3).isEmpty()) fields[m.captured(3)] = sample(m.captured(3), Use::Figure, o.pattern, false);
                } else if (const qsizetype dot = name.indexOf(u'.'); dot > 0) {
                    const QString field = name.mid(dot + 1);
                    auto& value = n.datasets[name.left(dot)][field];
                    if (o.type == Object::Type::Barcode) value = sample(field, Use::Barcode, {}, false);
                    else if (value.isEmpty() || numeric) value = sample(field, numeric ? Use::Figure : Use::Text, o.pattern, false);
                } else if (!builtIns.contains(name)) {
                    QString& value = n.variables[name];
                    if (value.isEmpty() || numeric) value = sample(name, numeric ? Use::Figure : Use::Text, o.pattern, true);
                }
            }
        }
    }
    return n;
}

std::unique_ptr<QStandardItemModel> modelOf(const std::map<QString, QString>& fields, int rows)
{
    auto m = std::make_unique<QStandardItemModel>(rows, int(fields.size()));
    QStringList headers;
    for (const auto& [field, value] : fields) headers << field;
    m->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        for (const auto& [field, value] : fields) m->setItem(r, c++, new QStandardItem(value));
    }
    return m;
}

// A report over the template with every variable and dataset it names filled with samples.
struct Filled {
    Report report;
    std::vector<std::unique_ptr<QStandardItemModel>> models;

    Filled(const QString& file, int rows, Sampler sample = &ordinarySample)
    {
        tarv::ui::useReportLayer();
        report.load(file);
        const Needs n = needsOf(report.layout(), sample);
        for (const auto& [name, value] : n.variables) report.setVariable(name, value);
        for (const auto& [dataset, fields] : n.datasets) {
            models.push_back(modelOf(fields, rows));
            report.setDataset(dataset, models.back().get());
        }
    }
};

bool hasInk(const QImage& page)
{
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qGray(line[x]) < 128) return true;
    }
    return false;
}

TEST(ReportTemplates, TheFolderHoldsExactlyTheTemplatesTheProgramsLoad)
{
    std::set<std::string> shipped;
    for (const QString& f : QDir(reportFolder()).entryList({QStringLiteral("*.rpt.json")}, QDir::Files))
        shipped.insert(f.chopped(int(qstrlen(".rpt.json"))).toStdString());
    const std::vector<std::string> named = templateNames();
    EXPECT_EQ(shipped, std::set<std::string>(named.begin(), named.end()));
}

struct TemplateCase {
    std::string name;
};
TARV_PRINTS_AS_NAME(TemplateCase)

class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, FillsAndDrawsEveryPage)
{
    const QString file = fileOf(GetParam().name);
    Template t;
    ASSERT_NO_THROW(t = loadTemplate(file));
    ASSERT_FALSE(t.isEmpty());
    Filled f(file, 3);
    const int pages = f.report.pageCount();
    ASSERT_GE(pages, 1);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const QImage image = f.report.pageImage(p, 72);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(hasInk(image));
    }
}

// Nothing sticks out of its band or off the paper: a column past the margin is cut off in print.
TEST_P(TemplateTest, EveryObjectStaysInsideItsBandAndThePaper)
{
    const Template t = loadTemplate(fileOf(GetParam().name));
    const double slack = 0.01;
    for (const Band& b : t.bands) {
        const double across = b.kind == Band::Kind::MasterData && b.columns > 1 && b.columnWidth > 0 ? b.columnWidth : t.printableWidth();
        EXPECT_LE(b.height, t.printableHeight() + slack);
        for (const Object& o : b.objects) {
            SCOPED_TRACE(o.text.toStdString());
            const bool isLine = o.type == Object::Type::Line;
            const double right = isLine ? std::max(o.x, o.x2) : o.x + o.width;
            const double bottom = isLine ? std::max(o.y, o.y2) : o.y + o.height;
            EXPECT_GE(std::min(o.x, isLine ? o.x2 : o.x), -slack);
            EXPECT_LE(right, across + slack);
            EXPECT_LE(bottom, b.height + slack);
        }
    }
}

// The words pdftotext finds on each page, with their boxes in points from the top left.
struct PdfWord {
    QString text;
    QRectF box;
};

std::vector<std::vector<PdfWord>> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    std::vector<std::vector<PdfWord>> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) pages.emplace_back();
        if (xml.name() != QLatin1String("word") || pages.empty()) continue;
        const auto a = xml.attributes();
        const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
        const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
        pages.back().push_back({xml.readElementText(), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// Every figure of every text, filled with the widest values its fields hold, is drawn whole: on
// one line inside the room of its box as the renderer lays it out, and found in the PDF's text
// inside that box.
TEST_P(TemplateTest, TheWidestValuesPrintWholeInsideTheirBoxes)
{
    Filled f(fileOf(GetParam().name), 1, &widestSample);
    constexpr double dpi = 300; // as the PDF is written
    const double dotsPerMm = dpi / 25.4;
    const bool canRead = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(f.report.exportPdf(pdf));
    const auto words = canRead ? pdfWords(pdf) : std::vector<std::vector<PdfWord>>{};
    static const QRegularExpression figures(QStringLiteral("\\d[\\d,.:/-]*\\d|\\d"));
    const int pages = f.report.pageCount();
    if (canRead) ASSERT_EQ(int(words.size()), pages);
    for (int p = 0; p < pages; ++p) {
        for (const Report::DrawnText& t : f.report.drawnTexts(p, dotsPerMm)) {
            SCOPED_TRACE(t.text.toStdString());
            EXPECT_LE(t.size.width(), t.room.width() + 1e-6);
            EXPECT_LE(t.size.height(), t.room.height() + 1e-6);
            if (t.number) EXPECT_EQ(t.lines.size(), 1);
            // The clock may have moved on since the PDF was written.
            if (!canRead || t.object->text.contains(QLatin1String("[Time]"))) continue;
            const QRectF room(t.room.topLeft() * 72 / dpi, t.room.size() * 72 / dpi);
            const QRectF inside = room.adjusted(-0.5, -0.5, 0.5, 0.5);
            auto it = figures.globalMatch(t.text);
            while (it.hasNext()) {
                const QString figure = it.next().captured();
                const bool found = std::any_of(words[p].begin(), words[p].end(), [&](const PdfWord& w) {
                    return w.text.contains(figure) && inside.contains(w.box);
                });
                EXPECT_TRUE(found) << "page " << p + 1 << ": " << figure.toStdString();
            }
        }
    }
    if (!canRead) GTEST_SKIP() << "pdftotext is not installed";
}

INSTANTIATE_TEST_SUITE_P(ReportTemplates, TemplateTest, ::testing::ValuesIn([] {
    std::vector<TemplateCase> cases;
    for (const std::string& n : templateNames()) cases.push_back({n});
    return cases;
}()), [](const auto& info) { return info.param.name; });

// Till slips go on roll paper of their width.
TEST(ReportTemplates, SlipsAreAsWideAsTheirRoll)
{
    const std::map<std::string, double> widths = {{"posxp", 80}, {"posxp58", 58}, {"jbxp", 80}, {"jbxp58", 58},
                                                  {"possyymx", 80}, {"possyymx58", 58}, {"hyxf", 80}};
    for (const auto& [name, width] : widths) {
        SCOPED_TRACE(name);
        Report r;
        r.load(fileOf(name));
        EXPECT_DOUBLE_EQ(r.pageSize().width(), width);
        EXPECT_EQ(r.pageImage(0, 254).width(), int(width * 10));
    }
}

// A long purchase receipt runs over pages, each with its column header, and totals on the last.
TEST(ReportTemplates, ALongReceiptRepeatsItsHeaderAndTotalsOnTheLastPage)
{
    Filled f(fileOf("cgjh"), 45);
    const int pages = f.report.pageCount();
    ASSERT_GE(pages, 2);
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        int headers = 0, summaries = 0;
        for (const Report::Placed& placed : f.report.placedBands(p)) {
            headers += placed.band->kind == Band::Kind::ColumnHeader;
            summaries += placed.band->kind == Band::Kind::Summary;
            rows += placed.band->kind == Band::Kind::MasterData;
        }
        EXPECT_EQ(headers, 1);
        EXPECT_EQ(summaries, p == pages - 1 ? 1 : 0);
    }
    EXPECT_EQ(rows, 45);
}

// The templates chosen for an operator without the price rights leave prices and costs out; the
// preview's sheet holds what they print, not the dataset behind them.
TEST(ReportTemplates, TheSheetOfANoPriceTemplateHoldsNoPriceOrCost)
{
    QTemporaryDir dir;
    for (const char* name : {"spxs4", "xsth4", "cgjh2", "cgth2"}) {
        SCOPED_TRACE(name);
        Filled f(fileOf(name), 3);
        const QString dataset = f.report.layout().band(Band::Kind::MasterData)->dataset;
        auto* lines = f.models.front().get();
        const int printed = lines->columnCount();
        for (const char* money : {"ls_dj", "ls_cbj", "jh_dj", "jh_zje", "th_dj", "th_cbj"}) {
            const int c = lines->columnCount();
            lines->insertColumn(c);
            lines->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(money));
            for (int r = 0; r < lines->rowCount(); ++r) lines->setData(lines->index(r, c), 987.65);
        }
        f.report.setDataset(dataset, lines);
        const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xlsx"));
        f.report.exportXlsx(dataset, file);
        const auto book = tarv::platform::openWorkbook(file);
        const auto sheet = book->readSheet(book->sheetNames().value(0));
        EXPECT_EQ(sheet.captions.size(), printed);
        EXPECT_EQ(sheet.rows.size(), 3);
        for (const auto& row : sheet.rows)
            for (const QString& cell : row) EXPECT_NE(cell, QStringLiteral("987.65"));
    }
}

} // namespace
