// Booking a purchase receipt (CJ) or purchase return (CT).
#include "foundation/posting/audit.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"

namespace tarv::foundation {

using namespace steps;


void auditPurchaseReceipt(Db& db, const Session& s, const QString& number)
{
    const Header h = requireHeader(db, DocKind::CJ, number);
    // Settled by the amount paid, the unpaid rest is a discount, not a debt.
    const double owed = h.settlement == QLatin1String("0") ? h.paid : h.payable;
    bookMoneySide(db, s, h, {"采购进货", "CJ", "采购进货单", supplierParty, -1, owed, h.date});
    bookFreight(db, s, h, QStringLiteral("采购单"));

    if (!isOn(s.stockInEnabled)) execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=jh_sl WHERE j_sn=?"), {number});
    execSql(db, QStringLiteral("UPDATE qvd_jhsp SET id2=id, jh_qxsl=0 WHERE j_sn=?"), {number});

    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2, "
                "gl_djh2, gl_qxsl, t_scrq) "
                "SELECT 'cj', b.j_sn, c.j_jhrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, "
                "CASE WHEN b.jh_sl=b.jh_zsl THEN b.jh_dj ELSE b.jh_dj/(b.jh_zsl/b.jh_sl) END, b.jh_zsl, b.jh_zje, 0, b.jh_dzl, "
                "u.u_name, b.a_name, c.ck_sn, w.ck_name, c.ghs_sn, g.ghs_name, b.jh_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, "
                "b.jh_bz, c.j_note, b.jh_tax, CASE WHEN b.jh_zsl>0 THEN b.jh_zje/b.jh_zsl ELSE 0 END, b.jh_taxje, b.jh_je, 0, "
                "b.id2, c.j_sn2, b.jh_qxsl, b.t_scrq "
                "FROM qvd_jhsp b JOIN qvd_jhd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_ghsxx g ON g.ghs_sn=c.ghs_sn WHERE b.j_sn=? ORDER BY b.id"),
            {s.operatorName, today(), h.id, number});

    int lines = 0;
    RowSet rows = openSelect(db,
                             QStringLiteral("SELECT a.id, a.g_sn, a.gl_sl, a.gl_dj, a.t_scrq, CASE WHEN coalesce(b.jh_rksl,0)=0 THEN 0 "
                                            "ELSE b.jh_zsl END AS received FROM qvd_goodslist a JOIN qvd_jhsp b ON b.j_sn=a.gl_djh "
                                            "AND b.id2=a.id2 AND b.g_sn=a.g_sn WHERE a.gl_djh=? AND +a.gl_flag='cj' "
                                            "AND a.g_sn<>'00000000' ORDER BY a.id"),
                             {number});
    while (rows.next()) {
        ++lines;
        const QString goods = rows.text(QStringLiteral("g_sn"));
        const double quantity = rows.number(QStringLiteral("gl_sl"));
        const double price = rows.number(QStringLiteral("gl_dj"));
        const double received = rows.number(QStringLiteral("received"));
        addStock(db, goods, h.warehouse, received, quantity, 0, price);
        recomputeGoodsLedger(db, s, rows.integer(QStringLiteral("id")), QStringLiteral("0"));
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=?, ghs_sn=? WHERE g_sn=?"),
                {received, price, h.party, goods});
        updateGoodsCost(db, s, goods, price);
        if (received > 0) batchStockIn(db, goods, h.warehouse, quantity, rows.text(QStringLiteral("t_scrq")));
    }
    rows.close();

    writeLog(db, s, QStringLiteral("审核采购进货单%1，共%2种商品").arg(number).arg(lines));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
    bumpStaffPurchaseCount(db, h.staff);

    if (isOn(s.purchaseOrdersEnabled)) advanceOrderLines(db, purchaseOrderLink, number);
}

void auditPurchaseReturn(Db& db, const Session& s, const QString& number)
{
    const Header h = requireHeader(db, DocKind::CT, number);
    bumpStaffPurchaseCount(db, h.staff);
    bookMoneySide(db, s, h, {"采购退货", "CT", "采购退货单", supplierParty, -1, h.payable, h.date});

    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, t_scrq) "
                "SELECT 'ct', b.gl_djh, substr(c.th_thrq,1,10), b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, "
                "CASE WHEN b.th_sl=b.th_zsl THEN b.th_dj ELSE b.th_dj/(b.th_zsl/b.th_sl) END, -b.th_zsl, -b.th_zje, 0, b.th_dzl, "
                "u.u_name, b.a_name, c.ck_sn, w.ck_name, c.ghs_sn, g.ghs_name, -b.th_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, "
                "b.th_bz, c.th_note, b.th_tax, CASE WHEN b.th_zsl>0 THEN b.th_zje/b.th_zsl ELSE 0 END, -b.th_taxje, -b.th_je, 0, "
                "b.t_scrq "
                "FROM qvd_thsp b JOIN qvd_thd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_ghsxx g ON g.ghs_sn=c.ghs_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, today(), h.id, number});

    int lines = 0;
    RowSet rows = openSelect(db, QStringLiteral("SELECT id, g_sn, gl_sl, gl_dj, t_scrq FROM qvd_goodslist WHERE gl_djh=? AND +gl_flag='ct' ORDER BY id"),
                             {number});
    while (rows.next()) {
        ++lines;
        const QString goods = rows.text(QStringLiteral("g_sn"));
        const double quantity = rows.number(QStringLiteral("gl_sl")); // negative
        const double price = rows.number(QStringLiteral("gl_dj"));
        addStock(db, goods, h.warehouse, quantity, quantity, 0, price);
        recomputeGoodsLedger(db, s, rows.integer(QStringLiteral("id")), QStringLiteral("0"));
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)-1 WHERE g_sn=?"), {quantity, goods});
        updateGoodsCost(db, s, goods, price);
        batchStockIn(db, goods, h.warehouse, quantity, rows.text(QStringLiteral("t_scrq")));
    }
    rows.close();

    writeLog(db, s, QStringLiteral("增加采购退货单%1，共%2种商品").arg(number).arg(lines));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
}

} // namespace tarv::foundation
