#pragma once
// The pending purchase returns of the return window's second tab: qvd_thd headers with status 0
// and their qvd_thsp lines.

#include "ui/document/pendingtab.h"

namespace tarv::purchasing {

const ui::PendingTabKind& returnPendingKind();

} // namespace tarv::purchasing
