/*
 * Turns a TillScope into period and warehouse conditions that other statements can splice in; text
 * and params have to be used together, in order.
 */
#include "members/tillsql.h"

#include "ui/listkit/combos.h"

namespace tarv::members {

TillLimits tillLimits(const TillScope& scope, const char* date, const char* warehouses)
{
    TillLimits l;
    l.add(QLatin1String(date) + QStringLiteral(">=?"), scope.from);
    l.add(QLatin1String(date) + QStringLiteral("<=?"), scope.to);
    if (warehouses && !scope.boundOperator.isEmpty()) l.add(ui::listHoldsCondition(QLatin1String(warehouses)), scope.boundOperator);
    return l;
}

} // namespace tarv::members
