#pragma once
// The pending purchase orders of the order window's second tab: qvd_cgd headers with status 0
// and their qvd_cgsp lines.

#include "ui/document/pendingtab.h"

namespace tarv::purchasing {

const ui::PendingTabKind& orderPendingKind();

// The columns the order window's grids show or hide by the settings.
bool orderTaxColumns(const foundation::SystemParameters& s);
bool orderDiscountColumns(const foundation::SystemParameters& s);
bool orderSourceNumbers(const foundation::SystemParameters& s);

} // namespace tarv::purchasing
