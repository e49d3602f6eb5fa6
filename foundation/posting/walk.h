#pragma once
// Walking a ledger in (date, id) order from a given row, the way every running balance is kept.
// Each step is an index search on (keys..., date, id), so the cost is that of the rows walked,
// never that of the history before them or of the other rows of the same day.

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"

#include <functional>

namespace tarv::foundation {

struct OrderedLedger {
    const char* table;
    const char* dateColumn;
    SqlCondition rows; // the ledger's own rows: keys and filters
};

// The id of the last row before (date, id) in (date, id) order; 0 when there is none.
qint64 rowBefore(Db& db, const OrderedLedger& l, const QString& date, qint64 id);
// The same row's `columns`; an empty record when there is none.
Record rowBeforeWith(Db& db, const OrderedLedger& l, const QString& columns, const QString& date, qint64 id);

// Every row from (date, id) on — that row itself only when `inclusive` — in (date, id) order,
// `columns` selected.
void forEachRowFrom(Db& db, const OrderedLedger& l, const QString& columns, const QString& date, qint64 id, bool inclusive,
                    const std::function<void(RowSet&)>& visit);

} // namespace tarv::foundation
