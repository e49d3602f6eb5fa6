#pragma once
// What the query centres of audited documents do to a listed document, whatever its kind: whether
// it still wants money, whether it may be returned as a whole, and cancelling audits one by one
// or all at once.
//
//     if (!needsPayment(number, yfje, sfje, yhje, hkje)) msg().notice("该单据不需要收款！");
//     const CancelAllOutcome o = cancelAllAudits(db, s, listedNumbers, ask);
//     msg().notice(cancelAllReport(o));

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/prompter.h"
#include "foundation/services/session.h"

#include <QStringList>

#include <functional>

namespace tarv::foundation {

// Whether a document still has something to be paid or received (a sale, a receipt) or to be
// refunded (a return), by the amounts of its row in the document list.
bool needsPayment(const QString& number, double payable, double paid, double discount, double paidLater);

// The refusal of a whole return of `number` by the return kind `returnKind`, empty when it may go
// ahead: only a number of the kind it gives back, and only once.
QString wholeReturnRefusal(Db& db, const DocumentKind& returnKind, const QString& number);

// Cancels the audit of one listed document by its prefix; true when it was cancelled.
bool cancelDocumentAudit(Db& db, Session& s, const QString& number, Prompter& ask);

struct CancelAllOutcome {
    int total = 0;
    int cancelled = 0;
};
// Every number's audit cancelled without the routines' own question; refusals are shown and
// the rest go on.
CancelAllOutcome cancelAllAudits(Db& db, Session& s, const QStringList& numbers, Prompter& ask);
QString cancelAllReport(const CancelAllOutcome& o);

// The last audited stocktake of all warehouses, which a count starts again from: the greatest
// date, of one day the last written.
struct StocktakeReference {
    QString number; // empty: no stocktake is audited
    QString date;
};
StocktakeReference lastAuditedStocktake(Db& db);

struct LaterCancelOutcome {
    StocktakeReference reference;
    int found = 0;     // the documents with ledger rows after its date
    int cancelled = 0;
};
// Cancels, in number order, the audit of every document that booked stock after the last
// audited stocktake, in any warehouse, without the routines' own confirmation; refusals are
// shown and the rest go on. `proceed` is asked once the stocktake is known; false, or no
// stocktake, cancels nothing. Stocktakes, opening stock and kinds not cancelled this way (a
// points exchange) are found but stay audited.
LaterCancelOutcome cancelAfterLastStocktake(Db& db, Session& s, Prompter& ask,
                                            const std::function<bool(const StocktakeReference&)>& proceed = {});

} // namespace tarv::foundation
