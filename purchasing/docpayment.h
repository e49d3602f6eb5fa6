#pragma once
// Paying what is still owed on one audited purchase receipt, or collecting the refund still due
// on one audited purchase return. The payment is a supplier payment document (FK) that points at
// the paid document; the clearance option only writes the document's debt off, leaving the
// supplier's payables alone.
//
//     const auto doc = loadPaidDocument(db, number);
//     PaymentRequest r{.number = number, .amount = proposedAmount(*doc), .staff = "100001", ...};
//     const PaymentOutcome done = payDocument(db, s, r, prompter);
//     if (!done.ok()) msg().notice(done.refusal);

#include "foundation/db/connection.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/session.h"

#include <QString>

#include <optional>

namespace tarv::purchasing {

// The header of the paid document as the dialog shows it. A return's amounts are its stored,
// negative ones.
struct PaidDocument {
    QString number;
    bool isReturn = false;
    QString supplierNo, supplierName;
    QString staffNo, staffName;
    QString account; // the cash or bank account named on the document
    double payable = 0;   // j_yfje / th_yfje
    double paid = 0;      // paid at its save: j_sfje / th_sfje
    double paidLater = 0; // j_hkje / th_hkje
    QString remark;       // j_note / th_note
};

// A number beginning "CT" is read as a return, any other as a receipt; nullopt when no header
// carries it.
std::optional<PaidDocument> loadPaidDocument(foundation::Db& db, const QString& number);

// What is still owed: payable − paid − paid later (negative for a return's refund still due).
// Whether a document needs paying at all is the caller's to decide.
double proposedAmount(const PaidDocument& doc);

struct PaymentRequest {
    QString number{};       // the paid document
    double amount = 0;      // negative collects a return's refund
    QString staff{};        // handling employee u_sn
    QString account{};      // name of the cash or bank account
    QString date{};         // payment date yyyy-MM-dd
    QString remark{};       // as typed; trimmed and cleaned here
    bool clearOnly = false; // write the document's debt off, no FK document
};

struct PaymentOutcome {
    QString refusal;  // the notice to show; nothing was written then
    QString fkNumber; // empty with clearOnly
    // The audit on save of the FK; NotApplicable when audit on save is off or nothing was paid.
    foundation::PostingResult audit;
    bool ok() const { return refusal.isEmpty(); }
    // The FK was written but not booked: the supplier's payables wait for its audit.
    bool awaitsAudit() const { return !fkNumber.isEmpty() && !audit; }
};

// What the dialog tells after saving a payment that awaits its audit: the document's debt is
// down already, the supplier's payables and the account only move when the FK is audited in
// 往来帐款 / 付款登记.
QString awaitingAuditNotice(const QString& fkNumber);

// Refuses amount 0 ("付款不能为0！") and a missing employee ("经办人不能为空！"). Otherwise, in one
// transaction: the FK number and pending FK row with its log row (unless clearOnly), the paid
// document's paid-later amount and remark, and with auditOnSave on the FK's audit through the
// engine (its notices go to `ask`; a refused audit leaves the FK pending). Throws DbError when
// the document is gone or the database fails; nothing is written then.
PaymentOutcome payDocument(foundation::Db& db, foundation::Session& s, const PaymentRequest& request,
                           foundation::Prompter& ask);

} // namespace tarv::purchasing
