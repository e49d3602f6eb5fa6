#pragma once
// The cost prices proposed for document lines, beside the running balances every module may
// read and recompute (accounts.h).

#include "foundation/db/connection.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

double getCostPriceAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date);
double getLedgerAverageCost(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse,
                            const QString& date, const QString& idLimit);

} // namespace tarv::foundation
