#pragma once
// The pending purchase receipts of the receipt window's second tab: qvd_jhd headers with status 0
// and their qvd_jhsp lines.

#include "ui/document/pendingtab.h"

namespace tarv::purchasing {

const ui::PendingTabKind& receiptPendingKind();

} // namespace tarv::purchasing
