#include "foundation/services/rounding.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarv::foundation {

namespace {

bool decimalsInRange(int decimals)
{
    return decimals >= 0 && decimals <= 6;
}

// "." and n zeros; nothing for n = 0.
QString decimalPart(int decimals)
{
    return decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
}

// Powers of ten are exact doubles up to 1e22, so the table gives what std::pow does, without its
// cost in the loops that round every row.
double powerOfTen(int n)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return n >= 0 && n < int(std::size(table)) ? table[n] : std::pow(10.0, n);
}

} // namespace

double roundScaled(double x, int decimals)
{
    const double scaled = (x + 0.000000001) * powerOfTen(decimals);
    return std::trunc(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

double roundQuantity(double x, int decimals)
{
    // Beyond 15 places a double has no digits left to round.
    decimals = std::clamp(decimals, 0, 15);
    return roundScaled(x, decimals) / powerOfTen(decimals) + 0.0;
}

double roundTo(double x, int decimals)
{
    if (!decimalsInRange(decimals)) decimals = 2;
    return roundScaled(x, decimals) / powerOfTen(decimals) + 0.0; // -0.0 becomes 0
}

QString roundedText(double x, int decimals)
{
    if (!decimalsInRange(decimals)) decimals = 2;
    QString text = QString::number(roundTo(x, decimals), 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

int costPriceDecimals(int amountDecimals)
{
    return decimalsInRange(amountDecimals) ? amountDecimals : 2;
}

QString costPriceText(double x, int amountDecimals)
{
    const int decimals = costPriceDecimals(amountDecimals);
    return QString::number(roundTo(x, decimals), 'f', decimals);
}

QString amountDisplayPattern(int decimals, const QString& currencySymbol)
{
    if (!decimalsInRange(decimals)) return {};
    const QString symbol = currencySymbol.isEmpty() ? QStringLiteral("#") : currencySymbol;
    const QString section = symbol + QStringLiteral(",0") + decimalPart(decimals);
    return section + QStringLiteral(";-") + section;
}

QString amountTotalDisplayPattern(int decimals)
{
    return amountDisplayPattern(decimals, {});
}

QString quantityDisplayPattern(int decimals)
{
    if (!decimalsInRange(decimals)) return {};
    // No leading 0 in the negative section: -0.5 shows as -.50.
    if (decimals == 0) return QStringLiteral("#;-#");
    return QStringLiteral("#0") + decimalPart(decimals) + QStringLiteral(";-#") + decimalPart(decimals);
}

} // namespace tarv::foundation
