#pragma once
// Functions the program's SQL calls, installed on every connection.

namespace tarv::foundation {

// Installs, on every connection opened from now on:
//   tarv_round(x, d)    the rounding rule of roundTo; NULL in, NULL out;
//   datediff(i, a, b)   the calendar difference of datediff() between two date texts; NULL when
//                       either is NULL or not a date, an error for an unknown interval.
// The data module calls it before it opens any connection; calling it again changes nothing.
void registerSqlFunctions();

} // namespace tarv::foundation
