// Workbooks that other programs write, as shops bring them: every one must give the texts the
// sheet shows. tools/make_foreign_workbooks.sh wrote them with openpyxl, xlwt, SheetJS and ExcelJS;
// SheetJS's small .xls keeps its workbook in the compound file's mini stream.

#include "platform/spreadsheet/spreadsheet.h"
#include "tests/platform/platform_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarv::platform;
using tarv::test::Texts;
using tarv::test::texts;

namespace {

// readSheet returns the caption row apart from the others, so row 0 of the table is already the
// first line of goods.
const Texts kCaptions = {"条码", "品名", "售价", "库存", "上架日期", "更新时间", "备注"};
// Blank cells must come back as empty texts, so each row keeps seven entries like the captions.
// The leading zero of 0690123456789 has to survive, and 0.000001 must not turn into 1e-06.
const std::vector<Texts> kRows = {
    {"6901234567890", "矿泉水550ml", "12.5", "100", "2024-03-15", "2024-03-15 14:30:00", "含\"引号\"和'单引号'"},
    {"0690123456789", "绿茶😀", "3.8", "-3", "", "", ""},
    {"1234567890123456", "长编号", "0.000001", "0", "", "", "十六位"},
};

class ForeignWorkbook : public ::testing::TestWithParam<const char*> {};

TEST_P(ForeignWorkbook, GivesTheTextsTheSheetShows)
{
    const QString path = QStringLiteral(TARV_TEST_DATA "/foreign/") + QString::fromLatin1(GetParam());
    ExcelConnection connection;
    connection.connectExcel(path);
    const QStringList names = connection.sheetNames();
    ASSERT_EQ(texts(names), (Texts{"商品", "第二页"}));
    const SheetTable table = connection.readSheet(names.front());
    EXPECT_EQ(texts(table.captions), kCaptions);
    ASSERT_EQ(table.rows.size(), qsizetype(kRows.size()));
    for (size_t r = 0; r < kRows.size(); ++r) EXPECT_EQ(texts(table.rows[qsizetype(r)]), kRows[r]) << "row " << r + 1;
    // The sixteen-digit 1234567890123456 lies below 2^53 = 9007199254740992, so a double holds it
    // exactly and no cell is reported.
    EXPECT_TRUE(table.impreciseCells.empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignWorkbook,
                         ::testing::Values("openpyxl.xlsx", "xlwt.xls", "sheetjs.xlsx", "sheetjs.xls", "exceljs.xlsx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so sheetjs.xls becomes sheetjs_xls.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST(NumberText, NeverUsesAnExponentForWhatAShopTypes)
{
    // Just above 2^53 doubles lie 2 apart, so 12345678901234567 is already ...568 before
    // numberText sees it. 0.1 + 0.2 is really 0.30000000000000004, which rounds to 0.3 at fifteen
    // significant digits.
    const std::pair<double, const char*> cases[] = {
        {1e15, "1000000000000000"},
        {12345678901234567.0, "12345678901234568"},
        {0.000001, "0.000001"},
        {1234.5, "1234.5"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.3"},
        {123456789.123456789, "123456789.123457"},
        {3.0, "3"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(detail::numberText(value).toStdString(), text) << value;
    EXPECT_TRUE(detail::beyondExactIntegers(12345678901234567.0));
    // 2^53 itself still counts as exact.
    EXPECT_FALSE(detail::beyondExactIntegers(9007199254740992.0));
    EXPECT_FALSE(detail::beyondExactIntegers(1.5));
}

} // namespace
