#pragma once
// The pending purchase orders of the order window's second tab: qvd_cgd headers with status 0
// and their qvd_cgsp lines.

#include "ui/document/pendingtab.h"

namespace tarv::purchasing {

const ui::PendingTabKind& orderPendingKind();

} // namespace tarv::purchasing
