#pragma once
// The pending sales orders of the order window's second tab: qvd_xsd headers with status 0 and
// their qvd_xssp lines.

#include "ui/document/pendingtab.h"

namespace tarv::sales {

const ui::PendingTabKind& salesOrderPendingKind();

} // namespace tarv::sales
