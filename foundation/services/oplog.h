#pragma once
// The operator log, and the cleaning of free text before it is stored.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QDateTime>

namespace tarv::foundation {

// Appends one row to qvd_log: the full time, the logged-in operator, the note as given.
void writeLog(Db& db, const Session& s, const QString& note, const QDateTime& now = QDateTime::currentDateTime());

// ASCII punctuation replaced by its full-width or typographic look-alike, ^ and ` removed; for
// notes and other free text.
QString sanitizeText(const QString& text);
// The same, but brackets, plus, minus and slash kept; for names, phone numbers and addresses.
QString sanitizeTextLight(const QString& text);
// A member's card number, name, phone, document number or address as the member forms store it:
// trimmed and light-cleaned. A search for such a value cleans what was typed the same way, so that
// VIP-001 or 010-12345678 is found as it was registered.
QString memberFieldText(const QString& typed);

// 1-based position of the n-th occurrence of `word` in `text` (occurrences may overlap); the last
// one found when there are fewer; 0 when there is none or n <= 0.
int findNthPos(const QString& word, const QString& text, int n);

} // namespace tarv::foundation
