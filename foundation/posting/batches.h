#pragma once
// Stock per production date (qvd_tkc) and monthly stock rows per warehouse (qvd_kcjs).

#include "foundation/db/connection.h"

namespace tarv::foundation {

// Mode "0": the latest production date of the goods in the warehouse, whatever its quantity;
// any other mode: the earliest date still holding stock. Empty when there is none.
QString getBatchDate(Db& db, const QString& goods, const QString& warehouse, const QString& mode);

// Adds (In) or takes (Out) the signed quantity at the production date; a line without a date
// moves nothing. The batch row is deleted when it comes to exactly zero.
void batchStockIn(Db& db, const QString& goods, const QString& warehouse, double quantity, const QString& productionDate);
void batchStockOut(Db& db, const QString& goods, const QString& warehouse, double quantity, const QString& productionDate);

// Gives every warehouse its placeholder stock row and, for a month first touched, its monthly
// row with the current totals of every warehouse.
void ensureMonthlyStockRows(Db& db, const QString& month);
// Refreshes one warehouse's stock quantity and value in its row of the month.
void updateMonthlyStockTotals(Db& db, const QString& warehouse, const QString& month);

} // namespace tarv::foundation
