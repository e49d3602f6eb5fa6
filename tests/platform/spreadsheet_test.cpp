// Excel imports: which reader a file name picks, what the readers make of the goods workbook in
// both formats, how numbers and dates read, that a damaged file is an error naming the file, and
// that a file asking for more than an import can need is refused before it costs that much.

#include "platform/spreadsheet/spreadsheet.h"
#include "tests/platform/platform_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tarv::platform;
using tarv::test::Texts;
using tarv::test::texts;

namespace {

// The goods sheet as every reader must show it. tools/make_xls_fixture.pl writes the same cells
// into data/goods.xls: no caption in C, a blank row 3, a value in H past the last caption, and a
// formatted but empty cell in row 6.
const Texts kGoodsCaptions = {"条码", "品名", "F3", "售价", "库存", "上架日期", "更新时间", "F8"};
// Each row is filled up to the eight captions with empty texts. The blank sheet row 3 keeps its
// place as a row of empty texts, while the formatted but empty cell in row 6 adds no row at the
// end.
const std::vector<Texts> kGoodsRows = {
    {"6901234567890", "矿泉水550ml", "", "12.5", "100", "2024-03-15", "2024-03-15 14:30:00", ""},
    {"", "", "", "", "", "", "", ""},
    {"A-001", "面包", "", "", "-3", "", "", "临期"},
};
const Texts kSecondCaptions = {"编号", "名称", "盘点时间"};
// The second row has no value in the third column and is still as wide as the captions.
const std::vector<Texts> kSecondRows = {{"1", "第二页", "2024-03-16 00:00:00"}, {"2", "漢字テスト", ""}};

// Writes the goods workbook with libxlsxwriter, whose rows and columns count from 0, so row 3 here
// is row 4 of the sheet. The cells have to agree with kGoodsCaptions, kGoodsRows and the constants
// for the second sheet. A failed ASSERT leaves this helper but not the calling test.
void writeGoodsXlsx(const QString& path, bool constantMemory) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    ASSERT_NE(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");

    // Row by row, as constant-memory mode requires.
    lxw_worksheet* goods = workbook_add_worksheet(book, "商品");
    // The null entry writes no cell at all in column C, which is what makes the readers supply the
    // caption F3.
    const char* captions[] = {"条码", "品名", nullptr, "售价", "库存", "上架日期", "更新时间"};
    for (lxw_col_t column = 0; column < 7; ++column) {
        if (captions[column])
            worksheet_write_string(goods, 0, column, captions[column], nullptr);
    }
    worksheet_write_number(goods, 1, 0, 6901234567890.0, nullptr);
    worksheet_write_string(goods, 1, 1, "矿泉水550ml", nullptr);
    worksheet_write_number(goods, 1, 3, 12.5, nullptr);
    worksheet_write_number(goods, 1, 4, 100, nullptr);
    lxw_datetime day = {2024, 3, 15, 0, 0, 0};
    // A date is stored as a plain number, and the format passed with it is all that tells a reader
    // to show a date.
    worksheet_write_datetime(goods, 1, 5, &day, date);
    lxw_datetime moment = {2024, 3, 15, 14, 30, 0};
    worksheet_write_datetime(goods, 1, 6, &moment, stamp);
    worksheet_write_string(goods, 3, 0, "A-001", nullptr);
    worksheet_write_string(goods, 3, 1, "面包", nullptr);
    worksheet_write_number(goods, 3, 4, -3, nullptr);
    worksheet_write_string(goods, 3, 7, "临期", nullptr);
    // A cell with a format and no value, in sheet row 6. A reader that took it for data would
    // return two more rows.
    worksheet_write_blank(goods, 5, 0, date);

    lxw_worksheet* second = workbook_add_worksheet(book, "Second");
    worksheet_write_string(second, 0, 0, "编号", nullptr);
    worksheet_write_string(second, 0, 1, "名称", nullptr);
    worksheet_write_string(second, 0, 2, "盘点时间", nullptr);
    worksheet_write_number(second, 1, 0, 1, nullptr);
    worksheet_write_string(second, 1, 1, "第二页", nullptr);
    // A moment before midnight, which must read as the next day.
    worksheet_write_number(second, 1, 2, 45366.99999999, stamp);
    worksheet_write_number(second, 2, 0, 2, nullptr);
    worksheet_write_string(second, 2, 1, "漢字テスト", nullptr);
    // Closing writes the package to disk and frees the book with its sheets and formats, so
    // nothing can be read from the path before this.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

using Parts = std::vector<std::pair<std::string, QByteArray>>;

// Packs the named parts into a new zip file, replacing one that is there. The parts need not form
// a valid workbook, which is how the tests below get packages that no ordinary writer makes.
void writeZip(const QString& path, const Parts& parts) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const auto& [name, data] : parts) {
        // The source refers to the caller's bytes without copying them, and libzip reads them in
        // zip_close(). The parts must therefore stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, data.constData(), data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        // The fastest level keeps the large hostile parts quick to write.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The file is written here, so errors in compressing or saving show up at this call and not
    // earlier.
    ASSERT_EQ(zip_close(zip), 0);
}

// Replaces any earlier content. The data is on disk once the function returns, because the QFile
// closes as it goes out of scope.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Namespace declarations to be placed inside a start tag, as the callers do with the spaces around
// them.
const QByteArray kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
const QByteArray kRelNs = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// The sheet refers to its part through rId1, so this text works just with relationships that
// define that id, such as those of oneSheetRels().
QByteArray oneSheetWorkbook() {
    return "<workbook " + kMain + " " + kRelNs +
           R"(><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
}

QByteArray oneSheetRels() {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
           "</Relationships>";
}

// A workbook of one sheet "S" holding the given sheetData content.
void writeOneSheetXlsx(const QString& path, const QByteArray& sheetData) {
    writeZip(path, {{"xl/workbook.xml", oneSheetWorkbook()},
                    {"xl/_rels/workbook.xml.rels", oneSheetRels()},
                    {"xl/worksheets/sheet1.xml", "<worksheet " + kMain + ">" + sheetData + "</worksheet>"}});
}

// Opens the workbook and reads every sheet, as an import does.
void readEverything(const QString& path) {
    // The tables are thrown away, as callers want to know whether opening or reading throws.
    // Sheets must be read too, because some damage shows up in the sheet part and not when the
    // workbook opens.
    const std::unique_ptr<Workbook> book = openWorkbook(path);
    for (const QString& name : book->sheetNames())
        book->readSheet(name);
}

// Accepts an error from any point of the action, provided it is a SheetError whose message
// contains the full path. Other exception types pass through and fail the test in GoogleTest.
void expectErrorNamingFile(const QString& path, const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no SheetError for " << path.toStdString();
    } catch (const SheetError& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }
}

// --- which reader a name picks -------------------------------------------------------------

TEST(WorkbookFormatFor, OnlyXlsInAnyCaseIsTheOldFormat) {
    // Just the ending of the last path component counts: goods.xls.bak ends in bak, and in
    // old.xls/goods the xls belongs to the folder. Names with another ending or none are given to
    // the xlsx reader.
    const struct {
        const char* path;
        WorkbookFormat format;
    } cases[] = {
        {"goods.xls", WorkbookFormat::Xls},
        {"GOODS.XLS", WorkbookFormat::Xls},
        {"/导入/商品.Xls", WorkbookFormat::Xls},
        {"goods.xlsx", WorkbookFormat::Xlsx},
        {"goods.XLSX", WorkbookFormat::Xlsx},
        {"goods.csv", WorkbookFormat::Xlsx},
        {"goods", WorkbookFormat::Xlsx},
        {"goods.xls.bak", WorkbookFormat::Xlsx},
        {"old.xls/goods", WorkbookFormat::Xlsx},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workbookFormatFor(QString::fromUtf8(c.path)), c.format) << c.path;
}

// --- the goods workbook in every form --------------------------------------------------------

enum class Source { Xls, XlsUpperCaseName, Xlsx, XlsxConstantMemory };

// Runs each test below on four forms of the same workbook, so the two readers are held to
// identical results. SetUp() leaves in path the file for the form being tested.
class GoodsWorkbook : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString data = QStringLiteral(TARV_TEST_DATA "/goods.xls");
        switch (GetParam()) {
        case Source::Xls:
            // The stored sample is read where it lies, so tests of this fixture must not write to
            // path.
            path = data;
            break;
        case Source::XlsUpperCaseName:
            path = dir.filePath(QStringLiteral("GOODS.XLS"));
            // A copy under an upper-case name proves that the old format is also recognised when a
            // real file is opened.
            ASSERT_TRUE(QFile::copy(data, path));
            break;
        case Source::Xlsx:
            path = dir.filePath(QStringLiteral("商品.xlsx"));
            writeGoodsXlsx(path, false);
            break;
        case Source::XlsxConstantMemory:
            // Written this way, every text is an inline string instead of a shared one.
            path = dir.filePath(QStringLiteral("goods.xlsx"));
            writeGoodsXlsx(path, true);
            break;
        }
    }

    // Removed with its files when the fixture is destroyed, after each single test.
    QTemporaryDir dir;
    QString path;
};

// The names come in the order of the sheets in the workbook, which is also the order in which the
// writer added them.
TEST_P(GoodsWorkbook, ListsSheetsInWorkbookOrder) {
    EXPECT_EQ(texts(openWorkbook(path)->sheetNames()), (Texts{"商品", "Second"}));
}

TEST_P(GoodsWorkbook, ReadsCaptionsAndCellsAsTheSheetShowsThem) {
    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("商品"));
    EXPECT_EQ(table.name, QStringLiteral("商品"));
    EXPECT_EQ(texts(table.captions), kGoodsCaptions);
    EXPECT_EQ(texts(table.rows), kGoodsRows);
}

TEST_P(GoodsWorkbook, ReadsAnotherSheetByName) {
    const std::unique_ptr<Workbook> book = openWorkbook(path);
    const SheetTable second = book->readSheet(QStringLiteral("Second"));
    EXPECT_EQ(texts(second.captions), kSecondCaptions);
    EXPECT_EQ(texts(second.rows), kSecondRows);
    // Reading one sheet does not disturb another.
    EXPECT_EQ(texts(book->readSheet(QStringLiteral("商品")).captions), kGoodsCaptions);
}

TEST_P(GoodsWorkbook, AnUnknownSheetIsAnErrorNamingTheFile) {
    const std::unique_ptr<Workbook> book = openWorkbook(path);
    expectErrorNamingFile(path, [&] { book->readSheet(QStringLiteral("Sheet1")); });
}

TEST_P(GoodsWorkbook, ReportsProgressUpToTheWholeAndStopsWhenTold) {
    const std::unique_ptr<Workbook> book = openWorkbook(path);
    std::vector<std::pair<qint64, qint64>> calls;
    // The callback's return value decides whether reading goes on: true continues, false stops the
    // read with SheetCancelled.
    const SheetTable table = book->readSheet(QStringLiteral("商品"), [&](qint64 done, qint64 total) {
        calls.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(texts(table.rows), kGoodsRows);
    ASSERT_FALSE(calls.empty());
    EXPECT_GT(calls.back().second, 0);
    // The last report must say that all is done, so a progress bar driven by it fills up. A total
    // of zero would satisfy the equality too, hence the check before it.
    EXPECT_EQ(calls.back().first, calls.back().second);

    int asked = 0;
    const auto stop = [&](qint64, qint64) {
        ++asked;
        return false;
    };
    EXPECT_THROW(book->readSheet(QStringLiteral("商品"), stop), SheetCancelled);
    // Once told to stop, the reader must not ask again.
    EXPECT_EQ(asked, 1);
    // A stopped read leaves the workbook as readable as before.
    EXPECT_EQ(texts(book->readSheet(QStringLiteral("商品")).rows), kGoodsRows);
}

INSTANTIATE_TEST_SUITE_P(AllForms, GoodsWorkbook,
                         ::testing::Values(Source::Xls, Source::XlsUpperCaseName, Source::Xlsx,
                                           Source::XlsxConstantMemory),
                         [](const auto& info) {
                             // GoogleTest builds the test names from these texts, so they must be
                             // unique and free of spaces and punctuation.
                             switch (info.param) {
                             case Source::Xls: return std::string("Xls");
                             case Source::XlsUpperCaseName: return std::string("XlsUpperCaseName");
                             case Source::Xlsx: return std::string("Xlsx");
                             case Source::XlsxConstantMemory: return std::string("XlsxConstantMemory");
                             }
                             // Reached just for a value outside the four names, and needed so that
                             // the function returns on all paths.
                             return std::string();
                         });

// --- numbers and dates -------------------------------------------------------------------------

TEST(XlsxNumberFormats, NumbersReadAsTheirValueAndDatesAsIsoTexts) {
    // format: nullptr = none, "#n" = built-in format n, otherwise a custom format code.
    const struct {
        // Colours in brackets, quoted words and escaped letters are not date codes, although they
        // contain letters such as d and h: the quoted word days after 0.00 leaves 12.5 a number.
        // The prefix [$-804] is a locale and does not hide the date behind it.
        const char* format;
        // Dates are day counts whose fraction is the time of day, so 45366.75 is 2024-03-15 at
        // 18:00:00. Under a format with times alone the whole days are dropped, and 1.5 reads as
        // 12:00:00.
        double value;
        // The texts have a fixed form whatever the order of the format's parts, so dd/mm/yyyy also
        // gives year, month, day. Values a hair below midnight round up to the next day, and the
        // negative value under a date format stays the number -1.
        const char* text;
    } cases[] = {
        {nullptr, 100, "100"},
        {nullptr, -3, "-3"},
        {nullptr, 6901234567890, "6901234567890"},
        {nullptr, 123456789012345, "123456789012345"},
        {nullptr, 1e15, "1000000000000000"},
        {nullptr, 12.5, "12.5"},
        {nullptr, 1.5e-7, "0.00000015"},
        {"#2", 12.5, "12.5"},
        {"#14", 45366, "2024-03-15"},
        {"#22", 45366.75, "2024-03-15 18:00:00"},
        {"#21", 0.75, "18:00:00"},
        {"#46", 1.5, "12:00:00"},
        {"#31", 45366, "2024-03-15"},
        {"#32", 0.5, "12:00:00"},
        {"yyyy\"年\"m\"月\"d\"日\"", 45366, "2024-03-15"},
        {"[$-804]yyyy/m/d h:mm", 45366.5, "2024-03-15 12:00:00"},
        {"dd/mm/yyyy hh:mm:ss", 45366.99999999, "2024-03-16 00:00:00"},
        {"hh:mm AM/PM", 0.25, "06:00:00"},
        {"mm:ss", 1.0 / 48, "00:30:00"},
        {"[h]:mm", 0.5, "12:00:00"},
        {"[Red]0.00", 12.5, "12.5"},
        {"0.00\" days\"", 12.5, "12.5"},
        {"0\\h", 100, "100"},
        {"#,##0.00_);[Red](#,##0.00)", 12.5, "12.5"},
        {"yyyy-mm-dd", -1, "-1"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Formats");
    worksheet_write_string(sheet, 0, 0, "值", nullptr);
    lxw_row_t row = 1;
    for (const auto& c : cases) {
        lxw_format* format = nullptr;
        if (c.format) {
            format = workbook_add_format(book);
            // The digit behind the hash sign is what marks a built-in format. A custom code such
            // as #,##0.00 also begins with a hash but goes on with a comma, so it takes the other
            // branch.
            if (c.format[0] == '#' && c.format[1] >= '0' && c.format[1] <= '9')
                format_set_num_format_index(format, static_cast<uint8_t>(std::stoi(c.format + 1)));
            else
                format_set_num_format(format, c.format);
        }
        // Row 0 holds the caption, and each case takes the next row, so case i is found at table
        // row i below.
        worksheet_write_number(sheet, row++, 0, c.value, format);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("Formats"));
    // A value that was dropped would shift the later cases onto wrong rows, so the count is
    // checked first, and fatally.
    ASSERT_EQ(table.rows.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(table.rows[static_cast<qsizetype>(i)].value(0).toStdString(), cases[i].text)
            << (cases[i].format ? cases[i].format : "no format") << " " << cases[i].value;
    }
}

TEST(XlsxCells, MergedCellsShowTheirValueOnceAndNumbersStoredAsTextStayAsTyped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("合并.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "进货");
    lxw_format* centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    // The merge covers A1 and B1. The text belongs to the first cell, so the second caption is
    // missing and becomes F2.
    worksheet_merge_range(sheet, 0, 0, 0, 1, "商品信息", centred);
    worksheet_write_string(sheet, 0, 2, "备注", nullptr);
    // These are text cells holding digits. Turning them into numbers would lose the leading zeros
    // of 00123 and the last zero of 1.50.
    worksheet_write_string(sheet, 1, 0, "00123", nullptr);
    worksheet_write_string(sheet, 1, 1, "1.50", nullptr);
    // Merged downwards over C2 and C3, so the value appears in the first of the two rows and the
    // second stays empty.
    worksheet_merge_range(sheet, 1, 2, 2, 2, "整箱", centred);
    worksheet_write_string(sheet, 2, 0, "6901234567890", nullptr);
    worksheet_write_number(sheet, 2, 1, 2, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("进货"));
    EXPECT_EQ(texts(table.captions), (Texts{"商品信息", "F2", "备注"}));
    EXPECT_EQ(texts(table.rows), (std::vector<Texts>{{"00123", "1.50", "整箱"}, {"6901234567890", "2", ""}}));
}

// The sheet is big enough to be inflated in several steps, which makes the intermediate reports
// visible that a small workbook would not produce.
TEST(XlsxProgress, ALargeSheetIsReportedAsItIsInflated) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    QByteArray rows = "<sheetData>";
    for (int r = 1; r <= 20000; ++r)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>商品%1</t></is></c></row>)").arg(r).toUtf8();
    writeOneSheetXlsx(path, rows + "</sheetData>");

    std::vector<std::pair<qint64, qint64>> calls;
    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("S"), [&](qint64 done, qint64 total) {
        calls.emplace_back(done, total);
        return true;
    });
    // Of the 20000 rows the first supplies the caption.
    EXPECT_EQ(table.rows.size(), 19999);
    ASSERT_GE(calls.size(), 5u);
    for (size_t i = 1; i < calls.size(); ++i) {
        // Strictly growing, so a report that brings no progress is a failure as well. The total
        // has to stay the same from the first call to the last.
        EXPECT_GT(calls[i].first, calls[i - 1].first);
        EXPECT_EQ(calls[i].second, calls.front().second);
    }
    EXPECT_EQ(calls.back().first, calls.back().second);
}

// --- packages other writers make -------------------------------------------------------------

// Rich text with a phonetic guide, inline strings, cells and rows without references, cells out
// of order, a 1904-based workbook, a chart sheet, an absolute and a "../" relationship target.
class HandMadeXlsx : public ::testing::Test {
protected:
    // Builds one package of rare but permitted forms. The relationships are listed in another
    // order than the sheets, so a reader that matched them by position instead of by id would read
    // the wrong part.
    void SetUp() override {
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        writeZip(path, {
            {"xl/workbook.xml",
             "<workbook " + kMain + " " + kRelNs + R"(><workbookPr date1904="1"/><sheets>)"
             R"(<sheet name="Edge" sheetId="1" r:id="rId7"/><sheet name="图表" sheetId="2" r:id="rId8"/>)"
             R"(<sheet name="Tail" sheetId="3" r:id="rId9"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId9" Type=")" + rel + R"(worksheet" Target="worksheets/../worksheets/tail.xml"/>)"
             R"(<Relationship Id="rId7" Type=")" + rel + R"(worksheet" Target="/xl/worksheets/edge.xml"/>)"
             R"(<Relationship Id="rId8" Type=")" + rel + R"(chartsheet" Target="chartsheets/sheet1.xml"/>)"
             "</Relationships>"},
            {"xl/sharedStrings.xml",
             "<sst " + kMain + "><si><t>名称</t></si>"
             R"(<si><r><t>红</t></r><r><rPr><b/></rPr><t>色</t></r><rPh sb="0" eb="1"><t>ホン</t></rPh><phoneticPr fontId="1"/></si>)"
             "<si><t>换行_x000A_文本</t></si></sst>"},
            // The date format of cellStyleXfs and the dxf's redefinition of 164 must not count.
            {"xl/styles.xml",
             "<styleSheet " + kMain + R"(><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/mm/dd"/></numFmts>)"
             R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
             R"(<cellXfs count="3"><xf numFmtId="0" xfId="0"/><xf numFmtId="164" xfId="0"/><xf numFmtId="21" xfId="0"/></cellXfs>)"
             R"(<dxfs count="1"><dxf><numFmt numFmtId="164" formatCode="0.00"/></dxf></dxfs></styleSheet>)"},
            {"xl/worksheets/edge.xml",
             "<worksheet " + kMain + "><sheetData>"
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><r><t>内联</t></r><r><t>文字</t></r></is></c></row>)"
             R"(<row><c t="s"><v>1</v></c><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#N/A</v></c><c t="str"><f>A1</f><v>公式</v></c></row>)"
             R"(<row r="4"><c r="B4" s="1"><v>43904</v></c><c r="C4" s="2"><v>0.5</v></c><c r="D4"><v>0.30000000000000004</v></c>)"
             R"(<c r="E4" s="0"><v>1E+20</v></c><c r="A4" t="s"><v>2</v></c></row>)"
             R"(<row r="9"><c r="A9" s="1"/></row>)"
             "</sheetData></worksheet>"},
            {"xl/worksheets/tail.xml", "<worksheet " + kMain + "><sheetData/></worksheet>"},
        });
    }

    // Has to stay declared before path, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("edge.xlsx"));
};

TEST_F(HandMadeXlsx, ListsWorksheetsButNotChartSheets) {
    // The sheet in the middle is left out because its relationship has the chartsheet type. The
    // other two keep the order of the workbook, not that of the relationships.
    EXPECT_EQ(texts(openWorkbook(path)->sheetNames()), (Texts{"Edge", "Tail"}));
}

TEST_F(HandMadeXlsx, PlacesEveryKindOfCell) {
    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("Edge"));
    // A1 is a shared string and C1 joins two inline runs into one text. B1 does not exist and
    // becomes F2, and the unnumbered row below reaches column E, which adds F4 and F5.
    EXPECT_EQ(texts(table.captions), (Texts{"名称", "F2", "内联文字", "F4", "F5"}));
    // The row without a number follows row 1, and its cells fill columns A to E in turn; the error
    // cell reads as empty. Row 3 is absent from the file but kept as an empty row, while row 9 has
    // no value and is left off.
    EXPECT_EQ(texts(table.rows), (std::vector<Texts>{
                                     {"红色", "TRUE", "FALSE", "", "公式"},
                                     {"", "", "", "", ""},
                                     {"换行\n文本", "2024-03-15", "12:00:00", "0.3", "100000000000000000000"},
                                 }));
}

// An empty sheetData element is a valid sheet, so this must give an empty table and not an error.
TEST_F(HandMadeXlsx, ASheetWithoutCellsHasNoCaptionsAndNoRows) {
    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("Tail"));
    EXPECT_EQ(table.name, QStringLiteral("Tail"));
    EXPECT_TRUE(table.captions.isEmpty());
    EXPECT_TRUE(table.rows.isEmpty());
}

// --- damaged files ---------------------------------------------------------------------------

TEST(DamagedWorkbook, IsASheetErrorNamingTheFile) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        // Writes the damaged file at the path it is given, or does nothing for the two cases about
        // a missing file.
        std::function<void(const QString&)> write;
    } cases[] = {
        {"missing.xlsx", [](const QString&) {}},
        {"missing.xls", [](const QString&) {}},
        {"empty.xlsx", [](const QString& p) { writeFile(p, {}); }},
        {"random.xlsx",
         [](const QString& p) {
             // The fixed seed gives the same 4096 bytes in each run, so a failure can be repeated.
             std::mt19937 random(7);
             QByteArray bytes(4096, '\0');
             for (char& b : bytes)
                 b = static_cast<char>(random());
             writeFile(p, bytes);
         }},
        {"text.xls", [](const QString& p) { writeFile(p, "条码,品名\n6901234567890,矿泉水\n"); }},
        {"goods-as-xlsx.xls", [](const QString& p) { writeGoodsXlsx(p, false); }},
        {"truncated.xlsx",
         [&](const QString& p) {
             const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
             writeGoodsXlsx(whole, false);
             QFile file(whole);
             // In a lambda a failed ASSERT returns from the lambda alone, and the loop below would
             // then go on with a file that was not written.
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // A zip file has its directory at the end, so dropping the last 600 bytes takes away
             // at least part of what a reader needs to find the parts.
             writeFile(p, file.readAll().chopped(600));
         }},
        // The package directory is intact, the compressed sheet is not.
        {"corrupted-sheet.xlsx",
         [&](const QString& p) {
             const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
             writeGoodsXlsx(whole, false);
             QFile file(whole);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QByteArray bytes = file.readAll();
             // The first occurrence of the name is in the header in front of the sheet's own data;
             // the zip directory repeats it at the end of the file.
             const qsizetype sheet = bytes.indexOf("xl/worksheets/sheet1.xml");
             ASSERT_GT(sheet, 0);
             // The name is 24 characters long, so the hundred bytes from offset 40 lie behind it,
             // in the compressed data. The header and directory stay readable, and the damage
             // comes to light when the sheet is inflated.
             for (qsizetype i = sheet + 40; i < sheet + 140; ++i)
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
             writeFile(p, bytes);
         }},
        {"no-workbook.xlsx",
         [](const QString& p) { writeZip(p, {{"[Content_Types].xml", "<Types/>"}, {"docProps/app.xml", "<Properties/>"}}); }},
        {"bad-workbook-xml.xlsx",
         [](const QString& p) { writeZip(p, {{"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name="}}); }},
        {"bad-sheet-xml.xlsx",
         [](const QString& p) { writeOneSheetXlsx(p, R"(<sheetData><row r="1"><c r="A1"><v>1</v>)"); }},
        {"column-past-xfd.xlsx",
         [](const QString& p) { writeOneSheetXlsx(p, R"(<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData>)"); }},
        {"row-past-limit.xlsx",
         [](const QString& p) { writeOneSheetXlsx(p, R"(<sheetData><row r="1048577"><c><v>1</v></c></row></sheetData>)"); }},
        {"bad-reference.xlsx",
         [](const QString& p) { writeOneSheetXlsx(p, R"(<sheetData><row r="1"><c r="1A"><v>1</v></c></row></sheetData>)"); }},
        // Legal, but as a table it would be seventeen billion cells.
        {"far-corner.xlsx",
         [](const QString& p) { writeOneSheetXlsx(p, R"(<sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData>)"); }},
    };
    // The limits are tested one step outside: XFE follows the last column XFD, and 1048577 follows
    // the last row 1048576. The reference 1A has its digits and letters in the wrong order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        c.write(path);
        expectErrorNamingFile(path, [&] { readEverything(path); });
    }
}

TEST(DamagedWorkbook, MessageShowsNamesFromTheFileAsTheyAre) {
    QTemporaryDir dir;
    // Both the file name and the part name contain %1, which QString::arg() treats as a
    // placeholder. Putting the message together by successive arg() calls would insert a later
    // value into an earlier one.
    const QString path = dir.filePath(QStringLiteral("100%1.xlsx"));
    writeZip(path, {{"xl/workbook.xml", oneSheetWorkbook()},
                    {"xl/_rels/workbook.xml.rels",
                     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/s%251.xml"/>)"
                     "</Relationships>"},
                    {"xl/worksheets/s%1.xml", "<worksheet " + kMain + "><sheetData><row>"}});
    try {
        readEverything(path);
        ADD_FAILURE() << "no SheetError";
    } catch (const SheetError& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        // The relationship target says s%251.xml, where %25 stands for a percent sign. The part is
        // therefore found, and named in the message, as s%1.xml.
        EXPECT_TRUE(error.message().contains(QStringLiteral("xl/worksheets/s%1.xml格式错误："))) << error.message().toStdString();
        // A leftover %3 would mean that a placeholder of the message was used up by a name from
        // the file.
        EXPECT_FALSE(error.message().contains(QStringLiteral("%3"))) << error.message().toStdString();
    }
}

// --- files that ask for more than an import can need ------------------------------------------

void expectRefused(const QString& path, const QString& reason) {
    // Compares the whole message, not a part of it, so a file refused for a different reason than
    // the expected one fails the test.
    try {
        readEverything(path);
        ADD_FAILURE() << "no SheetError for " << path.toStdString();
    } catch (const SheetError& error) {
        EXPECT_EQ(error.message(), detail::fileError(path, reason).message());
    }
}

const QString kTooLarge = QStringLiteral("文件过大或已损坏");

QByteArray goodsXls() {
    QFile file(QStringLiteral(TARV_TEST_DATA "/goods.xls"));
    // ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // failure is recorded and the result is empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Overwrites two bytes in place, lowest byte first. There is no range check, so the caller must
// make sure that both bytes lie inside the array.
void putU16(QByteArray& bytes, qsizetype at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

// goods.xls keeps its directory in 512-byte sectors after the header; entry 1 is "Workbook".
qsizetype goodsDirectoryEntry(const QByteArray& xls, int entry) {
    // The header field at 0x30 holds the first directory sector, and sector n begins at (n + 1) *
    // 512 because the header takes up the first 512 bytes. With directory sector 1, entry 1 would
    // be at 1024 + 128 = 1152. One sector holds four entries, so entry must be below 4.
    return (qFromLittleEndian<quint32>(xls.constData() + 0x30) + 1) * 512 + 128 * entry;
}

// A record is a two-byte type, a two-byte body length and the body, so a body may not be longer
// than 65535 bytes.
QByteArray biffRecord(quint16 type, const QByteArray& body) {
    QByteArray record(4, '\0');
    putU16(record, 0, type);
    putU16(record, 2, static_cast<quint16>(body.size()));
    return record + body;
}

// Declares the used area of a sheet. The first row and column stay 0, and rows and columns are one
// past the last ones used, so 65536 and 256 claim the full grid of the format without a single
// cell being present.
QByteArray biff8Dimensions(quint32 rows, quint16 columns) {
    QByteArray body(14, '\0');
    putU32(body, 4, rows);
    putU16(body, 10, columns);
    return biffRecord(0x0200, body);
}

// A version 3 compound file whose one stream "Workbook" is under 4096 bytes, so it lives in the
// mini stream: header, FAT (sector 0), directory (1), mini FAT (2), mini stream (3 on).
QByteArray smallCompoundFile(const QByteArray& workbook) {
    // Both sizes are rounded up. A 34-byte stream takes one 64-byte piece, the piece fits in one
    // 512-byte sector, and the file becomes 512 * 5 = 2560 bytes long.
    const qsizetype pieces = (workbook.size() + 63) / 64;
    const qsizetype containerSectors = (pieces * 64 + 511) / 512;
    QByteArray file(512 * (4 + containerSectors), '\0');
    file.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    putU16(file, 0x18, 0x3E);
    putU16(file, 0x1A, 3);
    // The byte order mark, followed by the sector sizes as powers of two: 9 for 512-byte sectors
    // and 6 for the 64-byte pieces of the mini stream.
    putU16(file, 0x1C, 0xFFFE);
    putU16(file, 0x1E, 9);
    putU16(file, 0x20, 6);
    // One FAT sector, with the directory starting at sector 1. Streams shorter than the 4096 set
    // below are looked up through the mini FAT, which is one sector long and starts at sector 2.
    putU32(file, 0x2C, 1);
    putU32(file, 0x30, 1);
    putU32(file, 0x38, 4096);
    putU32(file, 0x3C, 2);
    putU32(file, 0x40, 1);
    putU32(file, 0x44, 0xFFFFFFFE);
    // The header has 109 places for the numbers of FAT sectors. The first names sector 0 and the
    // others are marked unused.
    for (int i = 0; i < 109; ++i)
        putU32(file, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    // Fills one 512-byte table with a single chain: each entry in the range names its successor,
    // the last one gets the end mark and the rest are marked free. With first 3 and count 2, entry
    // 3 holds 4 and entry 4 holds 0xFFFFFFFE.
    const auto chain = [&](qsizetype table, qsizetype first, qsizetype count) {
        for (qsizetype i = 0; i < 128; ++i)
            putU32(file, table + 4 * i, i < first || i >= first + count ? 0xFFFFFFFF
                                        : i + 1 < first + count      ? static_cast<quint32>(i + 1)
                                                                       : 0xFFFFFFFE);
    };
    chain(512, 3, containerSectors);
    // These entries describe the FAT sector itself and the one-sector chains of directory and mini
    // FAT. They must be written after chain(), which has just marked them free.
    putU32(file, 512, 0xFFFFFFFD);
    putU32(file, 512 + 4, 0xFFFFFFFE);
    putU32(file, 512 + 8, 0xFFFFFFFE);
    // The mini FAT lies in sector 2, at byte 1536, and its entries count 64-byte pieces instead of
    // sectors.
    chain(1536, 0, pieces);
    const auto entry = [&](int index, const char16_t* name, quint8 type, quint32 child, quint32 start, quint32 size) {
        const qsizetype at = 1024 + 128 * index;
        const QString text = QString::fromUtf16(name);
        for (qsizetype i = 0; i < text.size(); ++i)
            putU16(file, at + 2 * i, text[i].unicode());
        // The length is in bytes and includes the closing zero: Workbook has eight characters and
        // gets 18.
        putU16(file, at + 64, static_cast<quint16>((text.size() + 1) * 2));
        file[at + 66] = static_cast<char>(type);
        file[at + 67] = 1;
        // No left or right sibling; the tree consists of the root and the one child it names.
        putU32(file, at + 68, 0xFFFFFFFF);
        putU32(file, at + 72, 0xFFFFFFFF);
        putU32(file, at + 76, child);
        putU32(file, at + 116, start);
        putU32(file, at + 120, size);
    };
    // The root entry owns the container of the mini stream, which begins at sector 3. The start 0
    // of the Workbook entry below is a piece number inside that container.
    entry(0, u"Root Entry", 5, 1, 3, static_cast<quint32>(pieces * 64));
    entry(1, u"Workbook", 2, 0xFFFFFFFF, 0, static_cast<quint32>(workbook.size()));
    // Byte 2048 is the start of sector 3. As many bytes are replaced as are put in, so the file
    // keeps its size.
    file.replace(2048, workbook.size(), workbook);
    return file;
}

TEST(HostileXls, IsRefusedBeforeFreeXlSeesIt) {
    const QByteArray bof = biffRecord(0x0809, QByteArray::fromHex("0006050000000000"));
    const QByteArray eof = biffRecord(0x000A, {});
    // The body of a shared string table with its two counts and no strings, so the claim of twenty
    // million is all there is to judge it by.
    QByteArray sst(8, '\0');
    putU32(sst, 0, 20'000'000);
    putU32(sst, 4, 20'000'000);
    const struct {
        const char* name;
        // Called inside the loop, so a problem while building a file is reported under the name of
        // its case.
        std::function<QByteArray()> bytes;
        const char* reason;
    } cases[] = {
        // FreeXL would copy the name through iconv for 65,535 bytes.
        {"name-length-ffff",
         [] {
             QByteArray xls = goodsXls();
             // Offset 64 in a directory entry is the length of its name in bytes.
             putU16(xls, goodsDirectoryEntry(xls, 1) + 64, 0xFFFF);
             return xls;
         },
         "复合文档目录已损坏"},
        {"name-length-odd",
         [] {
             QByteArray xls = goodsXls();
             // Names are stored in two-byte characters, so an odd length cannot be right. Root
             // Entry would have (10 + 1) * 2 = 22.
             putU16(xls, goodsDirectoryEntry(xls, 0) + 64, 21);
             return xls;
         },
         "复合文档目录已损坏"},
        {"directory-past-the-end",
         [] {
             QByteArray xls = goodsXls();
             // Sector 4000 would begin at byte 2,048,512, beyond the end of this small file.
             putU32(xls, 0x30, 4000);
             return xls;
         },
         "复合文档结构已损坏"},
        {"directory-chain-in-a-circle",
         [] {
             QByteArray xls = goodsXls();
             const quint32 directory = qFromLittleEndian<quint32>(xls.constData() + 0x30);
             const quint32 fat = qFromLittleEndian<quint32>(xls.constData() + 0x4C);
             // Makes the FAT entry of the directory sector name that same sector. Following the
             // chain would not come to an end, so the reader has to notice the repetition.
             putU32(xls, (fat + 1) * 512 + 4 * directory, directory);
             return xls;
         },
         "复合文档结构已损坏"},
        {"fat-sector-past-the-end",
         [] {
             QByteArray xls = goodsXls();
             // Replaces the number of the first FAT sector, without which no chain in the file can
             // be followed.
             putU32(xls, 0x4C, 0x00FFFFFF);
             return xls;
         },
         "复合文档结构已损坏"},
        // 5 KB declaring 65,536 × 256 cells, which FreeXL would allocate at open.
        {"dimensions-65536x256",
         [] {
             QByteArray xls = goodsXls();
             // The four bytes are the head of a dimensions record, type 0x0200 and length 14, in
             // file order. The first match is the one replaced.
             const qsizetype dimensions = xls.indexOf(QByteArray::fromHex("00020e00"));
             EXPECT_GT(dimensions, 0);
             // Old and new record are both 18 bytes long, four of head and fourteen of body, so
             // the rest of the file keeps its offsets.
             xls.replace(dimensions, 18, biff8Dimensions(65536, 256));
             return xls;
         },
         "文件过大或已损坏"},
        {"dimensions-in-the-mini-stream",
         [&] { return smallCompoundFile(bof + biff8Dimensions(65536, 256) + eof); },
         "文件过大或已损坏"},
        // Each sheet within its bound, but FreeXL would allocate them all at once.
        {"three-sheets-of-1.5-million-cells",
         [&] {
             // Each sheet declares 60000 * 25 = 1.5 million cells, which adds up to 4.5 million
             // for the workbook.
             QByteArray stream = bof;
             for (int sheet = 0; sheet < 3; ++sheet)
                 stream += bof + biff8Dimensions(60000, 25) + eof;
             return smallCompoundFile(stream + eof);
         },
         "文件过大或已损坏"},
        {"twenty-million-shared-strings",
         [&] { return smallCompoundFile(bof + biffRecord(0x00FC, sst) + eof); },
         "文件过大或已损坏"},
        {"stream-past-its-chain",
         [&] {
             QByteArray xls = smallCompoundFile(bof + eof);
             // Changes the size in the directory entry of the Workbook stream. The two records
             // take 16 bytes and thus a single 64-byte piece, so a claim of 3000 bytes runs past
             // the end of the chain.
             putU32(xls, 1024 + 128 + 120, 3000);
             return xls;
         },
         "复合文档结构已损坏"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xls"));
        writeFile(path, c.bytes());
        expectRefused(path, QString::fromUtf8(c.reason));
    }
}

// The counterpart to the refusals above: the same builder with a modest 100 by 10 area must open.
// Otherwise those files might be refused for their layout and not for what they declare.
TEST(HostileXls, AnIntactWorkbookInTheMiniStreamStillOpens) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.xls"));
    writeFile(path, smallCompoundFile(biffRecord(0x0809, QByteArray::fromHex("0006050000000000")) +
                                      biff8Dimensions(100, 10) + biffRecord(0x000A, {})));
    // Declared outside the macro, which runs its statement in a block of its own; the book is
    // still needed afterwards.
    std::unique_ptr<Workbook> book;
    ASSERT_NO_THROW(book = openWorkbook(path));
    // The stream holds no record that names a sheet, so opening succeeds with an empty list.
    EXPECT_TRUE(book->sheetNames().isEmpty());
}

// The workbook part has to stay first, because a test below replaces it as parts[0].
Parts oneSheetParts(const QByteArray& sheetData) {
    return {{"xl/workbook.xml", oneSheetWorkbook()},
            {"xl/_rels/workbook.xml.rels", oneSheetRels()},
            {"xl/worksheets/sheet1.xml", "<worksheet " + kMain + ">" + sheetData + "</worksheet>"}};
}

// An empty sheet beside one more part.
Parts withPart(const std::string& name, const QByteArray& data) {
    // The sheet itself is harmless, so when the package is refused the added part must be the
    // reason.
    Parts parts = oneSheetParts("<sheetData/>");
    parts.push_back({name, data});
    return parts;
}

// The bounds of value cells and shared strings lowered for one test, so that crossing them
// takes no million cells; the bounds in force otherwise are checked on their own.
struct LoweredCounts {
    // The limit applies to the whole process. The destructor sets it back with 0 also when a
    // failed ASSERT leaves the test early, so later tests see the normal bounds.
    explicit LoweredCounts(qint64 count) { detail::setCountLimitForTests(count); }
    ~LoweredCounts() { detail::setCountLimitForTests(0); }
};

TEST(HostileXlsx, CountBoundsAreAMillion) {
    EXPECT_EQ(detail::valueCellLimit(), 1'000'000);
    EXPECT_EQ(detail::sharedStringLimit(), 1'000'000);
    {
        // The block ends the lowering before the last two checks, which show that the normal
        // bounds are in force again.
        const LoweredCounts lowered(1000);
        EXPECT_EQ(detail::valueCellLimit(), 1000);
        EXPECT_EQ(detail::sharedStringLimit(), 1000);
    }
    EXPECT_EQ(detail::valueCellLimit(), detail::kMaxValueCells);
    EXPECT_EQ(detail::sharedStringLimit(), detail::kMaxSharedStrings);
}

TEST(HostileXlsx, IsRefusedAsTooLarge) {
    const auto many = [](const char* xml, int times) { return QByteArray(xml).repeated(times); };
    constexpr int bound = 1000; // the count bounds while this test runs
    const struct {
        const char* name;
        std::function<Parts()> parts;
        // Cases at exactly the bound must open and those one above it must not, which pins the
        // limit from both sides.
        bool opens = false; // the case of the bound itself: not refused
    } cases[] = {
        // 1 KB whose table would be 1525 × 16384 texts.
        {"reaches-xfd1525",
         [] {
             // Two cells span 1525 * 16384 = 24,985,600 places. The count of values is far below
             // its bound, so the refusal has to come from the size of the table.
             return oneSheetParts(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row>)"
                                  R"(<row r="1525"><c r="XFD1525"><v>1</v></c></row></sheetData>)");
         }},
        {"the-bound-of-values",
         [&] {
             // All these cells name A1, so the table stays one column wide and one row high. What
             // reaches the bound is the number of values read, not the number of places filled.
             return oneSheetParts(R"(<sheetData><row r="1">)" + many(R"(<c r="A1"><v>1</v></c>)", bound) +
                                  "</row></sheetData>");
         },
         true},
        {"one-value-past-the-bound",
         [&] {
             return oneSheetParts(R"(<sheetData><row r="1">)" + many(R"(<c r="A1"><v>1</v></c>)", bound + 1) +
                                  "</row></sheetData>");
         }},
        {"blanks-that-never-end",
         [] { return oneSheetParts("<sheetData>" + QByteArray(5 * 1024 * 1024, ' ') + "</sheetData>"); }},
        {"a-comment-that-never-ends",
         [&] { return oneSheetParts("<!--" + many("<a>", 2 * 1024 * 1024) + "--><sheetData/>"); }},
        {"declares-more-shared-strings-than-the-bound",
         [] {
             // Just one string follows, so the declared count of 1001 must be enough for a
             // refusal. The case of the bound itself declares no count and is judged by the
             // strings present.
             return withPart("xl/sharedStrings.xml",
                             "<sst " + kMain + R"( count="1001" uniqueCount="1001"><si><t>x</t></si></sst>)");
         }},
        {"declares-twenty-million-shared-strings",
         [] {
             return withPart("xl/sharedStrings.xml",
                             "<sst " + kMain + R"( count="20000000" uniqueCount="20000000"><si><t>x</t></si></sst>)");
         }},
        {"the-bound-of-shared-strings",
         [&] { return withPart("xl/sharedStrings.xml", "<sst " + kMain + ">" + many("<si><t>x</t></si>", bound) + "</sst>"); },
         true},
        {"one-shared-string-past-the-bound",
         [&] {
             return withPart("xl/sharedStrings.xml",
                             "<sst " + kMain + ">" + many("<si><t>x</t></si>", bound + 1) + "</sst>");
         }},
        {"seventy-thousand-cell-formats",
         [&] {
             // The number of cell formats has a limit of its own, which the lowered counts do not
             // touch, hence the large number here.
             return withPart("xl/styles.xml", "<styleSheet " + kMain + "><cellXfs>" +
                                                  many(R"(<xf numFmtId="0"/>)", 70'000) + "</cellXfs></styleSheet>");
         }},
    };
    // Must live as long as the loop, because the parts are read there and not where the cases are
    // listed.
    const LoweredCounts lowered(bound);
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        // Repeated text deflates well, so even the cases with megabytes of content are small files
        // on disk.
        writeZip(path, c.parts());
        if (c.opens) {
            EXPECT_NO_THROW(readEverything(path));
        } else {
            expectRefused(path, kTooLarge);
        }
    }
}

// The inflate bound is lowered to 1 MB here so that crossing it takes no 200 MB.
class InflateBound : public ::testing::Test {
protected:
    // Set for the whole process, so TearDown() has to reset it or later tests would run with 1 MB.
    void SetUp() override { detail::setInflatedByteLimitForTests(1024 * 1024); }
    void TearDown() override { detail::setInflatedByteLimitForTests(0); }

    // 600 KB of sheet, which the bound holds once but not twice.
    static QByteArray sheetData() {
        // The 60,000 blank cells of 11 bytes make about 660,000 bytes. One copy is below the
        // 1,048,576 of the bound and two are above it. Being blank, they add nothing to the count
        // of values.
        return "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>" + QByteArray(R"(<c r="B1"/>)").repeated(60'000) +
               "</row></sheetData>";
    }

    QTemporaryDir dir;
};

TEST_F(InflateBound, CountsEveryReadOfTheSamePart) {
    // Fifty sheets naming one part.
    QByteArray sheets;
    // All fifty sheets carry the id rId1, so a small package makes the reader inflate the same
    // part again for each sheet.
    for (int i = 1; i <= 50; ++i)
        sheets += QStringLiteral(R"(<sheet name="S%1" sheetId="%1" r:id="rId1"/>)").arg(i).toUtf8();
    const QString path = dir.filePath(QStringLiteral("fifty.xlsx"));
    Parts parts = oneSheetParts(sheetData());
    parts[0].second = "<workbook " + kMain + " " + kRelNs + "><sheets>" + sheets + "</sheets></workbook>";
    writeZip(path, parts);

    const std::unique_ptr<Workbook> book = openWorkbook(path);
    // The first read stays within the bound. B1 is blank in spite of its many cells and makes no
    // caption, so the value of A1 stands alone.
    EXPECT_EQ(texts(book->readSheet(QStringLiteral("S1")).captions), (Texts{"1"}));
    try {
        // The part is no larger than before, but the bytes of the first read still count for this
        // open workbook, and the sum goes past 1 MB.
        book->readSheet(QStringLiteral("S2"));
        ADD_FAILURE() << "the second read fitted in the bound";
    } catch (const SheetError& error) {
        EXPECT_EQ(error.message(), detail::fileError(path, kTooLarge).message());
    }
}

TEST_F(InflateBound, CountsWhatIsInflatedNotWhatTheZipDirectoryClaims) {
    const QString path = dir.filePath(QStringLiteral("claims-little.xlsx"));
    // Two copies inflate to about 1.3 MB, too much for a single read.
    writeZip(path, oneSheetParts(sheetData().repeated(2)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Both the local header and the central directory say the sheet inflates to 1000 bytes.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    int patched = 0;
    // The name stands uncompressed in two places, the local header before the data and the
    // directory at the end. The signature in front of it tells which of the two was found.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        // A local header is 30 bytes long with the inflated size at offset 22; a directory entry
        // is 46 bytes long with that size at offset 24.
        if (qFromLittleEndian<quint32>(bytes.constData() + at - 30) == 0x04034b50)
            putU32(bytes, at - 30 + 22, 1000), ++patched;
        else if (qFromLittleEndian<quint32>(bytes.constData() + at - 46) == 0x02014b50)
            putU32(bytes, at - 46 + 24, 1000), ++patched;
    }
    // If one of the two were missed, the sizes would contradict each other and the file might be
    // refused for that instead.
    ASSERT_EQ(patched, 2);
    writeFile(path, bytes);
    expectRefused(path, kTooLarge);
}

// --- the import connection -------------------------------------------------------------------

TEST(ExcelConnection, ConnectingOnlyRecordsTheWorkbook) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("不存在.xls"));
    ExcelConnection connection;
    // The file does not exist, yet connecting succeeds: the path and the format taken from its
    // name are recorded, and the file is first needed by the calls below.
    EXPECT_NO_THROW(connection.connectExcel(missing));
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(connection.path(), missing);
    EXPECT_EQ(connection.format(), WorkbookFormat::Xls);
    expectErrorNamingFile(missing, [&] { connection.sheetNames(); });
    // The failed attempt before this one leaves no half-open state, so the second call tries again
    // and reports the file in the same way.
    expectErrorNamingFile(missing, [&] { connection.readSheet(QStringLiteral("商品")); });
}

TEST(ExcelConnection, OpensOnFirstReadAndClosesOnDisconnectOrReconnect) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.xlsx"));
    writeGoodsXlsx(goods, false);
    ExcelConnection connection;
    connection.connectExcel(goods);
    EXPECT_FALSE(connection.isConnected());
    // Reading opens the workbook without a separate call, which isConnected() then confirms.
    EXPECT_EQ(texts(connection.readSheet(QStringLiteral("Second")).rows), kSecondRows);
    EXPECT_TRUE(connection.isConnected());
    connection.disconnectExcel(goods);
    EXPECT_FALSE(connection.isConnected());

    connection.connectExcel(goods);
    EXPECT_EQ(texts(connection.sheetNames()), (Texts{"商品", "Second"}));
    const QString missing = dir.filePath(QStringLiteral("next.xlsx"));
    // Connecting to another path drops the open workbook without a disconnect. The error below
    // names the new file, so sheet names of the old one are not served from memory.
    connection.connectExcel(missing);
    EXPECT_FALSE(connection.isConnected());
    expectErrorNamingFile(missing, [&] { connection.sheetNames(); });
}

} // namespace
