/*
 * Turns the decimals settings and the currency symbol into display patterns and writes them into
 * the edit box, grid column or footer it is handed. The pattern text comes from the foundation
 * builders; the code here decides which number of places goes in and whether the pattern is
 * replaced at all. Nothing is remembered between calls, so a control keeps its old format until
 * its setter is called again with the new settings.
 */
#include "ui/formats.h"

#include "foundation/services/rounding.h"

namespace tarv::ui {

using foundation::SystemParameters;

namespace {

// A setting outside 0 to 6 leaves the control's pattern as it was designed.
bool usable(int decimals)
{
    return decimals >= 0 && decimals <= 6;
}

// The setting is text: "3" gives 3, while an empty, non-numeric or out-of-range value such as "7"
// gives 2. Callers therefore get a usable number without a check of their own.
int totalDecimals(const SystemParameters& s)
{
    bool ok = false;
    const int n = s.totalDecimals.toInt(&ok);
    return ok && usable(n) ? n : 2;
}

void setEdit(CurrencyEdit& edit, int decimals, const QString& pattern)
{
    edit.setDecimals(decimals);
    // The limit grows with the decimals, so 13 characters remain for sign, whole digits and point:
    // 2 decimals allow 15 characters, 4 allow 17.
    edit.setMaxLength(decimals + 13);
    if (usable(decimals)) edit.setDisplayPattern(pattern);
}

} // namespace

void setAmountEditFormat(CurrencyEdit& edit, const SystemParameters& s)
{
    setEdit(edit, s.amountDecimals, foundation::amountDisplayPattern(s.amountDecimals, s.currencySymbol));
}

void setAmountColumnFormat(GridColumn& column, const SystemParameters& s)
{
    if (usable(s.amountDecimals)) column.pattern = foundation::amountDisplayPattern(s.amountDecimals, s.currencySymbol);
}

void setTotalColumnFormat(GridColumn& column, const SystemParameters& s)
{
    column.pattern = foundation::amountTotalDisplayPattern(totalDecimals(s));
}

void setAmountSummaryFormat(GridFooter& footer, const SystemParameters& s)
{
    // The amount decimals only decide whether the footer is touched; the places shown are the
    // total decimals. With amount 4 and total "2" it shows two places.
    if (usable(s.amountDecimals)) footer.pattern = foundation::amountTotalDisplayPattern(totalDecimals(s));
}

void setQtyEditFormat(CurrencyEdit& edit, const SystemParameters& s)
{
    setEdit(edit, s.quantityDecimals, foundation::quantityDisplayPattern(s.quantityDecimals));
}

void setQtyColumnFormat(GridColumn& column, const SystemParameters& s)
{
    if (usable(s.quantityDecimals)) column.pattern = foundation::quantityDisplayPattern(s.quantityDecimals);
}

void setQtySummaryFormat(GridFooter& footer, const SystemParameters& s)
{
    if (usable(s.quantityDecimals)) footer.pattern = foundation::quantityDisplayPattern(s.quantityDecimals);
}

QString costPriceDisplayPattern(const SystemParameters& s, bool withSymbol)
{
    // The places are derived from the amount decimals, not read from a setting of their own. An
    // empty symbol is passed when the caller wants none.
    return foundation::amountDisplayPattern(foundation::costPriceDecimals(s.amountDecimals), withSymbol ? s.currencySymbol : QString());
}

void setCostEditFormat(CurrencyEdit& edit, const SystemParameters& s, bool withSymbol)
{
    setEdit(edit, foundation::costPriceDecimals(s.amountDecimals), costPriceDisplayPattern(s, withSymbol));
}

void setCostColumnFormat(GridColumn& column, const SystemParameters& s)
{
    column.pattern = costPriceDisplayPattern(s);
}

void setBandedAmountColumnFormat(GridColumn& column, const SystemParameters& s)
{
    setAmountColumnFormat(column, s);
}

void setBandedAmountSummaryFormat(GridFooter& footer, const SystemParameters& s)
{
    // With amount 4 and total "2" this footer shows four places, where setAmountSummaryFormat
    // would show two.
    if (usable(s.amountDecimals)) footer.pattern = foundation::amountTotalDisplayPattern(s.amountDecimals);
}

void setBandedQtyColumnFormat(GridColumn& column, const SystemParameters& s)
{
    setQtyColumnFormat(column, s);
}

void setBandedQtySummaryFormat(GridFooter& footer, const SystemParameters& s)
{
    setQtySummaryFormat(footer, s);
}

} // namespace tarv::ui
