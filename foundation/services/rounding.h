#pragma once
// The one rounding rule of amounts, prices and quantities, the same rule as the SQL function
// `tarv_round(x, d)` (see sqlfunctions.h), and the display patterns of amount and quantity controls.

#include <QString>

namespace tarv::foundation {

// x rounded to `decimals` places: 0.000000001 is added first (it lifts values stored just below
// a half), then halves round away from zero. Decimals outside 0 to 6 count as 2.
double roundTo(double x, int decimals);

// The same rule for quantities, whose decimals setting is taken as stored (8 stays 8).
double roundQuantity(double x, int decimals);

// (x + 0.000000001)·10^decimals rounded half away from zero: the same rule for any number of
// places, still scaled (display patterns may carry more places than a setting allows).
double roundScaled(double x, int decimals);

// roundTo as text: no trailing zeros, no point for a whole number ("2.5", "3").
QString roundedText(double x, int decimals);

// The places a cost price is shown with: those of the amounts, which average costs are booked
// to, also where totals round to fewer; 2 for amount decimals outside 0 to 6.
int costPriceDecimals(int amountDecimals);
// A cost price in those places, ungrouped ("1.875", "5.00").
QString costPriceText(double x, int amountDecimals);

// Display patterns ("positive;negative") for `decimals` places; the empty text for decimals
// outside 0 to 6, where a control keeps the pattern it was designed with. An empty currency
// symbol shows as "#".
QString amountDisplayPattern(int decimals, const QString& currencySymbol);
QString amountTotalDisplayPattern(int decimals);
QString quantityDisplayPattern(int decimals);

} // namespace tarv::foundation
