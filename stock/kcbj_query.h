#pragma once
// The statements of the stock alarm: the goods below their minimum stock over all warehouses or
// in one, and the purchase and sales movements of one goods in a period. Plain values in, a
// bound statement out; the form opens them into its grids.

#include "foundation/db/dbo.h"

#include <QString>

namespace tarv::foundation {
class Db;
} // namespace tarv::foundation

namespace tarv::stock {

// Q_Goods5. `warehouse` "-1": all warehouses by the goods' total; `key` sanitised and trimmed.
foundation::SqlCondition stockAlarmStatement(const QString& warehouse, const QString& key);

struct MovementFilter {
    QString goods;
    QString from; // "yyyy-MM-dd"
    QString to;   // "yyyy-MM-dd 23:59:59"
    QString warehouse = QStringLiteral("-1");
};

// Q_Jhxsmx: audited receipts, purchase returns, sales and customer returns, in that order.
foundation::SqlCondition stockMovementStatement(const MovementFilter& f);

// The goods' minimum stock; DbError on failure.
void setMinimumStock(foundation::Db& db, const QString& goods, int minimum);

} // namespace tarv::stock
