#pragma once
// The invoice registers (销售发票 for customers, 进货发票 for suppliers) without widgets: the
// waiting list and the ledger as statements, and the commands that move rows between them. One
// side describes each register; every command runs in one transaction and recomputes the
// running balance of each party it touched once, from the earliest date it touched.
//
// A row waits (fp_check 0) outside every balance until it is audited into the ledger; the
// free-standing entries (XP / CP) are the only rows written here, the others come from the
// audits of sales, returns and purchases.

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace tarv::finance {

struct InvoiceSide {
    const char* partyKind; // fp_type: kh / ghs
    foundation::PartySide party;
    QString foundation::Session::*picked; // formCustomerNo / formSupplierNo
    const char* prefix;      // free-standing entries: XP / CP
    const char* registrable; // rows that take an invoice: XS / CJ
    const char* returns;     // XT / CT

    const char* formClass, * entryClass, * registrationClass, * recomputeClass;
    const char* caption;       // the form and its waiting tab
    const char* ledgerCaption; // its ledger tab
    const char* partyCaption;  // "客户" / "供货商": labels, columns, log texts
    const char* ledgerNameBox; // tKhName1 / tkey
    const char* panel; // the partner chooser
    const char* entryCaption, * addCaption, * modiCaption, * registrationCaption, * docDateLabel;
    const char* allParties;     // "所有客户"
    const char* notRegistrable; // "只能登记销售单的发票信息！"
    const char* excludeItem, * auditItem; // popup captions
    const char* detailTemplate, * summaryTemplate;
    const char* waitingTitle; // "待审核销售发票明细表"
    int openRight, auditRight; // wlzk positions
    bool doubleClickModifies;  // purchase: the waiting list; sales: the ledger views the document
    bool waitingSummaryCounted;

    const char* partnerName() const; // kh_name / ghs_name
};

const InvoiceSide& salesInvoices();
const InvoiceSide& purchaseInvoices();

inline constexpr auto invoiceRightsModule = "wlzk";

// ---- the lists ---------------------------------------------------------------------------------

struct InvoiceFilter {
    QString from{}, to{}; // yyyy-MM-dd
    QString party{};      // empty: every party
    QString key{};        // trimmed and cleaned: number, invoice number or remark contains it
};

struct InvoiceQuery {
    QString sql;
    QVariantList params;
};

// Waiting rows of listed parties (not forbidden, their employee on file), newest first.
InvoiceQuery waitingDetailQuery(const InvoiceSide& side, const InvoiceFilter& f);
// What waits per party, forbidden ones included: fp_ghskh, the name, yfje.
InvoiceQuery waitingSummaryQuery(const InvoiceSide& side, const InvoiceFilter& f);
// Per party its opening row (its latest ledger row before the period, shown as "期初应开" on the
// first day; the key does not narrow it), then its ledger rows of the period.
InvoiceQuery ledgerDetailQuery(const InvoiceSide& side, const InvoiceFilter& f);
// Per party with ledger rows in the period: qcje, yfje, kpje and wfje = qcje + yfje - kpje.
InvoiceQuery ledgerSummaryQuery(const InvoiceSide& side, const InvoiceFilter& f);

// The party's latest balance still to be invoiced, as text ("应开金额").
QString currentInvoiceBalance(foundation::Db& db, const InvoiceSide& side, const QString& party);
QString invoicePartyName(foundation::Db& db, const InvoiceSide& side, const QString& party);

// ---- the commands ------------------------------------------------------------------------------

struct InvoiceEntryInput {
    QString party{};
    QString date{}; // yyyy-MM-dd
    QString staff{};
    QString invoiceNo{};
    QString note{};
    double amount = 0;
};

struct InvoiceResult {
    QString refusal; // the notice; nothing was written then
    QString number{};
    int done = 0;
    bool ok() const { return refusal.isEmpty(); }
};

// A free-standing entry under the next number of its date; in the ledger at once when `audited`.
InvoiceResult addInvoiceEntry(foundation::Db& db, const foundation::Session& s, const InvoiceSide& side, const InvoiceEntryInput& in,
                              bool audited);
// Only while it still waits; its number, party and provisional balance stay.
InvoiceResult modifyInvoiceEntry(foundation::Db& db, const foundation::Session& s, const InvoiceSide& side, qint64 id,
                                 const InvoiceEntryInput& in);
InvoiceResult deleteInvoiceEntry(foundation::Db& db, const InvoiceSide& side, qint64 id);
// A waiting row into the ledger; one audited meanwhile is refused.
InvoiceResult checkDj(foundation::Db& db, const foundation::Session& s, const InvoiceSide& side, qint64 id);
// 审核全部: the rows that still wait, passing over those audited meanwhile; `done` counts them.
InvoiceResult checkDjAll(foundation::Db& db, const foundation::Session& s, const InvoiceSide& side, const std::vector<qint64>& ids);
// A ledger row of a document (shown under `number`) back to the waiting list.
InvoiceResult excludeInvoiceRow(foundation::Db& db, const InvoiceSide& side, qint64 id, const QString& number);

struct InvoiceRegistration {
    QString staff{};
    QString invoiceNo{};
    QString note{};
    QString invoiceDate{}; // yyyy-MM-dd
    double amount = 0;     // replaces what was invoiced before
};
InvoiceResult registerInvoice(foundation::Db& db, const foundation::Session& s, const InvoiceSide& side, qint64 id, const QString& number,
                              const InvoiceRegistration& in);

// Called after each party with (done, total).
using InvoiceProgress = std::function<void(int, int)>;
// One party, or every party of the side's table (forbidden ones too) when `party` is empty.
void recomputeInvoices(foundation::Db& db, const InvoiceSide& side, const QString& party, const QString& fromDate,
                       const InvoiceProgress& progress = {});

} // namespace tarv::finance
