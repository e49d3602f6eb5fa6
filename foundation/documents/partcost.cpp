/*
 * Forwards to getCostPriceAt, so callers get a cost without including the posting engine's
 * balances header.
 */
#include "foundation/documents/partcost.h"

#include "foundation/posting/balances.h"

namespace tarv::foundation {

double partCostAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date)
{
    return getCostPriceAt(db, s, goods, warehouse, date);
}

} // namespace tarv::foundation
