#pragma once
// Comparing and repairing the stock figures that can drift apart: the stock rows (kc_sl, kc_zsl),
// the ledger's running balance after its latest row (gl_kc) and the goods' total (g_kc), with
// the average costs beside them and the batch quantities. Each repair runs in one transaction:
// it is done whole or, when it fails or is stopped, not at all. None writes an operator-log row.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace tarv::foundation {

// Items done and items in all; false stops the repair (WalkStopped of ledger.h is thrown and
// nothing is written).
using RepairProgress = std::function<bool(int done, int total)>;

inline constexpr auto negativeAverageText = "商品均价不能为负数！";

// The check list's statement: ledger pairs whose latest balance differs from the stock row.
struct StockCheckQuery {
    QString sql;
    QVariantList params;
};
// Refills the operator's work rows (qvd_qvdhz) with the latest ledger row of every goods and
// warehouse matching the key (g_sn, g_name, g_jm, gg_name, color_name, ck_name contain it) and
// the warehouse ("-1" all), and returns the list over them, by goods number.
StockCheckQuery searchStockCheck(Db& db, const Session& s, const QString& key, const QString& warehouse);

struct StockCheckRow {
    QString goods, warehouse;
    double stock = 0, bookStock = 0; // kc_sl, kc_zsl
    double balance = 0, balanceValue = 0; // gl_kc, gl_kczje
};
std::vector<StockCheckRow> readStockCheck(Db& db, const StockCheckQuery& q);

// Whether the check compares the book stock (goods move on paper first) instead of the current.
bool checksBookStock(const SystemParameters& s);

// Recomputes the ledger of every goods in the warehouse ("-1" all) from its first row on or after
// `startDate`, then the stock's and goods' average costs, every goods' total stock and every stock
// row's sold quantity from the ledger. Duplicate stock rows of a pair are merged first, their
// quantities summed. No ledger row is deleted: opening and carry-forward rows carry stock.
void recomputeStockFigures(Db& db, const Session& s, const QString& startDate, const QString& warehouse,
                           const RepairProgress& progress = {});

// The ways to synchronise, in the order of the box; they depend on whether goods move on paper.
QStringList synchronisationModes(const SystemParameters& s);
// Applies the chosen way (an index of synchronisationModes) to every listed row.
void synchroniseStock(Db& db, const Session& s, const std::vector<StockCheckRow>& rows, int mode,
                      const RepairProgress& progress = {});

// The goods' average cost in one warehouse, or in all ("-1"). Empty, or the refusal text.
QString changeAverageCost(Db& db, const Session& s, const QString& goods, const QString& warehouse, double cost);

// One batch row's quantity, whatever the value.
void correctBatchQuantity(Db& db, qint64 batchId, double quantity);

} // namespace tarv::foundation
