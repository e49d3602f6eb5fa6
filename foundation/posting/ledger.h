#pragma once
// The stock ledger's running columns: stock, stock value and moving-average cost after each row.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// Recomputes the running columns of one goods in one warehouse from the entry row on, in
// (gl_kdrq, id) order, starting from the state of the row just before it, and sets the stock's
// average cost (kc_cbj) when the entry kind moves cost. Mode "1" leaves the entry row out, as if
// it were already deleted (cancelling); any other mode includes it. Runs inside the caller's
// transaction.
void recomputeGoodsLedger(Db& db, const SystemParameters& s, qint64 entryId, const QString& mode = QStringLiteral("0"));

// The same, for a caller that read the entry row already.
struct LedgerEntry {
    qint64 id = 0;
    QString goods, warehouse, date, kind;
};
void recomputeGoodsLedger(Db& db, const SystemParameters& s, const LedgerEntry& entry, bool leaveOut);

// Stock kinds add gl_sl to the running stock, issue kinds subtract it.
bool isStockKind(const QString& kind);
bool isIssueKind(const QString& kind);
// Whether a ledger row of this kind and quantity moves the average cost.
bool movesAverageCost(const QString& kind, double quantity);

} // namespace tarv::foundation
