#pragma once
// The statement of the monthly stock cost: the months that have monthly stock rows, with their
// purchase and sales totals from the ledger.

#include "foundation/db/dbo.h"

#include <QString>

namespace tarv::stock {

struct MonthlyCostFilter {
    QString from;                             // "yyyy-MM", included
    QString to;                               // "yyyy-MM", included
    QString warehouse = QStringLiteral("-1"); // ck_sn; "-1": all
    QString warehouseName = {};               // what ckname shows
};

// "yyyy-MM" of a year and a month as the spin boxes show them.
QString monthKey(const QString& year, const QString& month);

// Q_Kcjs and Q_Kccbtj, latest month first.
foundation::SqlCondition monthlyStockCostStatement(const MonthlyCostFilter& f);

} // namespace tarv::stock
