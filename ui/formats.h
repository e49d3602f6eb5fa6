#pragma once
// The display formats of amount and quantity controls, from the loaded settings. Forms pass their
// edit boxes and grid column specs here when they are activated instead of building patterns.

#include "foundation/services/session.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

namespace tarv::ui {

void setAmountEditFormat(CurrencyEdit& edit, const foundation::SystemParameters& s);
void setAmountColumnFormat(GridColumn& column, const foundation::SystemParameters& s);
// Columns of totals follow the total decimals, as the footers do.
void setTotalColumnFormat(GridColumn& column, const foundation::SystemParameters& s);
// Footers of lists follow the total decimals.
void setAmountSummaryFormat(GridFooter& footer, const foundation::SystemParameters& s);
void setQtyEditFormat(CurrencyEdit& edit, const foundation::SystemParameters& s);
void setQtyColumnFormat(GridColumn& column, const foundation::SystemParameters& s);
void setQtySummaryFormat(GridFooter& footer, const foundation::SystemParameters& s);

// Every cost box, column and printed list shows cost prices in foundation::costPriceDecimals
// by this one pattern; printed lists and boxes captioned "(元)" go without the currency symbol.
QString costPriceDisplayPattern(const foundation::SystemParameters& s, bool withSymbol = true);
void setCostEditFormat(CurrencyEdit& edit, const foundation::SystemParameters& s, bool withSymbol = true);
void setCostColumnFormat(GridColumn& column, const foundation::SystemParameters& s);

// The purchase-sales-stock summary's banded grid: its amount footers follow the amount decimals.
void setBandedAmountColumnFormat(GridColumn& column, const foundation::SystemParameters& s);
void setBandedAmountSummaryFormat(GridFooter& footer, const foundation::SystemParameters& s);
void setBandedQtyColumnFormat(GridColumn& column, const foundation::SystemParameters& s);
void setBandedQtySummaryFormat(GridFooter& footer, const foundation::SystemParameters& s);

} // namespace tarv::ui
