#pragma once
// The stock ledger's running columns: stock, stock value and moving-average cost after each row.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <functional>
#include <stdexcept>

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

// recomputeGoodsLedger in mode "0" from each pair's first row dated on or after `fromDate`, for every
// goods and warehouse of the stock rows `pairs` selects (columns g_sn, ck_sn of qvd_kcsp k, e.g.
// "k.ck_sn=?"; empty: all). The walk reads many pairs per statement, so a repair of every pair
// costs about the rows it rewrites. `progress` hears pairs done and pairs in all; false stops
// with WalkStopped (the caller's transaction then rolls back). The pairs walked are left in
// temp.ledger_walked (g_sn, ck_sn, cost: the average cost after the pair's last row). Runs
// inside the caller's transaction.
struct WalkStopped : std::runtime_error {
    WalkStopped() : std::runtime_error("stopped") {}
};
void recomputeGoodsLedgersFrom(Db& db, const SystemParameters& s, const QString& fromDate, const QString& pairs,
                               const QVariantList& pairParams, const std::function<bool(int done, int total)>& progress);

// Stock kinds add gl_sl to the running stock, issue kinds subtract it.
bool isStockKind(const QString& kind);
bool isIssueKind(const QString& kind);
// Whether a ledger row of this kind and quantity moves the average cost.
bool movesAverageCost(const QString& kind, double quantity);

// The moving-average step: the running stock Q, stock value V and average cost A after one more
// ledger row of kind gl_flag, quantity gl_sl, amount gl_je and price gl_dj. A goods' first row
// starts from no stock at its own cost (g_pjjj).
struct LedgerStep {
    explicit LedgerStep(const SystemParameters& s);
    void apply(const QString& kind, double q, double j, double p);

    double Q = 0, V = 0, A = 0;
    int quantityDecimals, averageDecimals, valueDecimals;
};

} // namespace tarv::foundation
