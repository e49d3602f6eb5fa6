/*
 * Checks how the settings for decimals, currency symbol and totals reach edit boxes, list columns
 * and footers. Each test builds its settings with one helper, passes them to the format setters,
 * and then reads the resulting pattern or a number rendered through it.
 */
#include "ui/formats.h"
#include "ui/grid/displayformat.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace tarv;
using foundation::SystemParameters;

namespace {

SystemParameters settings(int amount, const char* symbol, int quantity, const char* totals = "2")
{
    SystemParameters s;
    s.amountDecimals = amount;
    s.currencySymbol = QString::fromUtf8(symbol);
    s.quantityDecimals = quantity;
    s.totalDecimals = QString::fromLatin1(totals);
    return s;
}

TEST(Formats, EditBoxesTakeDecimalsLengthAndPattern)
{
    ui::CurrencyEdit amount, quantity, wide;
    setAmountEditFormat(amount, settings(2, "￥", 2));
    EXPECT_EQ(amount.displayPattern(), QString::fromUtf8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(amount.maxLength(), 15);
    amount.setValue(1234.5);
    EXPECT_EQ(amount.shownText(), QString::fromUtf8("￥1,234.50"));
    amount.setValue(-3);
    EXPECT_EQ(amount.shownText(), QString::fromUtf8("-￥3.00"));

    setAmountEditFormat(amount, settings(0, "", 2));
    EXPECT_EQ(amount.displayPattern(), "#,0;-#,0");
    // The lengths expected in this test come to 13 plus the decimals: 15 for two, 13 for none, 21
    // for eight.
    EXPECT_EQ(amount.maxLength(), 13);

    setQtyEditFormat(quantity, settings(2, "", 2));
    quantity.setValue(-0.5);
    // The negative half of a quantity pattern keeps no zero before the point, so -0.5 shows none.
    EXPECT_EQ(quantity.shownText(), "-.50");

    // Eight quantity decimals: places and length follow, the designed pattern stays.
    wide.setDisplayPattern("#0.000");
    setQtyEditFormat(wide, settings(2, "", 8));
    EXPECT_EQ(wide.decimals(), 8);
    EXPECT_EQ(wide.maxLength(), 21);
    EXPECT_EQ(wide.displayPattern(), "#0.000");
}

TEST(Formats, ListFootersFollowTotalsTheBandedGridItsAmounts)
{
    const SystemParameters s = settings(2, "", 2, "0");
    ui::GridColumn column{"je", "金额"};
    ui::GridFooter footer = ui::GridFooter::sum("je");
    ui::GridFooter banded = ui::GridFooter::sum("je");
    setAmountColumnFormat(column, s);
    setAmountSummaryFormat(footer, s);
    setBandedAmountSummaryFormat(banded, s);
    EXPECT_EQ(ui::formatByPattern(12.34, column.pattern), "12.34");
    // Totals have no decimals here while amounts keep two, so only this footer drops the .34.
    EXPECT_EQ(ui::formatByPattern(12.34, footer.pattern), "12");
    EXPECT_EQ(ui::formatByPattern(12.34, banded.pattern), "12.34");

    ui::GridColumn qty{"sl", "数量"};
    setQtyColumnFormat(qty, settings(2, "", 0));
    EXPECT_EQ(qty.pattern, "#;-#");
    // A lone # prints no digit for zero, which leaves the cell blank.
    EXPECT_EQ(ui::formatByPattern(0, qty.pattern), "");
}

} // namespace
