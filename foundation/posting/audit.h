#pragma once
// Auditing and cancelling purchase receipts and returns, sales documents and customer returns,
// receipts and payments. An audit books the document into every derived table; its cancel
// removes exactly those rows again. Each runs in one transaction, the status switch included,
// and asks its questions before anything is written.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <functional>

namespace tarv::foundation {

// What the user is asked or told on the way; the forms pass their message boxes.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void notice(const QString& text) = 0;  // "系统提示"
    virtual bool confirm(const QString& text) = 0; // "信息提醒", Yes/No
};

// The pre-audit and pre-cancel hooks; "ok" lets the document pass. Nothing in the shop refuses
// yet; a check installed here (a closed period, say) is asked for every document.
QString checkAuditAllowed(const QString& number, const QString& date);
QString checkDocAuditAllowed(const QString& number);
using AuditHook = std::function<QString(const QString& number, const QString& date)>;
void setAuditHooks(AuditHook beforeAudit, AuditHook beforeCancel);

// Empty when no goods of the document lacks stock in the warehouse, else the text to ask
// (negative stock allowed) or to refuse with. Kinds CJ, CT, XS, XT, DB, JH.
QString checkStockShortage(Db& db, const SystemParameters& s, const QString& number, const QString& warehouse,
                           const QString& kind);

// The postings alone: they trust their caller (header already switched to audited, clashes
// resolved, stock checked) and run inside its transaction. The till calls the sales two after
// writing its own documents.
void auditPurchaseReceipt(Db& db, const Session& s, const QString& number);
void auditPurchaseReturn(Db& db, const Session& s, const QString& number);
void auditSalesDoc(Db& db, const Session& s, const QString& number);
void auditSalesReturn(Db& db, const Session& s, const QString& number);
void auditCustomerAccountDoc(Db& db, const Session& s, const QString& number);
void auditSupplierAccountDoc(Db& db, const Session& s, const QString& number);

// Audits one pending document of kind CJ, CT, XS, XT (by its number's prefix), SK or FK the way
// the audit commands of the lists do: hook, number clashes, stock and prepayment questions, the
// switch to audited, the posting. Returns true when the document was booked.
bool auditDocument(Db& db, Session& s, const QString& number, Prompter& ask);

// The cancels. Each sets s.cancelAuditResult to "ok" when it carried the cancellation out and
// leaves it alone otherwise.
void unauditPurchaseReceipt(Db& db, Session& s, const QString& number, Prompter& ask);
void unauditPurchaseReturn(Db& db, Session& s, const QString& number, Prompter& ask);
void unauditSalesDoc(Db& db, Session& s, const QString& number, Prompter& ask);
void unauditSalesReturn(Db& db, Session& s, const QString& number, Prompter& ask);
void unauditSalesExchange(Db& db, Session& s, const QString& number, Prompter& ask);
// A receipt (SK) or payment (FK) back to pending, as the finance lists cancel them.
void unauditAccountDoc(Db& db, Session& s, const QString& number);

// The cancel routine chosen by the number's first two characters (CJ, CT, XS, XT, XH); false
// for any other prefix.
bool cancelAudit(Db& db, Session& s, const QString& number, Prompter& ask);

} // namespace tarv::foundation
