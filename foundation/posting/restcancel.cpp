// Cancelling the rest of a receipt booked for goods-in, or of a sale booked for goods-out: what
// will not move is cancelled on the source lines and taken off the payable or receivable, the
// invoices and the book stock by a return created audited. Its ledger rows record a book movement
// only, so the ordinary cancel of that return takes back exactly this and opens the source again.
#include "foundation/documents/goodsin.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/kindsql.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

namespace {

struct RestLine {
    qint64 link = 0;
    QString goods, operatorName, unit, barcode, batch;
    double quantity = 0, price = 0, taxRate = 0, taxPrice = 0, discount = 1, base = 0;
    double amount = 0, taxAmount = 0, total = 0;
    double factor = 1, retailPrice = 0, cost = 0, totalCost = 0, fullTotal = 0; // a sales line's
};

// What the receipt's and the sale's rest differ in.
struct RestSide {
    const char* source;     // the kind whose rest is cancelled
    const char* returned;   // the kind of the return that carries it
    const char* cashKind;
    const char* docKind;    // of the receivable or payable and the invoice row
    const char* docText;
    const char* partyKind;
    const char* noteEnd;    // "单据" + source number + noteEnd
    const char* shortName;  // of the source, in the refusal of its cancel under the return
    const char* log;        // {source}, {return} and its count of {goods} filled in
    const char* costColumn; // of movementsOf
    double (*taxAmount)(const RestLine&);
    // The return's ledger rows' unit prices where not an ordinary return's: a receipt's rest is
    // booked at its discounted price. nullptr: as an ordinary return.
    const char* price;
    const char* taxPrice;
};

// The tax of the discounted line, as every purchase line carries it.
double purchaseTax(const RestLine& l)
{
    return (l.taxPrice - l.price) * l.quantity * l.discount;
}

double salesTax(const RestLine& l)
{
    return l.quantity * l.price * l.taxRate / 100;
}

// Texts as the program shows them: the sale's log row reads as its audit's.
const RestSide receiptRest{"CJ", "CT", "采购退货", "CT", "采购退货单", supplierParty, "取消入库", "进货单",
                           "增加采购退货单{return}，共{goods}种商品", "gl_dj", purchaseTax,
                           "CASE WHEN b.th_zsl<>0 THEN b.th_je/b.th_zsl ELSE 0 END", "CASE WHEN b.th_zsl<>0 THEN b.th_zje/b.th_zsl ELSE 0 END"};
const RestSide saleRest{"XS", "XT", "顾客退货", "XS", "顾客退货", customerParty, "取消出库", "销售单",
                        "销售单{source}通过审核，共{goods}种商品", "gl_cbj", salesTax, nullptr, nullptr};

// The source's lines still waiting to move, with what is left of each as its cancelled quantity.
// The discount line (goods 00000000) never moves and is never cancelled: it stays with the source.
std::vector<RestLine> restOf(Db& db, const Session& s, const RestSide& side, const DocumentKind& from, const QString& source)
{
    const bool rounded = isOn(s.roundTotalsSeparately);
    const int digits = s.totalDecimals.toInt();
    const auto round = [&](double x) { return rounded ? roundTo(x + 0.000000001, digits) : x; };
    // A line with a unit factor of its own is counted in it; a receipt line keeps its base ratio.
    const bool factored = from.line.factor != nullptr;
    const QString extras = factored ? kindSql(from, "coalesce({factor},1) AS factor, coalesce({retailPrice},0) AS retail, coalesce({unitCost},0) AS cost")
                                    : QStringLiteral("1 AS factor, 0 AS retail, 0 AS cost");
    std::vector<RestLine> out;
    RowSet rows = openSelect(db,
                             kindSql(from, "SELECT coalesce(id2,0) AS id2, g_sn, a_name, dw_name, g_sptm, coalesce(t_scrq,'') AS t_scrq, "
                                           "coalesce({quantity},0) AS qty, coalesce({moved},0) AS moved, coalesce({baseQuantity},0) AS base, "
                                           "coalesce({price},0) AS price, coalesce({taxRate},0) AS tax, coalesce({taxPrice},0) AS taxprice, "
                                           "coalesce({lineDiscount},1) AS discount, ")
                                 + extras
                                 + kindSql(from, " FROM {lines} WHERE {lineNumber}=? AND g_sn<>'00000000' "
                                                 "AND coalesce({quantity},0)>coalesce({moved},0)+coalesce({cancelled},0) ORDER BY id"),
                             {source});
    while (rows.next()) {
        RestLine l;
        l.link = rows.integer(QStringLiteral("id2"));
        l.goods = rows.text(QStringLiteral("g_sn"));
        l.operatorName = rows.text(QStringLiteral("a_name"));
        l.unit = rows.text(QStringLiteral("dw_name"));
        l.barcode = rows.text(QStringLiteral("g_sptm"));
        l.batch = rows.text(QStringLiteral("t_scrq"));
        const double ordered = rows.number(QStringLiteral("qty"));
        l.quantity = ordered - rows.number(QStringLiteral("moved"));
        l.price = rows.number(QStringLiteral("price"));
        l.taxRate = rows.number(QStringLiteral("tax"));
        l.taxPrice = rows.number(QStringLiteral("taxprice"));
        l.discount = rows.number(QStringLiteral("discount"));
        l.factor = rows.number(QStringLiteral("factor"));
        l.retailPrice = rows.number(QStringLiteral("retail"));
        l.cost = rows.number(QStringLiteral("cost"));
        if (factored) l.base = l.quantity * l.factor;
        else l.base = ordered != 0 ? rows.number(QStringLiteral("base")) / ordered * l.quantity : 0;
        l.fullTotal = l.quantity * l.taxPrice * l.discount;
        l.total = round(l.fullTotal);
        l.amount = round(l.quantity * l.price * l.discount);
        l.taxAmount = round(side.taxAmount(l));
        l.totalCost = round(l.quantity * l.cost);
        out.push_back(l);
    }
    return out;
}

RestCancel cancelRest(Db& db, Session& s, const RestSide& side, const QString& source)
{
    using namespace posting;
    RestCancel r;
    const DocumentKind& from = *findKind(QLatin1String(side.source));
    const DocumentKind& back = *findKind(QLatin1String(side.returned));
    const QString today = s.clock.today();
    Transaction t(db);
    const QString id = getScalar(db, kindSql(from, "SELECT id FROM {header} WHERE {number}=? AND {status}=1 ORDER BY id LIMIT 1"), {source});
    if (id.isEmpty()) return r;
    const Header h = readHeader(db, from, id.toLongLong());
    if (!h.found) return r;
    // Nothing left to cancel: no return of nothing.
    const std::vector<RestLine> lines = restOf(db, s, side, from, source);
    if (lines.empty()) return r;

    execSql(db, kindSql(from, "UPDATE {lines} SET {cancelled}=coalesce({quantity},0)-coalesce({moved},0) WHERE {lineNumber}=? AND g_sn<>'00000000' "
                              "AND coalesce({quantity},0)>coalesce({moved},0)+coalesce({cancelled},0)"),
            {source});
    execSql(db, kindSql(from, "UPDATE {lines} SET {cancelled}=0 WHERE {lineNumber}=? AND {cancelled}<0"), {source});
    execSql(db, kindSql(from, "UPDATE {header} SET {allMoved}=1 WHERE {number}=?"), {source});

    const QString prefix = QLatin1String(back.prefix);
    const QString number = std::max(takeNextDocNo(db, QLatin1String(back.lines), QLatin1String(back.lineNumber), prefix, today),
                                    takeNextDocNo(db, QLatin1String(back.header), QLatin1String(back.number), prefix, today));
    const QString note = QStringLiteral("单据") + source + QString::fromUtf8(side.noteEnd);
    // A customer return line also carries its cost, retail price and unit factor.
    const bool costed = back.line.unitCost != nullptr;
    const QString lineSql = kindSql(back, "INSERT INTO {lines} (gl_djh, g_sn, th_dj, th_sl, th_dzl, id2, th_je, th_tax, th_taxdj, th_taxje, "
                                          "th_zje, th_zsl, dw_name, g_sptm, a_name, t_scrq")
                            + (costed ? QStringLiteral(", th_zhje, g_zhxs, th_lsj, th_cbj, th_zcb) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      : QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    double total = 0;
    for (const RestLine& l : lines) {
        if (l.quantity <= 0) continue;
        SqlParams values{number, l.goods, l.price, l.quantity, l.discount, l.link, l.amount, l.taxRate, l.taxPrice, l.taxAmount, l.total, l.base,
                         l.unit, l.barcode, l.operatorName, l.batch};
        if (costed) values << l.fullTotal << l.factor << l.retailPrice << l.cost << l.totalCost;
        execSql(db, lineSql, values);
        total += l.total;
        ++r.lines;
    }

    execSql(db,
            kindSql(back, "INSERT INTO {header} (gl_djh, {party}, ck_sn, {date}, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, "
                          "th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) "
                          "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 1, ?, ?, 1, ?, '', 0, ?, 0)"),
            {number, h.party, h.warehouse, today, -total, h.staff, note, s.operatorName, today, h.account, s.operatorName});
    const qint64 returnId = lastId(db);

    // The cash row books no money: it only documents the cancel under the source's account.
    Header booked = h;
    booked.number = number;
    booked.date = today;
    booked.note = note;
    booked.paid = 0;
    booked.invoiced = 0;
    booked.invoiceNo = QString();
    booked.settlement = QStringLiteral("1");
    bookMoneySide(db, s, booked, {side.cashKind, side.docKind, side.docText, side.partyKind, 1, -total, today});

    // Book stock only: the goods never came in or went out, so the physical stock, batches and the
    // monthly totals stay as they are. The rows point at the source lines they closed.
    posting::LedgerRows rows = posting::tradeLedgerRows(back);
    if (side.price) rows.price = side.price;
    if (side.taxPrice) rows.taxPrice = side.taxPrice;
    rows.link = QStringLiteral("b.id2");
    rows.physical = QStringLiteral("0");
    posting::insertDocumentLedgerRows(db, s, back, returnId, number, rows);
    // As an ordinary return's audit applies its rows (the goods' counters included), so that the
    // return's cancel leaves everything where it was.
    const std::vector<Movement> movements = movementsOf(db, number, side.costColumn);
    for (const Movement& m : movements) {
        applyMovement(db, s, back, m);
        if (back.movesGoodsCost) updateGoodsCost(db, s, m.goods, m.price);
    }

    logPosting(db, s, QString::fromUtf8(side.log)
                          .replace(QLatin1String("{source}"), source)
                          .replace(QLatin1String("{return}"), number)
                          .replace(QLatin1String("{goods}"), QString::number(movements.size())));
    t.commit();
    r.returnNumber = number;
    return r;
}

// The return that cancelled the source's rest took off the payable or receivable and the book
// stock what the source booked; cancelled under it, the source would leave that return booked
// against nothing.
QString refuseCancelUnderReturn(Db& db, const RestSide& side, const QString& number)
{
    const DocumentKind& from = *findKind(QLatin1String(side.source));
    const DocumentKind& back = *findKind(QLatin1String(side.returned));
    const QString ret = getScalar(db,
                                  kindSql(from, {"return", back},
                                          "SELECT t.{return.lineNumber} FROM {lines} l JOIN {return.lines} t ON t.id2=l.id2 AND t.g_sn=l.g_sn "
                                          "WHERE l.{lineNumber}=? AND coalesce(l.id2,0)<>0 ORDER BY l.id, t.id LIMIT 1"),
                                  {number});
    if (ret.isEmpty()) return {};
    return posting::restReturnFirst(QString::fromUtf8(from.name), number, ret, QString::fromUtf8(side.shortName),
                                    from.side == PartySide::Customer);
}

} // namespace

RestCancel cancelReceiptRest(Db& db, Session& s, const QString& receipt)
{
    return cancelRest(db, s, receiptRest, receipt);
}

RestCancel cancelSalesRest(Db& db, Session& s, const QString& sale)
{
    return cancelRest(db, s, saleRest, sale);
}

namespace posting {

QString refuseReceiptCancelUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    return refuseCancelUnderReturn(db, receiptRest, number);
}

QString refuseSaleCancelUnderRest(Db& db, const Session&, const QString& number, const Record&)
{
    return refuseCancelUnderReturn(db, saleRest, number);
}

QString restReturnFirst(const QString& name, const QString& number, const QString& ret, const QString& shortName, bool out)
{
    return name + QStringLiteral("：") + number + (out ? QStringLiteral("，至少有一种商品做了取消出库，") : QStringLiteral("，至少有一种商品做了取消入库，"))
           + QStringLiteral("\r\n\r\n") + (out ? QStringLiteral("请先取消审核顾客退货单：") : QStringLiteral("请先取消审核退货单：")) + ret
           + QStringLiteral("，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("然后才能取消审核该") + shortName + QStringLiteral("！");
}

} // namespace posting

} // namespace tarv::foundation
