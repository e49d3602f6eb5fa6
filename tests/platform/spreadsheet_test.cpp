// Excel imports: which reader a file name picks, what the readers make of the goods workbook in
// both formats, how numbers and dates read, and that a damaged file is an error naming the file.

#include "platform/spreadsheet/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tarv::platform;

namespace {

using Texts = std::vector<std::string>;

Texts texts(const QStringList& list) {
    Texts out;
    for (const QString& text : list)
        out.push_back(text.toStdString());
    return out;
}

std::vector<Texts> texts(const QList<QStringList>& rows) {
    std::vector<Texts> out;
    for (const QStringList& row : rows)
        out.push_back(texts(row));
    return out;
}

// The goods sheet as every reader must show it. tools/make_xls_fixture.pl writes the same cells
// into data/goods.xls: no caption in C, a blank row 3, a value in H past the last caption, and a
// formatted but empty cell in row 6.
const Texts kGoodsCaptions = {"条码", "品名", "F3", "售价", "库存", "上架日期", "更新时间", "F8"};
const std::vector<Texts> kGoodsRows = {
    {"6901234567890", "矿泉水550ml", "", "12.5", "100", "2024-03-15", "2024-03-15 14:30:00", ""},
    {"", "", "", "", "", "", "", ""},
    {"A-001", "面包", "", "", "-3", "", "", "临期"},
};
const Texts kSecondCaptions = {"编号", "名称", "盘点时间"};
const std::vector<Texts> kSecondRows = {{"1", "第二页", "2024-03-16 00:00:00"}, {"2", "漢字テスト", ""}};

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
    worksheet_write_datetime(goods, 1, 5, &day, date);
    lxw_datetime moment = {2024, 3, 15, 14, 30, 0};
    worksheet_write_datetime(goods, 1, 6, &moment, stamp);
    worksheet_write_string(goods, 3, 0, "A-001", nullptr);
    worksheet_write_string(goods, 3, 1, "面包", nullptr);
    worksheet_write_number(goods, 3, 4, -3, nullptr);
    worksheet_write_string(goods, 3, 7, "临期", nullptr);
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
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

using Parts = std::vector<std::pair<std::string, QByteArray>>;

void writeZip(const QString& path, const Parts& parts) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(zip, data.constData(), data.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

const QByteArray kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
const QByteArray kRelNs = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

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
    const std::unique_ptr<Workbook> book = openWorkbook(path);
    for (const QString& name : book->sheetNames())
        book->readSheet(name);
}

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

class GoodsWorkbook : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString data = QStringLiteral(TARV_TEST_DATA "/goods.xls");
        switch (GetParam()) {
        case Source::Xls:
            path = data;
            break;
        case Source::XlsUpperCaseName:
            path = dir.filePath(QStringLiteral("GOODS.XLS"));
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

    QTemporaryDir dir;
    QString path;
};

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

INSTANTIATE_TEST_SUITE_P(AllForms, GoodsWorkbook,
                         ::testing::Values(Source::Xls, Source::XlsUpperCaseName, Source::Xlsx,
                                           Source::XlsxConstantMemory),
                         [](const auto& info) {
                             switch (info.param) {
                             case Source::Xls: return std::string("Xls");
                             case Source::XlsUpperCaseName: return std::string("XlsUpperCaseName");
                             case Source::Xlsx: return std::string("Xlsx");
                             case Source::XlsxConstantMemory: return std::string("XlsxConstantMemory");
                             }
                             return std::string();
                         });

// --- numbers and dates -------------------------------------------------------------------------

TEST(XlsxNumberFormats, NumbersReadAsTheirValueAndDatesAsIsoTexts) {
    // format: nullptr = none, "#n" = built-in format n, otherwise a custom format code.
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {nullptr, 100, "100"},
        {nullptr, -3, "-3"},
        {nullptr, 6901234567890, "6901234567890"},
        {nullptr, 123456789012345, "123456789012345"},
        {nullptr, 1e15, "1e+15"},
        {nullptr, 12.5, "12.5"},
        {nullptr, 1.5e-7, "1.5e-07"},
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
            if (c.format[0] == '#' && c.format[1] >= '0' && c.format[1] <= '9')
                format_set_num_format_index(format, static_cast<uint8_t>(std::stoi(c.format + 1)));
            else
                format_set_num_format(format, c.format);
        }
        worksheet_write_number(sheet, row++, 0, c.value, format);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("Formats"));
    ASSERT_EQ(table.rows.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(table.rows[static_cast<qsizetype>(i)].value(0).toStdString(), cases[i].text)
            << (cases[i].format ? cases[i].format : "no format") << " " << cases[i].value;
    }
}

// --- packages other writers make -------------------------------------------------------------

// Rich text with a phonetic guide, inline strings, cells and rows without references, cells out
// of order, a 1904-based workbook, a chart sheet, an absolute and a "../" relationship target.
class HandMadeXlsx : public ::testing::Test {
protected:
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

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("edge.xlsx"));
};

TEST_F(HandMadeXlsx, ListsWorksheetsButNotChartSheets) {
    EXPECT_EQ(texts(openWorkbook(path)->sheetNames()), (Texts{"Edge", "Tail"}));
}

TEST_F(HandMadeXlsx, PlacesEveryKindOfCell) {
    const SheetTable table = openWorkbook(path)->readSheet(QStringLiteral("Edge"));
    EXPECT_EQ(texts(table.captions), (Texts{"名称", "F2", "内联文字", "F4", "F5"}));
    EXPECT_EQ(texts(table.rows), (std::vector<Texts>{
                                     {"红色", "TRUE", "FALSE", "", "公式"},
                                     {"", "", "", "", ""},
                                     {"换行\n文本", "2024-03-15", "12:00:00", "0.3", "1e+20"},
                                 }));
}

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
        std::function<void(const QString&)> write;
    } cases[] = {
        {"missing.xlsx", [](const QString&) {}},
        {"missing.xls", [](const QString&) {}},
        {"empty.xlsx", [](const QString& p) { writeFile(p, {}); }},
        {"random.xlsx",
         [](const QString& p) {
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
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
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
             const qsizetype sheet = bytes.indexOf("xl/worksheets/sheet1.xml");
             ASSERT_GT(sheet, 0);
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        c.write(path);
        expectErrorNamingFile(path, [&] { readEverything(path); });
    }
}

TEST(DamagedWorkbook, MessageShowsNamesFromTheFileAsTheyAre) {
    QTemporaryDir dir;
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
        EXPECT_TRUE(error.message().contains(QStringLiteral("xl/worksheets/s%1.xml格式错误："))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("%3"))) << error.message().toStdString();
    }
}

// --- the import connection -------------------------------------------------------------------

TEST(ExcelConnection, ConnectingOnlyRecordsTheWorkbook) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("不存在.xls"));
    ExcelConnection connection;
    EXPECT_NO_THROW(connection.connectExcel(missing));
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(connection.path(), missing);
    EXPECT_EQ(connection.format(), WorkbookFormat::Xls);
    expectErrorNamingFile(missing, [&] { connection.sheetNames(); });
    expectErrorNamingFile(missing, [&] { connection.readSheet(QStringLiteral("商品")); });
}

TEST(ExcelConnection, OpensOnFirstReadAndClosesOnDisconnectOrReconnect) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.xlsx"));
    writeGoodsXlsx(goods, false);
    ExcelConnection connection;
    connection.connectExcel(goods);
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(texts(connection.readSheet(QStringLiteral("Second")).rows), kSecondRows);
    EXPECT_TRUE(connection.isConnected());
    connection.disconnectExcel(goods);
    EXPECT_FALSE(connection.isConnected());

    connection.connectExcel(goods);
    EXPECT_EQ(texts(connection.sheetNames()), (Texts{"商品", "Second"}));
    const QString missing = dir.filePath(QStringLiteral("next.xlsx"));
    connection.connectExcel(missing);
    EXPECT_FALSE(connection.isConnected());
    expectErrorNamingFile(missing, [&] { connection.sheetNames(); });
}

} // namespace
