// Goods-in (RK): the physical arrival of goods of receipts audited while goods-in is a step of
// its own. The receipt booked the book stock and the money; goods-in moves only the physical
// stock, the goods' stock, the batches and the received quantities of the receipt lines.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/postingsteps.h"

namespace tarv::foundation::posting {

namespace {

struct GoodsInLine {
    QString goods, receipt, batch;
    qint64 link = 0;
    double quantity = 0, base = 0;
};

// The real goods of every operator's lines of the number, in line order: all of them are booked
// with the one header.
std::vector<GoodsInLine> linesOf(Db& db, const QString& number)
{
    std::vector<GoodsInLine> out;
    RowSet rows = openSelect(db, QStringLiteral("SELECT g_sn, j_sn, coalesce(t_scrq,'') AS t_scrq, coalesce(id2,0) AS id2, "
                                                "coalesce(rk_sl,0) AS rk_sl, coalesce(rk_zsl,0) AS rk_zsl "
                                                "FROM qvd_rksp WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id"),
                             {number});
    while (rows.next())
        out.push_back({rows.text(QStringLiteral("g_sn")), rows.text(QStringLiteral("j_sn")), rows.text(QStringLiteral("t_scrq")),
                       rows.integer(QStringLiteral("id2")), rows.number(QStringLiteral("rk_sl")), rows.number(QStringLiteral("rk_zsl"))});
    return out;
}

QStringList receiptsOf(const std::vector<GoodsInLine>& lines)
{
    QStringList out;
    for (const GoodsInLine& l : lines)
        if (!out.contains(l.receipt)) out << l.receipt;
    return out;
}

void moveGoodsStock(Db& db, const QString& goods, double quantity)
{
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)+?,6) WHERE g_sn=?"), {quantity, goods});
}

void bookGoodsIn(AuditContext& c)
{
    Db& db = c.db;
    const QString warehouse = c.header.text(QStringLiteral("ck_sn"));
    const std::vector<GoodsInLine> lines = linesOf(db, c.number);
    for (const GoodsInLine& l : lines) {
        addStock(db, l.goods, warehouse, l.base, 0, 0, 0);
        moveGoodsStock(db, l.goods, l.base);
        execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=tarv_round(coalesce(jh_rksl,0)+?,6) WHERE id2=? AND g_sn=? AND j_sn=?"),
                {l.quantity, l.link, l.goods, l.receipt});
        batchStockIn(db, l.goods, warehouse, l.base, l.batch);
    }
    logPosting(db, c.s, QStringLiteral("审核入库单") + c.number + QStringLiteral("，共") + QString::number(lines.size()) + QStringLiteral("种商品"));

    // The discount line (goods 00000000) is never received, so it keeps no receipt open.
    for (const QString& receipt : receiptsOf(lines))
        execSql(db, QStringLiteral("UPDATE qvd_jhd SET j_crk=1 WHERE j_sn=? AND NOT EXISTS (SELECT 1 FROM qvd_jhsp l WHERE l.j_sn=? "
                                   "AND l.g_sn<>'00000000' AND coalesce(l.jh_sl,0)>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0))"),
                {receipt, receipt});

    const QString month = c.header.text(QStringLiteral("rk_rq")).left(7);
    ensureMonthlyStockRows(db, month);
    updateMonthlyStockTotals(db, warehouse, month);
}

void unbookGoodsIn(CancelContext& c)
{
    Db& db = c.db;
    const QString warehouse = c.header.text(QStringLiteral("ck_sn"));
    const std::vector<GoodsInLine> lines = linesOf(db, c.number);
    for (const GoodsInLine& l : lines) {
        moveGoodsStock(db, l.goods, -l.base);
        addStock(db, l.goods, warehouse, -l.base, 0, 0, 0);
        execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=tarv_round(coalesce(jh_rksl,0)-?,6) WHERE id2=? AND g_sn=? AND j_sn=?"),
                {l.quantity, l.link, l.goods, l.receipt});
        execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=0 WHERE id2=? AND g_sn=? AND j_sn=? AND jh_rksl<0"), {l.link, l.goods, l.receipt});
        batchStockOut(db, l.goods, warehouse, l.base, l.batch);
    }
    for (const QString& receipt : receiptsOf(lines)) execSql(db, QStringLiteral("UPDATE qvd_jhd SET j_crk=0 WHERE j_sn=?"), {receipt});
    logPosting(db, c.s, QStringLiteral("取消审核商品入库单：") + c.number);
}

// Received together with what was received and cancelled before, no receipt line may exceed
// what was bought; a line whose receipt line is gone counts as exceeding it. The document's lines
// on one receipt line count together (two operators' lines may share the number).
QString refuseOverReceiving(Db& db, const Session&, const QString& number, const Record&)
{
    RowSet rows = openSelect(db,
                             QStringLiteral("SELECT r.j_sn, r.g_sn FROM qvd_rksp r LEFT JOIN qvd_jhsp j ON j.id2=r.id2 AND j.g_sn=r.g_sn "
                                            "AND j.j_sn=r.j_sn WHERE r.gl_djh=? AND r.g_sn<>'00000000' AND coalesce(j.jh_sl,0) < "
                                            "tarv_round(coalesce(j.jh_rksl,0)+coalesce(j.jh_qxsl,0)+(SELECT coalesce(sum(x.rk_sl),0) FROM qvd_rksp x "
                                            "WHERE x.gl_djh=r.gl_djh AND x.id2=r.id2 AND x.g_sn=r.g_sn),6) ORDER BY r.id LIMIT 1"),
                             {number});
    if (!rows.next()) return {};
    return QStringLiteral("采购进货单【") + rows.text(QStringLiteral("j_sn")) + QStringLiteral("】的商品【") + rows.text(QStringLiteral("g_sn"))
           + QStringLiteral("】") + QStringLiteral("\r\n\r\n") + QStringLiteral("已经完成入库或入库数量大于采购数量或已经取消入库，")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("不能重复入库，请检查！");
}

// The return that cancelled the rest of a receipt counted on these goods being in; it goes first.
QString refuseCancelUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    const QString ret = getScalar(db,
                                  QStringLiteral("SELECT t.gl_djh FROM qvd_rksp r JOIN qvd_thsp t ON t.id2=r.id2 "
                                                 "WHERE r.gl_djh=? AND r.g_sn<>'00000000' AND coalesce(r.id2,0)<>0 ORDER BY r.id, t.id LIMIT 1"),
                                  {number});
    if (ret.isEmpty()) return {};
    return restReturnFirst(QStringLiteral("入库单"), number, ret, QStringLiteral("入库单"));
}

} // namespace

const PostingRule goodsInRule{.book = bookGoodsIn, .unbook = unbookGoodsIn, .logsOwnCancel = true,
                              .refuseAudit = refuseOverReceiving, .refuseCancel = refuseCancelUnderRest};

} // namespace tarv::foundation::posting
