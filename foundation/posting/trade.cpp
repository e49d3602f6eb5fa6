// The steps every purchase receipt, sale and return of either books in, and takes back.
#include "foundation/posting/postingsteps.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/batches.h"

namespace tarv::foundation::posting {

LedgerRows tradeLedgerRows(const DocumentKind& k)
{
    const LineColumns& l = k.line;
    const bool sale = k.side == PartySide::Customer;
    // Receipts and customers' returns bring goods in, sales and returns to a supplier take them out;
    // a return's amounts are negative.
    const bool in = sale == k.negated;
    const QString minus = k.negated ? QStringLiteral("-") : QString();
    const QString moved = (in ? QString() : QStringLiteral("-")) + kindSql(k, "coalesce(b.{baseQuantity},0)");
    LedgerRows r;
    // A line's prices are per line unit; the row's per main unit, by the factor a sales line keeps,
    // or by a purchase line's quantities.
    if (l.factor) {
        r.price = kindSql(k, "b.{price}/b.{factor}");
        r.taxPrice = kindSql(k, "b.{taxPrice}/b.{factor}");
        r.retailPrice = kindSql(k, "b.{retailPrice}/b.{factor}");
        r.unitCost = kindSql(k, "b.{unitCost}/b.{factor}");
    } else {
        r.price = kindSql(k, "CASE WHEN b.{quantity}=b.{baseQuantity} THEN b.{price} ELSE b.{price}/(b.{baseQuantity}/b.{quantity}) END");
        r.taxPrice = kindSql(k, "CASE WHEN b.{baseQuantity}>0 THEN b.{total}/b.{baseQuantity} ELSE 0 END");
    }
    r.quantity = minus + kindSql(k, "b.{baseQuantity}");
    // A sales line shows its quantity as entered, a purchase line signed as its amounts.
    r.shown = (sale ? QString() : minus) + kindSql(k, "b.{quantity}");
    r.total = minus + kindSql(k, "b.{total}");
    r.amount = minus + kindSql(k, "b.{amount}");
    r.discount = kindSql(k, "b.{lineDiscount}");
    r.taxRate = kindSql(k, "b.{taxRate}");
    r.taxAmount = minus + kindSql(k, "b.{taxAmount}");
    if (l.totalCost) {
        r.totalCost = minus + kindSql(k, "b.{totalCost}");
        // A sale's balancing line is a profit or loss of its own amount.
        r.profit = k.negated ? kindSql(k, "b.{totalCost}-b.{amount}")
                             : kindSql(k, "CASE WHEN b.g_sn='00000000' THEN b.{amount} ELSE b.{amount}-b.{totalCost} END");
    }
    if (l.gift) r.goodsName = kindSql(k, "d.g_name || coalesce(b.{barcodeRemark},'') || coalesce(b.{gift},'')");
    r.remark = kindSql(k, "b.{remark}");
    // Lines a later step receives, issues or cancels keep their link and the document they came from.
    if (l.cancelled) {
        r.link = QStringLiteral("b.id2");
        r.linkedDoc = kindSql(k, "c.{sourceNo}");
        r.cancelled = kindSql(k, "b.{cancelled}");
    }
    r.batch = QStringLiteral("b.t_scrq");
    // The balancing goods moves no stock; a line still to be received or issued the book stock only.
    const QString stock = QStringLiteral("CASE WHEN b.g_sn='00000000' THEN 0 ELSE ") + moved + QStringLiteral(" END");
    r.physical = l.moved ? kindSql(k, "CASE WHEN b.g_sn='00000000' OR coalesce(b.{moved},0)=0 THEN 0 ELSE ") + moved + QStringLiteral(" END") : stock;
    r.book = stock;
    if (sale)
        r.sold = QStringLiteral("CASE WHEN b.g_sn='00000000' THEN 0 ELSE ") + (in ? QStringLiteral("-") : QString())
                 + kindSql(k, "coalesce(b.{baseQuantity},0)") + QStringLiteral(" END");
    return r;
}

void bookTrade(AuditContext& c, const Trade& t)
{
    Db& db = c.db;
    const Session& s = c.s;
    const DocumentKind& k = c.kind;
    const Header h = bookedHeader(c);
    t.countStaff(db, h.staff);
    // Settled by the amount paid, the unpaid rest of a receipt or sale is a discount, not a debt;
    // a return owes what it is worth whatever its settlement.
    MoneySide money = t.money;
    money.owed = !k.returnOf && h.settlement == QLatin1String("0") ? h.paid : h.payable;
    money.invoiceCheckDate = k.dateWithTime ? h.date.left(10) : h.date;
    bookMoneySide(db, s, h, money);
    if (t.freight) bookFreight(db, s, h, QString::fromUtf8(t.freight));

    if (k.separateMove) {
        // Without goods-in or goods-out of their own, the lines move as the document is booked.
        if (!isOn(s.*k.separateMove)) execSql(db, kindSql(k, "UPDATE {lines} SET {moved}={quantity} WHERE {lineNumber}=?"), {c.number});
        execSql(db, kindSql(k, "UPDATE {lines} SET id2=id, {cancelled}=0 WHERE {lineNumber}=?"), {c.number});
    }
    LedgerRows rows = tradeLedgerRows(k);
    if (t.date) rows.date = t.date;
    if (k.side == PartySide::Customer && !s.ledgerOrigin.isEmpty()) rows.origin = bound(s.ledgerOrigin);
    insertDocumentLedgerRows(db, s, k, h.id, c.number, rows);

    int lines = 0;
    for (const Movement& m : movementsOf(db, c.number, t.costColumn)) {
        ++lines;
        applyMovement(db, s, k, m);
        if (t.setsLastPurchase) execSql(db, QStringLiteral("UPDATE qvd_goods SET g_scjj=?, ghs_sn=? WHERE g_sn=?"), {m.price, h.party, m.goods});
        if (k.movesGoodsCost) updateGoodsCost(db, s, m.goods, m.price);
    }
    // A return counts every ledger row, the balancing goods included.
    if (k.returnOf) lines = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?"), {c.number}).toInt();

    logPosting(db, s, QString::fromUtf8(t.logStart) + c.number + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
    ensureMonthlyStockRows(db, h.date.left(7));
    updateMonthlyStockTotals(db, h.warehouse, h.date.left(7));
    if (k.ordersEnabled && isOn(s.*k.ordersEnabled)) advanceOrderLines(db, k, c.number);
}

void unbookTrade(CancelContext& c, void (*leaveTill)(CancelContext&))
{
    const DocumentKind& k = c.kind;
    const qint64 link = k.returnOf ? releaseRestLines(c) : 0;
    reverseLedgerRows(c);
    if (link != 0) reopenRestSource(c.db, k, c.number, link);
    if (leaveTill) leaveTill(c);
    // Expenses of the document's freight carry its number.
    removeMoneyRows(c);
    if (k.ordersEnabled && isOn(c.s.*k.ordersEnabled)) retreatOrderLines(c.db, k, c.number);
}

} // namespace tarv::foundation::posting
