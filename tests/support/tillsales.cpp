/*
 * Writes till documents straight into the shared tables with plain inserts. A settled receipt goes
 * through writeTillReceipt(), which adds header, lines and ledger rows; a return is the same
 * receipt with its signs turned, sent down the same path, and a held sale stops before the ledger.
 * The prefix of the receipt number decides between sale and return. No transaction is opened here,
 * so a caller who needs a document written whole or not at all must hold one.
 */
#include "tests/support/tillsales.h"

#include "foundation/db/dbo.h"

namespace tarv::test {

using namespace foundation;

namespace {

// The till writes empty texts, never NULL.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

double lineAmount(const TillLine& l)
{
    return l.qty * l.price * l.discount;
}

// paidBy 0 means a held sale: cash, rounding, change and pos_bcjf are then written as 0 whatever
// the receipt holds. writeTillReceipt() passes 1 for a return and 5 for a sale.
void writeHeader(Db& db, const TillReceipt& r, const QString& time, double due, double received, int paidBy)
{
    const double others = r.storedValue + r.card + r.voucher + r.wechat + r.alipay;
    // Cash is what the other tenders leave of the amount received, plus the change handed back: 50
    // received with 20 by card and 5 change makes 35.
    const double cash = paidBy == 0 ? 0 : received - others + r.change;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_posxsd (gl_djh, hy_sn, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, pos_mlje, a_name, u_sn, pos_note,"
                           " pos_zffs, pos_xj, pos_czk, pos_yhk, pos_djq, pos_yhje, pos_yhzkje, pos_wxje, pos_zfbje, pos_zftype,"
                           " pos_transactionid, pos_rjid, pos_bcjf, pos_jfye, pos_zlje, pos_zjf)"
                           " VALUES (?, ?, ?, '100001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', ?, 0, ?, 0)"),
            {r.number, text(r.member), time, r.warehouse, due, received, paidBy == 0 ? 0.0 : r.rounding, r.cashier, r.handler, text(r.note), paidBy,
             cash, r.storedValue, r.card, r.voucher, paidBy == 0 ? 0.0 : r.rounding, paidBy == 0 ? 0.0 : r.rounding, r.wechat, r.alipay,
             paidBy == 0 ? 0.0 : double(int(received / 10)), paidBy == 0 ? 0.0 : r.change});
}

void writeLines(Db& db, const TillReceipt& r)
{
    for (const TillLine& l : r.lines)
        execSql(db,
                QStringLiteral("INSERT INTO qvd_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, t_zp, a_name, pos_dzl, pos_cbj, pos_zcb, pos_lsj,"
                               " pos_zsl, g_tmbz, dw_name, g_sptm, g_zhxs, pos_zhje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, '', 1, ?)"),
                {r.number, l.goods, l.price, l.qty, lineAmount(l), text(l.gift), r.cashier, l.discount, l.cost, l.cost * l.qty, l.price, l.qty,
                 l.unit, lineAmount(l)});
}

// The rows the shared sales (or return) posting leaves for the lines, then marked as the till's.
void writeLedger(Db& db, const TillReceipt& r)
{
    // Follows the same XT prefix test as writeTillReceipt(), so header and ledger agree on what is
    // a return.
    const QString kind = r.number.startsWith(QLatin1String("XT")) ? QStringLiteral("xt") : QStringLiteral("xs");
    const QString date = r.time.left(10);
    for (const TillLine& l : r.lines) {
        const double amount = lineAmount(l);
        // The row is selected from qvd_goods, so goods missing there leave no ledger row although
        // the receipt line was written. An unknown handler or warehouse only leaves its name
        // empty. Values are bound by position, which is why warehouse, cashier and date appear
        // twice.
        execSql(db,
                QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj,"
                               " gl_dzl, gl_cbj, gl_zcb, gl_sl, gl_zje, gl_je, gl_tax, gl_taxdj, gl_taxje, gl_lr, gl_lsj, a_name, u_name,"
                               " ghs_sn, ghs_name, ck_sn, ck_name, gl_note, gl_fdmc, gl_checker, gl_chkrq)"
                               " SELECT ?, ?, ?, g.g_sn, g.g_name, g.g_jm, ?, g.gg_name, g.color_name, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?,"
                               " coalesce((SELECT u_name FROM qvd_user WHERE u_sn=?), ''), '100001', '', ?,"
                               " coalesce((SELECT ck_name FROM qvd_ckxx WHERE ck_sn=?), ''), '', '99', ?, ? FROM qvd_goods g WHERE g.g_sn=?"),
                {kind, r.number, date, l.unit, l.price, l.discount, l.cost, l.cost * l.qty, l.qty, amount, amount, l.price,
                 amount - l.cost * l.qty, l.price, r.cashier, r.handler, r.warehouse, r.warehouse, r.cashier, date, l.goods});
    }
}

} // namespace

// Before rounding, which writeTillReceipt() takes off afterwards.
double tillDue(const TillReceipt& r)
{
    double due = 0;
    for (const TillLine& l : r.lines) due += lineAmount(l);
    return due;
}

void writeTillReceipt(Db& db, const TillReceipt& r)
{
    // Rounding lowers both the amount due and the amount received: lines of 57.5 with rounding 0.5
    // are settled at 57.
    const double due = tillDue(r) - r.rounding;
    const bool isReturn = r.number.startsWith(QLatin1String("XT"));
    writeHeader(db, r, r.time, due, due, isReturn ? 1 : 5);
    writeLines(db, r);
    writeLedger(db, r);
}

// Works on its own copy, so the caller's receipt keeps its signs. The number must start with "XT",
// or the rows are written as a sale.
void writeTillReturn(Db& db, TillReceipt r, const QString& number)
{
    r.number = number;
    // Only the quantity changes sign; price, cost and discount stay positive, and the line amounts
    // turn negative through the product.
    for (TillLine& l : r.lines) l.qty = -l.qty;
    // Turned along with the quantities so that the sum still fits: -57.5 - (-0.5) = -57.
    r.rounding = -r.rounding;
    r.storedValue = -r.storedValue;
    r.card = -r.card;
    r.voucher = -r.voucher;
    r.wechat = -r.wechat;
    r.alipay = -r.alipay;
    r.change = 0;
    writeTillReceipt(db, r);
}

void writeHeldSale(Db& db, TillReceipt r)
{
    r.note = QStringLiteral("gd");
    // Tenders are cleared because nothing has been paid; the lines keep their full amounts, so the
    // header still shows what is due.
    r.storedValue = r.card = r.voucher = r.wechat = r.alipay = r.change = 0;
    writeHeader(db, r, r.time.left(10), tillDue(r), 0, 0);
    writeLines(db, r);
}

// The direction lies in flag alone; the amount is stored as it is passed.
void writeCashMovement(Db& db, const QString& number, const QString& time, const QString& flag, double amount, const QString& cashier)
{
    execSql(db, QStringLiteral("INSERT INTO qvd_crk (gl_djh, crk_rq, crk_flag, crk_je, crk_note, a_name, a_name2) VALUES (?, ?, ?, ?, '', ?, '')"),
            {number, time, flag, amount, cashier});
}

} // namespace tarv::test
