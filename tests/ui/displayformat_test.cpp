/*
 * Checks formatByPattern, which turns a number into text by a pattern with up to three sections,
 * for positive, negative and zero values, and excelNumberFormat, which rewrites such a pattern for
 * a spreadsheet. The two belong together: a changed rule for the grid needs its counterpart in the
 * export.
 */
#include "ui/grid/displayformat.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using tarv::ui::excelNumberFormat;
using tarv::ui::formatByPattern;

namespace {

struct FormatCase {
    const char* name;
    const char* pattern;
    double value;
    const char* shown;
};

class FormatByPatternTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatByPatternTest, ShowsTheValueAsThePatternSays)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatByPattern(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.shown));
}

// The sign is settled after rounding, so -0.001 shows as 0.00 without a minus. Halves do not go
// the same way everywhere: 1234.5 gives 1,235 under ￥,0 but -2.5 gives -2 under #;-#. A # shows no
// digit for zero, hence the empty text and -.50.
INSTANTIATE_TEST_SUITE_P(DisplayFormat, FormatByPatternTest, ::testing::Values(
    FormatCase{"amount_thousands", "￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
    FormatCase{"amount_negative", "￥,0.00;-￥,0.00", -3, "-￥3.00"},
    FormatCase{"amount_millions", "￥,0.00;-￥,0.00", 1234567.891, "￥1,234,567.89"},
    FormatCase{"amount_no_decimals", "￥,0;-￥,0", 1234.5, "￥1,235"},
    FormatCase{"no_symbol_zero", "#,0.00;-#,0.00", 0, "0.00"},
    FormatCase{"lifted_half", "#,0.00;-#,0.00", 2.675, "2.68"},
    FormatCase{"total_whole", "#,0;-#,0", 12.34, "12"},
    FormatCase{"negative_rounding_to_zero", "#,0.00;-#,0.00", -0.001, "0.00"},
    FormatCase{"quantity_half", "#0.00;-#.00", 0.5, "0.50"},
    FormatCase{"quantity_negative_half", "#0.00;-#.00", -0.5, "-.50"},
    FormatCase{"quantity_whole_zero", "#;-#", 0, ""},
    FormatCase{"quantity_whole_minus_half", "#;-#", -2.5, "-2"},
    FormatCase{"quantity_whole_minus_more", "#;-#", -2.6, "-3"},
    FormatCase{"tax_rate", "0.0000;-0.0000", 0.17, "0.1700"},
    FormatCase{"optional_decimals", "#,0.##", 3.1, "3.1"},
    FormatCase{"one_section_negative", "0.00", -1.5, "-1.50"},
    FormatCase{"zero_section", "0.00;-0.00;零", 0, "零"},
    FormatCase{"quoted_literal", "0.0\"元\"", 2, "2.0元"},
    FormatCase{"no_pattern", "", 12.5, "12.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFormat, ExcelFormatShowsWhatTheGridShows)
{
    // The comma before the digit becomes the #,##0 grouping, and literal signs are put in quotes.
    EXPECT_EQ(excelNumberFormat(QStringLiteral("￥,0.00;-￥,0.00")), QStringLiteral("\"￥\"#,##0.00;\"-￥\"#,##0.00"));
    EXPECT_EQ(excelNumberFormat(QStringLiteral("#0.00;-#.00")), QStringLiteral("0.00;\"-\"#.00"));
    EXPECT_EQ(excelNumberFormat(QStringLiteral("#;-#")), QStringLiteral("#;\"-\"#"));
    // An empty second section is filled from the first with a minus in front.
    EXPECT_EQ(excelNumberFormat(QStringLiteral("0.00;")), QStringLiteral("0.00;\"-\"0.00"));
}

} // namespace
