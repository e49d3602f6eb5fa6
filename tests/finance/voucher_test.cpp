/*
 * Checks how an amount is spread over the twelve digit boxes of a voucher and how it is written as
 * text.
 */
#include "foundation/services/voucher.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;

// Empty boxes still count, so the text has eleven bars whatever the amount.
struct Case {
    const char* name;
    double amount;
    const char* boxes; // fen first, one "|" between boxes
};

class MoneyBoxesTest : public ::testing::TestWithParam<Case> {};

TEST_P(MoneyBoxesTest, DigitsFromTheFenUpAndTheSymbolAboveTheHighest)
{
    const MoneyBoxes b = moneyBoxes(GetParam().amount, QStringLiteral("¥"));
    EXPECT_EQ(QStringList(b.begin(), b.end()).join(QLatin1Char('|')), QString::fromUtf8(GetParam().boxes));
}

// The digits are those of the amount in fen: 2.345 rounds to 235 and reads 5, 3, 2 from the lowest
// box. 98765432101.5 makes thirteen digits, so the leading 9 finds no box and is lost. An amount
// below one leaves out the symbol.
INSTANTIATE_TEST_SUITE_P(Voucher, MoneyBoxesTest,
                         ::testing::Values(Case{"four_digits", 1234.56, "6|5|4|3|2|1|¥|||||"},
                                           Case{"whole_yuan", 5, "0|0|5|¥||||||||"},
                                           Case{"below_one_no_symbol", 0.5, "0|5||||||||||"},
                                           Case{"negative_sign_takes_a_box", -300, "0|0|0|0|3|-|¥|||||"},
                                           Case{"rounds_half_away", 2.345, "5|3|2|¥||||||||"},
                                           Case{"top_box_gets_no_symbol", 1234567890.12, "2|1|0|9|8|7|6|5|4|3|2|1"},
                                           Case{"beyond_the_top_dropped", 98765432101.5, "0|5|1|0|1|2|3|4|5|6|7|8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The zero before the point is dropped for 0 itself too.
TEST(VoucherAmountText, HasTwoDecimalsAndNoLeadingZero)
{
    EXPECT_EQ(voucherAmountText(0.5), ".50");
    EXPECT_EQ(voucherAmountText(-5), "-5.00");
    EXPECT_EQ(voucherAmountText(0), ".00");
}

} // namespace
