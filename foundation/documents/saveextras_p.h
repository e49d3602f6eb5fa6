#pragma once
// What some kinds write at save beyond their described columns (DocumentKind::saveExtras), for
// their descriptors in kinds.cpp; the writer calls them after the header row. Likewise what they
// write when a pending header is changed (DocumentKind::headerChangeExtras).

#include <QString>

namespace tarv::foundation {

class Db;
struct DocumentHeader;
struct DocumentKind;
struct SavingDocument;
struct SourceMove;

// A pending header as a kind's header-change extras see it, inside the change's transaction with
// its row and lines under the number it carries now.
struct ChangedPendingHeader {
    Db& db;
    qint64 id;                   // its header row
    const QString& loadedNumber; // the number it carried before
    const QString& number;
    const QString& party;
};

// Its flags and contract, the orders its lines came from closed.
void receiptSaveExtras(const SavingDocument& d);
// Its flag.
void purchaseReturnSaveExtras(const SavingDocument& d);
// Not returned, and marked when its goods were issued at once.
void salesSaveExtras(const SavingDocument& d);
// Its flags and rest start at 0.
void orderSaveExtras(const SavingDocument& d);
// Open for the sales made from it, not returned, not delivered.
void salesOrderSaveExtras(const SavingDocument& d);

// The lines goods-in and goods-out book (goodsin.cpp, goodsout.cpp).
extern const SourceMove goodsInSourceMove;
extern const SourceMove goodsOutSourceMove;

// A stocktake counted over a later count, or over goods that moved after its day, would set the
// stock wrong (stocktakeSaveRefusal).
QString stocktakeSaveRefusalOf(Db& db, const DocumentHeader& h, const QString& number);

// Its contract follows the number and the supplier.
void receiptHeaderChangeExtras(const ChangedPendingHeader& h);
// Its contract follows the number and the customer.
void salesHeaderChangeExtras(const ChangedPendingHeader& h);

// A deleted receipt or sale takes its contract along.
void receiptDeleteExtras(Db& db, const QString& number, bool whole);
void salesDeleteExtras(Db& db, const QString& number, bool whole);

// The mark a return of a kind with DocumentKind::wholeReturn leaves on the document it gives back
// as a whole. Marks `returned` as given back by the return `number`; false when it carries the
// mark already, and nothing is changed then.
bool markWholeReturn(Db& db, const DocumentKind& k, const QString& returned, const QString& number);
// Once the pending return `number` is gone, the document it gave back may be returned again.
void clearWholeReturn(Db& db, const DocumentKind& k, const QString& number);
// A renumbered return stays the one its returned document points at.
void moveWholeReturn(Db& db, const DocumentKind& k, const QString& from, const QString& to);

} // namespace tarv::foundation
