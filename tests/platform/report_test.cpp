// The report layer: pagination, placeholders, labels, barcodes and the outputs.
#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/named.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarv::platform::report;
using tarv::test::textObject;

namespace {

// Only bands that run over rows need a dataset, so it comes last and may be left out, as may the
// objects.
Band band(Band::Kind kind, double height, std::vector<Object> objects = {}, const QString& dataset = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataset = dataset;
    return b;
}

// A4 with 277 mm to print on: a 7 mm footer and a 10 mm column header leave room for 20 rows
// of 12.5 mm on every page, and on the last for the 10 mm summary after them.
Template receiptTemplate()
{
    // The sum comes out exactly: 277 - 7 - 10 leaves 260 mm, 20 rows take 250 and the summary the
    // last 10. A change to one height moves the page breaks the tests expect. The order of the
    // bands matters as well, since the saving test reaches the amount text as bands[1].objects[1].
    Template t;
    t.bands.push_back(band(Band::Kind::ColumnHeader, 10, {textObject(0, 0, 40, "商品名称"), textObject(40, 0, 30, "金额")}));
    t.bands.push_back(band(Band::Kind::MasterData, 12.5,
                           {textObject(0, 0, 40, "[lines.g_name]"), textObject(40, 0, 30, "[lines.jh_zje]", "#,0.00"), textObject(70, 0, 20, "[Line]")}, "lines"));
    t.bands.push_back(band(Band::Kind::Summary, 10, {textObject(0, 0, 80, "合计：[SUM(lines.jh_zje)]", "#,0.00")}));
    t.bands.push_back(band(Band::Kind::PageFooter, 7, {textObject(0, 0, 80, "本页：[SUM(lines.jh_zje)] 第[Page]页 共[TotalPages]页")}));
    return t;
}

// The model belongs to the parent, so the caller does not delete it. The tests declare that owner
// before the Report, which makes the model outlive the report that reads it.
QStandardItemModel* lines(int n, QObject* parent)
{
    auto* m = new QStandardItemModel(n, 2, parent);
    // The header labels are the field names that placeholders such as [lines.g_name] refer to.
    m->setHorizontalHeaderLabels({"g_name", "jh_zje"});
    for (int r = 0; r < n; ++r) {
        m->setItem(r, 0, new QStandardItem(QStringLiteral("商品%1").arg(r + 1)));
        auto* amount = new QStandardItem;
        // Stored as a number, not as text. With 10 in each row a total is ten times its row count,
        // so a wrong set of rows shows at once.
        amount->setData(10.0, Qt::DisplayRole);
        m->setItem(r, 1, amount);
    }
    return m;
}

// Counts the bands of one kind among those placed on a page.
int count(const std::vector<Report::Placed>& placed, Band::Kind kind)
{
    return int(std::count_if(placed.begin(), placed.end(), [&](const Report::Placed& p) { return p.band->kind == kind; }));
}

struct PageCase {
    const char* name;
    int rows;
    // One entry per expected page, so its size is also the expected page count.
    std::vector<int> rowsPerPage;
};
TARV_PRINTS_AS_NAME(PageCase)

class PaginationTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PaginationTest, RowsFillPagesAndTheSummaryEndsTheLast)
{
    const PageCase& c = GetParam();
    QObject owner;
    Report r;
    r.setTemplate(receiptTemplate());
    r.setDataset("lines", lines(c.rows, &owner));
    // Must stop the test on a mismatch, because the loop uses the page number as an index into
    // rowsPerPage.
    ASSERT_EQ(r.pageCount(), int(c.rowsPerPage.size()));
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const auto& placed = r.placedBands(p);
        EXPECT_EQ(count(placed, Band::Kind::MasterData), c.rowsPerPage[p]);
        EXPECT_EQ(count(placed, Band::Kind::ColumnHeader), 1);
        EXPECT_EQ(count(placed, Band::Kind::PageFooter), 1);
        // The summary belongs on the last page alone, which for a one-page report is also the
        // first.
        EXPECT_EQ(count(placed, Band::Kind::Summary), p == r.pageCount() - 1 ? 1 : 0);
    }
}

// An empty dataset still gives one page with header, summary and footer. Twenty rows are the edge
// case where the summary just fits beneath them; 45 rows split into 20, 20 and 5.
INSTANTIATE_TEST_SUITE_P(Report, PaginationTest, ::testing::Values(
    PageCase{"no_rows", 0, {0}},
    // Eleven lines filled up to twenty by empty rows, as the fixed lines per page give them.
    PageCase{"twenty_rows_one_page", 20, {20}},
    PageCase{"forty_five_rows", 45, {20, 20, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// Page footers total their own page, the summary every row; built-ins and row numbers follow.
TEST(Report, FootersTotalTheirPageAndTheSummaryEveryRow)
{
    QObject owner;
    Report r;
    r.setTemplate(receiptTemplate());
    r.setDataset("lines", lines(45, &owner));
    Template t = receiptTemplate();
    // A field outside the data band reads the first row of its page.
    t.bands.push_back(band(Band::Kind::PageHeader, 7, {textObject(0, 0, 80, "首行：[lines.g_name]")}));
    // The dataset was set under the earlier template and has to stay in place when the template is
    // replaced. The extra 7 mm header leaves 253 mm for rows, still enough for twenty at 250.
    r.setTemplate(t);
    QTemporaryDir dir;
    const QString html = dir.filePath("r.html");
    ASSERT_TRUE(r.exportHtml(html));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // Twenty rows of 10 make 200, and the five on the last page make 50. The first footer already
    // names the total of 3 pages, so pagination must be complete before text is filled in.
    EXPECT_TRUE(page.contains("本页：200 第1页 共3页"));
    EXPECT_TRUE(page.contains("本页：50 第3页 共3页"));
    EXPECT_TRUE(page.contains("合计：450"));
    // Row numbers run on across pages: the last row is 45, not 5. The angle brackets make sure the
    // number stands alone in its element.
    EXPECT_TRUE(page.contains(">45<")); // the last row's number
    EXPECT_TRUE(page.contains("首行：商品1<"));
    // Two full pages take rows 1 to 40, so page three begins with row 41.
    EXPECT_TRUE(page.contains("首行：商品41<"));
}

// A group footer totals its own group's rows.
TEST(Report, GroupFootersTotalTheirGroup)
{
    QStandardItemModel m(5, 2);
    m.setHorizontalHeaderLabels({"kh", "je"});
    // Rows of one partner stand next to each other, giving one run of two rows and one of three.
    const char* partners[] = {"甲", "甲", "乙", "乙", "乙"};
    for (int r = 0; r < 5; ++r) {
        m.setData(m.index(r, 0), QString::fromUtf8(partners[r]));
        m.setData(m.index(r, 1), double(r + 1));
    }
    Template t;
    Band header = band(Band::Kind::GroupHeader, 6, {textObject(0, 0, 40, "客户：[d.kh]")});
    // The value of this expression tells which group a row belongs to.
    header.group = "[d.kh]";
    t.bands.push_back(header);
    t.bands.push_back(band(Band::Kind::MasterData, 6, {textObject(0, 0, 40, "[d.je]")}, "d"));
    t.bands.push_back(band(Band::Kind::GroupFooter, 6, {textObject(0, 0, 40, "小计：[SUM(d.je)]")}));
    t.bands.push_back(band(Band::Kind::Summary, 6, {textObject(0, 0, 40, "总计：[SUM(d.je)]")}));
    Report r;
    r.setTemplate(t);
    r.setDataset("d", &m);
    QTemporaryDir dir;
    ASSERT_TRUE(r.exportHtml(dir.filePath("g.html")));
    QFile f(dir.filePath("g.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // Amounts are 1 to 5 in row order, so the groups give 1 + 2 = 3 and 3 + 4 + 5 = 12, and the
    // summary 15. The closing bracket keeps 3 from matching a longer number such as 30.
    EXPECT_TRUE(page.contains("小计：3<"));
    EXPECT_TRUE(page.contains("小计：12<"));
    EXPECT_TRUE(page.contains("总计：15<"));
}

// A variable is text: quotes, brackets and percent signs print as they are.
TEST(Report, VariablesPrintLiterallyAndUnknownOnesAsNothing)
{
    Report r;
    Template t;
    t.bands.push_back(band(Band::Kind::ReportTitle, 20, {textObject(0, 0, 150, "供货商：[ghsName]|[nosuch]|[amount]", "#,0.00")}));
    r.setTemplate(t);
    // The value contains [x] and %1 on purpose: scanning filled text again for placeholders, or
    // passing it through QString::arg, would change them.
    r.setVariable("ghsName", "O'Brien \"老王\" [x] %1");
    r.setVariable("amount", "1234.5");
    QTemporaryDir dir;
    ASSERT_TRUE(r.exportHtml(dir.filePath("v.html")));
    QFile f(dir.filePath("v.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export escapes its text, so the expected string is escaped the same way. Nothing stands
    // between the two bars because nosuch was not set, and amount stays 1234.5 despite the
    // object's number pattern.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString("供货商：O'Brien \"老王\" [x] %1||1234.5").toHtmlEscaped()));
}

TEST(Report, LabelsFillALineLeftToRightThenGoDown)
{
    QObject owner;
    Template t;
    Band labels = band(Band::Kind::MasterData, 30, {textObject(0, 0, 50, "[goods.g_name]")}, "goods");
    // Three labels share a line, so seven rows need three lines, the last holding a single label.
    labels.columns = 3;
    labels.columnGap = 2;
    t.bands.push_back(labels);
    Report r;
    r.setTemplate(t);
    r.setDataset("goods", lines(7, &owner));
    const auto& placed = r.placedBands(0);
    // The template has no other band, so each placed band is one label and its index is also its
    // row.
    ASSERT_EQ(placed.size(), 7u);
    // Pairs of column and top edge in mm: row i sits in column i % 3 at 30 * (i / 3). Row 4, for
    // example, is in column 1 at 30.
    const std::vector<std::pair<int, double>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 30}, {1, 30}, {2, 30}, {0, 60}};
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].row, int(i));
        EXPECT_EQ(placed[i].column, expected[i].first);
        EXPECT_DOUBLE_EQ(placed[i].y, expected[i].second);
    }
}

TEST(Report, AMissingTemplateIsAnEmptyReportAndADamagedOneIsNamed)
{
    QTemporaryDir dir;
    Report r;
    EXPECT_NO_THROW(r.load(dir.filePath("report/nosuch.rpt.json")));
    EXPECT_TRUE(r.layout().isEmpty());
    // Even without bands there is one page, not zero.
    EXPECT_EQ(r.pageCount(), 1);
    QFile bad(dir.filePath("bad.rpt.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Cut off in the middle of the array, so it is not valid JSON.
    bad.write("{\"bands\": [");
    bad.close();
    // Caught by hand because the message matters too: it has to name the damaged file.
    try {
        loadTemplate(bad.fileName());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("bad.rpt.json"));
    }
}

// Of the dataset, the sheet holds the fields the rows print, in their order on the page, under
// the column header over each; a field printed only as a total is not a column.
TEST(Report, TheSheetHoldsTheFieldsTheRowsPrintUnderTheirHeaders)
{
    Template t;
    // The right-hand text is listed first, so a sheet that followed the order of the list instead
    // of the x positions would come out swapped.
    t.bands.push_back(band(Band::Kind::ColumnHeader, 10, {textObject(40, 0, 30, "数量"), textObject(0, 0, 40, "商品名称")}));
    // [Lines.ls_sl] differs in case from the dataset's name and must still find it.
    t.bands.push_back(band(Band::Kind::MasterData, 10, {textObject(40, 0, 30, "[Lines.ls_sl]"), textObject(0, 0, 40, "[lines.g_name]")}, "lines"));
    t.bands.push_back(band(Band::Kind::Summary, 10, {textObject(0, 0, 80, "合计：[SUM(lines.ls_zje)]")}));
    QStandardItemModel m(2, 4);
    // ls_cbj is not printed at all and ls_zje only inside SUM, so both must be missing from the
    // sheet. The order here also differs from the order on the page.
    m.setHorizontalHeaderLabels({"ls_cbj", "g_name", "ls_zje", "ls_sl"});
    for (int r = 0; r < 2; ++r) {
        m.setData(m.index(r, 0), 7.5);
        m.setData(m.index(r, 1), QStringLiteral("商品%1").arg(r + 1));
        m.setData(m.index(r, 2), 30.0);
        m.setData(m.index(r, 3), r + 1);
    }
    Report report;
    report.setTemplate(t);
    report.setDataset(QStringLiteral("lines"), &m);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lines.xlsx"));
    report.exportXlsx(QStringLiteral("lines"), file);
    const auto book = tarv::platform::openWorkbook(file);
    const auto sheet = book->readSheet(book->sheetNames().value(0));
    EXPECT_EQ(sheet.captions, (QStringList{QStringLiteral("商品名称"), QStringLiteral("数量")}));
    ASSERT_EQ(sheet.rows.size(), 2);
    // The second row was filled with r = 1, hence 商品2 and a quantity of 2, which reads back
    // without decimals.
    EXPECT_EQ(sheet.rows[1].value(0), QStringLiteral("商品2"));
    EXPECT_EQ(sheet.rows[1].value(1), QStringLiteral("2"));
}

TEST(Report, TemplatesSurviveSavingAndLoading)
{
    QTemporaryDir dir;
    Template t = receiptTemplate();
    t.landscape = true;
    // This is the amount text of the data band. Values are set here so that losing them on the way
    // through the file shows up as a difference.
    t.bands[1].objects[1].align = Qt::AlignRight | Qt::AlignVCenter;
    t.bands[1].objects[1].frame = "lb";
    Object code;
    code.type = Object::Type::Barcode;
    code.symbology = "ean13";
    code.text = "[lines.g_sptm]";
    t.bands[1].objects.push_back(code);
    saveTemplate(t, dir.filePath("t.rpt.json"));
    const Template back = loadTemplate(dir.filePath("t.rpt.json"));
    // Both templates are compared as JSON text, which covers nested bands and objects in one step.
    EXPECT_EQ(QJsonDocument(templateToJson(back)).toJson(), QJsonDocument(templateToJson(t)).toJson());
}

// A till slip is as wide as its paper.
TEST(Report, ASlipPageIsAsWideAsItsPaper)
{
    Template t;
    t.pageWidth = 58;
    t.pageHeight = 200;
    t.marginLeft = t.marginRight = 2;
    t.bands.push_back(band(Band::Kind::ReportTitle, 10, {textObject(0, 0, 54, "小票")}));
    Report r;
    r.setTemplate(t);
    // 254 dpi is 10 dots per mm, so 58 mm give 580 dots.
    EXPECT_EQ(r.pageImage(0, 254).width(), 580);
    QTemporaryDir dir;
    ASSERT_TRUE(r.exportPdf(dir.filePath("slip.pdf")));
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo not installed";
    QProcess p;
    p.start(pdfinfo, {dir.filePath("slip.pdf")});
    ASSERT_TRUE(p.waitForFinished());
    // 58 mm are 164.4 points; pdfinfo may round them.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s*([0-9.]+) x ([0-9.]+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 164.4, 0.6);

    // On a roll the paper is cut after the last band.
    t.roll = true;
    // The height is now 3 + 10 + 3 = 16 mm, or 160 dots, in place of the 200 mm set as page
    // height.
    t.marginTop = t.marginBottom = 3;
    r.setTemplate(t);
    EXPECT_EQ(r.pageImage(0, 254).height(), 160);
}

TEST(Report, APdfHoldsTheDocumentsTexts)
{
    QObject owner;
    Template t = receiptTemplate();
    t.bands.insert(t.bands.begin(), band(Band::Kind::ReportTitle, 20, {textObject(0, 0, 150, "采购进货单 [number] 供货商：[ghsName]")}));
    Report r;
    r.setTemplate(t);
    r.setVariable("number", "CJ26121510001");
    r.setVariable("ghsName", "普通供货商");
    r.setDataset("lines", lines(45, &owner));
    QTemporaryDir dir;
    ASSERT_TRUE(r.exportPdf(dir.filePath("doc.pdf")));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // The dash makes pdftotext write to standard output instead of a file.
    p.start(pdftotext, {dir.filePath("doc.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("CJ26121510001"));
    EXPECT_TRUE(out.contains("普通供货商"));
    for (int i = 1; i <= 45; ++i) EXPECT_TRUE(out.contains(QStringLiteral("商品%1").arg(i))) << i;
    EXPECT_TRUE(out.contains("合计：450"));
}

struct BarcodeCase {
    const char* name;
    const char* symbology;
    const char* data;
    const char* text; // nullptr: refused
};
TARV_PRINTS_AS_NAME(BarcodeCase)

class BarcodeTest : public ::testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeTest, ZintEncodesWhatTheSymbologyTakes)
{
    const BarcodeCase& c = GetParam();
    const BarcodeBars b = encodeBarcode(c.symbology, c.data);
    // A refusal shows as a filled error, and the checks on bars and text do not apply to it.
    if (!c.text) {
        EXPECT_FALSE(b.error.isEmpty());
        return;
    }
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_FALSE(b.bars.empty());
    EXPECT_EQ(b.text, QString::fromUtf8(c.text));
}

// For 690123456789 the digits in odd places sum to 26 and those in even places to 34, so 26 + 3 *
// 34 = 128 and the check digit is 2, which brings it to 130. The QR case expects an empty text
// although its data is encoded.
INSTANTIATE_TEST_SUITE_P(Report, BarcodeTest, ::testing::Values(
    // The check digit is added to twelve digits.
    BarcodeCase{"ean13_adds_its_check_digit", "ean13", "690123456789", "6901234567892"},
    BarcodeCase{"ean13_refuses_letters", "ean13", "69012345678X", nullptr},
    BarcodeCase{"code128_takes_any_code", "code128", "A-100#2", "A-100#2"},
    BarcodeCase{"qr_takes_chinese", "qr", "商品10001", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
