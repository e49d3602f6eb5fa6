#pragma once
// The order window's third tab: audited purchase orders of a period, per document with its lines
// or per line, with the quantities received so far, and the cancel of an order's audit.

#include "ui/document/orderquery.h"

namespace tarv::purchasing {

extern const ui::OrderQueryShape orderQueryShape;

using OrderQueryTab = ui::OrderQueryTab;

} // namespace tarv::purchasing
