#pragma once
// Goods-in documents (RK): quantities received against the lines of audited purchase receipts
// that were booked while goods-in is a step of its own (stockInEnabled). A goods-in line names
// its receipt line by `id2` (the receipt line's key) and its receipt by `j_sn`; it carries no
// price. It is the move of sourcemove.h from kind CJ to kind RK, under the goods-in names. The
// audit and its cancel go through the protocol (auditDocument, cancelAudit); the rest of a receipt is cancelled with cancelReceiptRest.
//
//     DocumentEntry e(db, s, *findKind("RK"));
//     e.start(today);
//     scanGoodsIn(db, s, e, "6901234567892", warehouse);
//     const EntrySave r = saveGoodsIn(db, s, e, {.date = today, .party = …, .warehouse = …, .staff = …});
//     auditDocument(db, s, r.number, prompter);
//
// Every value a user typed reaches SQL bound.

#include "foundation/db/connection.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/sourcemove.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

inline constexpr auto goodsInNotFoundText = "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！";
inline constexpr auto goodsInRepeatedText = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";
inline constexpr auto goodsInTooMuchText = "入库数量不能大于进货数量！";
inline constexpr auto goodsInZeroText = "数量不能为0！";

// Goods-in books part of the lines of audited purchase receipts.
const SourceMove& goodsInMove();

using ReceiptLine = SourceLine;

inline ReceiptLine receiptLine(Db& db, qint64 link)
{
    return sourceLine(db, goodsInMove(), link);
}
// Enter in the barcode box: a line of one piece of the oldest outstanding receipt line of the
// warehouse with that barcode (scanSourceLine).
inline ScanResult scanGoodsIn(Db& db, Session& s, DocumentEntry& e, const QString& code, const QString& warehouse)
{
    return scanSourceLine(db, s, goodsInMove(), e, code, warehouse);
}
inline QString goodsInQuantityRefusal(Db& db, qint64 link, double quantity)
{
    return moveQuantityRefusal(db, goodsInMove(), link, quantity);
}
inline qint64 appendGoodsInLine(Db& db, Session& s, DocumentEntry& e, qint64 link, double quantity, const QString& deliveryDate)
{
    return appendMoveLine(db, s, goodsInMove(), e, link, quantity, deliveryDate);
}
inline void setGoodsInLine(Db& db, const Session& s, qint64 lineId, double quantity, const QString& deliveryDate, bool takeOver)
{
    setMoveLine(db, s, goodsInMove(), lineId, quantity, deliveryDate, takeOver);
}
inline bool holdsReceiptLine(Db& db, const QString& number, qint64 link)
{
    return holdsSourceLine(db, goodsInMove(), number, link);
}
// "入库数量": the sum of rk_sl of the number's lines, the pseudo goods left out.
inline double goodsInTotal(Db& db, const QString& number)
{
    return moveTotal(db, goodsInMove(), number);
}
// Whole receiving: the entry's lines are replaced by every outstanding line of the receipt.
inline int receiveWholeReceipt(Db& db, Session& s, DocumentEntry& e, const QString& receipt)
{
    return moveWholeSource(db, s, goodsInMove(), e, receipt);
}
inline QString stageReceiptLine(Db& db, const Session& s, qint64 link, double quantity, const QString& deliveryDate, const QString& number)
{
    return stageSourceLine(db, s, goodsInMove(), link, quantity, deliveryDate, number);
}
inline void restageReceiptLine(Db& db, const Session& s, qint64 stagingId, double quantity, const QString& deliveryDate)
{
    restageSourceLine(db, s, stagingId, quantity, deliveryDate);
}
inline int copyStagedReceiptLines(Db& db, const Session& s, const QString& number)
{
    return copyStagedSourceLines(db, s, goodsInMove(), number);
}
// Through the document writer: the header with rk_zsl and the log row "增加未审核入库单…".
inline EntrySave saveGoodsIn(Db&, Session&, DocumentEntry& e, const DocumentHeader& h)
{
    return e.save(h);
}
inline void updatePendingGoodsInTotal(Db& db, const QString& number)
{
    updatePendingMoveTotal(db, goodsInMove(), number);
}
// The document goes with its last line (deletePendingLine); true when it went.
inline bool deletePendingGoodsInLine(Db& db, const Session& s, const QString& number, qint64 lineId)
{
    return deletePendingLine(db, s, *findKind(QString::fromLatin1(goodsInMove().move)), number, lineId);
}
inline void deletePendingGoodsIn(Db& db, const Session&, const QString& number)
{
    deletePendingMove(db, goodsInMove(), number);
}

// ---- the rest of a receipt --------------------------------------------------------------

struct RestCancel {
    QString returnNumber; // the audited purchase return that carries the cancelled quantities
    int lines = 0;
};
// Declares every quantity of the audited receipt not yet received cancelled, closes the receipt
// for goods-in and books the return of those quantities (payable, invoice, the book stock, a
// zero cash row), all in one transaction. The tax of a return line carries the discount, as on
// every purchase line. The discount goods 00000000 is never cancelled. Nothing happens (an empty
// returnNumber) when the receipt is not audited or nothing is left to receive.
RestCancel cancelReceiptRest(Db& db, Session& s, const QString& receipt);

} // namespace tarv::foundation
