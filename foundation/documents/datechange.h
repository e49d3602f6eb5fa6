#pragma once
// Moving a pending document to another date: its number holds the date (prefix + yymmdd +
// counter), so the date pickers of the pending documents propose the number the document would
// get on the new date, and restore the one it had when the date comes back.

#include "foundation/db/connection.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/session.h"

#include <QString>

#include <optional>

namespace tarv::foundation {

// The lines table (the header of a kind without lines) and number column searched for the next
// number of a prefix; nullopt for a prefix of no document kind, whose numbers a date change leaves alone.
struct DocNumbering {
    const char* table;
    const char* column;
};
std::optional<DocNumbering> dateChangeNumbering(const QString& prefix);

// "您选择的日期：…确认继续吗？", asked before a document is moved past today.
QString futureDateQuestion(const QString& date, const QString& today);

struct DocumentKind;

struct DateChangeInput {
    QString rememberedDate;   // "yyyy-MM-dd" when the dialog opened
    QString rememberedNumber; // the number then
    QString shownNumber;      // the number shown now
    QString chosenDate;       // the picker's new date
    QString today;
    // The document's kind when the caller knows it; else the shown number's prefix decides.
    const DocumentKind* kind = nullptr;
};
struct DateChangeStep {
    bool restoreDate = false; // the operator declined a date past today: back to the remembered one
    QString number;           // what the number label shows now
};
// Back on the remembered date the remembered number; past today only after a Yes; otherwise
// the kind's next free number on the chosen date, or without a kind the next number of the shown
// number's prefix (a prefix without numbering keeps the number shown).
DateChangeStep dateChangeStep(Db& db, Prompter& ask, const DateChangeInput& in);

// After the dialog was saved: the number proposed, or, when another operator took it meanwhile,
// the next one of its prefix on that date. The document's own number (its date not changed) and a
// prefix without numbering stay as they are.
QString numberStillFree(Db& db, const Session& s, const QString& number, const QString& date,
                        const QString& documentNumber);

} // namespace tarv::foundation
