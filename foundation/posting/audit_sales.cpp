// Booking a sales document (XS) or customer return (XT).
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


void auditSalesDoc(Db& db, const Session& s, const QString& number)
{
    const Header h = requireHeader(db, DocKind::XS, number);
    bumpStaffSalesCount(db, h.staff);
    const double owed = h.settlement == QLatin1String("0") ? h.paid : h.payable;
    bookMoneySide(db, s, h, {"商品销售", "XS", "商品销售单", customerParty, 1, owed, h.date.left(10)});
    bookFreight(db, s, h, QStringLiteral("销售单"));

    if (!isOn(s.stockOutEnabled)) execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET ls_cksl=ls_sl WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET id2=id, ls_qxsl=0 WHERE gl_djh=?"), {number});

    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, "
                "gl_zcb, id2, gl_djh2, gl_qxsl, t_scrq) "
                "SELECT 'xs', b.gl_djh, c.ls_xsrq, b.g_sn, d.g_name || coalesce(b.g_tmbz,'') || coalesce(b.t_zp,''), d.g_jm, d.dw_name, "
                "d.gg_name, d.color_name, b.ls_dj/b.g_zhxs, b.ls_zsl, b.ls_zje, b.ls_je-b.ls_zcb, b.ls_dzl, u.u_name, b.a_name, "
                "c.ck_sn, w.ck_name, c.kh_sn, k.kh_name, b.ls_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, b.ls_bz, c.ls_note, b.ls_tax, "
                "b.ls_taxdj/b.g_zhxs, b.ls_taxje, b.ls_je, b.ls_lsj/b.g_zhxs, b.ls_cbj/b.g_zhxs, b.ls_zcb, b.id2, c.gl_djh2, "
                "b.ls_qxsl, b.t_scrq "
                "FROM qvd_lsxssp b JOIN qvd_lsxsd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_khxx k ON k.kh_sn=c.kh_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, today(), h.id, number});
    // A discount is booked as a profit or loss of its own amount.
    execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_lr=gl_je WHERE gl_djh=? AND +gl_flag='xs' AND g_sn='00000000'"), {number});

    int lines = 0;
    RowSet rows = openSelect(db,
                             QStringLiteral("SELECT a.id, a.g_sn, a.gl_sl, a.gl_cbj, a.t_scrq, CASE WHEN coalesce(b.ls_cksl,0)=0 THEN 0 "
                                            "ELSE b.ls_zsl END AS issued FROM qvd_goodslist a JOIN qvd_lsxssp b ON b.gl_djh=a.gl_djh "
                                            "AND b.id2=a.id2 AND b.g_sn=a.g_sn WHERE a.gl_djh=? AND +a.gl_flag='xs' "
                                            "AND a.g_sn<>'00000000' ORDER BY a.id"),
                             {number});
    while (rows.next()) {
        ++lines;
        const QString goods = rows.text(QStringLiteral("g_sn"));
        const double quantity = rows.number(QStringLiteral("gl_sl"));
        const double issued = rows.number(QStringLiteral("issued"));
        addStock(db, goods, h.warehouse, -issued, -quantity, quantity, rows.number(QStringLiteral("gl_cbj")));
        // The goods' average cost is not touched by a sale.
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 WHERE g_sn=?"), {issued, goods});
        recomputeGoodsLedger(db, s, rows.integer(QStringLiteral("id")), QStringLiteral("0"));
        if (issued > 0) batchStockOut(db, goods, h.warehouse, quantity, rows.text(QStringLiteral("t_scrq")));
    }
    rows.close();

    writeLog(db, s, QStringLiteral("审核销售单%1，共%2种商品").arg(number).arg(lines));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));

    if (isOn(s.salesOrdersEnabled)) advanceOrderLines(db, salesOrderLink, number);
}

void auditSalesReturn(Db& db, const Session& s, const QString& number)
{
    const Header h = requireHeader(db, DocKind::XT, number);
    bumpStaffSalesCount(db, h.staff);
    bookMoneySide(db, s, h, {"顾客退货", "XT", "顾客退货单", customerParty, 1, h.payable, h.date});

    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, "
                "gl_zcb, t_scrq) "
                "SELECT 'xt', b.gl_djh, c.th_xsrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, b.th_dj/b.g_zhxs, "
                "-b.th_zsl, -b.th_zje, b.th_zcb-b.th_je, b.th_dzl, u.u_name, b.a_name, c.ck_sn, w.ck_name, c.kh_sn, k.kh_name, "
                "b.th_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, b.th_bz, c.th_note, b.th_tax, b.th_taxdj/b.g_zhxs, -b.th_taxje, "
                "-b.th_je, b.th_lsj/b.g_zhxs, b.th_cbj/b.g_zhxs, -b.th_zcb, b.t_scrq "
                "FROM qvd_xsthsp b JOIN qvd_xsthd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_khxx k ON k.kh_sn=c.kh_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, today(), h.id, number});

    int lines = 0;
    RowSet rows = openSelect(db, QStringLiteral("SELECT id, g_sn, gl_sl, gl_cbj, t_scrq FROM qvd_goodslist WHERE gl_djh=? AND +gl_flag='xt' ORDER BY id"),
                             {number});
    while (rows.next()) {
        ++lines;
        const QString goods = rows.text(QStringLiteral("g_sn"));
        const double quantity = rows.number(QStringLiteral("gl_sl")); // negative
        addStock(db, goods, h.warehouse, -quantity, -quantity, quantity, rows.number(QStringLiteral("gl_cbj")));
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 WHERE g_sn=?"), {quantity, goods});
        recomputeGoodsLedger(db, s, rows.integer(QStringLiteral("id")), QStringLiteral("0"));
        batchStockOut(db, goods, h.warehouse, quantity, rows.text(QStringLiteral("t_scrq")));
    }
    rows.close();

    writeLog(db, s, QStringLiteral("审核顾客退货单%1，共%2种商品").arg(number).arg(lines));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
}

} // namespace tarv::foundation
