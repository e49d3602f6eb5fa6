#include "foundation/services/voucher.h"

#include "foundation/services/rounding.h"

#include <cmath>

namespace tarv::foundation {

QString voucherAmountText(double amount)
{
    const double rounded = roundTo(amount, 2);
    QString digits = QString::number(std::fabs(rounded), 'f', 2);
    if (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

MoneyBoxes moneyBoxes(double amount, const QString& currencySymbol)
{
    MoneyBoxes boxes;
    QString rest = voucherAmountText(amount);
    boxes[0] = rest.right(1);
    rest.chop(1);
    boxes[1] = rest.right(1);
    rest.chop(2); // the jiao and the point
    for (std::size_t box = 2; box < boxes.size() && !rest.isEmpty(); ++box) {
        boxes[box] = rest.right(1);
        rest.chop(1);
        // Overwritten by the next digit when there is one, so it ends above the highest.
        if (box + 1 < boxes.size()) boxes[box + 1] = currencySymbol;
    }
    return boxes;
}

} // namespace tarv::foundation
