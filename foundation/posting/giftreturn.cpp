/*
 * Takes one booked gift line back inside a single transaction. deleteGiftLine reads the line with
 * its header, lowers the header, returns the points and deletes the line; whether the header still
 * holds a quantity then decides if the exchange stays. The cost found on the matching stock row
 * feeds the last step, where the expense is lowered or deleted.
 */
#include "foundation/posting/giftreturn.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/rounding.h"

namespace tarv::foundation {

namespace {

// The expense row (the cost as a negative amount) keeps the cost of the lines that stay, and its
// note's quantity follows them.
void lowerGiftExpense(Db& db, const Session& s, const QString& number, double cost)
{
    // The taken-back line must be deleted already, since this sum is what the note will show.
    const Record left = readRecord(db, QStringLiteral("SELECT coalesce(sum(dh_sl),0) AS sl FROM qvd_dhzp WHERE gl_djh=?"), {number});
    // The amount is negative, so adding the cost moves it towards zero: -30 with a cost of 10
    // becomes -20.
    execSql(db,
            QStringLiteral("UPDATE qvd_yyfy SET fy_je=tarv_round(coalesce(fy_je,0)+?,6), fy_note=? WHERE gl_djh=?"),
            {cost, QStringLiteral("兑换赠品数量 ") + roundedText(left.number(QStringLiteral("sl")), s.quantityDecimals) + QStringLiteral(" 的成本费用"),
             number});
}

} // namespace

bool deleteGiftLine(Db& db, const Session& s, qint64 lineId)
{
    Transaction t(db);
    const Record line = readRecord(db,
                                   QStringLiteral("SELECT l.gl_djh, l.g_sn, coalesce(l.dh_sl,0) AS sl, coalesce(l.dh_jf,0) AS jf, h.hy_sn, h.ck_sn "
                                                  "FROM qvd_dhzp l JOIN qvd_dhd h ON h.gl_djh=l.gl_djh WHERE l.id=?"),
                                   {lineId});
    if (line.isEmpty()) return false;
    const QString number = line.text(QStringLiteral("gl_djh"));
    const QString goods = line.text(QStringLiteral("g_sn"));
    const double quantity = line.number(QStringLiteral("sl"));
    const double points = line.number(QStringLiteral("jf"));

    // Rounding keeps binary residue out of the test below: 0.8 less 0.7 less 0.1 would otherwise
    // leave a tiny positive quantity and keep an empty exchange alive.
    execSql(db, QStringLiteral("UPDATE qvd_dhd SET dh_sl=tarv_round(coalesce(dh_sl,0)-?,6), dh_jf=tarv_round(coalesce(dh_jf,0)-?,6) WHERE gl_djh=?"),
            {quantity, points, number});
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_jf=tarv_round(coalesce(hy_jf,0)+?,6) WHERE hy_sn=?"),
            {points, line.text(QStringLiteral("hy_sn"))});
    execSql(db, QStringLiteral("DELETE FROM qvd_dhzp WHERE id=?"), {lineId});
    const bool exchangeGone =
        readRecord(db, QStringLiteral("SELECT 1 AS x FROM qvd_dhd WHERE gl_djh=? AND coalesce(dh_sl,0)>0 LIMIT 1"), {number}).isEmpty();
    if (exchangeGone) {
        execSql(db, QStringLiteral("DELETE FROM qvd_dhd WHERE gl_djh=?"), {number});
        // Lines can remain here, for instance one with quantity zero, because the header's
        // quantity decided and not a count of lines.
        execSql(db, QStringLiteral("DELETE FROM qvd_dhzp WHERE gl_djh=?"), {number});
    }

    // The stock comes back by what the ledger row recorded, not by the line's quantity: a line
    // whose row is gone moved nothing that could be taken back.
    double cost = 0;
    // Only the first movement of the same goods is taken back, one row for one line. If none
    // matches, cost stays 0 and the expense keeps its amount.
    for (const posting::Movement& m : posting::movementsOf(db, number, "gl_dj")) {
        if (m.goods != goods) continue;
        cost = readRecord(db, QStringLiteral("SELECT coalesce(gl_je,0) AS je FROM qvd_goodslist WHERE id=?"), {m.id}).number(QStringLiteral("je"));
        posting::takeBackMovement(db, s, giftExchangeKind(), m);
        updateMonthlyStockTotals(db, m.warehouse, m.date.left(7));
        break;
    }

    if (exchangeGone)
        execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE gl_djh=?"), {number});
    else
        lowerGiftExpense(db, s, number, cost);
    t.commit();
    return true;
}

} // namespace tarv::foundation
