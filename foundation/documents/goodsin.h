#pragma once
// Goods-in documents (RK): quantities received against the lines of audited purchase receipts
// that were booked while goods-in is a step of its own (stockInEnabled). A goods-in line names
// its receipt line by `id2` (the receipt line's key) and its receipt by `j_sn`; it carries no
// price. The number and the operator's unsaved lines are handled by a DocumentEntry of kind RK
// (start, changeDate, ensureOwnNumber, deleteOwnLines, ownLineCount); what differs from a
// priced document is here. The audit and its cancel go through the protocol (auditDocument,
// cancelAudit); the rest of a receipt is cancelled with cancelReceiptRest.
//
//     DocumentEntry e(db, s, *findKind("RK"));
//     e.start(today);
//     scanGoodsIn(db, s, e, "6901234567892", warehouse);
//     const EntrySave r = saveGoodsIn(db, s, e, {.party = …, .warehouse = …, .staff = …, .date = today});
//     auditDocument(db, s, r.number, prompter);
//
// Every value a user typed reaches SQL bound.

#include "foundation/db/connection.h"
#include "foundation/documents/entry.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

inline constexpr auto goodsInNotFoundText = "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！";
inline constexpr auto goodsInRepeatedText = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";
inline constexpr auto goodsInTooMuchText = "入库数量不能大于进货数量！";
inline constexpr auto goodsInZeroText = "数量不能为0！";

// An outstanding receipt line as the pickers, the line dialog and the barcode entry see it.
struct ReceiptLine {
    bool found = false;
    qint64 link = 0;      // qvd_jhsp.id2
    QString receipt;      // j_sn
    QString goods, unit, barcode, productionDate;
    double purchased = 0; // jh_sl
    double received = 0;  // jh_rksl
    double cancelled = 0; // jh_qxsl
};
ReceiptLine receiptLine(Db& db, qint64 link);

// Enter in the barcode box (the text up to a full-width comma "，", trimmed): the oldest
// outstanding line of an audited receipt of the warehouse with that barcode becomes a line of
// one piece (renumbering first when another operator holds the number). Repeated when the number
// holds that line already. NotFound and Repeated carry the texts above.
ScanResult scanGoodsIn(Db& db, Session& s, DocumentEntry& e, const QString& code, const QString& warehouse);

// The line dialog's check: empty when the quantity may be received on the receipt line.
QString goodsInQuantityRefusal(Db& db, qint64 link, double quantity);
// Appends a line for the receipt line under the entry's (checked) number; its id.
qint64 appendGoodsInLine(Db& db, Session& s, DocumentEntry& e, qint64 link, double quantity, const QString& deliveryDate);
// Changes quantity and delivery date of a goods-in line; `takeOver` makes it the operator's (a
// pending document's line). A line of an audited document stays as it is.
void setGoodsInLine(Db& db, const Session& s, qint64 lineId, double quantity, const QString& deliveryDate, bool takeOver);
// Whether the number already has a line for the receipt line.
bool holdsReceiptLine(Db& db, const QString& number, qint64 link);
// "入库数量": the sum of rk_sl of the number's lines, the pseudo goods left out.
double goodsInTotal(Db& db, const QString& number);

// Whole receiving: the entry's lines are replaced by every outstanding line of the receipt (the
// pseudo goods left out) with its whole outstanding quantity; the number of lines written.
int receiveWholeReceipt(Db& db, Session& s, DocumentEntry& e, const QString& receipt);

// ---- the picker's staging rows (qvd_tempspxf2: ghs_sn holds the link, t_zp the receipt) ------

// Stages the receipt line; goodsInRepeatedText when it is staged already or `number` holds it.
QString stageReceiptLine(Db& db, const Session& s, qint64 link, double quantity, const QString& deliveryDate,
                         const QString& number);
void restageReceiptLine(Db& db, const Session& s, qint64 stagingId, double quantity, const QString& deliveryDate);
// Copies the operator's staging rows into the lines of `number` in staging order and clears
// them; the count copied. One transaction; nothing goes into a document audited meanwhile.
int copyStagedReceiptLines(Db& db, const Session& s, const QString& number);

// ---- saving and pending documents -------------------------------------------------------

struct GoodsInHeader {
    QString party{};     // formSupplierNo
    QString warehouse{}, staff{};
    QString date{};      // yyyy-MM-dd
    QString note{};
};
// What the save would refuse with ("单据中没有业务发生，不能保存！", "请选择经办人！", "请选择仓库！");
// empty when it may go on. The window asks this before its confirmation.
QString goodsInRefusal(DocumentEntry& e, const GoodsInHeader& h);
// The checks, the header with rk_zsl, and (auditOnSave off, isOn) the log row "增加未审核入库单…",
// in one transaction; the caller audits when auditOnSave is on. The number moves on when a header
// was saved under it meanwhile or another operator's lines hold it (EntrySave::renumbered).
EntrySave saveGoodsIn(Db& db, Session& s, DocumentEntry& e, const GoodsInHeader& h);
// rk_zsl of a pending document from its lines.
void updatePendingGoodsInTotal(Db& db, const QString& number);
// Deletes a line of a pending document; the document goes with its last line. True when it went.
bool deletePendingGoodsInLine(Db& db, const Session& s, const QString& number, qint64 lineId);
void deletePendingGoodsIn(Db& db, const Session& s, const QString& number);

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
