#pragma once
// Auditing a document and cancelling its audit, the same way for every kind: plan (read and
// check; nothing is written), ask every question, then execute in one transaction that starts
// with the guarded status switch and reads again what the plan read. A document that another
// operator or program changed in between ends in a clear message, and nothing is written.
//
//     const PostingResult r = auditDocument(db, s, number, ask);   // plan, ask, execute
//     if (r) refreshLists();
//
// A form that asks in its own way takes the steps apart:
//
//     const PostingPlan plan = planCancel(db, s, number);
//     if (askPlan(plan, myPrompter)) execute(db, s, plan);
//
// These are the only doors into the postings: nothing else books a document.

#include "foundation/db/connection.h"
#include "foundation/db/record.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/prompter.h"
#include "foundation/services/session.h"

#include <functional>
#include <vector>

namespace tarv::foundation {

struct SqlCondition;

enum class Outcome {
    Done,             // booked, or the booking taken back
    Refused,          // a check said no; its text was shown
    Declined,         // the user answered No
    NotApplicable,    // nothing to do: already audited, not audited, a kind the engine does not book
    ChangedMeanwhile, // changed by somebody else between the plan and its execution
};

struct PostingResult {
    Outcome outcome = Outcome::NotApplicable;
    QString message; // what was shown for Refused and ChangedMeanwhile
    explicit operator bool() const { return outcome == Outcome::Done; }
    static PostingResult done() { return {Outcome::Done, {}}; }
    static PostingResult refused(const QString& text) { return {Outcome::Refused, text}; }
};

inline constexpr auto changedMeanwhileText = "单据已被其他操作员修改，请刷新后重试！";

struct Prompt {
    enum class Type { Notice, Question };
    Type type;
    QString text;
};

struct PostingPlan {
    enum class Action { Audit, Cancel };
    Action action = Action::Audit;
    const DocumentKind* kind = nullptr;
    QString number;
    // Anything but Done: there is nothing to ask or book; execute only tidies up.
    Outcome early = Outcome::Done;
    // In order; a notice ends the run as Refused, a question answered No as Declined.
    std::vector<Prompt> prompts;
    // What execute reads again.
    qint64 headerId = 0;
    Record header;
    QString headerPrint;
    QString contentPrint; // the lines of a pending document, the booked rows of an audited one
    QString shortage;     // the stock text asked, empty when none
    bool removePendingCopies = false; // the number is audited already: only its pending copies go
};

// After the number's clashes are resolved (auditDocument does that first).
PostingPlan planAudit(Db& db, const Session& s, const QString& number);
PostingPlan planCancel(Db& db, const Session& s, const QString& number);
// Shows the prompts in order: Done when no notice came and every question got a Yes.
PostingResult askPlan(const PostingPlan& plan, Prompter& ask);
// Books or takes back what the plan planned, in one transaction, or nothing.
PostingResult execute(Db& db, Session& s, const PostingPlan& plan);

// The audit command of the lists: the pre-audit hook, the number's clashes, plan, ask, execute.
PostingResult auditDocument(Db& db, Session& s, const QString& number, Prompter& ask);
// The cancel chosen by the number's prefix; Done when the audit was taken back.
PostingResult cancelAudit(Db& db, Session& s, const QString& number, Prompter& ask);

// The cancels under their own names; each refuses a number of another kind (NotApplicable).
PostingResult unauditPurchaseReceipt(Db& db, Session& s, const QString& number, Prompter& ask);
PostingResult unauditPurchaseReturn(Db& db, Session& s, const QString& number, Prompter& ask);
PostingResult unauditSalesDoc(Db& db, Session& s, const QString& number, Prompter& ask);
PostingResult unauditSalesReturn(Db& db, Session& s, const QString& number, Prompter& ask);
PostingResult unauditSalesExchange(Db& db, Session& s, const QString& number, Prompter& ask);
// A registration (YS, YF), receipt (SK) or payment (FK) back to pending, as the finance lists
// cancel them (they ask).
PostingResult unauditAccountDoc(Db& db, Session& s, const QString& number);

// The pre-audit and pre-cancel hooks: Done lets the document pass, Refused stops it with the
// text to show. Nothing in the shop refuses yet; a check installed here (a closed period, say) is
// asked for every document.
PostingResult checkAuditAllowed(const QString& number, const QString& date);
PostingResult checkDocAuditAllowed(const QString& number);
using AuditHook = std::function<PostingResult(const QString& number, const QString& date)>;
void setAuditHooks(AuditHook beforeAudit, AuditHook beforeCancel);

// Empty when no goods of the document lacks stock in the warehouse, else the text to ask
// (negative stock allowed) or to refuse with. A goods the warehouse never held counts as none
// on hand. Kinds with a stock check: CJ, CT, XS, XT, XH, DB, JH; an exchange weighs each goods'
// quantity given net of the quantity taken back.
QString checkStockShortage(Db& db, const SystemParameters& s, const QString& number, const QString& warehouse,
                           const QString& kind);
// The same over the lines `lines` picks (an operator's own lines of a number).
QString checkStockShortage(Db& db, const SystemParameters& s, const DocumentKind& kind, const SqlCondition& lines,
                           const QString& warehouse);

// Asked when the customer's advance does not cover what the document leaves owed; empty when it does.
QString prepaymentShortfall(Db& db, const SystemParameters& s, const QString& customer, double payable, double paid);

} // namespace tarv::foundation
