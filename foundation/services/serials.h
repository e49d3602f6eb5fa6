#pragma once
// Serial keys of master records and document numbers, both made by counting up from the
// greatest one stored.
//
// Table and column names come from the callers' code and must be plain names (letters, digits,
// underscore); anything else raises std::invalid_argument. Every value is bound.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"

namespace tarv::foundation {

// Next six-digit key of the table: the greatest key plus 1, or "100001" for the first.
// A greatest key that is not a number raises DbError.
QString getNextSerial(Db& db, const QString& table, const QString& column);

// The same on the account-set catalogue connection (`zt_sn` of `qvd_xtzt`).
QString getNextCatalogSerial(Db& catalog, const QString& table, const QString& column);

// Next number of `prefix` for `date` ("yyyy-MM-dd"): prefix + yymmdd + a five-digit counter
// from 10001. The till's tables and the receivable/payable register are scanned as well for the
// prefixes they number. Raises DbError for a date that is not one, for a stored counter that is
// not a number, and once the day's counters are used up (after 99999).
QString getNextDocNo(Db& db, const QString& table, const QString& column, const QString& prefix,
                     const QString& date);
QString getNextDocNoToday(Db& db, const QString& table, const QString& column, const QString& prefix);

// getNextDocNo for a document about to be saved. Call it inside the saving Transaction and
// write the rows under the number before committing: the transaction holds the write lock
// (BEGIN IMMEDIATE), so no other connection can take the same number until it commits.
// Raises std::logic_error when no transaction is open on `db`.
QString takeNextDocNo(Db& db, const QString& table, const QString& column, const QString& prefix,
                      const QString& date);

// Whether `number` may not be used by `operatorName`: it is stored in `table` by somebody
// else, or (for till numbers XS and XT) already used by the till.
bool isDocNoTaken(Db& db, const QString& table, const QString& column, const QString& number,
                  const QString& operatorName);

// A stored key, code or counter read as an integer; DbError when it is not one.
qint64 serialToInteger(const QString& text);

// The greatest value of `column` that begins with `head` (NULL when none, read as empty), among
// the rows that also satisfy `also`. Found by a range on the column, so an index on it serves the
// search.
QString greatestStartingWith(Db& db, const QString& table, const QString& column, const QString& head,
                             const SqlCondition& also = {});

} // namespace tarv::foundation
