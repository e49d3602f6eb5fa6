// Goods-in (RK) and goods-out (CK): the physical arrival or departure of the goods of receipts
// or sales audited while that step is a document of its own. The source document booked the
// book stock and the money; the move books only the physical stock, the goods' stock, the
// batches and the moved quantities of the source lines. Both are one booking over the pair of
// kinds their SourceMove names.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsout.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/postingsteps.h"

namespace tarv::foundation::posting {

namespace {

// What differs between the two directions, beyond the tables the kinds name.
struct MoveSide {
    const SourceMove& (*move)();
    double sign;             // +1 goods come in, -1 they leave
    const char* dateColumn;  // of the move's header
    const char* auditLog;    // "审核入库单" + number …
    const char* cancelLog;   // "取消审核商品入库单：" + number
    const char* sourceName;  // the refusal's "采购进货单【…】"
    const char* verb;        // "入库"
    const char* sourceVerb;  // "采购"
    const char* returnLines; // the table of the return that cancels a source's rest
};

const MoveSide goodsInSide{&goodsInMove, 1, "rk_rq", "审核入库单", "取消审核商品入库单：", "采购进货单", "入库", "采购", "qvd_thsp"};
const MoveSide goodsOutSide{&goodsOutMove, -1, "ck_rq", "审核出库单", "取消审核商品出库单：", "商品销售单", "出库", "销售", "qvd_xsthsp"};

struct MoveLine {
    QString goods, source, batch;
    qint64 link = 0;
    double quantity = 0, base = 0;
};

QString sql(const MoveSide& side, const char* pattern)
{
    return sourceMoveSql(side.move(), pattern);
}

// The real goods of every operator's lines of the number, in line order: all of them are booked
// with the one header.
std::vector<MoveLine> linesOf(Db& db, const MoveSide& side, const QString& number)
{
    std::vector<MoveLine> out;
    RowSet rows = openSelect(db, sql(side, "SELECT g_sn, {sourceNumber} AS source, coalesce({productionDate},'') AS batch, "
                                           "coalesce({link},0) AS link, coalesce({quantity},0) AS qty, coalesce({baseQuantity},0) AS base "
                                           "FROM {lines} WHERE {lineNumber}=? AND g_sn<>'00000000' ORDER BY id"),
                             {number});
    while (rows.next())
        out.push_back({rows.text(QStringLiteral("g_sn")), rows.text(QStringLiteral("source")), rows.text(QStringLiteral("batch")),
                       rows.integer(QStringLiteral("link")), rows.number(QStringLiteral("qty")), rows.number(QStringLiteral("base"))});
    return out;
}

QStringList sourcesOf(const std::vector<MoveLine>& lines)
{
    QStringList out;
    for (const MoveLine& l : lines)
        if (!out.contains(l.source)) out << l.source;
    return out;
}

void moveGoodsStock(Db& db, const QString& goods, double quantity)
{
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)+?,6) WHERE g_sn=?"), {quantity, goods});
}

void moveBatch(Db& db, const QString& goods, const QString& warehouse, double quantity, const QString& batch)
{
    if (quantity >= 0) batchStockIn(db, goods, warehouse, quantity, batch);
    else batchStockOut(db, goods, warehouse, -quantity, batch);
}

void bookMove(AuditContext& c, const MoveSide& side)
{
    Db& db = c.db;
    const QString warehouse = c.header.text(QStringLiteral("ck_sn"));
    const std::vector<MoveLine> lines = linesOf(db, side, c.number);
    const QString moved = sql(side, "UPDATE {source.lines} SET {source.moved}=tarv_round(coalesce({source.moved},0)+?,6) WHERE {link}=? AND g_sn=? "
                                    "AND {source.lineNumber}=?");
    for (const MoveLine& l : lines) {
        // A warehouse without a row for the goods gets one, negative where goods leave it.
        addStock(db, l.goods, warehouse, side.sign * l.base, 0, 0, 0);
        moveGoodsStock(db, l.goods, side.sign * l.base);
        execSql(db, moved, {l.quantity, l.link, l.goods, l.source});
        moveBatch(db, l.goods, warehouse, side.sign * l.base, l.batch);
    }
    logPosting(db, c.s, QString::fromUtf8(side.auditLog) + c.number + QStringLiteral("，共") + QString::number(lines.size()) + QStringLiteral("种商品"));

    // The discount line (goods 00000000) never moves, so it keeps no source open.
    const QString complete = sql(side, "UPDATE {source.header} SET {source.allMoved}=1 WHERE {source.number}=? AND NOT EXISTS (SELECT 1 FROM "
                                       "{source.lines} l WHERE l.{source.lineNumber}=? AND l.g_sn<>'00000000' AND {outstanding})");
    for (const QString& source : sourcesOf(lines)) execSql(db, complete, {source, source});

    const QString month = c.header.text(QLatin1String(side.dateColumn)).left(7);
    ensureMonthlyStockRows(db, month);
    updateMonthlyStockTotals(db, warehouse, month);
}

void unbookMove(CancelContext& c, const MoveSide& side)
{
    Db& db = c.db;
    const QString warehouse = c.header.text(QStringLiteral("ck_sn"));
    const std::vector<MoveLine> lines = linesOf(db, side, c.number);
    const QString moved = sql(side, "UPDATE {source.lines} SET {source.moved}=tarv_round(coalesce({source.moved},0)-?,6) WHERE {link}=? AND g_sn=? "
                                    "AND {source.lineNumber}=?");
    const QString notBelowZero = sql(side, "UPDATE {source.lines} SET {source.moved}=0 WHERE {link}=? AND g_sn=? AND {source.lineNumber}=? AND "
                                           "{source.moved}<0");
    for (const MoveLine& l : lines) {
        moveGoodsStock(db, l.goods, -side.sign * l.base);
        addStock(db, l.goods, warehouse, -side.sign * l.base, 0, 0, 0);
        execSql(db, moved, {l.quantity, l.link, l.goods, l.source});
        execSql(db, notBelowZero, {l.link, l.goods, l.source});
        moveBatch(db, l.goods, warehouse, -side.sign * l.base, l.batch);
    }
    const QString reopen = sql(side, "UPDATE {source.header} SET {source.allMoved}=0 WHERE {source.number}=?");
    for (const QString& source : sourcesOf(lines)) execSql(db, reopen, {source});
    logPosting(db, c.s, QString::fromUtf8(side.cancelLog) + c.number);
}

// Moved together with what was moved and cancelled before, no source line may exceed its
// quantity; a line whose source line is gone counts as exceeding it. The document's lines on one
// source line count together (two operators' lines may share the number).
QString refuseOverMoving(Db& db, const MoveSide& side, const QString& number)
{
    RowSet rows = openSelect(db, sql(side, "SELECT r.{sourceNumber} AS source, r.g_sn FROM {lines} r LEFT JOIN {source.lines} j ON j.{link}=r.{link} "
                                           "AND j.g_sn=r.g_sn AND j.{source.lineNumber}=r.{sourceNumber} WHERE r.{lineNumber}=? AND "
                                           "r.g_sn<>'00000000' AND coalesce(j.{source.quantity},0) < "
                                           "tarv_round(coalesce(j.{source.moved},0)+coalesce(j.{source.cancelled},0)+(SELECT "
                                           "coalesce(sum(x.{quantity}),0) FROM {lines} x WHERE x.{lineNumber}=r.{lineNumber} AND x.{link}=r.{link} "
                                           "AND x.g_sn=r.g_sn),6) ORDER BY r.id LIMIT 1"),
                             {number});
    if (!rows.next()) return {};
    const QString verb = QString::fromUtf8(side.verb);
    return QString::fromUtf8(side.sourceName) + QStringLiteral("【") + rows.text(QStringLiteral("source")) + QStringLiteral("】的商品【")
           + rows.text(QStringLiteral("g_sn")) + QStringLiteral("】") + QStringLiteral("\r\n\r\n") + QStringLiteral("已经完成") + verb
           + QStringLiteral("或") + verb + QStringLiteral("数量大于") + QString::fromUtf8(side.sourceVerb) + QStringLiteral("数量或已经取消") + verb
           + QStringLiteral("，") + QStringLiteral("\r\n\r\n") + QStringLiteral("不能重复") + verb + QStringLiteral("，请检查！");
}

// The return that cancelled the rest of a source counted on these goods having moved; it goes first.
QString refuseCancelUnderRest(Db& db, const MoveSide& side, const QString& number)
{
    const QString ret = getScalar(db,
                                  sql(side, "SELECT t.gl_djh FROM {lines} r JOIN ") + QLatin1String(side.returnLines)
                                      + sql(side, " t ON t.id2=r.{link} WHERE r.{lineNumber}=? AND r.g_sn<>'00000000' AND coalesce(r.{link},0)<>0 "
                                                  "ORDER BY r.id, t.id LIMIT 1"),
                                  {number});
    if (ret.isEmpty()) return {};
    const QString name = QString::fromUtf8(side.verb) + QStringLiteral("单");
    return restReturnFirst(name, number, ret, name, side.sign < 0);
}

void bookGoodsIn(AuditContext& c) { bookMove(c, goodsInSide); }
void unbookGoodsIn(CancelContext& c) { unbookMove(c, goodsInSide); }
QString refuseOverReceiving(Db& db, const Session&, const QString& number, const Record&) { return refuseOverMoving(db, goodsInSide, number); }
QString refuseReceivingUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    return refuseCancelUnderRest(db, goodsInSide, number);
}

void bookGoodsOut(AuditContext& c) { bookMove(c, goodsOutSide); }
void unbookGoodsOut(CancelContext& c) { unbookMove(c, goodsOutSide); }
QString refuseOverIssuing(Db& db, const Session&, const QString& number, const Record&) { return refuseOverMoving(db, goodsOutSide, number); }
QString refuseIssuingUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    return refuseCancelUnderRest(db, goodsOutSide, number);
}

} // namespace

const PostingRule goodsInRule{.book = bookGoodsIn, .unbook = unbookGoodsIn, .logsOwnCancel = true,
                              .refuseAudit = refuseOverReceiving, .refuseCancel = refuseReceivingUnderRest};
const PostingRule goodsOutRule{.book = bookGoodsOut, .unbook = unbookGoodsOut, .logsOwnCancel = true,
                               .refuseAudit = refuseOverIssuing, .refuseCancel = refuseIssuingUnderRest};

} // namespace tarv::foundation::posting
