#pragma once
// Inside the engine: how each kind is booked, and what its cancel adds to the common reversal
// (the PostingRule of foundation/documents/postingrule.h). Only the audit and cancel protocol
// (foundation/documents/protocol.h) calls these, right after its guarded status switch and
// inside its transaction; a booking without that switch would post a document twice.

#include "foundation/db/record.h"
#include "foundation/documents/postingrule.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/session.h"

#include <map>
#include <optional>
#include <set>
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

// A column of the stock-ledger rows written: an SQL expression over the rows' source, with the
// values it binds ("?"), or a value bound as it is. A column left empty is not written (NULL).
struct LedgerValue {
    LedgerValue() = default;
    LedgerValue(const char* expression) : sql(QString::fromUtf8(expression)) {}
    LedgerValue(QString expression, SqlParams boundValues = {}) : sql(std::move(expression)), values(std::move(boundValues)) {}
    QString sql;
    SqlParams values;
};
inline LedgerValue bound(const QVariant& value)
{
    return {QStringLiteral("?"), {value}};
}

// Stock-ledger rows, one for each row of the source, in its order, written in one INSERT … SELECT.
// The defaults are what a row of the goods d on the line b, handled by u in the warehouse w,
// holds where its kind has nothing of its own. The running columns (gl_sqsl … gl_kczje) enter at
// 0: the recompute from the row's predecessor sets them.
struct LedgerRows {
    QString source{};          // "FROM … WHERE … ORDER BY …"
    SqlParams sourceValues{};
    LedgerValue flag{}, number{}, date{};                                   // gl_flag, gl_djh, gl_kdrq
    LedgerValue goods = "b.g_sn", goodsName = "d.g_name", shortCode = "d.g_jm"; // g_sn, g_name, g_jm
    LedgerValue unit = "d.dw_name", size = "d.gg_name", colour = "d.color_name";
    LedgerValue price{}, quantity{}, shown{}; // gl_dj, gl_sl (signed: what the row moves), gl_sysl
    LedgerValue total{}, amount{};            // gl_zje, gl_je
    LedgerValue profit = "0", discount = "1"; // gl_lr, gl_dzl
    LedgerValue taxRate = "0", taxPrice{}, taxAmount = "0", retailPrice = "0"; // gl_tax, gl_taxdj, gl_taxje, gl_lsj
    LedgerValue unitCost{}, totalCost{};      // gl_cbj, gl_zcb
    LedgerValue staff = "u.u_name", author = "b.a_name";            // u_name, a_name
    LedgerValue warehouse = "w.ck_sn", warehouseName = "w.ck_name"; // ck_sn, ck_name
    LedgerValue party = "''", partyName{};                          // ghs_sn, ghs_name
    // gl_fdmc, where the row comes from: the till marks its sales and returns '99', lending its
    // rows 'jh', 'hh' or 'xs'; the back office's documents leave it empty.
    LedgerValue origin = "''";
    LedgerValue cost = "d.g_pjjj"; // gl_pjjj
    LedgerValue before = "0", beforeValue = "0", stock = "0", stockValue = "0", stockNow = "0"; // gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_dqkc
    std::optional<LedgerValue> checker{}, checkDate{}; // gl_checker, gl_chkrq; none: the operator, today
    LedgerValue remark{}, note{};                       // gl_bz, gl_note
    LedgerValue link{}, linkedDoc{}, cancelled{}, batch{}; // id2, gl_djh2, gl_qxsl, t_scrq
    LedgerValue physical{}, book{}, sold = "0";         // what the row does to stock (Movement below)
};
// Writes the rows and returns how many: the one writer of stock-ledger rows.
int insertLedgerRows(Db& db, const Session& s, const LedgerRows& r);

// ck_name of a row whose warehouse is given by its number rather than joined.
LedgerValue warehouseNameOf(const QString& warehouse);

// Where a document's ledger rows come from: its lines b (or, `headerGoods`, its header row as b)
// under its header row c, the goods d, the handler u, the warehouse w the rows move stock in and
// the party p of its kind.
struct DocumentSource {
    QString warehouse = QStringLiteral("c.ck_sn"); // the column w is joined on: "c.ck_in", "b.ck_sn"
    bool headerGoods = false;
    QString join{};  // further joins
    QString where{}; // further conditions on b
};
// The rows of the lines of the document `number` (header row `headerId`) of the kind, with what
// they take from it filled in: source, gl_flag, number, date (unless `r` has one), party and note.
int insertDocumentLedgerRows(Db& db, const Session& s, const DocumentKind& k, qint64 headerId, const QString& number, LedgerRows r,
                             const DocumentSource& from = {});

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

// The refusal of a cancel while `ret`, the return that cancelled the rest, still stands, the
// refused document named `name` in the first line and `shortName` in the last; `out`: the rest of
// a sale, cancelled into a customer return.
QString restReturnFirst(const QString& name, const QString& number, const QString& ret, const QString& shortName, bool out = false);
// A receipt's or sale's cancel while the return that cancelled its rest stands: that refusal.
QString refuseReceiptCancelUnderRest(Db& db, const Session& s, const QString& number, const Record& header);
QString refuseSaleCancelUnderRest(Db& db, const Session& s, const QString& number, const Record& header);

} // namespace tarv::foundation::posting
