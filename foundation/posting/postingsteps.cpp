/*
 * Reads a document's header with its names and writes what booking it changes in SQLite: cash,
 * partner and invoice rows, freight expenses, stock, goods cost and order progress. Table and
 * column names come from the DocumentKind, so one statement serves several kinds. A Header from
 * readHeader or bookedHeader goes into bookMoneySide and bookFreight, which insert rows and then
 * have the running balances recomputed from them. Every writer here except releaseRestLines itself
 * demands an open transaction, because its statements only make sense together. In a cancel,
 * releaseRestLines comes before reopenRestSource, which needs both its link and the quantities it
 * cleared.
 */
#include "foundation/posting/postingsteps.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/balances.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"


namespace tarv::foundation::posting {

namespace {

// A header column of the kind, or NULL where the kind has none.
QString column(const char* name)
{
    // The literal NULL keeps the alias in the select list, so readHeader can fetch the same names
    // for a kind that lacks the column.
    return name ? QStringLiteral("c.") + plainName(QLatin1String(name)) : QStringLiteral("NULL");
}

} // namespace

// Builds one SELECT from the kind's column names and copies its single row into a Header. The
// aliases are the contract between the SQL and the reads below it: a new field needs its alias in
// both places.
Header readHeader(Db& db, const DocumentKind& k, qint64 id)
{
    const PartyTable p = partyTable(k.side);
    // A stock document has no party; its warehouse is the one goods leave (a transfer's ck_out).
    const QString party = k.party ? QStringLiteral("c.") + plainName(QLatin1String(k.party)) + QStringLiteral(" AS party, p.")
                                        + plainName(QLatin1String(p.name)) + QStringLiteral(" AS party_name, ")
                                  : QStringLiteral("'' AS party, '' AS party_name, ");
    // An inner join, like those to warehouse and user: if the party row is gone the query returns
    // nothing, and the caller sees found == false rather than a header with blank names.
    const QString partyJoin = k.party ? QStringLiteral(" JOIN ") + plainName(QLatin1String(p.table)) + QStringLiteral(" p ON p.")
                                            + plainName(QLatin1String(p.key)) + QStringLiteral("=c.") + plainName(QLatin1String(k.party))
                                      : QString();
    const QString warehouse = plainName(QLatin1String(k.warehouse));
    const QString sql = QStringLiteral("SELECT c.id, c.") + plainName(QLatin1String(k.number)) + QStringLiteral(" AS number, c.")
                        + plainName(QLatin1String(k.date)) + QStringLiteral(" AS date, ") + party + QStringLiteral("c.") + warehouse
                        + QStringLiteral(" AS ck_sn, w.ck_name, c.u_sn, u.u_name, ")
                        + column(k.payable) + QStringLiteral(" AS payable, ") + column(k.paid) + QStringLiteral(" AS paid, ")
                        + column(k.invoiced) + QStringLiteral(" AS invoiced, ") + column(k.invoiceNo) + QStringLiteral(" AS invoice_no, ")
                        + column(k.account) + QStringLiteral(" AS account, ") + column(k.note) + QStringLiteral(" AS note, ")
                        + column(k.settlement) + QStringLiteral(" AS settlement, ") + column(k.freight) + QStringLiteral(" AS freight, ")
                        + column(k.packing) + QStringLiteral(" AS packing, ") + column(k.freightPayer) + QStringLiteral(" AS freight_payer, ")
                        + column(k.sourceNo) + QStringLiteral(" AS linked FROM ") + plainName(QLatin1String(k.header)) + QStringLiteral(" c")
                        + partyJoin + QStringLiteral(" JOIN qvd_ckxx w ON w.ck_sn=c.") + warehouse
                        + QStringLiteral(" JOIN qvd_user u ON u.u_sn=c.u_sn WHERE c.id=?");
    RowSet rs = openSelect(db, sql, {id});
    Header h;
    // The default Header goes back with found false and zero amounts, so a caller has to test
    // found before using any amount.
    if (!rs.next()) return h;
    h.found = true;
    h.id = rs.integer(QStringLiteral("id"));
    h.number = rs.text(QStringLiteral("number"));
    h.date = rs.text(QStringLiteral("date"));
    // A purchase return is booked on its day alone, whatever time the form stored.
    if (k.negated && k.side == PartySide::Supplier) h.date = h.date.left(10);
    h.party = rs.text(QStringLiteral("party"));
    h.partyName = rs.text(QStringLiteral("party_name"));
    h.warehouse = rs.text(QStringLiteral("ck_sn"));
    h.warehouseName = rs.text(QStringLiteral("ck_name"));
    h.staff = rs.text(QStringLiteral("u_sn"));
    h.staffName = rs.text(QStringLiteral("u_name"));
    h.payable = rs.number(QStringLiteral("payable"));
    h.paid = rs.number(QStringLiteral("paid"));
    h.invoiced = rs.number(QStringLiteral("invoiced"));
    h.invoiceNo = rs.text(QStringLiteral("invoice_no"));
    h.account = rs.text(QStringLiteral("account"));
    h.note = rs.text(QStringLiteral("note"));
    h.settlement = rs.text(QStringLiteral("settlement"));
    h.freight = rs.number(QStringLiteral("freight"));
    h.packing = rs.number(QStringLiteral("packing"));
    h.freightPayer = rs.text(QStringLiteral("freight_payer"));
    h.linkedDoc = rs.text(QStringLiteral("linked"));
    return h;
}

// Turns readHeader's quiet "not found" into an exception, so the booking steps after it can use
// the names and amounts without testing found again.
Header bookedHeader(AuditContext& c)
{
    const Header h = readHeader(c.db, c.kind, c.header.integer(QStringLiteral("id")));
    if (!h.found) throw DbError(QStringLiteral("单据") + c.number + QStringLiteral("不存在，或它的经办人、往来单位、仓库已不存在，不能审核！"));
    return h;
}

void logPosting(Db& db, const Session& s, const QString& note)
{
    db.requireTransaction("logPosting");
    writeLog(db, s, note, s.clock.now());
}

// Books the cash row first, then the partner row, then the invoice row if wanted. Only the cash
// amount takes cashSign; the partner and invoice rows get h.paid as it stands. Cancelling a rest
// worth 120 passes paid 0 and owed -120: the cash row shows 0 and the partner balance moves by
// -120.
void bookMoneySide(Db& db, const Session& s, const Header& h, const MoneySide& m)
{
    db.requireTransaction("bookMoneySide");
    const qint64 cash = insertCashRow(db, {h.date, h.number, QString::fromUtf8(m.cashKind), h.staffName, h.party, h.partyName,
                                           h.warehouseName, h.account, h.note, s.operatorName, m.cashSign * h.paid});
    // The cash row went in with a running total of 0. Recomputing from its date and id fills that
    // in and also corrects later rows when the document is dated before them.
    recomputeCashBalances(db, h.account, h.date, cash);

    PartnerRow p;
    p.party = h.party;
    p.partyKind = QString::fromLatin1(m.partyKind);
    p.operatorName = s.operatorName;
    p.staff = h.staff;
    p.account = h.account;
    p.paid = h.paid;
    // The amount owed is the caller's signed figure, not h.payable. When a rest is cancelled, the
    // header is a copy of the source's and still holds the source's full payable.
    p.owed = m.owed;
    p.docKind = QString::fromLatin1(m.docKind);
    p.docText = QString::fromUtf8(m.docText);
    p.note = h.note;
    p.date = h.date;
    p.number = h.number;
    bookPartnerRow(db, p);

    // Leaving here skips the invoice register only; the cash and partner rows are already booked.
    if (!m.invoiceRow || !isOn(s.invoiceEnabled)) return;
    InvoiceRow i;
    i.party = h.party;
    i.partyKind = p.partyKind;
    i.operatorName = s.operatorName;
    i.staff = h.staff;
    i.paid = h.paid;
    i.payable = m.owed;
    i.invoiced = h.invoiced;
    i.invoiceNo = h.invoiceNo;
    i.docKind = p.docKind;
    i.docText = p.docText;
    i.note = h.note;
    i.date = h.date;
    i.number = h.number;
    i.checkDate = m.invoiceCheckDate;
    // Settlement "0" makes bookInvoiceRow leave the invoice balance unchanged for this document.
    i.settledByPaid = h.settlement == QLatin1String("0");
    bookInvoiceRow(db, i);
}

qint64 lastId(Db& db)
{
    // SQLite keeps this value per connection and changes it with each insert, so it has to be read
    // before anything else inserts a row.
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// Stores the amount with the sign it is given, negative for money going out, and a running total
// of 0. The caller must run recomputeCashBalances afterwards; bookFreight does so once for two
// rows.
qint64 insertCashRow(Db& db, const CashRow& r)
{
    db.requireTransaction("insertCashRow");
    execSql(db,
            QStringLiteral("INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, "
                           "a_name, xj_chk, xj_ljje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', 0)"),
            {r.date, r.number, r.kind, r.amount, r.staffName, r.partyName, r.partyNo, r.warehouseName, r.account, r.note,
             r.operatorName});
    return lastId(db);
}

void bookPartnerRow(Db& db, const PartnerRow& r)
{
    db.requireTransaction("bookPartnerRow");
    // Read before the insert, so the new row cannot count towards its own starting balance. With
    // 500 outstanding, 300 owed and 100 paid, the row is stored with 500 + 300 - 100 = 700.
    const double balance = getPartnerBalanceAt(db, r.party, r.partyKind, QStringLiteral("0"), r.date).toDouble();
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
                           "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, gl_djh2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.party, r.operatorName, r.staff, r.account, r.paid, r.discount, r.opening, balance + r.owed - r.paid, r.owed,
             r.partyKind, r.docKind, r.docText, r.note, r.flag, r.date, r.number,
             r.linkedDoc.isNull() ? QVariant() : QVariant(r.linkedDoc)});
    // lastId is evaluated before the recompute starts, so it still names the row just inserted.
    // The recompute then carries the change into the partner's balances from that row on.
    recomputePartnerBalances(db, r.party, r.partyKind, r.date, lastId(db));
}

void bookInvoiceRow(Db& db, const InvoiceRow& r)
{
    db.requireTransaction("bookInvoiceRow");
    const double balance = getInvoiceBalanceAt(db, r.party, r.partyKind, QStringLiteral("0"), r.date).toDouble();
    // The balance counts what is still to be invoiced: from 200, a payable of 300 with 100
    // invoiced gives 400. A document settled by its payment leaves it at 200.
    const double provisional = r.settledByPaid ? balance : balance + r.payable - r.invoiced;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, fp_kpje, fp_no, fp_type, "
                           "fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, fp_checker, fp_chkrq) "
                           "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?, ?)"),
            {r.party, r.operatorName, r.staff, r.paid, provisional, r.payable, r.invoiced, r.invoiceNo, r.partyKind, r.docKind,
             r.docText, r.note, r.date, r.number, r.operatorName, r.checkDate});
    recomputeInvoiceBalances(db, r.party, r.partyKind, r.date, lastId(db));
}

// Does nothing unless the payer text matches exactly. Both costs are stored negative, in the
// expense row and in the cash row alike.
void bookFreight(Db& db, const Session& s, const Header& h, const QString& docName)
{
    db.requireTransaction("bookFreight");
    if (h.freightPayer != QStringLiteral("我方付运费")) return;
    const std::pair<double, const char*> costs[] = {{h.freight, "运费"}, {h.packing, "包装费"}};
    qint64 first = 0;
    for (const auto& [amount, kind] : costs) {
        // A zero cost leaves no rows. With freight 0 and packing 12, only the packing rows are
        // written and the recompute starts from that cash row.
        if (amount <= 0) continue;
        const QString note = docName + h.number + QStringLiteral("产生的") + QString::fromUtf8(kind);
        execSql(db,
                QStringLiteral("INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, fy_kmmc, fy_chk, fy_flag) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, '费用', '100001', '现金', '1', '1')"),
                {h.number, h.date, QString::fromUtf8(kind), -amount, h.staff, note, s.operatorName});
        // The expense names the cash account while the money leaves the document's own account.
        const qint64 id = insertCashRow(db, {h.date, h.number, QStringLiteral("费用付款"), h.staffName, h.party, h.partyName, {},
                                             h.account, note, s.operatorName, -amount});
        // Both cash rows share date and account, so one recompute from the earlier id covers them.
        // It stays 0 when neither cost was booked, which skips the recompute.
        if (!first) first = id;
    }
    if (first) recomputeCashBalances(db, h.account, h.date, first);
}

// Weights each warehouse's cost by its book stock: 10 at 3 and 5 at 6 give 60 / 15 = 4. The
// absolute value keeps a real average from being negative, which leaves -1 free to mean that there
// is no book stock to divide by.
double goodsAverage(Db& db, const SystemParameters& s, const QString& goods)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT coalesce(sum(kc_zsl),0), coalesce(sum(kc_cbj*kc_zsl),0) FROM qvd_kcsp WHERE g_sn=?"), {goods});
    // An aggregate without GROUP BY yields one row even for goods with no stock rows; coalesce
    // then makes both sums 0.
    rs.next();
    const double quantity = rs.value(0).toDouble();
    if (quantity == 0) return -1;
    return roundTo(std::abs(rs.value(1).toDouble() / quantity), s.amountDecimals);
}

// Averages the stock rows as they are now, so the movement must have been applied to them first,
// as cancelRest does with applyMovement.
void updateGoodsCost(Db& db, const SystemParameters& s, const QString& goods, double price)
{
    db.requireTransaction("updateGoodsCost");
    const double average = goodsAverage(db, s, goods);
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=? WHERE g_sn=?"), {average == -1 ? price : average, goods});
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=? WHERE g_sn=? AND g_pjjj<0"), {price, goods});
}

void advanceOrderLines(Db& db, const DocumentKind& k, const QString& number)
{
    db.requireTransaction("advanceOrderLines");
    // A line counts only if both its link and its goods match the order line. Two document lines
    // on one order line come back as two rows and are added one after the other.
    RowSet rows = openSelect(db, kindSql(k, "SELECT o.id2, coalesce(b.{quantity},0) FROM {orderLines} o JOIN {lines} b ON o.id2=b.id3 AND o.g_sn=b.g_sn "
                                            "WHERE b.{lineNumber}=? ORDER BY o.id"),
                             {number});
    while (rows.next()) {
        // Rounding to six places keeps binary residue out of the running sum, so 0.1 plus 0.2 is
        // stored as 0.3.
        execSql(db, kindSql(k, "UPDATE {orderLines} SET {moved}=tarv_round(coalesce({moved},0)+?,6) WHERE id2=?"), {rows.value(1), rows.value(0)});
        execSql(db, kindSql(k, "UPDATE {orderLines} SET {orderCompleted}=1 WHERE id=? AND {moved}>={quantity}"), {rows.value(0)});
    }
}

void retreatOrderLines(Db& db, const DocumentKind& k, const QString& number)
{
    db.requireTransaction("retreatOrderLines");
    RowSet rows = openSelect(db, kindSql(k, "SELECT o.id, coalesce(b.{quantity},0) FROM {orderLines} o JOIN {lines} b ON o.id2=b.id3 AND o.g_sn=b.g_sn "
                                            "WHERE b.{lineNumber}=? ORDER BY o.id"),
                             {number});
    while (rows.next()) {
        execSql(db, kindSql(k, "UPDATE {orderLines} SET {moved}=tarv_round(coalesce({moved},0)-?,6), {orderCompleted}=0 WHERE id=?"), {rows.value(1), rows.value(0)});
        // Stops the moved quantity at zero: taking 8 back from 5 gives -3, which becomes 0.
        execSql(db, kindSql(k, "UPDATE {orderLines} SET {moved}=0 WHERE id=? AND {moved}<=0"), {rows.value(0)});
    }
}

// The three quantities are amounts to add, and negative ones take stock away. The cost is used
// only when the row is created; an existing row keeps its kc_cbj.
void addStock(Db& db, const QString& goods, const QString& warehouse, double physical, double book, double sold, double cost)
{
    db.requireTransaction("addStock");
    const int changed = execSql(db,
                                QStringLiteral("UPDATE qvd_kcsp SET kc_sl=tarv_round(coalesce(kc_sl,0)+?,6), "
                                               "kc_zsl=tarv_round(coalesce(kc_zsl,0)+?,6), kc_xssl=tarv_round(coalesce(kc_xssl,0)+?,6) "
                                               "WHERE g_sn=? AND ck_sn=?"),
                                {physical, book, sold, goods, warehouse});
    // No row updated means these goods have no stock row in this warehouse yet, so the amounts
    // become its opening quantities.
    if (changed == 0)
        execSql(db, QStringLiteral("INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, ?, ?)"),
                {goods, warehouse, physical, cost, sold, book});
}

namespace {

// Of the kind the return gives back, the return's names behind "return.".
QString restSql(const char* pattern, const DocumentKind& returnKind)
{
    // The result of findKind is dereferenced directly, so returnKind.returnOf must name a known
    // kind.
    return kindSql(*findKind(QLatin1String(returnKind.returnOf)), {"return", returnKind}, pattern);
}

} // namespace

qint64 releaseRestLines(CancelContext& c)
{
    const QString release = restSql("UPDATE {lines} SET {cancelled}=0 WHERE id2=?", c.kind);
    qint64 last = 0;
    RowSet rows = openSelect(c.db, QStringLiteral("SELECT coalesce(id2,0) FROM qvd_goodslist WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id"),
                             {c.number});
    while (rows.next()) {
        // Overwritten on every pass, so the value returned belongs to the ledger row with the
        // highest id, even when that link is 0.
        last = rows.value(0).toLongLong();
        if (last != 0) execSql(c.db, release, {last});
    }
    return last;
}

// Finds the source document through the line that lastLink names. A line of 10 with 4 moved and 6
// cancelled counts as finished; once releaseRestLines has set the 6 to 0, 10 > 4 holds and the
// header opens again. A link that matches no line changes no header, but the return is deleted all
// the same.
void reopenRestSource(Db& db, const DocumentKind& returnKind, const QString& number, qint64 lastLink)
{
    db.requireTransaction("reopenRestSource");
    execSql(db, restSql("UPDATE {header} SET {allMoved}=0 WHERE {number}=(SELECT {lineNumber} FROM {lines} WHERE id2=? LIMIT 1) AND EXISTS "
                        "(SELECT 1 FROM {lines} l WHERE l.{lineNumber}={header}.{number} AND coalesce(l.{quantity},0)>coalesce(l.{moved},0)+coalesce(l.{cancelled},0))",
                        returnKind),
            {lastLink});
    // Left pending, audited again it would book goods coming back that never moved.
    execSql(db, restSql("DELETE FROM {return.lines} WHERE {return.lineNumber}=?", returnKind), {number});
    execSql(db, restSql("DELETE FROM {return.header} WHERE {return.number}=?", returnKind), {number});
}

} // namespace tarv::foundation::posting
