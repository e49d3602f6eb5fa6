#pragma once
// Steps the audits and cancels share.

#include "foundation/db/record.h"
#include "foundation/documents/postingrule.h"
#include "foundation/posting/accounts.h"

#include <map>
#include <set>

namespace tarv::foundation::posting {

// A document header as the postings read it, with the names of its party, warehouse and
// handling employee. `found` is false when the header or one of those rows is missing.
struct Header {
    bool found = false;
    qint64 id = 0;
    QString number, date, party, partyName, warehouse, warehouseName, staff, staffName;
    QString account, note, settlement, freightPayer, invoiceNo, linkedDoc;
    double payable = 0, paid = 0, invoiced = 0, freight = 0, packing = 0;
};

// The header row `id` of the kind joined with its names.
Header readHeader(Db& db, const DocumentKind& kind, qint64 id);

// What a cancel changed, each balance recomputed once at its end from the first row it removed:
// the rows before that one kept their balances, so a cancel of today costs only today's later rows.
class Touched {
public:
    void partner(const QString& party, const QString& kind, const QString& date, qint64 id);
    void invoice(const QString& party, const QString& kind, const QString& date, qint64 id);
    void cash(const QString& account, const QString& date, qint64 id);
    void month(const QString& warehouse, const QString& date);
    void recompute(Db& db);

private:
    using From = std::pair<QString, qint64>; // (date, id)
    static void keepEarliest(std::map<QStringList, From>& m, const QStringList& key, const From& from);
    std::map<QStringList, From> partners_, invoices_, cash_;
    std::set<std::pair<QString, QString>> months_;
};

// The header of the document being booked, with its names. The plan refused a document
// without them; DbError should one go missing inside the transaction.
Header bookedHeader(AuditContext& c);

// The inserted row's id.
qint64 lastId(Db& db);

struct InvoiceRow {
    QString party, partyKind, operatorName, staff, docKind, docText, note, date, number, invoiceNo, checkDate;
    double payable = 0, paid = 0, invoiced = 0;
    bool settledByPaid = false;
};
void bookInvoiceRow(Db& db, const InvoiceRow& r);

// The money side of a purchase or sales document: its cash row, its receivable or payable row
// and, with invoices on, its invoice register row, each followed by its balances.
struct MoneySide {
    const char* cashKind;
    const char* docKind;
    const char* docText;
    const char* partyKind;
    double cashSign;  // purchases pay out, sales take in
    double owed;
    QString invoiceCheckDate;
    bool invoiceRow = true; // an exchange keeps no invoice register row, whatever the setting
};
void bookMoneySide(Db& db, const Session& s, const Header& h, const MoneySide& m);

// Freight and packaging this shop pays: an expense row and a cash row each.
void bookFreight(Db& db, const Session& s, const Header& h, const QString& docName);

struct LedgerRows; // rules_p.h

// Purchase receipts (CJ) and sales (XS), and their returns (CT, XT), book in the same steps
// (bookTrade): the money side, the lines' moved and link columns, the ledger rows and what they
// move, the log, the month's stock totals and the orders. What differs is a Trade.
struct Trade {
    MoneySide money;      // its owed amount and invoice date are the document's
    const char* freight;  // the document's name in its freight expense; nullptr: none
    void (*countStaff)(Db& db, const QString& staff);
    const char* costColumn; // of movementsOf
    const char* logStart; // the log row: this + number + "，共" + n + "种商品"
    const char* date = nullptr;    // the ledger rows' date where it is not the header's
    bool setsLastPurchase = false; // the goods' last purchase price and supplier follow the receipt
};
void bookTrade(AuditContext& c, const Trade& t);
// Takes back the ledger rows and the money side; a return that cancelled a rest opens its source
// again, and `leaveTill` undoes what a till document left beside the books.
void unbookTrade(CancelContext& c, void (*leaveTill)(CancelContext&) = nullptr);
// The ledger rows of a trade kind's lines, as its line columns give them.
LedgerRows tradeLedgerRows(const DocumentKind& k);

// |Σ(kc_cbj·kc_zsl) / Σkc_zsl| over the goods' stock rows, rounded; -1 when the book stock is 0.
double goodsAverage(Db& db, const SystemParameters& s, const QString& goods);

// The audit adds the document's quantities to its kind's order lines (DocumentKind::orders) and
// marks those delivered in full; the cancel takes them back.
void advanceOrderLines(Db& db, const DocumentKind& k, const QString& number);
void retreatOrderLines(Db& db, const DocumentKind& k, const QString& number);

// g_pjjj after a movement: the goods average, or the row's own price when the book stock came
// to 0; never below 0.
void updateGoodsCost(Db& db, const SystemParameters& s, const QString& goods, double price);

// Adds to the stock row of the goods and warehouse, or creates it with `cost`.
void addStock(Db& db, const QString& goods, const QString& warehouse, double physical, double book, double sold, double cost);

// A return made by cancelling the rest of a receipt or sale (its kind's returnOf) points,
// through the id2 of its ledger rows, at the lines it closed; its cancel opens them, and that
// document, again.
// Clears the cancelled quantity of every line the return closed; the link of its last ledger
// row, 0 when the return is an ordinary one. Call before the reversal deletes the rows.
qint64 releaseRestLines(CancelContext& c);
// The source document is open again when one of its lines is neither fully moved nor cancelled,
// and the return, header and lines, is gone.
void reopenRestSource(Db& db, const DocumentKind& returnKind, const QString& number, qint64 lastLink);

// The operator log row of a posting, at the session's clock.
void logPosting(Db& db, const Session& s, const QString& note);

} // namespace tarv::foundation::posting
