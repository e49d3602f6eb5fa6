#pragma once
// Settling what is still owed on one audited document: paying a purchase receipt (CJ) or
// collecting a purchase return's refund, receiving the rest of a sale (XS), an exchange (XH) or
// paying out a customer return's refund (XT). The money goes into an account document of the
// document's side, a payment (FK) or a receipt (SK), that points at the settled document; the
// clearance option only writes the document's debt off, leaving the partner's balance alone.
//
//     const auto doc = loadPaidDocument(db, number);
//     PaymentRequest r{.number = number, .amount = proposedAmount(*doc), .staff = "100001", ...};
//     const PaymentOutcome done = payDocument(db, s, r, prompter);
//     if (!done.ok()) msg().notice(done.refusal);

#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"

#include <QString>

#include <optional>

namespace tarv::foundation {

// The header of the settled document as the dialogs show it. A return's amounts are its stored,
// negative ones.
struct PaidDocument {
    QString number;
    PartySide side = PartySide::None;
    bool isReturn = false;
    QString partnerNo, partnerName; // the supplier or the customer
    QString staffNo, staffName;
    QString account;      // the cash or bank account named on the document
    double payable = 0;   // j_yfje / ls_yfje / th_yfje
    double paid = 0;      // paid or received at its save
    double paidLater = 0; // j_hkje / ls_hkje / th_hkje
    QString remark;       // its note
};

// The kind decides where the number is read: CT and XT their return headers, any other number of
// the supplier side the purchase receipts, of the customer side the sales headers (audited
// exchanges are kept there too). nullopt when no header carries it.
std::optional<PaidDocument> loadPaidDocument(Db& db, const QString& number);

// What is still owed: payable − paid − paid later (negative for a return's refund still due).
// A sale's discount is not taken off. Whether a document needs settling is the caller's to decide.
double proposedAmount(const PaidDocument& doc);
// What the payment dialog proposes: proposedAmount, but never more than the partner owes (or is
// owed) on the whole, `partnerBalance` being its ledger balance on the document's side, and 0
// once that balance runs the other way. A return's refund is bounded the same, its signs turned.
double proposedPayment(const PaidDocument& doc, double partnerBalance);
// What the partner's registrations, receipts and payments still waiting for their audit will add
// to its ledger balance of `kind` ("ghs" / "kh"). A proposal counts them, so a second payment of
// the same debt is not proposed while the first waits.
double pendingPartnerChange(Db& db, const QString& partner, const QString& kind);

struct PaymentRequest {
    QString number{};       // the settled document
    double amount = 0;      // negative settles a return's refund
    QString staff{};        // handling employee u_sn
    QString account{};      // name of the cash or bank account
    QString date{};         // payment date yyyy-MM-dd
    QString remark{};       // as typed; trimmed and cleaned here
    bool clearOnly = false; // write the document's debt off, no account document
};

struct PaymentOutcome {
    QString refusal;      // the notice to show; nothing was written then
    QString accountDocNo; // the FK or SK; empty with clearOnly
    // Its audit on save; NotApplicable when audit on save is off or nothing was paid.
    PostingResult audit;
    bool ok() const { return refusal.isEmpty(); }
    // The account document was written but not booked: the partner's balance waits for its audit.
    bool awaitsAudit() const { return !accountDocNo.isEmpty() && !audit; }
};

// Refuses amount 0 ("付款不能为0！" / "收款不能为0！") and a missing employee ("经办人不能为空！").
// Otherwise, in one transaction: the pending FK or SK with its log row (unless clearOnly), the
// settled document's paid-later amount and note, and with auditOnSave the account document's
// audit through the engine (its notices go to `ask`; a refused audit leaves it pending). Throws
// DbError when the document is gone or the database fails; nothing is written then.
PaymentOutcome payDocument(Db& db, Session& s, const PaymentRequest& request, Prompter& ask);

// A pending FK or SK made against `number` is deleted: the document's paid-later amount gives
// back the `amount` payDocument added, never past 0 (a return's refunds are negative). Nothing for
// a number of no settled kind.
void takeBackDocPayment(Db& db, const QString& number, double amount);

} // namespace tarv::foundation
