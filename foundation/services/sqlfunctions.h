#pragma once
// Functions the program's SQL calls, installed on every connection.

namespace tarv::foundation {

// Installs, on every connection opened from now on:
//   tarv_round(x, d)    the rounding rule of roundTo; NULL in, NULL out;
//   datediff(i, a, b)   the calendar difference of datediff() between two date texts; NULL when
//                       either is NULL or not a date, an error for an unknown interval;
//   tarv_cost(fixed, fixedCost, ledger, stock, average, d)
//                       the cost a cost lookup settles on, rounded to d places: the fixed cost when
//                       the goods keeps one, else the ledger's unless it found none or 0, then the
//                       warehouse's unless it has none, then the goods' average.
// The data module calls it before it opens any connection; calling it again changes nothing.
void registerSqlFunctions();

} // namespace tarv::foundation
