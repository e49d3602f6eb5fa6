#pragma once
// The period settlement: documents up to a date are summed into qvd_nj and deleted, and the
// history of every ledger up to that date shrinks to one carry-forward row per goods and
// warehouse, per party and per account.
//
// What it keeps: for every goods and warehouse, party, account and invoice register, the balance
// after the settlement date and every running figure of the rows after it are the same before
// and after the settlement. The carry-forward row keeps the running figures of the last row up
// to the date and carries them also as its own movement, so a posting after the date, which
// recomputes from the row before it, arrives at the same figures, and the party, cash and invoice
// balances come out the same even when recomputed from the start.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QDateTime>

#include <functional>

namespace tarv::foundation {

inline constexpr auto carryForwardText = "数据结算结转";

// "yyyy-MM-dd" → the last second of that day, the bound every "up to the date" compares with.
QString settlementCutoff(const QString& date);

// Whether a settlement of this date or a later one has run already (also one that left no
// summary row).
bool isPeriodSettled(Db& db, const QString& date);

// The last settlement date as "yyyy-MM-dd", empty when the set was never settled.
QString lastSettlementDate(Db& db);

// Empty when a document dated `documentDate` may still have its audit cancelled, else the text
// to refuse with: its ledger history up to the settlement is gone.
QString settledPeriodRefusal(Db& db, const QString& number, const QString& documentDate);
// The same for its audit and its save: audited, it could never be cancelled.
QString settledPeriodAuditRefusal(Db& db, const QString& number, const QString& documentDate);
QString settledPeriodSaveRefusal(Db& db, const QString& number, const QString& documentDate);

// The settlement's own backup file name (in the program folder).
QString settlementBackupName(const QString& productTitle, const QDateTime& at);

// Step done, steps in all.
using SettlementProgress = std::function<void(int done, int total)>;

// Runs the whole settlement in one transaction: on any failure nothing has changed and the
// error propagates. Ask, and back up, before.
void settlePeriod(Db& db, const Session& s, const QString& date, const SettlementProgress& progress = {});

} // namespace tarv::foundation
