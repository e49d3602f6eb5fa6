/*
 * Lets SQL statements round, count date differences and settle on a cost with the program's own
 * code. registerSqlFunctions gives Db a hook that adds the three functions to a newly opened
 * connection; SQLite then calls them with raw values, and they convert the arguments, treat NULL
 * and set the result.
 */
#include "foundation/services/sqlfunctions.h"

#include "foundation/db/connection.h"
#include "foundation/services/datediff.h"
#include "foundation/services/rounding.h"
#include "foundation/services/session.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tarv::foundation {

namespace {

bool anyNull(int argc, sqlite3_value** args)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(args[i]) == SQLITE_NULL) return true;
    return false;
}

QString textArg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void sqlRound(sqlite3_context* context, int argc, sqlite3_value** args)
{
    if (anyNull(argc, args)) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, roundTo(sqlite3_value_double(args[0]), sqlite3_value_int(args[1])));
}

// NULL and empty text are "nothing found"; a number or any other text is a value.
bool found(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type != SQLITE_NULL && !(type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// The flag may be stored as a number or as text: a number is on unless it is 0, and a text follows
// isOn, so "0" is off in both forms.
bool switchedOn(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: return isOn(textArg(v));
    }
}

void sqlCost(sqlite3_context* context, int, sqlite3_value** args)
{
    const int decimals = sqlite3_value_int(args[5]);
    if (switchedOn(args[0])) {
        sqlite3_result_double(context, roundTo(sqlite3_value_double(args[1]), decimals));
        return;
    }
    // A ledger cost of 0 counts as none, but a stock cost of 0 is taken: ledger 0, stock 0 and
    // average 5 give 0, while a NULL stock gives 5.
    sqlite3_value* v = args[2];
    if (!found(v) || sqlite3_value_double(v) == 0) v = args[3];
    if (!found(v)) v = args[4];
    sqlite3_result_double(context, roundTo(found(v) ? sqlite3_value_double(v) : 0, decimals));
}

void sqlDatediff(sqlite3_context* context, int argc, sqlite3_value** args)
{
    if (anyNull(argc, args)) {
        sqlite3_result_null(context);
        return;
    }
    const QDate a = dateOfText(textArg(args[1]));
    const QDate b = dateOfText(textArg(args[2]));
    // The interval is tried before the dates are checked, so an unknown one is reported even
    // beside an invalid date. The exception must not travel through SQLite's C code.
    try {
        const int n = datediff(textArg(args[0]), a, b);
        if (!a.isValid() || !b.isValid()) sqlite3_result_null(context);
        else sqlite3_result_int(context, n);
    } catch (const std::invalid_argument& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void installSqlFunctions(sqlite3* connection)
{
    // SQLITE_DETERMINISTIC requires results that depend on the arguments alone.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(connection, "tarv_round", 2, flags, nullptr, sqlRound, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "datediff", 3, flags, nullptr, sqlDatediff, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "tarv_cost", 6, flags, nullptr, sqlCost, nullptr, nullptr, nullptr);
}

} // namespace

void registerSqlFunctions()
{
    Db::addConnectionHook(&installSqlFunctions);
}

} // namespace tarv::foundation
