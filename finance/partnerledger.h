#pragma once
// The receivable and payable ledgers of qvd_ysyfk as the two ledger forms list them: per
// partner an opening row with the balance brought into the period and the period's rows, or one
// summary row per partner; the refusals of the money taken against one document row; the
// recomputation of the running balances. No widgets here.
//
// A partner's opening row is its row with the greatest id on its latest k_rq before the period;
// both statements find it for every partner in the same statement, from the (k_type, k_ghskh,
// k_rq, id) index.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <functional>

namespace tarv::finance {

// What differs between the customer and the supplier ledger.
struct LedgerSide {
    const char* party;        // k_type: kh, ghs
    const char* table;        // qvd_khxx, qvd_ghsxx
    const char* keyColumn;    // kh_sn
    const char* forbidColumn; // kh_forbid
    const char* nameColumn;   // kh_name: the first of the partner columns
    std::initializer_list<const char*> partnerColumns; // of the rows
    const char* openingText;  // "期初应收"
    const char* allCaption;   // "所有客户"
    const char* partnerLabel; // "客户名称："
};

const LedgerSide& customerLedger();
const LedgerSide& supplierLedger();

inline constexpr auto allStaffKey = "-1";

struct LedgerFilter {
    QString from;            // yyyy-MM-dd
    QString to;              // yyyy-MM-dd 23:59:59
    QString staff = QString::fromLatin1(allStaffKey);
    QString partner;         // k_ghskh; empty: every partner
    QString key;             // trimmed and cleaned; matched in gl_djh and k_note
    bool nonZeroOnly = false; // 期末…为零的…不显示
    bool allPartners = false; // the summary's 所有客户
    // The operator whose warehouses limit the partners; empty: not limited.
    QString boundOperator;
};

struct LedgerQuery {
    QString sql;
    foundation::SqlParams params;
};

// Rows ordered by k_ghskh, k_rq, dsort (1 opening, 2 ledger row), id.
LedgerQuery ledgerDetailQuery(const LedgerSide& side, const LedgerFilter& f);
// Per partner, by k_ghskh: the partner columns, k_ghskh, qcje, yfje, sfje, wfje.
LedgerQuery ledgerSummaryQuery(const LedgerSide& side, const LedgerFilter& f);
// The operator number that limits the partners for this session, or empty.
QString boundOperatorOf(const foundation::Session& s);

// Why money cannot be taken against the detail row (gl_djh, k_yfje, k_sfje), with the side's
// texts; empty when the document still owes. Not asked in the summary: see onlyInDetailRefusal.
struct DocumentRow {
    QString number;
    double owed = 0; // k_yfje
    double paid = 0; // k_sfje
};
QString documentPaymentRefusal(foundation::Db& db, const LedgerSide& side, const DocumentRow& row);
QString onlyInDetailRefusal(const LedgerSide& side);
// Whether the number is one whose lines the ledger shows and prints (XS, XT, XH; CJ, CT).
bool hasDocumentLines(const LedgerSide& side, const QString& number);
// Whether money may be taken against it (XS, XT; CJ, CT).
bool takesDocumentPayment(const LedgerSide& side, const QString& number);

// Items done and items in all; false stops, and nothing is changed.
using RecomputeProgress = std::function<bool(int done, int total)>;
// From the date on, the one partner given or every partner of the side's table, all in one
// transaction; also the partners' kh_lwje / ghs_lwje. Throws WalkStopped when stopped and
// DbError on a failure; nothing is written then.
void recomputeLedger(foundation::Db& db, const LedgerSide& side, const QString& partner, const QString& fromDate,
                     const RecomputeProgress& progress = {});

} // namespace tarv::finance
