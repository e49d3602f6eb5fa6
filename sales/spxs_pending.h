#pragma once
// The pending sales of the sales window's second tab: qvd_lsxsd headers with status 0 and their
// qvd_lsxssp lines.

#include "ui/document/pendingtab.h"

namespace tarv::sales {

const ui::PendingTabKind& salesPendingKind();
// The pending customer returns of the return window: qvd_xsthd headers with status 0 and their
// qvd_xsthsp lines, amounts as stored (negative).
const ui::PendingTabKind& salesReturnPendingKind();

} // namespace tarv::sales
