#pragma once
// POS 销售排行 without widgets: the till's ledger rows of sales and returns (gl_fdmc "99") of a
// period totalled per goods, cashier or goods class, each row with sl, zje, lr and the margin
// lrl in per cent (0 where the amount sums to 0).

#include "members/tillreports.h"

namespace tarv::members {

// Per goods, by number; the key in the number, the ledger's goods name or the short code.
TillStatement tillGoodsRanking(const TillScope& scope, const QString& key);
// Per cashier with an operator row whose name contains `cashier` (empty: every one); best
// margin first.
TillStatement tillCashierRanking(const TillScope& scope, const QString& cashier);
// Per class of the subtree under `classSn` (empty: every class), each class on its own row,
// not summed with its children; best margin first.
TillStatement tillClassRanking(const TillScope& scope, const QString& classSn);

} // namespace tarv::members
