#pragma once
// Till sales in bulk, as the till leaves them day after day: cashiers with operator rows,
// members, receipts spread over the shop's opening hours with a share of them returned later the
// same day, a held sale or two still parked, and cash in and out. For the program that fills a
// folder to walk the till reports and for their benchmarks.

#include "foundation/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarv::test {

struct TillVolume {
    QDate first;
    int days = 31;
    int receiptsPerDay = 300;
    int cashiers = 20;
    int members = 20000;       // besides the walk-in member; every third receipt has none
    int linesPerReceipt = 5;
    int returnEvery = 10;      // one receipt in so many is returned
    int heldPerDay = 1;
    int cashMovements = 5000;  // spread over the days
    int goodsCount = 200;
    std::function<QString(int)> goods; // the number of the i-th goods, which must exist
    QStringList warehouses = {QStringLiteral("100001")};
};

// The cashier names the volume writes ("收银员01" …).
QString tillCashierName(int i);

// Everything in one transaction.
void fillTillSales(foundation::Db& db, const TillVolume& v);

} // namespace tarv::test
