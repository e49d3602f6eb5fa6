// Booking a sales document (XS), a customer return (XT) or an exchange (XH), and what their
// cancels add to the common reversal.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/members.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/lookups.h"

namespace tarv::foundation::posting {

namespace {

void bookSale(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const Header h = bookedHeader(c);
    bumpStaffSalesCount(db, h.staff);
    const double owed = h.settlement == QLatin1String("0") ? h.paid : h.payable;
    bookMoneySide(db, s, h, {"商品销售", "XS", "商品销售单", customerParty, 1, owed, h.date.left(10)});
    bookFreight(db, s, h, QStringLiteral("销售单"));

    if (!isOn(s.stockOutEnabled)) execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET ls_cksl=ls_sl WHERE gl_djh=?"), {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET id2=id, ls_qxsl=0 WHERE gl_djh=?"), {c.number});

    // Goods not yet issued (separate goods-out) leave the book stock only.
    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, "
                "gl_zcb, id2, gl_djh2, gl_qxsl, t_scrq, gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'xs', b.gl_djh, c.ls_xsrq, b.g_sn, d.g_name || coalesce(b.g_tmbz,'') || coalesce(b.t_zp,''), d.g_jm, d.dw_name, "
                "d.gg_name, d.color_name, b.ls_dj/b.g_zhxs, b.ls_zsl, b.ls_zje, b.ls_je-b.ls_zcb, b.ls_dzl, u.u_name, b.a_name, "
                "c.ck_sn, w.ck_name, c.kh_sn, k.kh_name, b.ls_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, b.ls_bz, c.ls_note, b.ls_tax, "
                "b.ls_taxdj/b.g_zhxs, b.ls_taxje, b.ls_je, b.ls_lsj/b.g_zhxs, b.ls_cbj/b.g_zhxs, b.ls_zcb, b.id2, c.gl_djh2, "
                "b.ls_qxsl, b.t_scrq, "
                "CASE WHEN b.g_sn='00000000' OR coalesce(b.ls_cksl,0)=0 THEN 0 ELSE -coalesce(b.ls_zsl,0) END, "
                "CASE WHEN b.g_sn='00000000' THEN 0 ELSE -coalesce(b.ls_zsl,0) END, "
                "CASE WHEN b.g_sn='00000000' THEN 0 ELSE coalesce(b.ls_zsl,0) END "
                "FROM qvd_lsxssp b JOIN qvd_lsxsd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_khxx k ON k.kh_sn=c.kh_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, s.clock.today(), h.id, c.number});
    // A discount is booked as a profit or loss of its own amount.
    execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_lr=gl_je WHERE gl_djh=? AND +gl_flag='xs' AND g_sn='00000000'"), {c.number});

    int lines = 0;
    for (const Movement& m : movementsOf(db, c.number, "gl_cbj")) {
        ++lines;
        // The goods' average cost is not touched by a sale.
        applyMovement(db, s, c.kind, m);
    }

    logPosting(db, s, QStringLiteral("审核销售单") + c.number + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));

    if (isOn(s.salesOrdersEnabled)) advanceOrderLines(db, c.kind, c.number);
}

// The return that cancelled the sale's unshipped rest gave back what the sale booked; cancelled
// under it, the sale would leave that return booked against nothing.
QString refuseSaleCancelUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    const QString ret = getScalar(db,
                                  QStringLiteral("SELECT t.gl_djh FROM qvd_lsxssp l JOIN qvd_xsthsp t ON t.id2=l.id2 AND t.g_sn=l.g_sn "
                                                 "WHERE l.gl_djh=? AND coalesce(l.id2,0)<>0 ORDER BY l.id, t.id LIMIT 1"),
                                  {number});
    if (ret.isEmpty()) return {};
    return restReturnFirst(QStringLiteral("商品销售单"), number, ret, QStringLiteral("销售单"), true);
}

// A till document also leaves the member's account and the till receipt.
void leaveTill(CancelContext& c, MemberPostingMode mode)
{
    const QString member = c.header.text(QStringLiteral("hy_sn"));
    if (!member.isEmpty()) postMemberConsumption(c.db, c.s, c.number, member, mode, c.s.clock.date());
    execSql(c.db, QStringLiteral("DELETE FROM qvd_posxsd WHERE gl_djh=?"), {c.number});
    execSql(c.db, QStringLiteral("DELETE FROM qvd_posxssp WHERE gl_djh=?"), {c.number});
}

void unbookSale(CancelContext& c)
{
    reverseLedgerRows(c);
    if (c.header.text(QStringLiteral("ls_dhbz")) == QLatin1String("1")) leaveTill(c, MemberPostingMode::unXS);
    // Expenses of the sale's freight carry its number.
    removeMoneyRows(c);
    if (isOn(c.s.salesOrdersEnabled)) retreatOrderLines(c.db, c.kind, c.number);
}

void bookSalesReturn(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const Header h = bookedHeader(c);
    bumpStaffSalesCount(db, h.staff);
    bookMoneySide(db, s, h, {"顾客退货", "XT", "顾客退货单", customerParty, 1, h.payable, h.date});

    insertCustomerReturnRows(db, s, h.id, c.number, false);

    for (const Movement& m : movementsOf(db, c.number, "gl_cbj")) applyMovement(db, s, c.kind, m);
    const int lines = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?"), {c.number}).toInt();

    logPosting(db, s, QStringLiteral("审核顾客退货单") + c.number + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
}

void unbookSalesReturn(CancelContext& c)
{
    const qint64 link = releaseRestLines(c);
    reverseLedgerRows(c);
    if (link != 0) reopenRestSource(c.db, c.kind, c.number, link);
    const QString tillMark = c.header.text(QStringLiteral("th_qk"));
    if (!tillMark.isEmpty() && tillMark != QLatin1String("0")) leaveTill(c, MemberPostingMode::unXT);
    removeMoneyRows(c);
}

// The two sides of an exchange's line as a sale: what it gives out and what it takes back
// (negative), each a line of its own.
struct ExchangeSide {
    const char* price;
    const char* quantity; // signed
    const char* profit;
    const char* which;    // the lines that have this side
};
const ExchangeSide exchangeSides[] = {
    {"b.ls_dj", "(coalesce(b.ls_sl,0))", "(coalesce(b.ls_dj,0)-coalesce(b.ls_cbj,0))*coalesce(b.ls_sl,0)", "b.ls_sl>0"},
    {"b.ls_dj2", "(-coalesce(b.ls_sl2,0))", "(coalesce(b.ls_cbj,0)-coalesce(b.ls_dj2,0))*coalesce(b.ls_sl2,0)", "b.ls_sl2>0"},
};

QString exchangeSql(const char* pattern, const ExchangeSide& side)
{
    QString sql = QString::fromLatin1(pattern);
    sql.replace(QLatin1String("{price}"), QLatin1String(side.price));
    sql.replace(QLatin1String("{qty}"), QLatin1String(side.quantity));
    sql.replace(QLatin1String("{profit}"), QLatin1String(side.profit));
    sql.replace(QLatin1String("{which}"), QLatin1String(side.which));
    return sql;
}

// Booked as a sale of its own number: the sales tables get a copy of it, so that the sales
// lists and the query centre find it, and the ledger books what it gives and takes back. No
// invoice, staff counter, freight, batch or order is touched.
void bookExchange(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const Header h = bookedHeader(c);

    // The cash row is written even at 0; the receivable is the document's in every settlement.
    bookMoneySide(db, s, h, {"商品换货", "XS", "商品换货单", customerParty, 1, h.payable, h.date, false});

    execSql(db,
            QStringLiteral("INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_jsfs, ls_kmmc, "
                           "ls_status, ls_checker, ls_chkrq, ls_yhje, ls_th, ls_qk, hy_sn, ls_dhbz, ls_hkje, ls_fpno, ls_fpje, ls_yf, ls_bzf) "
                           "SELECT gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_jsfs, ls_kmmc, ls_status, "
                           "ls_checker, ls_chkrq, 0, 0, 0, '', 0, 0, '', 0, 0, 0 FROM qvd_xshhd WHERE id=?"),
            {h.id});
    for (const ExchangeSide& side : exchangeSides)
        execSql(db,
                exchangeSql("INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_cksl, ls_zsl, ls_zje, ls_je, ls_taxdj, ls_cbj, ls_zcb, "
                            "a_name, ls_dzl, dw_name, g_sptm, ls_zhje, ls_tax, ls_taxje, ls_lsj, ls_qxsl, t_zp, g_zhxs) "
                            "SELECT b.gl_djh, b.g_sn, {price}, {qty}, {qty}, {qty}, tarv_round({price}*{qty},6), "
                            "tarv_round({price}*{qty},6), {price}, b.ls_cbj, tarv_round(coalesce(b.ls_cbj,0)*{qty},6), b.a_name, b.ls_dzl, "
                            "d.dw_name, d.g_sptm, 0, 0, 0, 0, 0, '', 1 "
                            "FROM qvd_xshhsp b LEFT JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND {which} ORDER BY b.id",
                            side),
                {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET id2=id WHERE gl_djh=?"), {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_xshhsp SET id2=id WHERE gl_djh=?"), {c.number});

    // Given goods leave the physical and the book stock and count as sold; taken-back goods return.
    int rows = 0;
    for (const ExchangeSide& side : exchangeSides)
        rows += execSql(
            db,
            exchangeSql(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, "
                "gl_zcb, id2, gl_djh2, gl_qxsl, gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'xs', b.gl_djh, c.ls_xsrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, {price}, {qty}, "
                "tarv_round({price}*{qty},6), tarv_round({profit},6), b.ls_dzl, u.u_name, b.a_name, c.ck_sn, w.ck_name, c.kh_sn, "
                "k.kh_name, {qty}, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, b.ls_bz, c.ls_note, 0, {price}, 0, tarv_round({price}*{qty},6), "
                "0, b.ls_cbj, tarv_round(coalesce(b.ls_cbj,0)*{qty},6), b.id, c.gl_djh2, 0, "
                "CASE WHEN b.g_sn='00000000' THEN 0 ELSE -{qty} END, CASE WHEN b.g_sn='00000000' THEN 0 ELSE -{qty} END, "
                "CASE WHEN b.g_sn='00000000' THEN 0 ELSE {qty} END "
                "FROM qvd_xshhsp b JOIN qvd_xshhd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_khxx k ON k.kh_sn=c.kh_sn WHERE b.gl_djh=? AND {which} ORDER BY b.id",
                side),
            {s.operatorName, s.clock.today(), h.id, c.number});
    // A goods the warehouse never held gets its stock row at the line's cost.
    for (const Movement& m : movementsOf(db, c.number, "gl_cbj")) applyMovement(db, s, c.kind, m);

    logPosting(db, s, QStringLiteral("审核换货单") + c.number + QStringLiteral("，共") + QString::number(rows) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
}

// The exchange's audit also wrote a sales document of its own number; both go.
void unbookExchange(CancelContext& c)
{
    reverseLedgerRows(c);
    execSql(c.db, QStringLiteral("DELETE FROM qvd_lsxsd WHERE gl_djh=?"), {c.number});
    execSql(c.db, QStringLiteral("DELETE FROM qvd_lsxssp WHERE gl_djh=?"), {c.number});
    removePartnerRows(c.db, c.number, c.touched, false);
    removeCashRows(c.db, c.number, c.touched);
}

} // namespace

void insertCustomerReturnRows(Db& db, const Session& s, qint64 headerId, const QString& number, bool restOfSale)
{
    db.requireTransaction("insertCustomerReturnRows");
    // The rest of a sale never left the warehouse; its rows point at the sales lines they closed.
    const QString link = restOfSale ? QStringLiteral(", id2") : QString();
    const QString linked = restOfSale ? QStringLiteral(", b.id2") : QString();
    const QString physical = restOfSale ? QStringLiteral("0") : QStringLiteral("CASE WHEN b.g_sn='00000000' THEN 0 ELSE coalesce(b.th_zsl,0) END");
    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, "
                "gl_zcb, t_scrq")
                + link
                + QStringLiteral(
                    ", gl_phys_delta, gl_book_delta, gl_sold_delta) "
                    "SELECT 'xt', b.gl_djh, c.th_xsrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, b.th_dj/b.g_zhxs, "
                    "-b.th_zsl, -b.th_zje, b.th_zcb-b.th_je, b.th_dzl, u.u_name, b.a_name, c.ck_sn, w.ck_name, c.kh_sn, k.kh_name, "
                    "b.th_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, b.th_bz, c.th_note, b.th_tax, b.th_taxdj/b.g_zhxs, -b.th_taxje, "
                    "-b.th_je, b.th_lsj/b.g_zhxs, b.th_cbj/b.g_zhxs, -b.th_zcb, b.t_scrq")
                + linked + QStringLiteral(", ") + physical
                + QStringLiteral(
                    ", CASE WHEN b.g_sn='00000000' THEN 0 ELSE coalesce(b.th_zsl,0) END, "
                    "CASE WHEN b.g_sn='00000000' THEN 0 ELSE -coalesce(b.th_zsl,0) END "
                    "FROM qvd_xsthsp b JOIN qvd_xsthd c ON c.id=? JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                    "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_khxx k ON k.kh_sn=c.kh_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, s.clock.today(), headerId, number});
}

const PostingRule salesDocRule{.book = bookSale, .unbook = unbookSale, .refuseCancel = refuseSaleCancelUnderRest};
const PostingRule salesReturnRule{bookSalesReturn, unbookSalesReturn};
const PostingRule salesExchangeRule{bookExchange, unbookExchange};

} // namespace tarv::foundation::posting
