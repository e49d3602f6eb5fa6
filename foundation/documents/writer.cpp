#include "foundation/documents/writer.h"

#include "foundation/documents/insert_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/settlement.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QStringList>

#include <cmath>

namespace tarv::foundation {

namespace {

bool isPurchase(const DocumentKind& k)
{
    return k.side == PartySide::Supplier && k.lines;
}

bool isAccountDoc(const DocumentKind& k)
{
    return !k.lines;
}

QString takenBy(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    if (!getScalar(db, sqlWithNames("SELECT id FROM {header} WHERE {number}=? LIMIT 1", {{"{header}", k.header}, {"{number}", k.number}}), {number})
             .isEmpty())
        return QStringLiteral("header");
    if (k.lines && isDocNoTaken(db, QLatin1String(k.lines), QLatin1String(k.lineNumber), number, s.operatorName)) return QStringLiteral("lines");
    return {};
}

QString nextNumber(Db& db, const DocumentKind& k, const QString& day)
{
    const QString prefix = QLatin1String(k.prefix);
    QString n = takeNextDocNo(db, QLatin1String(k.header), QLatin1String(k.number), prefix, day);
    // Lines saved by another operator hold their number before any header does.
    if (k.lines) n = std::max(n, takeNextDocNo(db, QLatin1String(k.lines), QLatin1String(k.lineNumber), prefix, day));
    return n;
}

struct LineValues {
    double quantity, baseQuantity, price, taxPrice, amount, taxAmount, total;
};

LineValues lineValues(const Session& s, const DocumentLine& l)
{
    const int ad = s.amountDecimals;
    const int d = isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : ad;
    const double price = roundTo(l.gift ? 0 : l.price, ad);
    const double taxPrice = roundTo(price * (1 + l.taxRate / 100.0), ad);
    const double q = l.quantity;
    return {q, roundTo(q * l.factor, 6), price, taxPrice, roundTo(price * q * l.discount, d), roundTo((taxPrice - price) * q * l.discount, d),
            roundTo(taxPrice * q * l.discount, d)};
}

void insertLine(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number, const DocumentLine& l)
{
    const LineColumns& c = k.line;
    const LineValues v = lineValues(s, l);
    const bool separate = k.separateMove && isOn(s.*(k.separateMove));
    const double moved = separate && !h.movedAtOnce ? 0 : v.quantity;
    const QString unit = !l.unit.isEmpty() ? l.unit
                                           : getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {l.goods});
    Insert row;
    row.set(k.lineNumber, number)
        .set("g_sn", l.goods)
        .set("a_name", s.operatorName)
        .set("dw_name", unit)
        .set("g_sptm", l.barcode)
        .set("t_scrq", l.batch)
        .set(c.quantity, v.quantity)
        .set(c.baseQuantity, v.baseQuantity)
        .set(c.price, v.price)
        .set(c.taxRate, l.taxRate)
        .set(c.taxPrice, v.taxPrice)
        .set(c.discount, l.discount)
        .set(c.amount, v.amount)
        .set(c.taxAmount, v.taxAmount)
        .set(c.total, v.total)
        .set(c.remark, l.remark)
        .set(c.moved, moved)
        .set(c.cancelled, 0)
        .set(c.factor, l.factor)
        .set(c.retailPrice, l.retailPrice)
        .set(c.gift, l.gift ? QStringLiteral("(赠品)") : QString());
    if (c.unitCost) {
        const double cost = l.cost >= 0 ? l.cost : getCostPriceAt(db, s, l.goods, h.warehouse, h.date.left(10));
        const int d = isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : s.amountDecimals;
        row.set(c.baseCost, cost).set(c.unitCost, cost * l.factor).set(c.totalCost, roundTo(cost * l.factor * v.quantity, d));
    }
    if (!l.orderNo.isEmpty()) row.set("gl_djh2", l.orderNo).set("id3", l.orderLine);
    row.run(db, k.lines);
}

void insertAccountDoc(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number)
{
    const bool receipt = k.side == PartySide::Customer;
    Insert()
        .set("gl_djh", number)
        .set("k_rq", h.date)
        .set("k_fkfs", h.account)
        .set("k_yfje", 0)
        .set("k_sfje", std::max(h.paid, 0.0))
        .set("k_qcje", 0)
        .set("k_yhje", 0)
        .set("k_ljje", 0)
        .set("k_mlje", h.roundedOff)
        .set("k_flag", -1)
        .set("k_type", QLatin1String(partyTable(k.side).kind))
        .set("k_djlx", QLatin1String(k.prefix))
        .set("k_djtxt", QString::fromUtf8(receipt ? "收款单" : "付款单"))
        .set("gl_djh2", h.sourceNo)
        .set("k_note", h.note)
        .set("k_check", 0)
        .set("k_checker", QString())
        .set("k_chkrq", QString())
        .set("u_sn", h.staff)
        .set("a_name", s.operatorName)
        .set("k_ghskh", h.party)
        .run(db, k.header);
}

void insertHeader(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number, double payable,
                  double paid)
{
    const bool separate = k.separateMove && isOn(s.*(k.separateMove));
    const double sign = k.negated ? -1 : 1;
    QString freightPayer;
    if (h.freight > 0 || h.packing > 0) freightPayer = h.freightPaidByUs ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
    Insert()
        .set(k.number, number)
        .set(k.date, h.date)
        .set(k.party, h.party)
        .set(k.warehouse, h.warehouse)
        .set(k.staff, h.staff)
        .set(k.payable, sign * payable)
        .set(k.paid, sign * paid)
        .set(k.invoiced, sign * h.invoiced)
        .set(k.invoiceNo, h.invoiceNo)
        .set(k.account, h.account)
        .set(k.note, h.note)
        .set(k.settlement, QString::number(h.settlement))
        .set(k.discount, 0)
        .set(k.freight, h.freight)
        .set(k.packing, h.packing)
        .set(k.freightPayer, freightPayer)
        .set(k.sourceNo, h.sourceNo)
        .set(k.settledLater, 0)
        .set(k.clearedOnCancel, 0)
        .set(k.allMoved, separate && !h.movedAtOnce ? 0 : 1)
        .set(k.status, 0)
        .set(k.checker, QString())
        .set(k.checkDate, QString())
        .set("a_name", s.operatorName)
        .run(db, k.header);
}

} // namespace

SavedDocument saveDocument(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header,
                           const std::vector<DocumentLine>& lines, const QString& proposed)
{
    const QString day = header.date.left(10);
    Transaction t(db);
    SavedDocument saved;
    saved.number = proposed;
    if (saved.number.isEmpty() || !saved.number.startsWith(QLatin1String(kind.prefix)) || !takenBy(db, s, kind, saved.number).isEmpty()) {
        saved.renumbered = !proposed.isEmpty();
        saved.number = nextNumber(db, kind, day);
    }

    if (isAccountDoc(kind)) {
        insertAccountDoc(db, s, kind, header, saved.number);
        t.commit();
        return saved;
    }

    for (const DocumentLine& l : lines) insertLine(db, s, kind, header, saved.number, l);
    // The payable is what the lines add up to, the balancing goods left out.
    double payable = getScalar(db,
                               sqlWithNames("SELECT coalesce(sum({total}),0) FROM {lines} WHERE {number}=? AND g_sn<>'00000000'",
                                            {{"{total}", kind.line.total}, {"{lines}", kind.lines}, {"{number}", kind.lineNumber}}),
                               {saved.number})
                         .toDouble();
    double paid = header.paid < 0 ? payable : header.paid;
    if (isOn(s.roundTotalsSeparately)) {
        payable = roundTo(payable, s.totalDecimals.toInt());
        paid = roundTo(paid, s.totalDecimals.toInt());
    }
    insertHeader(db, s, kind, header, saved.number, payable, paid);

    if (kind.settlement && header.settlement == 0 && !kind.negated && std::fabs(paid - payable) >= 0.000001) {
        const DocDiscount d{saved.number, payable, paid};
        if (isPurchase(kind)) applyPurchaseDocDiscount(db, s, d);
        else applySalesDocDiscount(db, s, d);
    }
    t.commit();
    return saved;
}

} // namespace tarv::foundation
