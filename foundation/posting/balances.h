#pragma once
// The cost prices proposed for document lines, beside the running balances every module may
// read and recompute (accounts.h).

#include "foundation/db/connection.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/session.h"

#include <QVariantList>

namespace tarv::foundation {

double getCostPriceAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date);
// The same cost for every row of a select of many goods and warehouse pairs (columns g_sn, ck_sn and
// an integer key k, e.g. a line's id): a WITH clause naming the table costs(k, cost), its values
// bound before the statement's own.
//     const CostsAtDate c = costsAtDate(s, "SELECT g_sn, ck_sn, id AS k FROM ... WHERE gl_djh=?", {number}, date);
//     openSelect(db, "WITH " + c.with + " SELECT k, cost FROM costs", c.values);
struct CostsAtDate {
    QString with;
    QVariantList values;
};
CostsAtDate costsAtDate(const SystemParameters& s, const QString& pairs, const QVariantList& pairParams, const QString& date);
double getLedgerAverageCost(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse,
                            const QString& date, const QString& idLimit);

} // namespace tarv::foundation
