#pragma once
// What the engine books a kind by. The kind table (kinds.h) only points at a kind's rule; the
// rules themselves live in foundation/posting, which registers each into its kind
// (posting/rules.h) before the protocol first reads one. Only the audit and cancel protocol
// (protocol.h) calls them, right after its guarded status switch and inside its transaction; a
// booking without that switch would post a document twice.

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"

namespace tarv::foundation {

class Record;

namespace posting {

class Touched; // postingsteps.h

// A rule's booking and its cancel are made from a context, and a context only inside a
// transaction: every step of a rule runs bracketed.
struct AuditContext {
    AuditContext(Db& db, const Session& s, const DocumentKind& kind, const QString& number, const Record& header)
        : db(db), s(s), kind(kind), number(number), header(header)
    {
        db.requireTransaction("AuditContext");
    }
    Db& db;
    const Session& s;
    const DocumentKind& kind;
    const QString& number;
    const Record& header; // the pending row just switched to audited
};

struct CancelContext {
    CancelContext(Db& db, Session& s, const DocumentKind& kind, const QString& number, const Record& header, Touched& touched)
        : db(db), s(s), kind(kind), number(number), header(header), touched(touched)
    {
        db.requireTransaction("CancelContext");
    }
    Db& db;
    Session& s;
    const DocumentKind& kind;
    const QString& number;
    const Record& header; // the row as it was before it went back to pending
    Touched& touched;
};

struct PostingRule {
    void (*book)(AuditContext&);     // nullptr: the kind's own form books its audit
    void (*unbook)(CancelContext&);
    bool logsOwnCancel = false;      // its cancel writes a log text of its own
    // What stops an audit or a cancel of this kind before anything is asked; empty: nothing.
    // They read the pending (audit) or audited (cancel) header row found by the plan.
    QString (*refuseAudit)(Db&, const Session&, const QString& number, const Record& header) = nullptr;
    QString (*refuseCancel)(Db&, const Session&, const QString& number, const Record& header) = nullptr;
};

} // namespace posting

} // namespace tarv::foundation
