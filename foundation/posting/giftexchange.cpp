/*
 * Runs the exchange of gifts for member points, from picking goods to booking the document.
 * addGift and setGiftQuantity maintain the operator's lines in qvd_dhzp, giftTotals sums them, and
 * bookGiftExchange turns them into a header, an expense, ledger rows and stock movements. Booking
 * checks the lines before its transaction, where it can still ask the operator, and again inside,
 * because lines, points and stock may have changed in between. An ordinary customer is booked
 * under a fixed member number and may only take gifts that cost no points.
 */
#include "foundation/posting/giftexchange.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/defaults.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"

namespace tarv::foundation {

namespace {

// Stands for the ordinary customer on the booked header; both member lookups exclude it, so it
// cannot be picked as a member.
constexpr auto walkInTaker = "100001";

// The operator's lines as a condition on the line table's alias `l`, which joins may hide.
SqlCondition ownGiftLineIds(const DocumentEntry& e)
{
    const SqlCondition own = e.ownLines();
    return {QStringLiteral("l.id IN (SELECT id FROM qvd_dhzp WHERE ") + own.text + QStringLiteral(")"), own.values};
}

struct Taker {
    QString sn, name;
    double points = 0;
};

// Matches hy_bh alone, unlike findGiftMember, which also accepts telephone numbers. When nobody is
// found, sn stays empty, and checkGiftLines refuses that for a member exchange.
Taker takerByCard(Db& db, const QString& card)
{
    const Record r = readRecord(db,
                                QStringLiteral("SELECT hy_sn, hy_name, coalesce(hy_jf,0) AS jf FROM qvd_hyxx "
                                               "WHERE hy_bh=? AND hy_sn<>? AND coalesce(hy_status,0)<>0 ORDER BY id LIMIT 1"),
                                {card, QString::fromLatin1(walkInTaker)});
    if (r.isEmpty()) return {};
    return {r.text(QStringLiteral("hy_sn")), r.text(QStringLiteral("hy_name")), r.number(QStringLiteral("jf"))};
}

// Points are whole in practice; a rounding rest never decides.
bool pointsCover(double held, double needed)
{
    // The tolerance absorbs floating-point noise: a need of 0.1+0.2 comes out slightly above 0.3,
    // yet 0.3 held covers it. The UPDATE in bookGiftExchange repeats the same 1e-9 and must stay
    // in step.
    return held + 1e-9 >= needed;
}

PostingResult refuseGift(Prompter& ask, const QString& text)
{
    ask.notice(text);
    return {Outcome::Refused, text};
}

// What the plan decided, read again inside the transaction.
QString checkGiftLines(const GiftTotals& t, const GiftBooking& b, const Taker& m)
{
    // Returns the refusal text, or an empty string when the exchange may go on. The member is
    // tested before the points, since a missing member holds 0 and would otherwise be reported as
    // short of points.
    if (b.ordinaryCustomer && t.points != 0) return QStringLiteral("您只能兑换积分为0的商品！");
    if (!b.ordinaryCustomer && m.sn.isEmpty()) return QStringLiteral("请选择会员！");
    if (!b.ordinaryCustomer && !pointsCover(m.points, t.points)) return QString::fromUtf8(pointsShortText);
    return {};
}

void insertGiftLedgerRows(Db& db, const Session& s, const DocumentEntry& e, const QString& warehouse, const QString& memberSn,
                      const QString& memberName, const QString& note)
{
    using posting::bound;
    const SqlCondition own = ownGiftLineIds(e);
    // Plain strings here are SQL expressions evaluated per line, while bound() passes a value. A
    // line of 3 at a stock cost of 2.5 gives a total of 7.5 and moves -3.
    const posting::LedgerValue cost = "coalesce(k.kc_cbj,0)", quantity = "l.dh_sl", value = "tarv_round(l.dh_sl*coalesce(k.kc_cbj,0),6)";
    // The inner joins drop a line whose goods, warehouse or stock row is missing. The warehouse
    // comes first in sourceValues because its placeholder precedes the own-lines condition.
    posting::insertLedgerRows(
        db, s,
        {.source = QStringLiteral("FROM qvd_dhzp l JOIN qvd_goods d ON d.g_sn=l.g_sn JOIN qvd_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=? "
                                  "JOIN qvd_ckxx w ON w.ck_sn=k.ck_sn WHERE ")
                   + own.text + QStringLiteral(" ORDER BY l.id"),
         .sourceValues = SqlParams{warehouse} + own.values, .flag = "'dh'", .number = "l.gl_djh", .date = bound(s.clock.today()),
         .goods = "l.g_sn", .price = cost, .quantity = quantity, .shown = quantity, .total = value, .amount = value, .taxPrice = cost,
         .staff = bound(getDefaultStaffName(db)), .author = "l.a_name", .party = bound(memberSn), .partyName = bound(memberName),
         .cost = cost, .remark = "''", .note = bound(note), .link = "0", .batch = "''", .physical = "-l.dh_sl", .book = "-l.dh_sl"});
}

} // namespace

const DocumentKind& giftExchangeKind()
{
    return kinds::giftExchange();
}

GiftMember findGiftMember(Db& db, const QString& key)
{
    const QString k = memberFieldText(key);
    // Without this, an empty key could match a member whose telephone field is blank.
    if (k.isEmpty()) return {};
    // One key is tried against three columns; if several members match, the lowest id wins. The
    // left join keeps members whose hl_sn has no row in qvd_hyfl.
    const Record r = readRecord(db,
                                QStringLiteral("SELECT h.hy_sn, h.hy_bh, h.hy_name, f.hl_name, coalesce(h.hy_jf,0) AS jf FROM qvd_hyxx h "
                                               "LEFT JOIN qvd_hyfl f ON f.hl_sn=h.hl_sn "
                                               "WHERE (h.hy_bh=? OR h.hy_tele=? OR h.hy_mobile=?) AND h.hy_sn<>? AND coalesce(h.hy_status,0)<>0 "
                                               "ORDER BY h.id LIMIT 1"),
                                {k, k, k, QString::fromLatin1(walkInTaker)});
    if (r.isEmpty()) return {};
    return {true, r.text(QStringLiteral("hy_sn")), r.text(QStringLiteral("hy_bh")), r.text(QStringLiteral("hy_name")),
            r.text(QStringLiteral("hl_name")), r.number(QStringLiteral("jf"))};
}

QString addGift(DocumentEntry& e, Db& db, const Session& s, const GiftPick& pick)
{
    (void)s;
    if (!pick.ordinaryCustomer && pick.member.trimmed().isEmpty()) return QStringLiteral("请先选择会员！");
    if (pick.goods.isEmpty()) return {};
    const Record gift = readRecord(db,
                                   QStringLiteral("SELECT coalesce(g.g_zpjf,0) AS jf, coalesce(k.kc_sl,0) AS sl FROM qvd_goods g "
                                                  "JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=? "
                                                  "WHERE g.g_sn=? AND coalesce(g.g_iszp,0)<>0 AND coalesce(g.g_sy,0)<>0 LIMIT 1"),
                                   {pick.warehouse, pick.goods});
    // Goods not flagged by both g_iszp and g_sy, or without a stock row in the warehouse, find no
    // record and get the same refusal as too little stock. Only one piece is asked for here;
    // bookGiftExchange checks for shortages again.
    if (gift.isEmpty() || gift.number(QStringLiteral("sl")) < 1) return QStringLiteral("该赠品数量不足，不能兑换！");
    const double points = gift.number(QStringLiteral("jf"));
    if (pick.ordinaryCustomer && points != 0) return QStringLiteral("普通顾客只能兑换积分为0的商品！");
    // Picking the same goods again raises the existing line: 2 pieces at 50 points (100) become 3
    // and 150, using the points stored on the line. The callback returns how many lines it added,
    // 0 or 1.
    e.writeOwnLines([&](const QString& number) {
        const SqlCondition own = e.ownLines();
        const int raised = execSql(db,
                                   QStringLiteral("UPDATE qvd_dhzp SET dh_sl=coalesce(dh_sl,0)+1, dh_jf=coalesce(dh_jf,0)+coalesce(dh_zpjf,0) "
                                                  "WHERE id=(SELECT id FROM qvd_dhzp WHERE g_sn=? AND ")
                                       + own.text + QStringLiteral(" ORDER BY id LIMIT 1)"),
                                   SqlParams{pick.goods} + own.values);
        if (raised > 0) return 0;
        execSql(db, QStringLiteral("INSERT INTO qvd_dhzp (gl_djh, g_sn, dh_zpjf, dh_sl, dh_jf, a_name) VALUES (?, ?, ?, 1, ?, ?)"),
                {number, pick.goods, points, points, s.operatorName});
        return 1;
    });
    return {};
}

QString setGiftQuantity(DocumentEntry& e, Db& db, qint64 lineId, double quantity)
{
    // Written as a negation so that NaN is refused too.
    if (!(quantity > 0)) return QStringLiteral("数量必须大于0！");
    const SqlCondition own = e.ownLines();
    // The points are computed afresh from the line's unit points, so 3 pieces at 50 give 150. The
    // own-lines condition keeps the id of a line outside it from changing anything.
    execSql(db, QStringLiteral("UPDATE qvd_dhzp SET dh_sl=?, dh_jf=tarv_round(coalesce(dh_zpjf,0)*?,6) WHERE id=? AND ") + own.text,
            SqlParams{quantity, quantity, lineId} + own.values);
    return {};
}

GiftTotals giftTotals(Db& db, const DocumentEntry& e)
{
    const SqlCondition own = e.ownLines();
    // An aggregate without GROUP BY returns a row even when there are no lines; the totals are
    // then 0, and bookGiftExchange tests the line count.
    const Record r = readRecord(db,
                                QStringLiteral("SELECT count(*) AS n, coalesce(sum(dh_sl),0) AS sl, coalesce(sum(dh_jf),0) AS jf FROM qvd_dhzp WHERE ")
                                    + own.text,
                                own.values);
    return {static_cast<int>(r.integer(QStringLiteral("n"))), r.number(QStringLiteral("sl")), r.number(QStringLiteral("jf"))};
}

PostingResult bookGiftExchange(Db& db, const Session& s, DocumentEntry& e, const GiftBooking& b, Prompter& ask)
{
    // The plan: every refusal and the one question before anything is written.
    const GiftTotals planned = giftTotals(db, e);
    if (planned.lines == 0) return {};
    const Taker planMember = b.ordinaryCustomer ? Taker{} : takerByCard(db, b.memberCard.trimmed());
    if (const QString r = checkGiftLines(planned, b, planMember); !r.isEmpty()) return refuseGift(ask, r);
    const bool negativeAllowed = isOn(s.allowNegativeStock);
    // A shortage refuses outright unless negative stock is allowed; then the operator decides.
    // Asking here keeps the question out of the transaction.
    if (const QString shortage = e.stockShortage(b.warehouse); !shortage.isEmpty()) {
        if (!negativeAllowed) return refuseGift(ask, shortage);
        if (!ask.confirm(shortage)) return {Outcome::Declined, {}};
    }

    Transaction t(db);
    // The number must be settled before it is read, since the header, expense and ledger rows
    // depend on it.
    e.ensureOwnNumber();
    const QString number = e.number();
    const GiftTotals totals = giftTotals(db, e);
    if (totals.lines == 0) return refuseGift(ask, QString::fromUtf8(changedMeanwhileText));
    // Booked today, as every document is refused in a period a settlement has summed away.
    if (const QString settled = settledPeriodSaveRefusal(db, number, s.clock.today()); !settled.isEmpty()) return refuseGift(ask, settled);
    const Taker member = b.ordinaryCustomer ? Taker{QString::fromLatin1(walkInTaker), {}, 0} : takerByCard(db, b.memberCard.trimmed());
    if (const QString r = checkGiftLines(totals, b, member); !r.isEmpty())
        return refuseGift(ask, r);
    if (!negativeAllowed)
        if (const QString shortage = e.stockShortage(b.warehouse); !shortage.isEmpty()) return refuseGift(ask, shortage);
    if (!b.ordinaryCustomer) {
        // The guard is the check: another booking that spent the points first leaves no row to change.
        const int spent = execSql(db,
                                  QStringLiteral("UPDATE qvd_hyxx SET hy_jf=tarv_round(coalesce(hy_jf,0)-?,6) "
                                                 "WHERE hy_sn=? AND coalesce(hy_jf,0)+1e-9>=?"),
                                  {totals.points, member.sn, totals.points});
        if (spent != 1) return refuseGift(ask, QString::fromUtf8(pointsShortText));
    }

    const QString note = QStringLiteral("兑换");
    execSql(db,
            QStringLiteral("INSERT INTO qvd_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, a_name, ck_sn, dh_note) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, member.sn, s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), totals.quantity, totals.points,
             s.operatorName, b.warehouse, note});

    const SqlCondition own = ownGiftLineIds(e);
    // Read before the movements are applied, as the ledger rows are, so that both start from the
    // same kc_cbj. The inner join leaves lines without a stock row out of both sums.
    const Record cost = readRecord(db,
                                   QStringLiteral("SELECT coalesce(sum(l.dh_sl),0) AS sl, coalesce(sum(l.dh_sl*coalesce(k.kc_cbj,0)),0) AS je "
                                                  "FROM qvd_dhzp l JOIN qvd_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=? WHERE ")
                                       + own.text,
                                   SqlParams{b.warehouse} + own.values);
    const double costAmount = roundTo(cost.number(QStringLiteral("je")), 6);
    // Gifts without cost get no expense row; otherwise the amount is stored negative, for example
    // -7.5 for 3 pieces at 2.5.
    if (costAmount != 0)
        execSql(db,
                QStringLiteral("INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, de_sn, fy_kmmc, fy_chk) "
                               "VALUES (?, ?, '费用', ?, ?, ?, ?, '费用', '1', '100001', '现金', '1')"),
                {number, s.clock.today(), -costAmount, getDefaultStaffNo(db),
                 QStringLiteral("兑换赠品数量 ") + roundedText(cost.number(QStringLiteral("sl")), s.quantityDecimals) + QStringLiteral(" 的成本费用"),
                 s.operatorName});

    insertGiftLedgerRows(db, s, e, b.warehouse, member.sn, member.name, note);
    const std::vector<posting::Movement> moves = posting::movementsOf(db, number, "gl_dj");
    for (const posting::Movement& m : moves) posting::applyMovement(db, s, giftExchangeKind(), m);

    writeLog(db, s, QStringLiteral("增加赠品兑换单") + number + QStringLiteral("，共") + QString::number(moves.size()) + QStringLiteral("种商品"),
             s.clock.now());
    const QString month = s.clock.today().left(7);
    // Must follow the movements, so that the totals can include them, and precede the update,
    // which changes nothing when the month's row is missing.
    ensureMonthlyStockRows(db, month);
    updateMonthlyStockTotals(db, b.warehouse, month);
    t.commit();
    return {Outcome::Done, {}};
}

} // namespace tarv::foundation
