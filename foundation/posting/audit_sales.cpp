// Booking a sales document (XS) or a customer return (XT), whose steps are those of every trade
// kind (trade.cpp), and an exchange (XH), and what their cancels add to the common reversal.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/members.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/lookups.h"

namespace tarv::foundation::posting {

namespace {

const Trade sale{{"商品销售", "XS", "商品销售单", customerParty, 1, 0, {}}, "销售单", bumpStaffSalesCount, "gl_cbj", "审核销售单"};
const Trade salesReturn{{"顾客退货", "XT", "顾客退货单", customerParty, 1, 0, {}}, nullptr, bumpStaffSalesCount, "gl_cbj", "审核顾客退货单"};

// A till document also leaves the member's account and the till receipt.
void leaveTill(CancelContext& c, MemberPostingMode mode)
{
    const QString member = c.header.text(QStringLiteral("hy_sn"));
    if (!member.isEmpty()) postMemberConsumption(c.db, c.s, c.number, member, mode, c.s.clock.date());
    execSql(c.db, QStringLiteral("DELETE FROM qvd_posxsd WHERE gl_djh=?"), {c.number});
    execSql(c.db, QStringLiteral("DELETE FROM qvd_posxssp WHERE gl_djh=?"), {c.number});
}

void saleLeavesTill(CancelContext& c)
{
    if (c.header.text(QStringLiteral("ls_dhbz")) == QLatin1String("1")) leaveTill(c, MemberPostingMode::unXS);
}

void returnLeavesTill(CancelContext& c)
{
    const QString tillMark = c.header.text(QStringLiteral("th_qk"));
    if (!tillMark.isEmpty() && tillMark != QLatin1String("0")) leaveTill(c, MemberPostingMode::unXT);
}

void bookSale(AuditContext& c) { bookTrade(c, sale); }
void unbookSale(CancelContext& c) { unbookTrade(c, saleLeavesTill); }
void bookSalesReturn(AuditContext& c) { bookTrade(c, salesReturn); }
void unbookSalesReturn(CancelContext& c) { unbookTrade(c, returnLeavesTill); }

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

// The side's expressions, not names: kindSql's vocabulary does not reach them.
QString exchangeSql(const char* pattern, const ExchangeSide& side)
{
    QString sql = QString::fromLatin1(pattern);
    sql.replace(QLatin1String("{sidePrice}"), QLatin1String(side.price));
    sql.replace(QLatin1String("{sideQuantity}"), QLatin1String(side.quantity));
    sql.replace(QLatin1String("{sideProfit}"), QLatin1String(side.profit));
    sql.replace(QLatin1String("{sideLines}"), QLatin1String(side.which));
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
                            "SELECT b.gl_djh, b.g_sn, {sidePrice}, {sideQuantity}, {sideQuantity}, {sideQuantity}, "
                            "tarv_round({sidePrice}*{sideQuantity},6), tarv_round({sidePrice}*{sideQuantity},6), {sidePrice}, b.ls_cbj, "
                            "tarv_round(coalesce(b.ls_cbj,0)*{sideQuantity},6), b.a_name, b.ls_dzl, "
                            "d.dw_name, d.g_sptm, 0, 0, 0, 0, 0, '', 1 "
                            "FROM qvd_xshhsp b LEFT JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND {sideLines} ORDER BY b.id",
                            side),
                {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET id2=id WHERE gl_djh=?"), {c.number});
    execSql(db, QStringLiteral("UPDATE qvd_xshhsp SET id2=id WHERE gl_djh=?"), {c.number});

    // Given goods leave the physical and the book stock and count as sold; taken-back goods return.
    int rows = 0;
    for (const ExchangeSide& side : exchangeSides) {
        const auto sql = [&](const char* pattern) { return exchangeSql(pattern, side); };
        const QString amount = sql("tarv_round({sidePrice}*{sideQuantity},6)");
        const QString moved = sql("CASE WHEN b.g_sn='00000000' THEN 0 ELSE -{sideQuantity} END");
        rows += insertDocumentLedgerRows(
            db, s, c.kind, h.id, c.number,
            {.price = side.price, .quantity = side.quantity, .shown = side.quantity, .total = amount, .amount = amount,
             .profit = sql("tarv_round({sideProfit},6)"), .discount = "b.ls_dzl", .taxPrice = side.price, .unitCost = "b.ls_cbj",
             .totalCost = sql("tarv_round(coalesce(b.ls_cbj,0)*{sideQuantity},6)"), .remark = "b.ls_bz", .link = "b.id",
             .linkedDoc = "c.gl_djh2", .cancelled = "0", .physical = moved, .book = moved,
             .sold = sql("CASE WHEN b.g_sn='00000000' THEN 0 ELSE {sideQuantity} END")},
            {.where = QLatin1String(side.which)});
    }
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

const PostingRule salesDocRule{.book = bookSale, .unbook = unbookSale, .refuseCancel = refuseSaleCancelUnderRest};
const PostingRule salesReturnRule{bookSalesReturn, unbookSalesReturn};
const PostingRule salesExchangeRule{bookExchange, unbookExchange};

} // namespace tarv::foundation::posting
