#pragma once
// The pending sales of the sales window's second tab: qvd_lsxsd headers with status 0 and their
// qvd_lsxssp lines.

#include "ui/document/pendingtab.h"

namespace tarv::sales {

const ui::PendingTabKind& salesPendingKind();

} // namespace tarv::sales
