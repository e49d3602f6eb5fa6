#pragma once
// The digit boxes of a receipt or payment voucher: the amount written one character a box from
// the fen upwards, with the currency symbol in the box just above the highest digit.

#include <QString>

#include <array>

namespace tarv::foundation {

// The boxes from the lowest up, each named as the voucher templates name their variables.
inline constexpr std::array<const char*, 12> moneyBoxNames = {
    "fen", "jiao", "yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};

using MoneyBoxes = std::array<QString, 12>;

// The amount as "#.00" (two decimals, no leading zero below 1, "-" in front of a negative
// amount), then character by character into the boxes. A minus sign takes a box like a digit;
// characters beyond the highest box are dropped.
MoneyBoxes moneyBoxes(double amount, const QString& currencySymbol);

// "#.00" of the amount, rounded half away from zero: 0.5 gives ".50", -5 gives "-5.00".
QString voucherAmountText(double amount);

} // namespace tarv::foundation
