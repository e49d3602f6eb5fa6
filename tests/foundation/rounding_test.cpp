/*
 * Checks that rounding gives one answer wherever it is asked for. One table of cases is sent
 * through the C++ functions and through the SQL function tarv_round, so a change to one side alone
 * fails here. Further tests cover null arguments, other connections, the display patterns and the
 * rounding of quantities.
 */
#include "foundation/services/rounding.h"
#include "tests/support/printers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

struct RoundCase {
    const char* name;
    double x;
    // Six is honoured, while 9 and -1 both act as 2: 1.23456 at 9 gives 1.23.
    int decimals;
    double expected;
    const char* text;
};
TARV_PRINTS_AS_NAME(RoundCase)

const RoundCase roundCases[] = {
    {"half_stored_just_below", 2.675, 2, 2.68, "2.68"},
    {"negative_half_goes_up", -2.5, 0, -2, "-2"},
    {"negative_past_half_goes_down", -2.6, 0, -3, "-3"},
    {"positive_half_goes_up", 2.5, 0, 3, "3"},
    {"whole_decimals_0", 1234.4999, 0, 1234, "1234"},
    {"six_decimals", 1.2345675, 6, 1.234568, "1.234568"},
    {"decimals_9_count_as_2", 1.23456, 9, 1.23, "1.23"},
    {"negative_decimals_count_as_2", 1.235, -1, 1.24, "1.24"},
    {"small_negative_is_zero", -0.004, 2, 0, "0"},
    {"trailing_zeros_dropped", 12.3, 4, 12.3, "12.3"},
};

class RoundToTest : public ProgramFixture, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundToTest, InCodeAndInSql)
{
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(roundTo(c.x, c.decimals), c.expected);
    // The text also catches a lost or stray sign: -0.004 must read "0", and a number comparison
    // would take -0 for 0.
    EXPECT_EQ(roundedText(c.x, c.decimals), QString::fromLatin1(c.text));
    RowSet r = openSelect(db(), "SELECT tarv_round(?, ?)", {c.x, c.decimals});
    ASSERT_TRUE(r.next());
    EXPECT_DOUBLE_EQ(r.value(0).toDouble(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rounding, RoundToTest, ::testing::ValuesIn(roundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramFixture, SqlRoundingKeepsNullAndServesEveryConnection)
{
    EXPECT_TRUE(openSelect(db(), "SELECT tarv_round(NULL, 2)").next());
    EXPECT_EQ(getScalar(db(), "SELECT tarv_round(NULL, 2) IS NULL"), "1");
    // Missing decimals give null as well; they do not fall back to two.
    EXPECT_EQ(getScalar(db(), "SELECT tarv_round(2.5, NULL) IS NULL"), "1");

    dm->connectCatalogDb();
    EXPECT_EQ(getScalar(dm->ADOConnZT, "SELECT tarv_round('2.675', 2)"), "2.68");
    // SQLite registers functions for each connection separately, so a second connection to the
    // same file shows that connecting brings tarv_round along.
    Db other("other");
    other.connect(db().path());
    EXPECT_EQ(getScalar(other, "SELECT tarv_round(-2.5, 0)"), "-2");
}

struct PatternCase {
    const char* name;
    QString pattern;
    const char* expected;
};

class DisplayPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DisplayPatternTest, BuiltFromDecimalsAndSymbol)
{
    EXPECT_EQ(GetParam().pattern, QString::fromUtf8(GetParam().expected));
}

// The symbol takes the place of the leading # in an amount, and unsupported decimals, here 7 for
// amounts and 8 for quantities, give an empty pattern.
INSTANTIATE_TEST_SUITE_P(Rounding, DisplayPatternTest,
    ::testing::Values(
        PatternCase{"amount", amountDisplayPattern(2, "￥"), "￥,0.00;-￥,0.00"},
        PatternCase{"amount_without_symbol", amountDisplayPattern(2, ""), "#,0.00;-#,0.00"},
        PatternCase{"amount_whole", amountDisplayPattern(0, "￥"), "￥,0;-￥,0"},
        PatternCase{"amount_out_of_range", amountDisplayPattern(7, "￥"), ""},
        PatternCase{"amount_total", amountTotalDisplayPattern(0), "#,0;-#,0"},
        PatternCase{"amount_total_six", amountTotalDisplayPattern(6), "#,0.000000;-#,0.000000"},
        PatternCase{"quantity", quantityDisplayPattern(2), "#0.00;-#.00"},
        PatternCase{"quantity_whole", quantityDisplayPattern(0), "#;-#"},
        PatternCase{"quantity_8_keeps_design", quantityDisplayPattern(8), ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(Rounding, QuantitiesKeepTheirOwnDecimals)
{
    // Quantities take eight decimals: the ninth digit, 1, is rounded away.
    EXPECT_DOUBLE_EQ(tarv::foundation::roundQuantity(1.234567891, 8), 1.23456789);
    EXPECT_DOUBLE_EQ(tarv::foundation::roundQuantity(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(tarv::foundation::roundQuantity(-2.5, 0), -2);
}

} // namespace
