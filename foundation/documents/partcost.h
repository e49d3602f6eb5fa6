#pragma once
// The unit cost a split's result or a bundle's component is proposed at: its warehouse's cost on
// the document's date. The part pickers and editors read it here, outside the posting engine.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

double partCostAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date);

} // namespace tarv::foundation
