// Goods sheets that SheetJS saved as .xls (tools/make_sheetjs_workbooks.js wrote data/sheetjs/),
// from one cell to 200 rows and 30 columns. Every cell follows from its row and column by the
// rule the generator used, so each file is checked whole against what was written.

#include "platform/spreadsheet/spreadsheet.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/named.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <string>

using namespace tarv::platform;
using tarv::test::Texts;
using tarv::test::texts;

namespace {

struct SheetJsBook {
    const char* name;
    int rows; // the caption row included
    int columns;
    bool dates;
    bool longTexts;
    bool sharedStrings; // without the table SheetJS writes LABEL records, cut at 255 characters
    bool emptyTexts;    // "" where a web shop's export has no value: a text of no characters
};
TARV_PRINTS_AS_NAME(SheetJsBook)

QString sheetJsLongText(int r)
{
    // Rows 1 to 4 get 250, 300, 350 and 400 characters and row 5 gets 4000, so the 255-character
    // cut spares row 1 and hits the others.
    const int length = r == 5 ? 4000 : 200 + 50 * r;
    QString text = QStringLiteral("说明%1:").arg(r);
    // Each piece adds six characters, so the loop may overshoot; left() then trims the text to the
    // exact length.
    for (int i = 0; text.size() < length; ++i) text += QStringLiteral("货品abc%1").arg(i % 10);
    return text.left(length);
}

// Gives the text expected at zero-based row r and column c; row 0 holds the captions and is not
// asked for. The kind of value repeats every six columns, and the empty-text rule goes first
// because it overrides all kinds.
QString sheetJsCell(const SheetJsBook& b, int r, int c)
{
    if (b.emptyTexts && (r + c) % 5 == 0) return {};
    switch (c % 6) {
    case 0: return QStringLiteral("G%1").arg(r, 4, 10, QLatin1Char('0'));
    // left(-1) returns the whole string, so the cut applies just to books without a shared string
    // table.
    case 1: return b.longTexts ? sheetJsLongText(r).left(b.sharedStrings ? -1 : 255) : QStringLiteral("商品%1").arg(r);
    case 2: return QString::number(r * 7 - 100);
    // Quarters have an exact binary form: row 1, column 3 gives 103 / 4 = 25.75.
    case 3: return QString::number((r * 100 + c) / 4.0, 'g', 15);
    case 4:
        if (b.dates) return QDate(2024, 1, 1).addDays(r - 1).toString(QStringLiteral("yyyy-MM-dd"));
        // Row 1, column 4 gives the 13-digit 6900000000035, which must not turn into exponent
        // form.
        return QString::number(6900000000000LL + r * 31 + c);
    default:
        // In this column every fourth row has no value, whatever the book's flags say.
        if (r % 4 == 0) return {};
        if (b.dates)
            return QDateTime(QDate(2024, 3, 15), QTime(r % 24, r * 7 % 60, r % 60)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QString::number(r / 1000.0, 'g', 15);
    }
}

class SheetJsWorkbook : public ::testing::TestWithParam<SheetJsBook> {};

TEST_P(SheetJsWorkbook, ReadsEveryCellTheGeneratorWrote)
{
    const SheetJsBook& b = GetParam();
    ExcelConnection connection;
    connection.connectExcel(QStringLiteral(TARV_TEST_DATA "/sheetjs/%1.xls").arg(QLatin1String(b.name)));
    ASSERT_EQ(texts(connection.sheetNames()), (Texts{"商品"}));
    const SheetTable table = connection.readSheet(QStringLiteral("商品"));

    QStringList captions;
    for (int c = 0; c < b.columns; ++c) captions << QStringLiteral("列%1").arg(c + 1);
    EXPECT_EQ(texts(table.captions), texts(captions));
    // Fatal on a mismatch, because the loop below indexes rows by this count. A book of one row
    // has captions and no data rows, so the loop does not run.
    ASSERT_EQ(table.rows.size(), b.rows - 1);
    for (int r = 1; r < b.rows; ++r) {
        QStringList row;
        for (int c = 0; c < b.columns; ++c) row << sheetJsCell(b, r, c);
        // The message shows the row number a spreadsheet program would display, which counts from
        // 1 and includes the captions.
        EXPECT_EQ(texts(table.rows[r - 1]), texts(row)) << "row " << r + 1;
    }
    EXPECT_TRUE(table.impreciseCells.empty());
}

// The name is both the file name under sheetjs/ and the test's suffix, so it has to keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, SheetJsWorkbook,
                         ::testing::Values(SheetJsBook{"r1c1", 1, 1, false, false, false, false},
                                           SheetJsBook{"r2c1", 2, 1, false, false, false, false},
                                           SheetJsBook{"r1c30", 1, 30, false, false, false, false},
                                           SheetJsBook{"r2c30_empty", 2, 30, false, false, false, true},
                                           SheetJsBook{"r10c6", 10, 6, false, false, false, false},
                                           SheetJsBook{"r10c6_dates_empty", 10, 6, true, false, false, true},
                                           SheetJsBook{"r60c6_dates_empty", 60, 6, true, false, false, true},
                                           SheetJsBook{"r200c2", 200, 2, false, false, false, false},
                                           SheetJsBook{"r200c3_sst_empty", 200, 3, false, false, true, true},
                                           SheetJsBook{"r12c30_dates_sst_empty", 12, 30, true, false, true, true},
                                           SheetJsBook{"r6c3_long", 6, 3, false, true, false, false},
                                           SheetJsBook{"r6c3_long_sst_empty", 6, 3, false, true, true, true}),
                         [](const ::testing::TestParamInfo<SheetJsBook>& info) { return std::string(info.param.name); });

} // namespace
