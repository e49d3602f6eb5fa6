// Cancelling the audit of purchase receipts and returns, sales documents, customer returns and
// exchanges: every derived row goes, stock and balances are restored, the header is pending again.
#include "foundation/posting/audit.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/members.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"

namespace tarv::foundation {

using namespace steps;

namespace {

// The table, columns, right and texts that differ between the five kinds, so that one set of steps
// serves them all. mayCancel recognises receipts, sales and customer returns by the address of
// their constant, so a copy of one would skip the checks meant for it.
struct CancelKind {
    const char* prefix;
    const char* name; // in the log and the confirmation
    const char* header;
    const char* number;
    const char* status;
    const char* date;
    const char* party;
    const char* checker;
    const char* checkDate;
    const char* settled; // amount settled afterwards, reset to 0; nullptr for exchanges
    const char* rightColumn;
    int rightPosition;
    const char* refusal;
};

// The initialisers go by position and the fields are mostly strings, so two swapped entries would
// still compile and address the wrong column.
const CancelKind receiptKind{"CJ", "采购进货单", "qvd_jhd", "j_sn", "j_status", "j_jhrq", "ghs_sn", "j_checker", "j_chkrq",
                             "j_hkje", "cggl", 10, "您没有取消审核采购进货单的权限！"};
const CancelKind purchaseReturnKind{"CT", "采购退货单", "qvd_thd", "gl_djh", "th_status", "th_thrq", "ghs_sn", "th_checker",
                                    "th_chkrq", "th_hkje", "cggl", 11, "您没有取消审核采购退货单的权限！"};
const CancelKind salesKind{"XS", "商品销售单", "qvd_lsxsd", "gl_djh", "ls_status", "ls_xsrq", "kh_sn", "ls_checker", "ls_chkrq",
                           "ls_hkje", "xsgl", 11, "您没有取消审核商品销售单的权限！"};
const CancelKind salesReturnKind{"XT", "顾客退货单", "qvd_xsthd", "gl_djh", "th_status", "th_xsrq", "kh_sn", "th_checker",
                                 "th_chkrq", "th_hkje", "xsgl", 12, "您没有取消审核顾客退货单的权限！"};
// The header is qvd_xshhd though its columns are named as in qvd_lsxsd. Without a settled column,
// resetHeader leaves that part out.
const CancelKind exchangeKind{"XH", "商品换货单", "qvd_xshhd", "gl_djh", "ls_status", "ls_xsrq", "kh_sn", "ls_checker", "ls_chkrq",
                              nullptr, "xsgl", 16, "您没有取消审核商品换货单的权限！"};

// Only names are filled in here; values stay as ? and are bound by the caller.
QString fill(const char* pattern, const CancelKind& k)
{
    return sqlWithNames(pattern, {{"{header}", k.header}, {"{number}", k.number}, {"{status}", k.status}, {"{date}", k.date},
                                  {"{party}", k.party}, {"{checker}", k.checker}, {"{checkdate}", k.checkDate}});
}

// What the header says before resetHeader clears its checker. Date, warehouse and party then steer
// the recomputes at the end of the cancel.
struct Audited {
    QString date, warehouse, party, auditor;
};

// Steps 1 to 6 and 10 of the protocol: refusals and questions, all before anything is written.
// Returns false when the cancel does not go on.
bool mayCancel(Db& db, Session& s, const QString& number, const CancelKind& k, Prompter& ask, Audited& a)
{
    if (!hasRight(db, s, QLatin1String(k.rightColumn), k.rightPosition)) {
        ask.notice(QString::fromUtf8(k.refusal));
        return false;
    }
    const bool receipt = &k == &receiptKind;
    const bool sale = &k == &salesKind;
    // A receipt already in qvd_rksp or a sale in qvd_cksp has goods movements of its own, which
    // these cancels do not take back, so they must be deleted first.
    if ((receipt && !getScalar(db, QStringLiteral("SELECT id FROM qvd_rksp WHERE j_sn=? LIMIT 1"), {number}).isEmpty())
        || (sale && !getScalar(db, QStringLiteral("SELECT id FROM qvd_cksp WHERE gl_djh2=? LIMIT 1"), {number}).isEmpty())) {
        ask.notice(QStringLiteral("该单据") + number + (receipt ? QStringLiteral("已有入库信息，不能取消审核！") : QStringLiteral("已有出库信息，不能取消审核！"))
                   + QStringLiteral("\r\n\r\n") + (receipt ? QStringLiteral("请在商品入库单中删除该单据的所有信息，") : QStringLiteral("请在商品出库单中删除该单据的所有信息，"))
                   + QStringLiteral("\r\n\r\n") + QStringLiteral("然后再取消审核！"));
        return false;
    }
    {
        // Status 1 picks the audited row even when a pending copy has the same number. The block
        // ends the row set before the questions below are asked.
        RowSet h = openSelect(db, fill("SELECT {date} AS d, ck_sn, {party} AS p, {checker} AS c FROM {header} WHERE {number}=? AND {status}=1 "
                                       "ORDER BY id LIMIT 1", k),
                              {number});
        // Only an audited document has anything to cancel.
        if (!h.next()) return false;
        a = {h.text(QStringLiteral("d")), h.text(QStringLiteral("ck_sn")), h.text(QStringLiteral("p")), h.text(QStringLiteral("c"))};
    }
    // Someone else's audit can be cancelled by an administrator, or when the auditor on the
    // document holds the right too; the operator's own right was tested at the top.
    if (s.operatorRoleNo != QLatin1String(administratorRole) && a.auditor != s.operatorName
        && !operatorHasRight(db, QLatin1String(k.rightColumn), k.rightPosition, a.auditor)) {
        ask.notice(QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") + a.auditor + QStringLiteral("\r\n\r\n")
                   + QStringLiteral("不允许其他人取消审核！"));
        return false;
    }
    const QString hook = checkDocAuditAllowed(number);
    if (hook != QLatin1String("ok")) {
        ask.notice(hook);
        return false;
    }
    // Work from the kcpd form goes on without this question; the shortage question below is still
    // put.
    if (s.formContext != QLatin1String("kcpd")
        && !ask.confirm(QStringLiteral("您的操作将取消当前选中的已审核单据：") + number + QStringLiteral("，确认吗？")))
        return false;
    // These two brought goods in, so cancelling takes them out again and can leave too little. A
    // shortage ends the cancel where negative stock is off; otherwise the user decides.
    if (receipt || &k == &salesReturnKind) {
        const QString shortage = checkStockShortage(db, s, number, a.warehouse, QLatin1String(k.prefix));
        if (!shortage.isEmpty()) {
            if (!isOn(s.allowNegativeStock)) {
                ask.notice(shortage);
                return false;
            }
            if (!ask.confirm(shortage)) return false;
        }
    }
    return true;
}

// Steps 7 to 9: the log row, the cash account of the document, its pending copies.
QString beginCancel(Db& db, const Session& s, const QString& number, const CancelKind& k)
{
    writeLog(db, s, QStringLiteral("取消审核") + QString::fromUtf8(k.name) + number);
    // Read now because the cash rows are deleted later, while finishCancel still needs the account
    // to recompute. It is the one on the document's first cash row.
    const QString account = getScalar(db, QStringLiteral("SELECT xj_kmmc FROM qvd_xjyh WHERE gl_djh=? ORDER BY id LIMIT 1"), {number});
    // Must come before resetHeader: once the audited row has status 0 too, this delete would take
    // it along with the copies.
    execSql(db, fill("DELETE FROM {header} WHERE {number}=? AND {status}=0", k), {number});
    return account;
}

// Builds one UPDATE, adding the optional columns before the WHERE. `extra` is a till mark, ls_dhbz
// or th_qk, so callers read the mark before they get here.
void resetHeader(Db& db, const QString& number, const CancelKind& k, const char* extra = nullptr)
{
    QString sql = fill("UPDATE {header} SET {status}=0, {checkdate}='', {checker}=''", k);
    if (k.settled) sql += QStringLiteral(", ") + plainName(QLatin1String(k.settled)) + QStringLiteral("=0");
    if (extra) sql += QStringLiteral(", ") + plainName(QLatin1String(extra)) + QStringLiteral("=0");
    execSql(db, sql + fill(" WHERE {number}=?", k), {number});
}

// The money side every kind removes the same way: ledger rows, cash rows (by number or note),
// receivable/payable rows and the receipts or payments that settled the document, invoices.
void removeMoneyRows(Db& db, const QString& number, const Audited& a, const QString& partyKind, bool expenses, bool expensesByNote)
{
    // The loops have deleted the goods' rows one by one; this takes what they skipped, such as the
    // balancing goods.
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_djh=?"), {number});
    // The note search also removes cash rows booked under other numbers that mention this one.
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=? OR instr(coalesce(xj_note,''), ?)>0"), {number, number});
    if (expenses) execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE gl_djh=?"), {number});
    if (expensesByNote) execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE instr(coalesce(fy_note,''), ?)>0"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE gl_djh=? OR gl_djh2=?"), {number, number});
    // Each recompute follows its deletes, or the removed rows would still count: partner balances
    // after qvd_ysyfk, invoice balances after qvd_fpdjb.
    recomputePartnerBalances(db, a.party, partyKind, a.date);
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk_dj WHERE gl_djh=? OR gl_djh2=?"), {number, number});
    execSql(db, QStringLiteral("DELETE FROM qvd_fpdjb WHERE gl_djh=?"), {number});
    recomputeInvoiceBalances(db, a.party, partyKind, a.date);
}

// Runs last, when the cash rows are gone and stock is restored. For the kinds of CancelKind the ok
// is set here alone, so a refusal in mayCancel leaves cancelAuditResult as it was.
void finishCancel(Db& db, Session& s, const Audited& a, const QString& account, bool monthly = true)
{
    if (monthly) {
        ensureMonthlyStockRows(db, a.date.left(7));
        updateMonthlyStockTotals(db, a.warehouse, a.date.left(7));
    }
    recomputeCashBalances(db, account, a.date);
    s.cancelAuditResult = QStringLiteral("ok");
}

// Recomputes as if the row were deleted, and deletes it at once: a second line of the same goods
// must not count it again when its own recompute follows.
void recomputeLeavingOut(Db& db, const SystemParameters& s, qint64 row)
{
    recomputeGoodsLedger(db, s, row, QStringLiteral("1"));
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE id=?"), {row});
}

// One ledger row as the cancels take it back. A return's quantity is negative, as tradeLedgerRows
// writes it, so the same plus or minus works in the opposite direction there.
struct LedgerLine {
    qint64 id;
    QString goods, batch;
    double quantity, price, moved;
    // On receipts and sales id2 ties the row to its document line; on returns a value other than 0
    // points at the receipt or sale line whose rest the return cancelled.
    qint64 link;
};

// The document's ledger rows (not the balancing goods) in id order; `moved` is the quantity
// that really went in or out (0 while goods-in or goods-out is still to come).
std::vector<LedgerLine> ledgerLines(Db& db, const QString& sql, const QString& number)
{
    // Everything is read into memory first, since the callers' loops delete these very ledger
    // rows.
    std::vector<LedgerLine> out;
    RowSet rs = openSelect(db, sql, {number});
    while (rs.next())
        out.push_back({rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("g_sn")), rs.text(QStringLiteral("t_scrq")),
                       rs.number(QStringLiteral("gl_sl")), rs.number(QStringLiteral("gl_dj")), rs.number(QStringLiteral("moved")),
                       rs.integer(QStringLiteral("id2"))});
    return out;
}

// A return made by cancelling the rest of a receipt or sale: cancelling it opens that document
// for goods-in or goods-out again.
struct RestSource {
    const char* returnLines;   // qvd_thsp / qvd_xsthsp
    const char* returnHeader;  // qvd_thd / qvd_xsthd
    const char* lines;         // qvd_jhsp / qvd_lsxssp
    const char* header;        // qvd_jhd / qvd_lsxsd
    const char* number;        // j_sn / gl_djh
    const char* quantity;      // jh_sl / ls_sl
    const char* moved;         // jh_rksl / ls_cksl
    const char* cancelled;     // jh_qxsl / ls_qxsl
    const char* open;          // j_crk / ls_crk
};

const RestSource receiptRest{"qvd_thsp", "qvd_thd", "qvd_jhsp", "qvd_jhd", "j_sn", "jh_sl", "jh_rksl", "jh_qxsl", "j_crk"};
const RestSource salesRest{"qvd_xsthsp", "qvd_xsthd", "qvd_lsxssp", "qvd_lsxsd", "gl_djh", "ls_sl", "ls_cksl", "ls_qxsl", "ls_crk"};

QString restSql(const char* pattern, const RestSource& r)
{
    return sqlWithNames(pattern, {{"{returnlines}", r.returnLines}, {"{returnheader}", r.returnHeader}, {"{lines}", r.lines},
                                  {"{header}", r.header}, {"{number}", r.number}, {"{qty}", r.quantity}, {"{moved}", r.moved},
                                  {"{cancelled}", r.cancelled}, {"{open}", r.open}});
}

// Undoes the link between the return and its source document. Callers must have set the cancelled
// quantity of the source lines back to 0 first, because the last statement computes with it.
void reopenRestSource(Db& db, const RestSource& r, const QString& number, qint64 sourceLine)
{
    execSql(db, restSql("UPDATE {returnlines} SET id2=0 WHERE gl_djh=?", r), {number});
    execSql(db, restSql("UPDATE {returnheader} SET th_note='' WHERE gl_djh=?", r), {number});
    // One line leads to its document, and all lines of that document are examined. With a quantity
    // of 10, 6 moved and 4 cancelled, nothing is open; once the 4 is back at 0, 10 exceeds 6 and
    // the open column becomes 0.
    execSql(db, restSql("UPDATE {header} SET {open}=0 WHERE {number}=(SELECT {number} FROM {lines} WHERE id2=? LIMIT 1) AND EXISTS "
                        "(SELECT 1 FROM {lines} l WHERE l.{number}={header}.{number} AND coalesce(l.{qty},0)>coalesce(l.{moved},0)+coalesce(l.{cancelled},0))",
                        r),
            {sourceLine});
}

// A till document also leaves the member's account and the till receipt.
void leaveTill(Db& db, const Session& s, const QString& number, const QString& member, MemberPostingMode mode)
{
    if (!member.isEmpty()) postMemberConsumption(db, s, number, member, mode);
    execSql(db, QStringLiteral("DELETE FROM qvd_posxsd WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_posxssp WHERE gl_djh=?"), {number});
}

} // namespace

// Takes each line out of stock, ledger, batches and cost, then removes the document's money side.
// The questions come first and the transaction after them, so none is held open while the user
// decides, and the commit is the last step: nothing of the cancel stands until it.
void unauditPurchaseReceipt(Db& db, Session& s, const QString& number, Prompter& ask)
{
    Audited a;
    if (!mayCancel(db, s, number, receiptKind, ask, a)) return;
    Transaction t(db);
    const QString account = beginCancel(db, s, number, receiptKind);
    // Book and physical quantity can differ. A line of 12 with jh_rksl 0 gives moved 0, so only
    // kc_zsl falls by 12; with goods-in done, both kc_sl and kc_zsl do.
    const auto lines = ledgerLines(db,
                                   QStringLiteral("SELECT a.id, a.g_sn, a.t_scrq, a.gl_sl, a.gl_dj, a.id2, CASE WHEN coalesce(b.jh_rksl,0)=0 "
                                                  "THEN 0 ELSE b.jh_zsl END AS moved FROM qvd_goodslist a JOIN qvd_jhsp b ON b.j_sn=a.gl_djh "
                                                  "AND b.id2=a.id2 AND b.g_sn=a.g_sn WHERE a.gl_djh=? AND a.g_sn<>'00000000' ORDER BY a.id"),
                                   number);
    for (const LedgerLine& l : lines) {
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)-?, kc_zsl=coalesce(kc_zsl,0)-? WHERE g_sn=? AND ck_sn=?"),
                {l.moved, l.quantity, l.goods, a.warehouse});
        recomputeLeavingOut(db, s, l.id);
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)-?, g_cgpl=coalesce(g_cgpl,0)-1 WHERE g_sn=?"), {l.moved, l.goods});
        // By now the line is out of stock and ledger, so the cost update no longer meets it there.
        updateGoodsCost(db, s, l.goods, l.price);
        if (l.moved > 0) batchStockOut(db, l.goods, a.warehouse, l.moved, l.batch);
    }
    resetHeader(db, number, receiptKind);
    removeMoneyRows(db, number, a, QString::fromLatin1(supplierParty), true, false);
    if (isOn(s.purchaseOrdersEnabled)) retreatOrderLines(db, purchaseOrderLink, number);
    finishCancel(db, s, a, account);
    t.commit();
}

// Works line by line like the receipt but on negative quantities: subtracting -3 puts three back
// on kc_sl and kc_zsl. A line with a link needs the correction below, because its goods never left
// the shelf.
void unauditPurchaseReturn(Db& db, Session& s, const QString& number, Prompter& ask)
{
    Audited a;
    if (!mayCancel(db, s, number, purchaseReturnKind, ask, a)) return;
    Transaction t(db);
    const QString account = beginCancel(db, s, number, purchaseReturnKind);
    // moved is a constant 0 only because ledgerLines reads that column; here the link decides
    // whether goods moved.
    const auto lines = ledgerLines(db,
                                   QStringLiteral("SELECT id, g_sn, t_scrq, gl_sl, gl_dj, coalesce(id2,0) AS id2, 0 AS moved FROM qvd_goodslist "
                                                  "WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id"),
                                   number);
    qint64 lastLink = 0;
    for (const LedgerLine& l : lines) {
        // A return that cancelled a receipt's rest took nothing physical off the shelf.
        if (l.link != 0) {
            execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_qxsl=0 WHERE id2=?"), {l.link});
            // Cancels out with the update after the block. For -4 this takes kc_sl down by 4 and
            // the next brings it up by 4, so only kc_zsl gains; g_kc goes the same way.
            execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)+? WHERE g_sn=? AND ck_sn=?"), {l.quantity, l.goods, a.warehouse});
            execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?"), {l.quantity, l.goods});
        }
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)-?, kc_zsl=coalesce(kc_zsl,0)-? WHERE g_sn=? AND ck_sn=?"),
                {l.quantity, l.quantity, l.goods, a.warehouse});
        recomputeLeavingOut(db, s, l.id);
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)-?, g_cgpl=coalesce(g_cgpl,0)+1 WHERE g_sn=?"), {l.quantity, l.goods});
        updateGoodsCost(db, s, l.goods, l.price);
        // Batches follow physical goods, so a line that cancelled a rest leaves them alone.
        if (l.link == 0) batchStockOut(db, l.goods, a.warehouse, l.quantity, l.batch);
        lastLink = l.link;
    }
    if (lastLink != 0) reopenRestSource(db, receiptRest, number, lastLink);
    resetHeader(db, number, purchaseReturnKind);
    removeMoneyRows(db, number, a, QString::fromLatin1(supplierParty), false, false);
    finishCancel(db, s, a, account);
    t.commit();
}

// Gives the goods back and lowers the sold quantity; unlike the purchase side it makes no call to
// updateGoodsCost. A till sale gives up its member posting and till rows as well.
void unauditSalesDoc(Db& db, Session& s, const QString& number, Prompter& ask)
{
    Audited a;
    if (!mayCancel(db, s, number, salesKind, ask, a)) return;
    Transaction t(db);
    const QString account = beginCancel(db, s, number, salesKind);
    // GROUP BY a.id keeps one row per ledger row even if the join meets two matching lines;
    // otherwise the stock would be given back twice.
    const auto lines = ledgerLines(db,
                                   QStringLiteral("SELECT DISTINCT a.id, a.g_sn, a.t_scrq, a.gl_sl, a.gl_dj, a.id2, CASE WHEN coalesce(b.ls_cksl,0)=0 "
                                                  "THEN 0 ELSE b.ls_zsl END AS moved FROM qvd_goodslist a JOIN qvd_lsxssp b ON b.gl_djh=a.gl_djh "
                                                  "AND b.id2=a.id2 AND b.g_sn=a.g_sn WHERE a.gl_djh=? AND a.g_sn<>'00000000' GROUP BY a.id ORDER BY a.id"),
                                   number);
    for (const LedgerLine& l : lines) {
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+?, g_xspl=coalesce(g_xspl,0)-1 WHERE g_sn=?"), {l.moved, l.goods});
        // kc_xssl goes by the full quantity, whether or not the goods have been issued, while
        // kc_sl gets back only what left.
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, kc_xssl=coalesce(kc_xssl,0)-? "
                                   "WHERE g_sn=? AND ck_sn=?"),
                {l.moved, l.quantity, l.quantity, l.goods, a.warehouse});
        recomputeLeavingOut(db, s, l.id);
        if (l.moved > 0) batchStockIn(db, l.goods, a.warehouse, l.moved, l.batch);
    }
    // Has to be asked before resetHeader, which sets ls_dhbz to 0.
    if (getScalar(db, QStringLiteral("SELECT coalesce(ls_dhbz,0) FROM qvd_lsxsd WHERE gl_djh=? ORDER BY id LIMIT 1"), {number}) == QLatin1String("1"))
        leaveTill(db, s, number, getScalar(db, QStringLiteral("SELECT hy_sn FROM qvd_lsxsd WHERE gl_djh=? ORDER BY id LIMIT 1"), {number}),
                  MemberPostingMode::unXS);
    resetHeader(db, number, salesKind, "ls_dhbz");
    removeMoneyRows(db, number, a, QString::fromLatin1(customerParty), false, true);
    if (isOn(s.salesOrdersEnabled)) retreatOrderLines(db, salesOrderLink, number);
    finishCancel(db, s, a, account);
    t.commit();
}

// The mirror of the sale: quantities are negative, so adding -2 takes two from stock, and
// subtracting it from kc_xssl raises the sold quantity by two.
void unauditSalesReturn(Db& db, Session& s, const QString& number, Prompter& ask)
{
    Audited a;
    if (!mayCancel(db, s, number, salesReturnKind, ask, a)) return;
    Transaction t(db);
    const QString account = beginCancel(db, s, number, salesReturnKind);
    const auto lines = ledgerLines(db,
                                   QStringLiteral("SELECT id, g_sn, t_scrq, gl_sl, gl_dj, coalesce(id2,0) AS id2, 0 AS moved FROM qvd_goodslist "
                                                  "WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id"),
                                   number);
    qint64 lastLink = 0;
    for (const LedgerLine& l : lines) {
        // A return that cancelled a sale's rest put nothing physical back on the shelf.
        if (l.link != 0) {
            execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET ls_qxsl=0 WHERE id2=?"), {l.link});
            // Offsets the kc_sl change made after the block: -2 is first subtracted, then added,
            // and kc_sl ends where it began while kc_zsl falls by 2. g_kc is balanced likewise.
            execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)-? WHERE g_sn=? AND ck_sn=?"), {l.quantity, l.goods, a.warehouse});
            execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)-? WHERE g_sn=?"), {l.quantity, l.goods});
        }
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+?, g_xspl=coalesce(g_xspl,0)-1 WHERE g_sn=?"), {l.quantity, l.goods});
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, kc_xssl=coalesce(kc_xssl,0)-? "
                                   "WHERE g_sn=? AND ck_sn=?"),
                {l.quantity, l.quantity, l.quantity, l.goods, a.warehouse});
        recomputeLeavingOut(db, s, l.id);
        if (l.link == 0) batchStockIn(db, l.goods, a.warehouse, l.quantity, l.batch);
        lastLink = l.link;
    }
    if (lastLink != 0) reopenRestSource(db, salesRest, number, lastLink);
    // Any th_qk other than empty or 0 marks a till return, while a sale needs exactly 1. It is
    // read here because resetHeader zeroes it.
    const QString tillMark = getScalar(db, QStringLiteral("SELECT th_qk FROM qvd_xsthd WHERE gl_djh=? ORDER BY id LIMIT 1"), {number});
    if (!tillMark.isEmpty() && tillMark != QLatin1String("0"))
        leaveTill(db, s, number, getScalar(db, QStringLiteral("SELECT hy_sn FROM qvd_xsthd WHERE gl_djh=? ORDER BY id LIMIT 1"), {number}),
                  MemberPostingMode::unXT);
    resetHeader(db, number, salesReturnKind, "th_qk");
    removeMoneyRows(db, number, a, QString::fromLatin1(customerParty), false, false);
    finishCancel(db, s, a, account);
    t.commit();
}

// Reverses by the sign of gl_sl alone: a row of 2 gives two back to stock, a row of -2 takes two
// off. Book and physical stock change by the same amount, and no batch is updated.
void unauditSalesExchange(Db& db, Session& s, const QString& number, Prompter& ask)
{
    Audited a;
    if (!mayCancel(db, s, number, exchangeKind, ask, a)) return;
    Transaction t(db);
    const QString account = beginCancel(db, s, number, exchangeKind);
    // Rows carry their own warehouse, which the stock update uses instead of the header's.
    struct ExchangeRow {
        qint64 id;
        QString goods, warehouse;
        double quantity;
    };
    std::vector<ExchangeRow> rows;
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT id, g_sn, ck_sn, gl_sl FROM qvd_goodslist WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id"), {number});
        while (rs.next())
            rows.push_back({rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("g_sn")), rs.text(QStringLiteral("ck_sn")), rs.number(QStringLiteral("gl_sl"))});
    }
    for (const ExchangeRow& r : rows) {
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce(g_kc,0)+?, g_xspl=coalesce(g_xspl,0)-1 WHERE g_sn=?"), {r.quantity, r.goods});
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, kc_xssl=coalesce(kc_xssl,0)-? "
                                   "WHERE g_sn=? AND ck_sn=?"),
                {r.quantity, r.quantity, r.quantity, r.goods, r.warehouse});
        recomputeLeavingOut(db, s, r.id);
    }
    // Only qvd_xshhd returns to pending; the rows kept under this number in the sales tables are
    // deleted below.
    resetHeader(db, number, exchangeKind);
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_lsxsd WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_lsxssp WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE gl_djh=?"), {number});
    recomputePartnerBalances(db, a.party, QString::fromLatin1(customerParty), a.date);
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=?"), {number});
    // false leaves the monthly stock figures as they are.
    finishCancel(db, s, a, account, false);
    t.commit();
}

// Takes back the audit of a receipt or payment of money. It has no Prompter, so it asks and
// reports nothing and simply returns when there is no audited row.
void unauditAccountDoc(Db& db, Session& s, const QString& number)
{
    RowSet doc = openSelect(db, QStringLiteral("SELECT k_ghskh, k_rq, k_fkfs, k_sfje FROM qvd_ysyfk_dj WHERE gl_djh=? AND k_check<>0 ORDER BY id LIMIT 1"),
                            {number});
    if (!doc.next()) return;
    // SK means a customer paid; every other number is handled as a payment to a supplier, for the
    // balances as well as the log text.
    const bool receipt = number.startsWith(QLatin1String("SK"));
    const QString party = doc.text(QStringLiteral("k_ghskh"));
    const QString date = doc.text(QStringLiteral("k_rq"));
    const QString account = doc.text(QStringLiteral("k_fkfs"));
    const QString amount = doc.text(QStringLiteral("k_sfje"));
    doc.close();
    const QString partyName = receipt ? QString() : getScalar(db, QStringLiteral("SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn=? LIMIT 1"), {party});

    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE gl_djh=? OR gl_djh2=?"), {number, number});
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_djh2=?"), {number});
    execSql(db, QStringLiteral("UPDATE qvd_ysyfk_dj SET k_check=0, k_checker='', k_chkrq='' WHERE gl_djh=?"), {number});
    // Both recomputes need the rows above gone, or the money taken back would still count.
    recomputePartnerBalances(db, party, receipt ? QString::fromLatin1(customerParty) : QString::fromLatin1(supplierParty), date);
    recomputeCashBalances(db, account, date);
    writeLog(db, s, receipt ? QStringLiteral("取消审核收款，单据号：%1，金额：%2").arg(number, amount)
                            : QStringLiteral("取消审核付款，供货商：%1，金额：%2").arg(partyName, amount));
    s.cancelAuditResult = QStringLiteral("ok");
    t.commit();
}

// Sends a document to its cancel by the first two letters. True means only that the prefix is
// known: a refused cancel gives true as well, and the ok in cancelAuditResult is what marks a
// finished one. Numbers starting with SK are not handled here.
bool cancelAudit(Db& db, Session& s, const QString& number, Prompter& ask)
{
    const QString prefix = number.left(2);
    if (prefix == QLatin1String("CJ")) unauditPurchaseReceipt(db, s, number, ask);
    else if (prefix == QLatin1String("CT")) unauditPurchaseReturn(db, s, number, ask);
    else if (prefix == QLatin1String("XS")) unauditSalesDoc(db, s, number, ask);
    else if (prefix == QLatin1String("XT")) unauditSalesReturn(db, s, number, ask);
    else if (prefix == QLatin1String("XH")) unauditSalesExchange(db, s, number, ask);
    else return false;
    return true;
}

} // namespace tarv::foundation
