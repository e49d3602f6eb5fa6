#pragma once
// Display patterns of amounts, prices and quantities ("￥,0.00;-￥,0.00", "#0.00;-#.00", "#;-#"):
// sections positive;negative;zero, `0` a digit always shown, `#` a digit shown when significant,
// `,` thousands separators, `.` the decimal point, anything else (or text in quotes) literally.

#include "platform/numbers.h"

#include <QString>

namespace tarv::ui {

// The value as the pattern shows it, rounded to the pattern's decimals by the stored-value rule
// (add 0.000000001, then halves away from zero). A value that rounds to zero takes the zero
// section, or the first one when there is none: "#;-#" shows 0 as an empty text. An empty
// pattern shows the value with up to 15 significant digits.
QString formatByPattern(double value, const QString& pattern);

// The value the pattern shows, as a number: rounded by the same rule to the decimals of the
// section that shows it, so 24.40000000000001 under "#,0.00" is 24.4. An empty pattern keeps it.
double roundByPattern(double value, const QString& pattern);

using platform::isNumeric;

// The same pattern as an Excel number format, so that an exported cell shows what the grid did.
QString excelNumberFormat(const QString& pattern);

} // namespace tarv::ui
