#pragma once
// Running balances of the receivable/payable ledger, the cash and bank journal and the invoice
// register, and the cost prices proposed for document lines.
//
// A recompute starts from the balance of the row just before (fromDate, fromId) in (date, id)
// order and rewrites every row from there on. fromId 0 means "from the start of that date"; a
// posting passes the id of the row it inserted, so a booking of today costs only the rows after it.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// Party kinds of the receivable/payable ledger and the invoice register.
inline constexpr auto customerParty = "kh";
inline constexpr auto supplierParty = "ghs";

QString getPartnerBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date);
QString getPartnerBalance(Db& db, const SystemParameters& s, const QString& party, const QString& kind);
// Also writes the final balance into the party's master row (kh_lwje / ghs_lwje).
void recomputePartnerBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId = 0);

// Only rows with xj_chk '1' count.
QString getCashAccountBalance(Db& db, const QString& account);
void recomputeCashBalances(Db& db, const QString& account, const QString& fromDate, qint64 fromId = 0);

// Only rows with fp_check on count; the balance stays in the register.
QString getInvoiceBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date);
void recomputeInvoiceBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId = 0);

double getExchangeCostPrice(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse);
double getCostPriceAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date);
double getLedgerAverageCost(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse,
                            const QString& date, const QString& idLimit);

} // namespace tarv::foundation
