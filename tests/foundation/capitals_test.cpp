/*
 * Checks the wording of money amounts in Chinese capital numerals, together with the digit, unit
 * and weekday names. Amounts go in as text and come back as text, and malformed input gives an
 * empty string instead of an error.
 */
#include "foundation/services/capitals.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace tarv::foundation;

namespace {

struct CapitalsCase {
    const char* amount;
    const char* expected;
};

class AmountToCapitalsTest : public ::testing::TestWithParam<CapitalsCase> {};

TEST_P(AmountToCapitalsTest, WritesTheAmountInCapitals)
{
    EXPECT_EQ(amountToCapitals(QString::fromUtf8(GetParam().amount)), QString::fromUtf8(GetParam().expected))
        << GetParam().amount;
}

// Runs of zeros shrink to one 零, as in 1005.2. Decimals past the second are cut, not rounded:
// 12.349 ends in 肆分. A leading "0" matters, since "0.05" gives 零伍分 but ".05" gives 伍分. Empty input
// counts as zero, while separators and exponents are refused.
INSTANTIATE_TEST_SUITE_P(Capitals, AmountToCapitalsTest,
    ::testing::Values(
        CapitalsCase{"0", "零元整"},
        CapitalsCase{"0.00", "零元整"},
        CapitalsCase{"", "零元整"},
        CapitalsCase{"0.05", "零伍分"},
        CapitalsCase{".05", "伍分"},
        CapitalsCase{"0.5", "伍角"},
        CapitalsCase{"0.55", "伍角伍分"},
        CapitalsCase{"1.05", "壹元零伍分"},
        CapitalsCase{"10.5", "壹拾元伍角"},
        CapitalsCase{"1005.2", "壹仟零伍元贰角"},
        CapitalsCase{"12.349", "壹拾贰元叁角肆分"},
        CapitalsCase{"10000", "壹万元整"},
        CapitalsCase{"100000", "壹拾万元整"},
        CapitalsCase{"1000000", "壹佰万元整"},
        CapitalsCase{"1000000.01", "壹佰万元零壹分"},
        CapitalsCase{"1010000", "壹佰零壹万元整"},
        CapitalsCase{"100010000", "壹亿零壹万元整"},
        CapitalsCase{"100000000", "壹亿元整"},
        CapitalsCase{"-5", "负伍元整"},
        CapitalsCase{"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"},
        CapitalsCase{"-0", "零元整"},
        CapitalsCase{"1,000,000.01", ""},
        CapitalsCase{"1e5", ""},
        CapitalsCase{"12,5", ""},
        CapitalsCase{"1.2.3", ""}));

TEST(Capitals, DigitsAndUnits)
{
    EXPECT_EQ(digitToCapital("0"), "零");
    EXPECT_EQ(digitToCapital("9"), "玖");
    EXPECT_EQ(digitToCapital("."), "");
    // Positions count from the right, starting with 分 as 1. Position 3 is the 元 digit and has no
    // unit name; 31 is out of range and also gives an empty text.
    const std::pair<int, const char*> units[] = {{1, "分"}, {2, "角"}, {3, ""}, {4, "拾"}, {7, "万"}, {8, "拾"},
                                                 {11, "亿"}, {15, "万亿"}, {19, "亿亿"}, {27, "亿亿亿"}, {30, "仟"}, {31, ""}};
    for (const auto& [position, unit] : units) EXPECT_EQ(capitalUnitName(position), QString::fromUtf8(unit)) << position;
}

TEST(Capitals, WeekdayNames)
{
    const char* const names[] = {"星期日 ", "星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 "};
    // This date is a Sunday, matching the first name. The trailing space belongs to each expected
    // name.
    const QDate sunday(2021, 8, 8);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(getWeekdayName(sunday.addDays(i)), QString::fromUtf8(names[i]));
}

} // namespace
