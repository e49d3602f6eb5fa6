#pragma once
// Inside the engine: how each kind is booked, and what its cancel adds to the common reversal
// (the PostingRule of foundation/documents/postingrule.h). Only the audit and cancel protocol
// (foundation/documents/protocol.h) calls these, right after its guarded status switch and
// inside its transaction; a booking without that switch would post a document twice.

#include "foundation/db/record.h"
#include "foundation/documents/postingrule.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/session.h"

#include <vector>

namespace tarv::foundation::posting {

// How each kind is booked; registered into its kind by registerPostingRules (rules.h).
extern const PostingRule purchaseReceiptRule;
extern const PostingRule purchaseReturnRule;
extern const PostingRule salesDocRule;
extern const PostingRule salesReturnRule;
extern const PostingRule salesExchangeRule;
extern const PostingRule customerReceiptRule;
extern const PostingRule supplierPaymentRule;
extern const PostingRule customerRegistrationRule;
extern const PostingRule supplierRegistrationRule;
extern const PostingRule cashMovementRule;
extern const PostingRule purchaseOrderRule;
extern const PostingRule salesOrderRule;
extern const PostingRule goodsInRule;
extern const PostingRule goodsOutRule;
extern const PostingRule transferRule;
extern const PostingRule damageRule;
extern const PostingRule overflowRule;
extern const PostingRule splitRule;
extern const PostingRule bundleRule;
extern const PostingRule stocktakeRule;

// One set of ledger rows a document books, one per line or one for its header goods: the
// expressions that differ by kind, over the line (or the header goods' header row) as b, the
// header as c and the goods as d. The rest of the 40 columns is the same for every kind.
struct LedgerRows {
    bool headerGoods = false;       // b is the header row itself
    QString warehouse;              // where the row moves stock: "c.ck_in", "b.ck_sn"
    QString price;                  // gl_dj
    QString quantity;               // gl_sl, signed: what the row moves, physical and book
    QString amount;                 // gl_zje and gl_je, signed
    QString shown;                  // gl_sysl
    QString partyText;              // ghs_name, bound as text: "调拨入库"
    QString taxPrice{};             // gl_taxdj; empty: the price
    QString remark = QStringLiteral("''");     // gl_bz
    QString cost = QStringLiteral("d.g_pjjj"); // gl_pjjj before the recompute
    QString link = QStringLiteral("0");        // id2
    QString join{};                 // further joins
    QString where{};                // further conditions on b
};
// Inserts the rows in line order and returns how many.
int insertLedgerRows(AuditContext& c, const LedgerRows& r);

// Stock ledger rows record what they did to stock: gl_phys_delta moved the physical stock (kc_sl,
// g_kc and the batch of the row's production date), gl_book_delta the book stock (kc_zsl),
// gl_sold_delta the sold quantity (kc_xssl). Booking applies exactly these and a cancel takes
// exactly these back, so a cancel undoes what its audit did whatever happened in between.
struct Movement {
    qint64 id = 0;
    QString goods, warehouse, batch, date, kind;
    double physical = 0, book = 0, sold = 0;
    double price = 0; // gl_dj
    double cost = 0;  // the cost a stock row created by the movement starts with
};

// The document's ledger rows of real goods (not the balancing goods 00000000), in id order;
// `costColumn` names the ledger column a new stock row takes its cost from.
std::vector<Movement> movementsOf(Db& db, const QString& number, const char* costColumn);

// Stock per warehouse, goods stock and counter, running columns, batch: what one ledger row does.
void applyMovement(Db& db, const Session& s, const DocumentKind& kind, const Movement& m);

// Takes one ledger row back by what it recorded (stock per warehouse, goods stock and counter,
// running columns from it on, batch; g_pjjj for cost kinds) and deletes it.
void takeBackMovement(Db& db, const Session& s, const DocumentKind& kind, const Movement& m);

// Takes every ledger row of the number back (stock, goods, batch, running columns) and deletes
// it; the kind's goods counter and, for cost kinds, g_pjjj follow. Rows of the balancing goods
// are deleted as they are.
void reverseLedgerRows(CancelContext& c);

// The money side of a purchase or sales document: cash, expense, receivable or payable and
// invoice rows of the number, and the receipts or payments that settled it, each through its
// own cancel. Every account touched is recomputed at the end of the cancel.
void removeMoneyRows(CancelContext& c);

// The cash rows, and the receivable/payable rows (with `alsoLinked`, also those settling the
// number), of a number deleted, their accounts noted for the recompute.
void removeCashRows(Db& db, const QString& number, Touched& touched);
void removePartnerRows(Db& db, const QString& number, Touched& touched, bool alsoLinked);

// The cancel of a receipt (SK) or payment (FK) audited earlier: its copy, write-off, stock
// ledger and cash rows go; the document itself is left to the caller.
void unbookAccountDoc(Db& db, const Session& s, const QString& number, Touched& touched);

// A customer return's ledger rows, in line order, for its header row `headerId`. Those of the
// return that cancels the rest of a sale keep the sales lines' id2 and move no physical stock.
void insertCustomerReturnRows(Db& db, const Session& s, qint64 headerId, const QString& number, bool restOfSale);

// The refusal of a cancel while `ret`, the return that cancelled the rest, still stands, the
// refused document named `name` in the first line and `shortName` in the last; `out`: the rest of
// a sale, cancelled into a customer return.
QString restReturnFirst(const QString& name, const QString& number, const QString& ret, const QString& shortName, bool out = false);

} // namespace tarv::foundation::posting
