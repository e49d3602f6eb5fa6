// Booking a purchase receipt (CJ) or purchase return (CT), and what their cancels add to the
// common reversal.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/lookups.h"

namespace tarv::foundation::posting {

namespace {

void bookReceipt(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const Header h = bookedHeader(c);
    // Settled by the amount paid, the unpaid rest is a discount, not a debt.
    const double owed = h.settlement == QLatin1String("0") ? h.paid : h.payable;
    bookMoneySide(db, s, h, {"采购进货", "CJ", "采购进货单", supplierParty, -1, owed, h.date});
    bookFreight(db, s, h, QStringLiteral("采购单"));

    if (!isOn(s.stockInEnabled)) execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=jh_sl WHERE j_sn=?"), {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_jhsp SET id2=id, jh_qxsl=0 WHERE j_sn=?"), {c.number});

    // Goods not yet taken in (separate goods-in) raise the book stock only.
    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2, "
                "gl_djh2, gl_qxsl, t_scrq, gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'cj', b.j_sn, c.j_jhrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, "
                "CASE WHEN b.jh_sl=b.jh_zsl THEN b.jh_dj ELSE b.jh_dj/(b.jh_zsl/b.jh_sl) END, b.jh_zsl, b.jh_zje, 0, b.jh_dzl, "
                "u.u_name, b.a_name, c.ck_sn, w.ck_name, c.ghs_sn, g.ghs_name, b.jh_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, "
                "b.jh_bz, c.j_note, b.jh_tax, CASE WHEN b.jh_zsl>0 THEN b.jh_zje/b.jh_zsl ELSE 0 END, b.jh_taxje, b.jh_je, 0, "
                "b.id2, c.j_sn2, b.jh_qxsl, b.t_scrq, "
                "CASE WHEN b.g_sn='00000000' OR coalesce(b.jh_rksl,0)=0 THEN 0 ELSE coalesce(b.jh_zsl,0) END, "
                "CASE WHEN b.g_sn='00000000' THEN 0 ELSE coalesce(b.jh_zsl,0) END, 0 "
                "FROM qvd_jhsp b JOIN qvd_jhd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_ghsxx g ON g.ghs_sn=c.ghs_sn WHERE b.j_sn=? ORDER BY b.id"),
            {s.operatorName, s.clock.today(), h.id, c.number});

    int lines = 0;
    for (const Movement& m : movementsOf(db, c.number, "gl_dj")) {
        ++lines;
        applyMovement(db, s, c.kind, m);
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_scjj=?, ghs_sn=? WHERE g_sn=?"), {m.price, h.party, m.goods});
        updateGoodsCost(db, s, m.goods, m.price);
    }

    logPosting(db, s, QStringLiteral("审核采购进货单") + c.number + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
    bumpStaffPurchaseCount(db, h.staff);

    if (isOn(s.purchaseOrdersEnabled)) advanceOrderLines(db, c.kind, c.number);
}

// The return that cancelled the receipt's rest took off the payable and the book stock what the
// receipt booked; cancelled under it, the receipt would leave that return booked against nothing.
QString refuseReceiptCancelUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    const QString ret = getScalar(db,
                                  QStringLiteral("SELECT t.gl_djh FROM qvd_jhsp l JOIN qvd_thsp t ON t.id2=l.id2 AND t.g_sn=l.g_sn "
                                                 "WHERE l.j_sn=? AND coalesce(l.id2,0)<>0 ORDER BY l.id, t.id LIMIT 1"),
                                  {number});
    if (ret.isEmpty()) return {};
    return restReturnFirst(QStringLiteral("采购进货单"), number, ret, QStringLiteral("进货单"));
}

void unbookReceipt(CancelContext& c)
{
    reverseLedgerRows(c);
    removeMoneyRows(c);
    if (isOn(c.s.purchaseOrdersEnabled)) retreatOrderLines(c.db, c.kind, c.number);
}

void bookPurchaseReturn(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const Header h = bookedHeader(c);
    bumpStaffPurchaseCount(db, h.staff);
    bookMoneySide(db, s, h, {"采购退货", "CT", "采购退货单", supplierParty, -1, h.payable, h.date});

    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, t_scrq, "
                "gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'ct', b.gl_djh, substr(c.th_thrq,1,10), b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, "
                "CASE WHEN b.th_sl=b.th_zsl THEN b.th_dj ELSE b.th_dj/(b.th_zsl/b.th_sl) END, -b.th_zsl, -b.th_zje, 0, b.th_dzl, "
                "u.u_name, b.a_name, c.ck_sn, w.ck_name, c.ghs_sn, g.ghs_name, -b.th_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, "
                "b.th_bz, c.th_note, b.th_tax, CASE WHEN b.th_zsl>0 THEN b.th_zje/b.th_zsl ELSE 0 END, -b.th_taxje, -b.th_je, 0, "
                "b.t_scrq, -coalesce(b.th_zsl,0), -coalesce(b.th_zsl,0), 0 "
                "FROM qvd_thsp b JOIN qvd_thd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_ghsxx g ON g.ghs_sn=c.ghs_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, s.clock.today(), h.id, c.number});
    // A return line of the balancing goods moves no stock.
    execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_phys_delta=0, gl_book_delta=0 WHERE gl_djh=? AND g_sn='00000000'"), {c.number});

    int lines = 0;
    const std::vector<Movement> movements = movementsOf(db, c.number, "gl_dj");
    for (const Movement& m : movements) {
        ++lines;
        applyMovement(db, s, c.kind, m);
        updateGoodsCost(db, s, m.goods, m.price);
    }
    // Every ledger row of a return counts, the balancing goods included.
    lines = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?"), {c.number}).toInt();

    logPosting(db, s, QStringLiteral("增加采购退货单") + c.number + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
}

void unbookPurchaseReturn(CancelContext& c)
{
    const qint64 link = releaseRestLines(c);
    reverseLedgerRows(c);
    if (link != 0) reopenRestSource(c.db, c.kind, c.number, link);
    removeMoneyRows(c);
}

} // namespace

const PostingRule purchaseReceiptRule{.book = bookReceipt, .unbook = unbookReceipt, .refuseCancel = refuseReceiptCancelUnderRest};
const PostingRule purchaseReturnRule{bookPurchaseReturn, unbookPurchaseReturn};

} // namespace tarv::foundation::posting
