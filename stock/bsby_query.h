#pragma once
// The query tab of the loss and overflow window (报损/报溢查询): the audited losses or, chosen in
// `comType`, overflows of a period, per document, per goods or line by line.
//
//     query = ui::StockQueryTab::addTo(*this, db_, s_, damageQueryShape(), "报损/报溢查询", hooks);

#include "ui/document/stockquery.h"

namespace tarv::stock {

// The loss's shape, paired with the overflow's.
const ui::StockQueryShape& damageQueryShape();

} // namespace tarv::stock
