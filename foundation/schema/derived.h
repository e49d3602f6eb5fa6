#pragma once
// What the program keeps beside the account-set tables, derived from them: the stock totals per
// warehouse that the monthly stock rows copy (kept by triggers on qvd_kcsp, so every writer of
// stock keeps them, and a posting does not sum a warehouse's every row), and the columns of the
// stock ledger that record what each row did to stock.

#include "foundation/db/connection.h"

namespace tarv::foundation {

// Creates what is missing (an account set made by an earlier version has none of it) and sums
// the totals afresh when it had to install them. Cheap when everything is there.
void ensureDerivedStores(Db& db);

// The totals summed in full from qvd_kcsp.
void rebuildStockTotals(Db& db);

} // namespace tarv::foundation
