#pragma once
// What a stocktake may not count over: a later stocktake of the warehouse, or goods it counts
// that moved in the warehouse after its day. The save, the audit and the cancel ask the same.

#include "foundation/db/connection.h"

namespace tarv::foundation {

// The number of the first ledger row (by id, after `afterId`) of a goods on the stocktake's
// lines in the warehouse dated after `day`'s end (from its end on with `fromDayEnd`), the
// stocktake's own rows left out; empty when there is none.
QString stocktakeLaterBusiness(Db& db, const QString& number, const QString& warehouse, const QString& day, qint64 afterId = 0,
                               bool fromDayEnd = false);

// The save's refusal of the stocktake `number` of the warehouse on `day`, empty when it may be
// saved: another stocktake of the warehouse dated later, pending or audited, or a later movement.
QString stocktakeSaveRefusal(Db& db, const QString& number, const QString& warehouse, const QString& day);

} // namespace tarv::foundation
