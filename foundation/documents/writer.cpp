#include "foundation/documents/writer.h"

#include "foundation/documents/entry.h"
#include "foundation/documents/fromorder.h"
#include "foundation/documents/insert_p.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/saveextras_p.h"
#include "foundation/documents/sourcemove.h"

#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/posting/settlement.h"
#include "foundation/posting/stocktake.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QStringList>

#include <cmath>

namespace tarv::foundation {

namespace {

bool isAccountDoc(const DocumentKind& k)
{
    return !k.lines;
}

// Registrations are money owed, receipts and payments money that moved: only those carry the
// amount paid.
bool isRegistration(const DocumentKind& k)
{
    return isAccountDoc(k) && k.party && !k.paid;
}

// The write-offs of receipts and payments are numbered YS / YF in the ledger only; a registration
// under such a number would take the write-off with it when cancelled.
constexpr auto accountLedger = "qvd_ysyfk";

QString takenBy(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    if (!getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? LIMIT 1"), {number}).isEmpty())
        return QStringLiteral("header");
    if (k.lines && isDocNoTaken(db, QLatin1String(k.lines), QLatin1String(k.lineNumber), number, s.operatorName)) return QStringLiteral("lines");
    if (isAccountDoc(k) && !getScalar(db, QStringLiteral("SELECT id FROM qvd_ysyfk WHERE gl_djh=? LIMIT 1"), {number}).isEmpty())
        return QStringLiteral("ledger");
    return {};
}

QString nextNumber(Db& db, const DocumentKind& k, const QString& day)
{
    const QString prefix = QLatin1String(k.prefix);
    // The ledger's count takes in the register's pending numbers as well.
    if (isAccountDoc(k)) return takeNextDocNo(db, QLatin1String(accountLedger), QStringLiteral("gl_djh"), prefix, day);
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
    QString unit, barcode;
    if (c.unit) {
        unit = !l.unit.isEmpty() ? l.unit : getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {l.goods});
        // Without a barcode of its own a line carries its unit's, as a line entered in a window does.
        barcode = !l.barcode.isEmpty() ? l.barcode : getUnitBarcode(db, l.goods, unit, isOn(s.multiUnitEnabled));
    }
    const QString warehouse = c.warehouse && !l.warehouse.isEmpty() ? l.warehouse : h.warehouse;
    Insert row;
    row.set(k.lineNumber, number)
        .set("g_sn", l.goods)
        .set("a_name", s.operatorName)
        .set(c.unit, unit)
        .set(c.barcode, barcode)
        .set(c.warehouse, warehouse)
        .set(c.salePrice, l.salePrice)
        .set(c.productionDate, l.batch)
        .set(c.quantity, v.quantity)
        .set(c.baseQuantity, v.baseQuantity)
        .set(c.price, v.price)
        .set(c.taxRate, l.taxRate)
        .set(c.taxPrice, v.taxPrice)
        .set(c.discount, l.discount)
        .set(c.amount, v.amount)
        .set(c.taxAmount, v.taxAmount)
        .set(c.total, c.salePrice && totalBySalePrice(s) ? roundTo(l.salePrice * v.quantity, 6) : v.total)
        .set(c.remark, l.remark)
        .set(c.moved, moved)
        .set(c.cancelled, 0)
        .set(c.factor, l.factor)
        .set(c.retailPrice, l.retailPrice)
        .set(c.gift, l.gift ? QStringLiteral("(赠品)") : QString());
    const int d = isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : s.amountDecimals;
    if (c.bookQuantity) {
        // A count is valued at the stock's cost against the stock it found.
        const Record stock = readRecord(db, QStringLiteral("SELECT coalesce(kc_sl,0) AS kc_sl, coalesce(kc_zsl,0) AS kc_zsl, coalesce(kc_cbj,0) AS kc_cbj "
                                                           "FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"),
                                        {l.goods, warehouse});
        // A goods the warehouse never held found none.
        const auto held = [&stock](const char* field) { return stock.isEmpty() ? 0.0 : stock.number(QLatin1String(field)); };
        const double found = held("kc_sl");
        const double cost = l.cost >= 0 ? l.cost : held("kc_cbj");
        row.set(c.bookQuantity, found).set(c.bookStock, held("kc_zsl")).set(c.unitCost, cost)
            .set(c.totalCost, roundTo(cost * (v.quantity - found) + 0.000000001, s.totalDecimals.toInt()));
    } else if (c.unitCost) {
        const double cost = l.cost >= 0 ? l.cost : getCostPriceAt(db, s, l.goods, warehouse, h.date.left(10));
        row.set(c.baseCost, cost).set(c.unitCost, cost * l.factor).set(c.totalCost, roundTo(cost * l.factor * v.quantity, d));
    }
    if (!l.orderNo.isEmpty()) row.set("gl_djh2", l.orderNo).set("id3", l.orderLine);
    row.run(db, k.lines);
}

struct AccountDocTexts {
    const char* text;       // k_djtxt
    const char* linkedText; // k_djtxt of one made against a document
    const char* account;    // k_fkfs of a registration; receipts and payments name their account
};

AccountDocTexts accountDocTexts(const DocumentKind& k)
{
    const bool customer = k.side == PartySide::Customer;
    if (isRegistration(k)) return customer ? AccountDocTexts{"增加应收款", "增加应收款", "应收款"} : AccountDocTexts{"增加应付款", "增加应付款", "应付款"};
    return customer ? AccountDocTexts{"收款", "单据收款", nullptr} : AccountDocTexts{"付款", "单据付款", nullptr};
}

void insertAccountDoc(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number)
{
    const bool registration = isRegistration(k);
    const AccountDocTexts texts = accountDocTexts(k);
    const double amount = roundTo(registration ? h.payable.value_or(0.0) : h.paid.value_or(0.0), 6);
    Insert()
        .set("gl_djh", number)
        .set("k_rq", h.date)
        .set("k_fkfs", registration ? QString::fromUtf8(texts.account) : h.account)
        .set("k_yfje", registration ? amount : 0)
        .set("k_sfje", registration ? 0 : amount)
        .set("k_qcje", 0)
        .set("k_yhje", 0)
        .set("k_ljje", 0)
        .set("k_mlje", registration ? 0 : roundTo(h.roundedOff, 6))
        .set("k_flag", registration ? 1 : -1)
        .set("k_type", QLatin1String(partyTable(k.side).kind))
        .set("k_djlx", QLatin1String(k.prefix))
        .set("k_djtxt", QString::fromUtf8(h.sourceNo.isEmpty() ? texts.text : texts.linkedText))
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
        .set(k.warehouseIn, h.warehouseIn)
        .set(k.headerGoods, h.goods)
        .set(k.headerQuantity, h.goodsQuantity)
        .set(k.headerCost, !k.headerCost || h.goodsCost >= 0 ? h.goodsCost
                                                             : getCostPriceAt(db, s, h.goods, h.warehouse, h.date.left(10)))
        .set(k.headerGoods ? "t_scrq" : nullptr, h.goodsBatch)
        .set(k.staff, h.staff)
        .set(k.payable, sign * payable)
        .set(k.paid, sign * paid)
        .set(k.invoiced, sign * h.invoiced)
        .set(k.invoiceNo, h.invoiceNo.trimmed().left(32))
        .set(k.account, h.account)
        .set(k.note, h.note.trimmed().left(200))
        .set(k.settlement, QString::number(h.settlement))
        .set(k.discount, 0)
        .set(k.freight, h.freight)
        .set(k.packing, h.packing)
        .set(k.freightPayer, freightPayer)
        .set(k.sourceNo, h.sourceNo.trimmed().left(16))
        .set(k.settledLater, 0)
        .set(k.clearedOnCancel, 0)
        .set(k.allMoved, separate && !h.movedAtOnce ? 0 : 1)
        .set(k.status, 0)
        .set(k.checker, QString())
        .set(k.checkDate, QString())
        .set("a_name", s.operatorName)
        .run(db, k.header);
}

// What the lines entered in a window still lack once the document is saved: goods received at
// once count as received, and without a separate goods-in or goods-out every line as moved.
void completeSavedLines(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number)
{
    const LineColumns& c = k.line;
    if (!c.moved) return;
    if (h.movedAtOnce) execSql(db, kindSql(k, "UPDATE {lines} SET {moved}={quantity} WHERE {lineNumber}=?"), {number});
    const bool separate = k.separateMove && isOn(s.*(k.separateMove));
    if (!separate && c.cancelled) execSql(db, kindSql(k, "UPDATE {lines} SET {moved}={quantity}, {cancelled}=0 WHERE {lineNumber}=?"), {number});
}

} // namespace

QString saveRefusal(const DocumentKind& k, const DocumentHeader& h, int lineCount)
{
    const auto text = [](const char* own, const char* common) { return QString::fromUtf8(own ? own : common); };
    if (k.lines && lineCount == 0) return text(k.noLinesText, "单据中没有业务发生，不能保存！");
    if (k.headerGoodsMissing && h.goods.trimmed().isEmpty()) return QString::fromUtf8(k.headerGoodsMissing);
    if (k.headerQuantityMissing && !(h.goodsQuantity > 0)) return QString::fromUtf8(k.headerQuantityMissing);
    if (k.side != PartySide::None && !k.move && h.partyText.value_or(h.party).trimmed().isEmpty())
        return k.side == PartySide::Supplier ? QStringLiteral("请选择供货商！") : QStringLiteral("请选择客户！");
    if (k.staff && h.staff.isEmpty()) return QStringLiteral("请选择经办人！");
    if (k.warehouse && h.warehouse.isEmpty()) return text(k.warehouseMissing, "请选择仓库！");
    if (k.warehouseIn && h.warehouseIn.isEmpty()) return text(k.warehouseInMissing, "请选择仓库！");
    if (k.warehouseIn && h.warehouseIn == h.warehouse) return QStringLiteral("调出仓库与调入仓库不能相同！");
    // Booked without one, the money would land in an account without a name.
    if (isAccountDoc(k) && !isRegistration(k) && h.account.trimmed().isEmpty())
        return k.side == PartySide::Customer ? QStringLiteral("请选择收款账户！") : QStringLiteral("请选择付款账户！");
    return {};
}

namespace {

// Two warehouses of one name cannot be told apart on the paper either.
QString sameNamedWarehouses(Db& db, const DocumentKind& k, const DocumentHeader& h)
{
    if (!k.warehouseIn) return {};
    const QString name = QStringLiteral("SELECT ck_name FROM qvd_ckxx WHERE ck_sn=? ORDER BY id LIMIT 1");
    if (getScalar(db, name, {h.warehouse}) != getScalar(db, name, {h.warehouseIn})) return {};
    return QStringLiteral("调出仓库与调入仓库不能相同！");
}

// The refusals read before the lines are: once planned, only what may have changed since.
QString refusalBeforeLines(Db& db, const DocumentKind& k, const DocumentHeader& h, const QString& number, int lineCount, bool planned)
{
    if (planned) {
        // Another window of the operator may have deleted the lines meanwhile.
        if (k.lines && lineCount == 0) return saveRefusal(k, h, lineCount);
    } else {
        if (QString refusal = saveRefusal(k, h, lineCount); !refusal.isEmpty()) return refusal;
        if (QString refusal = sameNamedWarehouses(db, k, h); !refusal.isEmpty()) return refusal;
    }
    return settledPeriodSaveRefusal(db, number, h.date.left(10));
}

// The goods short of stock where the kind asks at save; empty when none is.
QString shortageOnSave(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const SqlCondition& lines)
{
    if (!k.stockCheck.onSave) return {};
    return checkStockShortage(db, s, k, lines, h.warehouse);
}

// What the lines in the line table are refused with: the kind's own refusal, and goods short of
// stock while negative stock is not allowed.
QString refusalOfLines(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number,
                       const SqlCondition& lines)
{
    if (k.refuseSave)
        if (QString refusal = k.refuseSave(db, h, number); !refusal.isEmpty()) return refusal;
    if (isOn(s.allowNegativeStock)) return {};
    return shortageOnSave(db, s, k, h, lines);
}

} // namespace

SavePlan planSave(Db& db, const Session& s, const DocumentKind& k, const DocumentHeader& h, const QString& number, const SqlCondition& lines)
{
    SavePlan p;
    const int lineCount =
        k.lines ? getScalar(db, kindSql(k, "SELECT count(*) FROM {lines} WHERE ") + lines.text, lines.values).toInt() : 0;
    p.refusal = refusalBeforeLines(db, k, h, number, lineCount, false);
    if (p.refusal.isEmpty()) p.refusal = refusalOfLines(db, s, k, h, number, lines);
    if (!p.refusal.isEmpty()) return p;
    if (isOn(s.allowNegativeStock))
        if (QString shortage = shortageOnSave(db, s, k, h, lines); !shortage.isEmpty()) p.questions.push_back(shortage);
    // A sale left partly owed is asked about when the customer's advance does not cover it.
    if (k.warnsPrepayment && h.settlement == 1 && isOn(s.warnCustomerPrepayment)) {
        const double payable = h.payable.value_or(0.0);
        if (QString shortfall = prepaymentShortfall(db, s, h.party, payable, h.paid.value_or(payable)); !shortfall.isEmpty())
            p.questions.push_back(shortfall);
    }
    return p;
}

bool askSavePlan(const SavePlan& plan, Prompter& ask)
{
    if (!plan.refusal.isEmpty()) {
        ask.notice(plan.refusal);
        return false;
    }
    for (const QString& question : plan.questions)
        if (!ask.confirm(question)) return false;
    return true;
}

// ---- the kinds' save extras -----------------------------------------------------------------

namespace {

// An order the document took lines from is done with: no further import offers it.
void closeSourceOrders(const SavingDocument& d)
{
    const DocumentKind& k = d.kind;
    const OrderSource* source = orderSourceOf(k);
    if (!source || !k.ordersEnabled || !isOn(d.s.*k.ordersEnabled)) return;
    const DocumentKind& order = orderKindOf(*source);
    RowSet orders = openSelect(d.db,
                               kindSql(k, "SELECT {orderNo} FROM {lines} WHERE {lineNumber}=? AND coalesce({orderNo},'')<>'' "
                                          "GROUP BY {orderNo} ORDER BY min(id)",
                                       {{"{orderNo}", source->orderNo}}),
                               {d.number});
    const QString close = kindSql(order, "UPDATE {header} SET {closed}=1 WHERE {number}=?", {{"{closed}", source->closed}});
    while (orders.next()) execSql(d.db, close, {orders.value(0)});
}

} // namespace

void receiptSaveExtras(const SavingDocument& d)
{
    // Not returned, cleared only when its goods came in at once, and with the contract it was entered with.
    execSql(d.db, QStringLiteral("UPDATE qvd_jhd SET j_th=0, j_qk=?, ht_sn=coalesce(?,'') WHERE j_sn=?"),
            {d.header.movedAtOnce ? 1 : 0, d.header.contract, d.number});
    closeSourceOrders(d);
}

void purchaseReturnSaveExtras(const SavingDocument& d)
{
    execSql(d.db, QStringLiteral("UPDATE qvd_thd SET th_qk=0 WHERE gl_djh=?"), {d.number});
}

void salesSaveExtras(const SavingDocument& d)
{
    // Not returned, and marked when its goods were issued at once.
    execSql(d.db, QStringLiteral("UPDATE qvd_lsxsd SET ls_th=0, ls_qk=? WHERE gl_djh=?"), {d.header.movedAtOnce ? 1 : 0, d.number});
    closeSourceOrders(d);
}

void orderSaveExtras(const SavingDocument& d)
{
    execSql(d.db, QStringLiteral("UPDATE qvd_cgd SET j_th=0, j_qk=0, j_yhje=0 WHERE gl_djh=?"), {d.number});
}

void salesOrderSaveExtras(const SavingDocument& d)
{
    execSql(d.db, QStringLiteral("UPDATE qvd_xsd SET ls_th=0, ls_qk=0, ls_dhbz=0 WHERE gl_djh=?"), {d.number});
}

QString stocktakeSaveRefusalOf(Db& db, const DocumentHeader& h, const QString& number)
{
    return stocktakeSaveRefusal(db, number, h.warehouse, h.date.left(10));
}


namespace {

// The contract a receipt or sale was entered with follows its number and party.
void relinkContract(const ChangedPendingHeader& h, const DocumentKind& k)
{
    const QString contract = getScalar(h.db, kindSql(k, "SELECT ht_sn FROM {header} WHERE id=?"), {h.id});
    if (!contract.isEmpty()) linkContractToDoc(h.db, contract, h.party, h.number);
}

// A receipt or sale deleted as a whole takes its contract along.
void deleteContractOf(Db& db, const DocumentKind& k, const QString& number, bool whole)
{
    if (!whole) return;
    const QString contract = getScalar(db, kindSql(k, "SELECT ht_sn FROM {header} WHERE {number}=? ORDER BY id LIMIT 1"), {number});
    if (!contract.isEmpty()) deleteContract(db, contract, hasDataModule() ? F_DataModule().folder().root() : QString());
}

} // namespace

void receiptHeaderChangeExtras(const ChangedPendingHeader& h)
{
    relinkContract(h, kinds::purchaseReceipt());
}

void salesHeaderChangeExtras(const ChangedPendingHeader& h)
{
    relinkContract(h, kinds::sale());
}

void receiptDeleteExtras(Db& db, const QString& number, bool whole)
{
    deleteContractOf(db, kinds::purchaseReceipt(), number, whole);
}

void salesDeleteExtras(Db& db, const QString& number, bool whole)
{
    deleteContractOf(db, kinds::sale(), number, whole);
}

// ---- the whole-return mark --------------------------------------------------------------------

namespace {

// The mark is the return kind's; the header it is set on, the given kind's.
QString wholeReturnSql(const DocumentKind& k, const char* pattern)
{
    return kindSql(k, {"given", *findKind(QString::fromLatin1(k.returnOf))}, pattern);
}

} // namespace

bool markWholeReturn(Db& db, const DocumentKind& k, const QString& returned, const QString& number)
{
    // Only where it is not marked yet: of two operators returning one document at once, the
    // second finds the first one's mark under the write lock.
    return execSql(db, wholeReturnSql(k, "UPDATE {given.header} SET {wholeReturnFlag}=1, {wholeReturnNo}=? WHERE {given.number}=? AND coalesce({wholeReturnFlag},0)=0"),
                   {number, returned})
           == 1;
}

void clearWholeReturn(Db& db, const DocumentKind& k, const QString& number)
{
    if (!k.wholeReturn.flag) return;
    execSql(db, wholeReturnSql(k, "UPDATE {given.header} SET {wholeReturnFlag}=0, {wholeReturnNo}='' WHERE {wholeReturnNo}=?"), {number});
}

void moveWholeReturn(Db& db, const DocumentKind& k, const QString& from, const QString& to)
{
    if (!k.wholeReturn.flag || from == to) return;
    execSql(db, wholeReturnSql(k, "UPDATE {given.header} SET {wholeReturnNo}=? WHERE {wholeReturnNo}=?"), {to, from});
}

// ---- the writer -------------------------------------------------------------------------------

namespace {

// `planned`: planSave read the document's refusal before the transaction; only what may have
// changed since is read again.
SavedDocument writeDocument(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header,
                            const std::vector<DocumentLine>& lines, const QString& proposed, bool planned)
{
    const QString day = header.date.left(10);
    Transaction t(db);
    SavedDocument saved;
    saved.number = proposed;
    if (saved.number.isEmpty() || !saved.number.startsWith(QLatin1String(kind.prefix)) || !takenBy(db, s, kind, saved.number).isEmpty()) {
        saved.renumbered = !proposed.isEmpty();
        saved.number = nextNumber(db, kind, day);
    }

    const int lineCount = kind.lines ? int(lines.size())
                                           + getScalar(db, kindSql(kind, "SELECT count(*) FROM {lines} WHERE {lineNumber}=?"), {saved.number}).toInt()
                                     : 0;
    saved.refusal = refusalBeforeLines(db, kind, header, saved.number, lineCount, planned);
    if (saved.refusal.isEmpty() && kind.wholeReturn.flag && !header.returnedDoc.isEmpty()
        && !markWholeReturn(db, kind, header.returnedDoc, saved.number))
        saved.refusal = QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
    if (!saved.refusal.isEmpty()) return SavedDocument{.refusal = saved.refusal};

    if (isAccountDoc(kind)) {
        insertAccountDoc(db, s, kind, header, saved.number);
        announce(db, kind, saved.number, DocumentChange::Saved);
        t.commit();
        return saved;
    }

    for (const DocumentLine& l : lines) insertLine(db, s, kind, header, saved.number, l);
    // Read with the lines in place; a refusal takes them back with the transaction.
    const SqlCondition documentLines{kindSql(kind, "{lineNumber}=?"), {saved.number}};
    if (const QString refusal = refusalOfLines(db, s, kind, header, saved.number, documentLines); !refusal.isEmpty())
        return SavedDocument{.refusal = refusal};
    double payable = 0;
    if (header.payable) {
        payable = *header.payable;
    } else if (kind.line.total) {
        // The payable is what the lines add up to, the balancing goods left out. Stock lines
        // valued at cost only have no total.
        payable = getScalar(db, kindSql(kind, "SELECT coalesce(sum({total}),0) FROM {lines} WHERE {lineNumber}=? AND g_sn<>'00000000'"),
                            {saved.number})
                      .toDouble();
        if (isOn(s.roundTotalsSeparately)) payable = roundTo(payable, s.totalDecimals.toInt());
    }
    double paid = header.paid.value_or(payable);
    if (isOn(s.roundTotalsSeparately)) paid = roundTo(paid, s.totalDecimals.toInt());
    // Settled by the amount paid, with the difference balanced in the lines: what was paid is
    // what is payable.
    const bool byPaid = header.settlement == 0;
    insertHeader(db, s, kind, header, saved.number, byPaid && s.differenceBalanceMode == QLatin1String("0") ? paid : payable, paid);
    completeSavedLines(db, s, kind, header, saved.number);
    // The header's quantity is the lines', the balancing goods left out, as the pending document keeps it.
    if (kind.quantityTotal)
        execSql(db, kindSql(kind, "UPDATE {header} SET {quantityTotal}=? WHERE {number}=?"), {quantityTotal(db, kind, saved.number), saved.number});
    if (kind.bookTotal)
        execSql(db, kindSql(kind, "UPDATE {header} SET {bookTotal}=? WHERE {number}=?"), {bookTotal(db, kind, saved.number), saved.number});
    if (!header.contract.isEmpty()) linkContractToDoc(db, header.contract, header.party, saved.number);
    if (kind.saveExtras) kind.saveExtras(SavingDocument{db, s, kind, header, saved.number, payable, paid});
    if (header.settlement == 0 && kind.balanceByPaid) kind.balanceByPaid(db, s, {saved.number, payable, paid});
    // The log row is for a document left pending; goods-in and goods-out take an empty setting as off.
    const bool auditedAtOnce = kind.move ? isOn(s.auditOnSave) : isNotOff(s.auditOnSave);
    if (!auditedAtOnce) {
        const QString name = !header.logName.isEmpty() ? header.logName
                             : kind.move             ? QString::fromUtf8(kind.move->logName)
                                                     : QString::fromUtf8(kind.name);
        writeLog(db, s, QString::fromUtf8(kind.pendingLogStart) + name + saved.number + QStringLiteral("，共") + QString::number(lineCount) + QStringLiteral("种商品"),
                 s.clock.now());
    }
    announce(db, kind, saved.number, DocumentChange::Saved);
    t.commit();
    return saved;
}

} // namespace

SavedDocument saveDocument(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header,
                           const std::vector<DocumentLine>& lines, const QString& proposed)
{
    return writeDocument(db, s, kind, header, lines, proposed, false);
}

SavedDocument saveAsPlanned(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header, const SavePlan& plan,
                            const QString& number)
{
    if (!plan.refusal.isEmpty()) return SavedDocument{.refusal = plan.refusal};
    return writeDocument(db, s, kind, header, {}, number, true);
}

} // namespace tarv::foundation
