#pragma once
// A stocktake's counts while they are entered. A staged row (the operator's qvd_tempspxf row) and
// a line both hold the count beside the stock figures the goods had in the warehouse when it was
// picked: staged as ts_dj the stock, ts_sl the count, ts_dzl the cost, ts_zje the difference
// amount, ts_je the book stock and t_scrq the newest batch; the line takes them into the kind's
// count, book quantity, cost, amount, book stock and production date columns.
//
//     const StockFigures f = stockFigures(db, "G1", "100001");
//     stageCount(db, s, "G1", "100001", f, 7);
//     copyStagedCounts(db, s, *findKind("PD"), number);

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

#include <QStringList>

namespace tarv::foundation {

inline constexpr auto countRepeatedText = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

// kc_sl, kc_zsl and kc_cbj of the goods' stock row in the warehouse; 0 where there is none.
struct StockFigures {
    double quantity = 0;
    double bookStock = 0;
    double cost = 0;
};
StockFigures stockFigures(Db& db, const QString& goods, const QString& warehouse);

// cost × (count − stock): with roundTotalsSeparately on, plus 0.000000001 and rounded to the total
// decimals; otherwise as computed.
double countDifference(const Session& s, double cost, double count, double stock);

// A staged row of the count against the figures the dialog showed; its id.
qint64 stageCount(Db& db, const Session& s, const QString& goods, const QString& warehouse, const StockFigures& f, double count);
// The goods in the order given, each counted at its stock, in one step; those the operator staged
// already or that are lines of `number` (whoever entered them) are left out. The number left out.
int stageCountsAtStock(Db& db, const Session& s, const DocumentKind& k, const QString& number, const QString& warehouse,
                       const QStringList& goods);
// A staged row's count; its amount from the stock and cost it was staged with.
void restageCount(Db& db, const Session& s, qint64 id, double count);
// The operator's staged rows, in the order staged, become lines of `number` but for the goods
// already among the operator's lines of it; a pending document's totals follow. Nothing is written
// into a document audited meanwhile. The lines written.
int copyStagedCounts(Db& db, const Session& s, const DocumentKind& k, const QString& number);
// A line's count, its amount from its own cost and stock; `takeOver` makes it the operator's. A
// pending document's totals follow.
void setLineCount(Db& db, const Session& s, const DocumentKind& k, qint64 lineId, double count, bool takeOver);

} // namespace tarv::foundation
