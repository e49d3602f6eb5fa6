#pragma once
// Goods-out documents (CK): quantities issued against the lines of audited sales documents that
// were booked while goods-out is a step of its own (stockOutEnabled). It is goods-in mirrored:
// the move of sourcemove.h from kind XS to kind CK, its line naming the sales line by `id2` and
// the sale by `gl_djh2`. The audit lowers the physical stock, the goods' total and the batches;
// the book stock and the money were booked by the sale. The rest of a sale that will never ship
// is cancelled with cancelSalesRest.
//
//     DocumentEntry e(db, s, *findKind("CK"));
//     e.start(today);
//     scanSourceLine(db, s, goodsOutMove(), e, "6901234567892", warehouse);
//     const EntrySave r = saveGoodsOut(db, s, e, {.date = today, .party = customer, .warehouse = …, .staff = …});
//     auditDocument(db, s, r.number, prompter);

#include "foundation/db/connection.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/sourcemove.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

inline constexpr auto goodsOutNotFoundText = "没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！";
inline constexpr auto goodsOutTooMuchText = "出库数量不能大于销售数量！";
inline constexpr auto goodsOutZeroText = "数量必须大于0！";
inline constexpr auto goodsOutScanShortText = "出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！";

// Goods-out issues part of the lines of audited sales documents.
const SourceMove& goodsOutMove();

// Through the document writer: the header with ck_zsl and the log row "增加未审核出库单…".
inline EntrySave saveGoodsOut(Db&, Session&, DocumentEntry& e, const DocumentHeader& h)
{
    return e.save(h);
}

// Declares every quantity of the audited sale not yet issued cancelled, closes the sale for
// goods-out and books an audited customer return of those quantities (receivable, invoices, the
// book stock and the sold quantity back, a zero cash row), in one transaction. Its lines and
// ledger rows keep the sales lines' id2, so that the return's cancel opens the sale again.
// Nothing happens (an empty returnNumber) when the sale is not audited or nothing is left.
RestCancel cancelSalesRest(Db& db, Session& s, const QString& sale);

} // namespace tarv::foundation
