/*
 * Books, changes, audits and lists the movements of cash and bank accounts held in qvd_xjyh. Money
 * in is stored positive and money out negative, with signedAmount converting in both directions.
 * New rows pass through writeMovement, which numbers them and leaves them pending; audit and its
 * cancel go through journalPosting to the posting engine. The list functions build only a
 * statement with its bound values, in matching order, and leave running it to the caller. The
 * voucher functions turn a stored row or unsaved input into the values a print template takes.
 */
#include "finance/cashjournal.h"

#include "foundation/db/record.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/services/capitals.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "foundation/services/voucher.h"

#include <QSet>

#include <algorithm>

namespace tarv::finance {

using namespace foundation;

namespace {

constexpr auto journal = "qvd_xjyh";

// Eight values are bound: number, date, kind, employee, amount, account, note, operator. The row
// starts pending with a running balance of 0.
constexpr auto insertSql = "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, xj_note, a_name,"
                           " ghs_name, ghs_sn, ck_name) VALUES (?, ?, '0', ?, ?, ?, 0, ?, ?, ?, '', '', '')";

QString storedNote(const QString& typed)
{
    return sanitizeTextLight(typed.trimmed()).trimmed();
}

// Its own inverse: Out stores an entered 50 as -50, and enteredAmount turns that -50 back into 50.
double signedAmount(MoneyDirection direction, double amount)
{
    return direction == MoneyDirection::In ? amount : -amount;
}

QString movementRefusal(const MovementInput& in)
{
    if (in.amount == 0) return QStringLiteral("金额必须填写！");
    if (in.employee.isEmpty()) return QStringLiteral("请选择经办人！");
    return {};
}

bool ownNumber(const QString& number, std::initializer_list<const DocumentKind*> own)
{
    // Kinds are compared by address, so callers pass the kinds:: objects themselves, not copies.
    // An unknown number gives null and counts as foreign.
    const DocumentKind* k = kindOfNumber(number);
    return k && std::find(own.begin(), own.end(), k) != own.end();
}

const DocumentKind& movementKind(MoneyDirection direction)
{
    return direction == MoneyDirection::In ? kinds::cashReceipt() : kinds::cashPayment();
}

// The account, key and date conditions every list shares; `to` is compared as given.
QString listConditions(const JournalFilter& f, SqlParams& params)
{
    // Each condition adds its placeholders and its values in the same step and order. With an
    // account and a key seven values are bound: from, to, account and four times the key. The text
    // begins with AND because it follows a test of xj_chk.
    QString where = QStringLiteral(" AND xj_rq BETWEEN ? AND ?");
    params << f.from << f.to;
    if (!f.account.isEmpty() && f.account != QString::fromUtf8(allAccountsCaption)) {
        where += QStringLiteral(" AND xj_kmmc=?");
        params << f.account;
    }
    if (!f.key.isEmpty()) {
        // instr, not LIKE: a key holding _ is a character, not a wildcard.
        where += QStringLiteral(" AND (instr(lower(coalesce(gl_djh,'')), lower(?))>0 OR instr(lower(coalesce(xj_dlx,'')), lower(?))>0"
                                " OR instr(lower(coalesce(ghs_name,'')), lower(?))>0 OR instr(lower(coalesce(xj_note,'')), lower(?))>0)");
        params << f.key << f.key << f.key << f.key;
    }
    return where;
}

// The audit or its cancel through the engine's protocol. The lists ask their own question, and
// the movements keep no auditor, audit date or log row: nothing of the operator's session is read.
JournalOutcome journalPosting(Db& db, const QString& number, bool audit)
{
    class Unasked : public Prompter {
    public:
        void notice(const QString&) override {}
        bool confirm(const QString&) override { return true; }
    } unasked;
    Session s;
    const PostingResult r = audit ? auditDocument(db, s, number, unasked) : foundation::cancelAudit(db, s, number, unasked);
    // Already audited, or not audited (any more): nothing to do, as the lists have always had it.
    if (r.outcome == Outcome::Refused || r.outcome == Outcome::ChangedMeanwhile) return {r.message, {}};
    return {{}, number};
}

constexpr auto listColumns = "id, xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_kmmc, ghs_name, ghs_sn, u_name, a_name, xj_note, ck_name, xj_chk";

// The one writer of the journal's own movements, inside the caller's transaction: the next number
// of the kind's prefix and date taken under the write lock, a date in a settled period refused, then one
// pending row per account and amount. No log row is written, as ever.
JournalOutcome writeMovement(Db& db, const Session& s, const DocumentKind& k, const QString& date, const QString& kind, const QString& employee,
                             const QString& note, std::initializer_list<std::pair<double, QString>> amounts)
{
    const QString number = takeNextDocNo(db, QString::fromLatin1(journal), QStringLiteral("gl_djh"), QString::fromLatin1(k.prefix), date);
    // The check needs the number, so it comes after taking it. On a refusal the transaction has to
    // stay uncommitted, which is why both callers commit only when ok().
    if (QString settled = settledPeriodSaveRefusal(db, number, date); !settled.isEmpty()) return {settled, {}};
    // All amounts go under one number: a transfer of 100 writes -100 for the source and 100 for
    // the target.
    for (const auto& [amount, account] : amounts)
        execSql(db, QString::fromLatin1(insertSql), {number, date, kind, employee, amount, account, note, s.operatorName});
    return {{}, number};
}

} // namespace

JournalOutcome addMovement(Db& db, const Session& s, MoneyDirection direction, const MovementInput& in)
{
    if (QString refusal = movementRefusal(in); !refusal.isEmpty()) return {refusal, {}};
    const bool moneyIn = direction == MoneyDirection::In;
    Transaction t(db);
    // Rounded to six decimals after signing: 12.3456789 going out is stored as -12.345679.
    const JournalOutcome out = writeMovement(db, s, movementKind(direction), in.date, QString::fromUtf8(moneyIn ? cashInKind : cashOutKind),
                                             in.employee, storedNote(in.note), {{roundTo(signedAmount(direction, in.amount), 6), in.account}});
    if (out.ok()) t.commit();
    return out;
}

// The UPDATE also compares the number's two-letter prefix with the direction, so a payment cannot
// be rewritten as a receipt with its sign turned.
JournalOutcome modifyMovement(Db& db, MoneyDirection direction, qint64 id, const MovementInput& in)
{
    if (QString refusal = movementRefusal(in); !refusal.isEmpty()) return {refusal, {}};
    const QString number = getScalar(db, QStringLiteral("SELECT gl_djh FROM qvd_xjyh WHERE id=?"), {id});
    if (QString settled = settledPeriodSaveRefusal(db, number, in.date); !settled.isEmpty()) return {settled, {}};
    // Only while still pending: an audited row counts in the balances and must stay as booked.
    const int changed = execSql(db,
            QStringLiteral("UPDATE qvd_xjyh SET xj_rq=?, u_name=?, xj_je=?, xj_kmmc=?, xj_note=? WHERE id=? AND xj_chk='0'"
                           " AND substr(gl_djh,1,2)=?"),
            {in.date, in.employee, roundTo(signedAmount(direction, in.amount), 6), in.account, storedNote(in.note), id,
             QString::fromLatin1(movementKind(direction).prefix)});
    // Audited or deleted from another screen since the list was read.
    if (changed == 0) return {QStringLiteral("该信息已审核或已删除，不能修改！"), {}};
    return {};
}

JournalOutcome addTransfer(Db& db, const Session& s, const TransferInput& in)
{
    if (in.source == in.target) return {QStringLiteral("出款、入款不能为同一个账户！"), {}};
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(in.amount > 0)) return {QStringLiteral("金额必须大于0！"), {}};
    if (in.employee.isEmpty()) return {QStringLiteral("请选择经办人！"), {}};
    // Rounded before the comparison, so the figure checked is the figure booked in both rows. The
    // balance is rounded alike: one held as 0.7999999999999999 still pays out 0.8.
    const double amount = roundTo(in.amount, 6);
    Transaction t(db);
    // Read under the write lock, so no audit elsewhere spends the money meanwhile.
    if (amount > roundTo(getCashAccountBalance(db, in.source).toDouble(), 6))
        return {QStringLiteral("转出的金额不能大于出款账户中的金额！"), {}};
    const JournalOutcome out = writeMovement(db, s, kinds::cashTransfer(), in.date, QString::fromUtf8(transferKind), in.employee,
                                             storedNote(in.note), {{-amount, in.source}, {amount, in.target}});
    if (out.ok()) t.commit();
    return out;
}

// Transfers are left out: modifyMovement rewrites a single row by id, and the two rows of a
// transfer have to match.
QString modifyRefusal(const QString& number)
{
    return ownNumber(number, {&kinds::cashPayment(), &kinds::cashReceipt()}) ? QString() : QStringLiteral("只能修改出款和入款信息！");
}

// Any number that is not a payment's counts as money in, transfers and foreign ones too;
// modifyRefusal can tell those apart beforehand.
MoneyDirection directionOfNumber(const QString& number)
{
    return foundation::kindOfNumber(number) == &foundation::kinds::cashPayment() ? MoneyDirection::Out : MoneyDirection::In;
}

double enteredAmount(MoneyDirection direction, double storedAmount)
{
    return signedAmount(direction, storedAmount);
}

// The status test is part of the DELETE, so a number audited elsewhere in the meantime loses no
// row. Nothing is reported in that case.
void deleteMovement(Db& db, const QString& number)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=? AND xj_chk='0'"), {number});
    t.commit();
}

JournalOutcome checkDj(Db& db, const QString& number)
{
    return journalPosting(db, number, true);
}

QString cancelAuditRefusal(const QString& number)
{
    const bool own = ownNumber(number, {&kinds::cashPayment(), &kinds::cashReceipt(), &kinds::cashTransfer()});
    return own ? QString() : QStringLiteral("只能取消审核出款、入款和转账信息！");
}

JournalOutcome cancelAudit(Db& db, const QString& number)
{
    // Tested here as well, so a caller that did not ask cancelAuditRefusal first still cannot
    // cancel another form's document.
    if (QString refusal = cancelAuditRefusal(number); !refusal.isEmpty()) return {refusal, {}};
    return journalPosting(db, number, false);
}

void recomputeAccounts(Db& db, const QString& account, const QString& fromDate)
{
    const bool all = account == QString::fromUtf8(allAccountsCaption);
    // One transaction spans all accounts, so a failure at one of them does not leave the others
    // recomputed.
    Transaction t(db);
    // A name missing from qvd_yhzh gives no row, and nothing is recomputed.
    RowSet accounts = all ? openSelect(db, QStringLiteral("SELECT yh_name FROM qvd_yhzh ORDER BY id"))
                          : openSelect(db, QStringLiteral("SELECT yh_name FROM qvd_yhzh WHERE yh_name=? ORDER BY id"), {account});
    while (accounts.next()) recomputeCashBalances(db, accounts.text(QStringLiteral("yh_name")), fromDate);
    t.commit();
}

QString recomputeQuestion(const QString& account, const QString& fromDate)
{
    return QStringLiteral("当前账户：") + account + QStringLiteral("，") + QStringLiteral("开始计算日期：") + fromDate +
           QStringLiteral("\r\n\r\n") + QStringLiteral("重新计算可能会修改期末金额，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("并且不可恢复。现在是否重新计算？");
}

JournalQuery pendingListQuery(const JournalFilter& f)
{
    JournalQuery q;
    const QString where = listConditions(f, q.params);
    // arg() puts in fixed text only; what the user typed travels in q.params. The newest row comes
    // first.
    q.sql = QStringLiteral("SELECT %1 FROM qvd_xjyh WHERE xj_chk='0'%2 ORDER BY id DESC").arg(QLatin1String(listColumns), where);
    return q;
}

JournalQuery auditedDetailQuery(const JournalFilter& f)
{
    JournalQuery q;
    const QString where = listConditions(f, q.params);
    // The id settles the order within a day, and auditedSummaryQuery finds an account's last row
    // by the same date and id.
    q.sql = QStringLiteral("SELECT %1 FROM qvd_xjyh WHERE xj_chk='1'%2 ORDER BY xj_kmmc, xj_rq, id").arg(QLatin1String(listColumns), where);
    return q;
}

JournalQuery auditedSummaryQuery(const JournalFilter& f)
{
    JournalQuery q;
    // The balance is the account's last audited row up to the end of the range, whatever the key.
    q.params << f.to;
    // Kept apart because the balance's placeholder stands first in the statement: without account
    // and key the bound values are to, from, to.
    SqlParams inner;
    const QString where = listConditions(f, inner);
    q.params << inner;
    // Say an account starts from 0 and the range holds 100 and -30: a key matching only the first
    // gives sfje 100, while ljje is 70.
    q.sql = QStringLiteral("SELECT a.xj_kmmc, a.sfje, (SELECT b.xj_ljje FROM qvd_xjyh b WHERE b.xj_kmmc=a.xj_kmmc AND b.xj_chk='1'"
                           " AND b.xj_rq<=? ORDER BY b.xj_rq DESC, b.id DESC LIMIT 1) AS ljje"
                           " FROM (SELECT xj_kmmc, sum(xj_je) AS sfje FROM qvd_xjyh WHERE xj_chk='1'%1 GROUP BY xj_kmmc) a"
                           " ORDER BY a.xj_kmmc")
                .arg(where);
    return q;
}

CashVoucher journalRowVoucher(Db& db, const Session& s, qint64 id)
{
    const Record r = readRecord(db, QStringLiteral("SELECT * FROM qvd_xjyh WHERE id=?"), {id});
    if (r.isEmpty()) return {};
    // The kind's text decides, not the sign: a payment stored as -80 prints as 80.
    const bool moneyIn = r.text(QStringLiteral("xj_dlx")) == QString::fromUtf8(cashInKind);
    const double stored = r.number(QStringLiteral("xj_je"));
    return {.title = s.companyShortName + (moneyIn ? QStringLiteral("收款单") : QStringLiteral("付款单")),
            .date = r.text(QStringLiteral("xj_rq")),
            .number = r.text(QStringLiteral("gl_djh")),
            .name = r.text(QStringLiteral("xj_dlx")),
            .account = r.text(QStringLiteral("xj_kmmc")),
            .note = r.text(QStringLiteral("xj_note")),
            .employee = r.text(QStringLiteral("u_name")),
            .operatorName = r.text(QStringLiteral("a_name")),
            .amount = moneyIn ? stored : -stored};
}

CashVoucher movementVoucher(const Session& s, MoneyDirection direction, const MovementInput& in)
{
    // Nothing is stored yet, so the number stays blank, the operator is the one logged in and the
    // amount keeps its entered sign. The name is made from the account: 现金 becomes 现金(进款) for
    // money in.
    const bool moneyIn = direction == MoneyDirection::In;
    return {.title = s.companyShortName + (moneyIn ? QStringLiteral("收款单") : QStringLiteral("付款单")),
            .date = in.date,
            .number = {},
            .name = in.account + (moneyIn ? QStringLiteral("(进款)") : QStringLiteral("(出款)")),
            .account = in.account,
            .note = in.note.trimmed(),
            .employee = in.employee,
            .operatorName = s.operatorName,
            .amount = in.amount};
}

QList<QPair<QString, QString>> voucherVariables(const CashVoucher& v, const QString& currencySymbol)
{
    QList<QPair<QString, QString>> vars = {
        {QStringLiteral("bTitle"), v.title},       {QStringLiteral("rq"), v.date},
        {QStringLiteral("gldjh"), v.number},       {QStringLiteral("fymc"), v.name},
        {QStringLiteral("fkfs"), v.account},       {QStringLiteral("sf"), amountToCapitals(roundedText(v.amount, 6))},
        {QStringLiteral("pnote"), v.note},         {QStringLiteral("uname"), v.employee},
        {QStringLiteral("aname"), v.operatorName},
    };
    // Names and boxes are paired by index, so moneyBoxNames needs an entry for each box, in the
    // same order.
    const MoneyBoxes boxes = moneyBoxes(v.amount, currencySymbol);
    for (std::size_t i = 0; i < boxes.size(); ++i) vars.append({QString::fromLatin1(moneyBoxNames[i]), boxes[i]});
    return vars;
}

} // namespace tarv::finance
