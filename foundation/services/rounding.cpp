#include "foundation/services/rounding.h"

#include "foundation/db/connection.h"

#include <sqlite3.h>

#include <cmath>

namespace tarv::foundation {

namespace {

bool decimalsInRange(int decimals)
{
    return decimals >= 0 && decimals <= 6;
}

void sqlRound(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, roundTo(sqlite3_value_double(args[0]), sqlite3_value_int(args[1])));
}

void installSqlFunctions(sqlite3* connection)
{
    sqlite3_create_function_v2(connection, "tarv_round", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlRound,
                               nullptr, nullptr, nullptr);
}

// "." and n zeros; nothing for n = 0.
QString decimalPart(int decimals)
{
    return decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
}

} // namespace

double roundScaled(double x, int decimals)
{
    const double scaled = (x + 0.000000001) * std::pow(10.0, decimals);
    return std::trunc(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

double roundTo(double x, int decimals)
{
    if (!decimalsInRange(decimals)) decimals = 2;
    return roundScaled(x, decimals) / std::pow(10.0, decimals) + 0.0; // -0.0 becomes 0
}

QString roundedText(double x, int decimals)
{
    if (!decimalsInRange(decimals)) decimals = 2;
    QString text = QString::number(roundTo(x, decimals), 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

void registerSqlFunctions()
{
    Db::addConnectionHook(&installSqlFunctions);
}

QString amountDisplayPattern(int decimals, const QString& currencySymbol)
{
    if (!decimalsInRange(decimals)) return {};
    const QString symbol = currencySymbol.isEmpty() ? QStringLiteral("#") : currencySymbol;
    const QString section = symbol + QStringLiteral(",0") + decimalPart(decimals);
    return section + QStringLiteral(";-") + section;
}

QString amountTotalDisplayPattern(int decimals)
{
    return amountDisplayPattern(decimals, {});
}

QString quantityDisplayPattern(int decimals)
{
    if (!decimalsInRange(decimals)) return {};
    // No leading 0 in the negative section: -0.5 shows as -.50.
    if (decimals == 0) return QStringLiteral("#;-#");
    return QStringLiteral("#0") + decimalPart(decimals) + QStringLiteral(";-#") + decimalPart(decimals);
}

} // namespace tarv::foundation
