/*
 * Keeps expense and income documents in qvd_yyfy and moves them between two states: fy_chk '0' can
 * be edited or deleted, '1' is audited. Auditing copies a document into the cash journal qvd_xjyh
 * under the same number, and cancelling the audit removes those rows again; both then recompute
 * the balances of the accounts touched. The state is tested inside the UPDATE or DELETE itself, so
 * a changed row count tells whether the document was still in the expected state. The rest builds
 * the list queries, fills the voucher and maintains the document types.
 */
#include "finance/expenses.h"

#include "finance/cashjournal.h"
#include "foundation/db/record.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QHash>

namespace tarv::finance {

using namespace foundation;

namespace {

bool isIncomeKind(ExpenseKind kind)
{
    return kind == ExpenseKind::Income;
}

// Returns the message for the first check that fails, or an empty string when the input is
// accepted. Only an amount of exactly 0 is refused, so a negative one passes. A department of "-1"
// counts as not chosen, as it does in the list filter.
QString expenseInputRefusal(ExpenseKind kind, const ExpenseInput& in)
{
    if (in.amount == 0) return QStringLiteral("金额必须填写！");
    if (in.type.isEmpty()) return isIncomeKind(kind) ? QStringLiteral("请选择收入类型！") : QStringLiteral("请选择费用类型！");
    if (in.employee.isEmpty()) return QStringLiteral("请选择经办人！");
    if (in.dept.isEmpty() || in.dept == QLatin1String("-1")) return QStringLiteral("请选择部门！");
    return {};
}

// Expenses are stored negative and income positive, so a plain sum gives the net: an expense of
// 120.5 is stored as -120.5, an income of 120.5 as 120.5. enteredExpenseAmount turns the sign
// back.
double storedExpenseAmount(ExpenseKind kind, double amount)
{
    return roundTo(isIncomeKind(kind) ? amount : -amount, 6);
}

QString expenseNote(const QString& typed)
{
    return sanitizeText(typed.trimmed());
}

// The period, type and department conditions every list shares.
QString expenseConditions(const ExpenseFilter& f, SqlParams& params)
{
    // The text starts with AND and uses the alias y, so it has to follow an existing WHERE
    // condition on qvd_yyfy. Each value is appended in the order of its question mark; a new
    // condition must keep the two in step. Both dates are included in the period.
    QString where = QStringLiteral(" AND y.fy_rq BETWEEN ? AND ?");
    params << f.from << f.to;
    if (!f.type.isEmpty() && f.type != QString::fromUtf8(allTypesCaption)) {
        where += QStringLiteral(" AND y.fy_lx=?");
        params << f.type;
    }
    if (!f.dept.isEmpty() && f.dept != QLatin1String("-1")) {
        where += QStringLiteral(" AND y.de_sn=?");
        params << f.dept;
    }
    return where;
}

// The prefixes y, d and u are the aliases set in expenseJoins, so the two strings must change
// together.
constexpr auto expenseColumns = "y.id, y.gl_djh, y.fy_rq, y.fy_je, d.de_name, y.fy_kmmc, y.fy_lx, u.u_name, y.a_name, y.fy_note,"
                             " y.fy_sc, y.u_sn, y.fy_flag, y.fy_chk";
// A row whose employee or department is gone is not listed.
constexpr auto expenseJoins = "qvd_yyfy y JOIN qvd_user u ON u.u_sn=y.u_sn JOIN qvd_dept d ON d.de_sn=y.de_sn";

} // namespace

// Any flag other than "2", an empty one included, is read as an expense.
ExpenseKind expenseKindOfFlag(const QString& flag)
{
    return flag == QLatin1String("2") ? ExpenseKind::Income : ExpenseKind::Expense;
}

double enteredExpenseAmount(ExpenseKind kind, double stored)
{
    return isIncomeKind(kind) ? stored : -stored;
}

// The input is checked before the transaction opens, so a refused document takes no number. The
// prefix chosen here, SR or FY, is what expenseCancelRefusal later looks for. The row starts
// unaudited and has no journal row until auditExpenses runs.
ExpenseOutcome addExpense(Db& db, const Session& s, ExpenseKind kind, const ExpenseInput& in)
{
    if (QString refusal = expenseInputRefusal(kind, in); !refusal.isEmpty()) return {refusal, {}};
    Transaction t(db);
    const QString number = takeNextDocNo(db, QStringLiteral("qvd_yyfy"), QStringLiteral("gl_djh"),
                                         isIncomeKind(kind) ? QStringLiteral("SR") : QStringLiteral("FY"), in.date);
    execSql(db,
            QStringLiteral("INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, u_sn, de_sn, fy_kmmc, fy_chk, fy_je, fy_note, a_name, fy_sc, fy_flag)"
                           " VALUES (?, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?)"),
            {number, in.date, in.type, in.employee, in.dept, in.account, storedExpenseAmount(kind, in.amount), expenseNote(in.note), s.operatorName,
             isIncomeKind(kind) ? QStringLiteral("收入") : QStringLiteral("费用"), isIncomeKind(kind) ? QStringLiteral("2") : QStringLiteral("1")});
    t.commit();
    return {{}, number};
}

// The document keeps its number even when its date changes. The kind must match the stored
// fy_flag, because the sign of the amount and the number's prefix both depend on it. An audited,
// deleted or mismatched document changes no row and gives the stale message.
ExpenseOutcome modifyExpense(Db& db, ExpenseKind kind, qint64 id, const ExpenseInput& in)
{
    if (QString refusal = expenseInputRefusal(kind, in); !refusal.isEmpty()) return {refusal, {}};
    Transaction t(db);
    const QString number = getScalar(db, QStringLiteral("SELECT gl_djh FROM qvd_yyfy WHERE id=? AND fy_chk='0'"), {id});
    const int changed =
        execSql(db,
                QStringLiteral("UPDATE qvd_yyfy SET fy_rq=?, fy_lx=?, u_sn=?, de_sn=?, fy_kmmc=?, fy_je=?, fy_note=? WHERE id=? AND fy_chk='0'"
                               " AND fy_flag=?"),
                {in.date, in.type, in.employee, in.dept, in.account, storedExpenseAmount(kind, in.amount), expenseNote(in.note), id,
                 isIncomeKind(kind) ? QStringLiteral("2") : QStringLiteral("1")});
    if (changed != 1) return {QString::fromUtf8(staleDocumentMessage), {}};
    t.commit();
    return {{}, number};
}

// Only an unaudited document can go, so the journal is not touched here.
ExpenseOutcome deleteExpense(Db& db, const QString& number)
{
    Transaction t(db);
    if (execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE gl_djh=? AND fy_chk='0'"), {number}) == 0)
        return {QString::fromUtf8(staleDocumentMessage), {}};
    t.commit();
    return {{}, number};
}

// Documents that fail the switch are skipped while the others are still committed, so the stale
// message can come back with part of the list audited. A number listed twice also counts as
// skipped, since its second UPDATE finds fy_chk already '1'. The outcome carries a number only
// when exactly one was passed.
ExpenseOutcome auditExpenses(Db& db, const Session& s, const QStringList& numbers)
{
    QHash<QString, QString> earliest; // account -> first date written
    bool skipped = false;
    Transaction t(db);
    for (const QString& number : numbers) {
        // The switch decides: a document another operator audited, changed or deleted since the
        // list was read is left alone.
        if (execSql(db, QStringLiteral("UPDATE qvd_yyfy SET fy_chk='1' WHERE gl_djh=? AND fy_chk='0'"), {number}) != 1) {
            skipped = true;
            continue;
        }
        // Left joins keep the document when its employee or department is gone; an inner join
        // would find no row after the audit mark was already set.
        const Record r = readRecord(db,
                                    QStringLiteral("SELECT y.fy_rq, y.fy_kmmc, y.fy_je, y.fy_note, y.fy_flag, u.u_name, d.de_name FROM qvd_yyfy y"
                                                   " LEFT JOIN qvd_user u ON u.u_sn=y.u_sn LEFT JOIN qvd_dept d ON d.de_sn=y.de_sn"
                                                   " WHERE y.gl_djh=?"),
                                    {number});
        const QString account = r.text(QStringLiteral("fy_kmmc"));
        // A document without an account stays audited but gets no journal row, and so needs no
        // recomputing.
        if (account == QString::fromUtf8(noAccount)) continue;
        const QString date = r.text(QStringLiteral("fy_rq"));
        // The amount is copied with its stored sign, so an expense enters the journal as negative.
        // xj_ljje goes in as 0, and the recomputing waits until the loop has inserted all rows.
        execSql(db,
                QStringLiteral("INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, ghs_name, xj_note, a_name,"
                               " ghs_sn, ck_name) VALUES (?, ?, '1', ?, ?, ?, 0, ?, ?, ?, ?, '', '')"),
                {number, date,
                 QString::fromUtf8(r.text(QStringLiteral("fy_flag")) == QLatin1String("1") ? expenseJournalKind : incomeJournalKind),
                 r.text(QStringLiteral("u_name")), r.number(QStringLiteral("fy_je")), account, r.text(QStringLiteral("de_name")),
                 r.text(QStringLiteral("fy_note")), s.operatorName});
        // Keeps one start date per account. Rows dated 2024-03-05 and 2024-03-02 on the same
        // account lead to one recompute from 2024-03-02. The dates are compared as text, which
        // gives the right order only for a year-first, zero-padded form.
        auto it = earliest.find(account);
        if (it == earliest.end()) earliest.insert(account, date);
        else if (date < *it) *it = date;
    }
    for (auto it = earliest.cbegin(); it != earliest.cend(); ++it) recomputeCashBalances(db, it.key(), it.value());
    t.commit();
    return {skipped ? QString::fromUtf8(staleDocumentMessage) : QString(), numbers.size() == 1 ? numbers.front() : QString()};
}

// The prefix tells documents numbered by addExpense from those that came from elsewhere. Any other
// number, an empty one included, is refused.
QString expenseCancelRefusal(const QString& number)
{
    return number.startsWith(QLatin1String("FY")) || number.startsWith(QLatin1String("SR"))
               ? QString()
               : QStringLiteral("该信息由其他单据生成，请在原单据中取消审核！");
}

// The accounts and their earliest dates are selected before the DELETE, as afterwards there would
// be no rows to find them by. The recompute comes after it, so that the removed amounts no longer
// count.
ExpenseOutcome cancelExpenseAudit(Db& db, const QString& number)
{
    if (QString refusal = expenseCancelRefusal(number); !refusal.isEmpty()) return {refusal, {}};
    Transaction t(db);
    if (execSql(db, QStringLiteral("UPDATE qvd_yyfy SET fy_chk='0' WHERE gl_djh=? AND fy_chk='1'"), {number}) != 1)
        return {QString::fromUtf8(staleDocumentMessage), {}};
    // The journal rows are found by the number; an account of "不记入账户" has none.
    RowSet rows = openSelect(db, QStringLiteral("SELECT xj_kmmc, min(xj_rq) AS rq FROM qvd_xjyh WHERE gl_djh=? GROUP BY xj_kmmc"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=?"), {number});
    while (rows.next()) recomputeCashBalances(db, rows.text(QStringLiteral("xj_kmmc")), rows.text(QStringLiteral("rq")));
    t.commit();
    return {{}, number};
}

// An unknown id gives an empty voucher. The kind is taken from the text in fy_sc, not from
// fy_flag, and anything but "收入" is shown as a payment with its sign turned: -80 stored prints as
// 80.
CashVoucher expenseVoucher(Db& db, const Session& s, qint64 id)
{
    const Record r = readRecord(db, QStringLiteral("SELECT y.*, u.u_name FROM qvd_yyfy y LEFT JOIN qvd_user u ON u.u_sn=y.u_sn WHERE y.id=?"), {id});
    if (r.isEmpty()) return {};
    const bool income = r.text(QStringLiteral("fy_sc")) == QStringLiteral("收入");
    const double stored = r.number(QStringLiteral("fy_je"));
    return {.title = s.companyShortName + (income ? QStringLiteral("收款单") : QStringLiteral("付款单")),
            .date = r.text(QStringLiteral("fy_rq")),
            .number = r.text(QStringLiteral("gl_djh")),
            .name = r.text(QStringLiteral("fy_lx")),
            .account = r.text(QStringLiteral("fy_kmmc")),
            .note = r.text(QStringLiteral("fy_note")),
            .employee = r.text(QStringLiteral("u_name")),
            .operatorName = r.text(QStringLiteral("a_name")),
            .amount = income ? stored : -stored};
}

ExpenseQuery pendingExpensesQuery(const ExpenseFilter& f)
{
    ExpenseQuery q;
    const QString where = expenseConditions(f, q.params);
    // The fixed condition has no question mark, so the parameters match those of the shared
    // conditions alone. Passing the three texts to one arg call replaces them in a single pass.
    q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE y.fy_chk='0'%3 ORDER BY y.id").arg(QLatin1String(expenseColumns), QLatin1String(expenseJoins), where);
    return q;
}

// Lists the newest first and, unlike the pending list, only flags '1' and '2'. The key's
// parameters are added after the shared ones because its condition comes last in the text.
ExpenseQuery auditedExpensesQuery(const ExpenseFilter& f)
{
    ExpenseQuery q;
    QString where = expenseConditions(f, q.params);
    if (!f.key.isEmpty())
        where += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("y.gl_djh"), QStringLiteral("y.fy_kmmc"), QStringLiteral("y.fy_note"),
                                                         QStringLiteral("u.u_name")},
                                                        f.key, q.params);
    q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE y.fy_chk='1' AND y.fy_flag IN ('1','2')%3 ORDER BY y.id DESC")
                .arg(QLatin1String(expenseColumns), QLatin1String(expenseJoins), where);
    return q;
}

// Sums per type and department before joining the names, so the shared conditions must sit in the
// inner query, where y exists. Totals keep the stored sign: expenses of 30 and 20 give -50.
ExpenseQuery expenseSummaryQuery(const ExpenseFilter& f)
{
    ExpenseQuery q;
    QString where = expenseConditions(f, q.params);
    // The summary's key leaves the employee out.
    if (!f.key.isEmpty())
        where += QStringLiteral(" AND ") +
                 anyFieldLike({QStringLiteral("y.gl_djh"), QStringLiteral("y.fy_kmmc"), QStringLiteral("y.fy_note")}, f.key, q.params);
    // A group whose type was renamed or whose department is gone drops out.
    q.sql = QStringLiteral("SELECT d.de_name, g.fy_lx, g.fyje, t.fy_note, g.de_sn FROM (SELECT y.fy_lx, y.de_sn, sum(y.fy_je) AS fyje"
                           " FROM qvd_yyfy y WHERE y.fy_chk='1' AND y.fy_flag IN ('1','2')%1 GROUP BY y.fy_lx, y.de_sn) g"
                           " JOIN qvd_fylx t ON t.fy_lx=g.fy_lx JOIN qvd_dept d ON d.de_sn=g.de_sn ORDER BY t.id, d.id")
                .arg(where);
    return q;
}

// An empty name returns a default result without a message. The name is cleaned before the
// duplicate check, so it is compared in the form it will be stored in. Only the mode "modi"
// updates; any other inserts. The direction is written on insert alone, so editing a type leaves
// it unchanged.
TypeSave saveExpenseType(Db& db, const QString& mode, qint64 id, int direction, const QString& name, const QString& note)
{
    const QString stored = sanitizeText(name.trimmed());
    if (stored.isEmpty()) return {};
    const bool modify = mode == QLatin1String("modi");
    Transaction t(db);
    // When modifying, the type's own id is left out, so saving it under an unchanged name is not a
    // duplicate.
    if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_fylx WHERE fy_lx=? AND id<>? LIMIT 1"), {stored, modify ? id : qint64(0)}).isEmpty())
        return {QStringLiteral("类型已经存在，不能加入！"), false};
    // A rename leaves the documents' fy_lx as it was.
    if (modify)
        execSql(db, QStringLiteral("UPDATE qvd_fylx SET fy_lx=?, fy_note=? WHERE id=?"), {stored, sanitizeText(note.trimmed()), id});
    else
        execSql(db, QStringLiteral("INSERT INTO qvd_fylx (fy_lx, fy_fx, fy_note) VALUES (?, ?, ?)"), {stored, direction, sanitizeText(note.trimmed())});
    t.commit();
    return {{}, true};
}

// Documents refer to a type by its name, not its id, so the name is looked up first and then
// searched for in qvd_yyfy, audited or not. An empty result means the type may be deleted.
QString expenseTypeDeleteRefusal(Db& db, qint64 id)
{
    const QString name = getScalar(db, QStringLiteral("SELECT fy_lx FROM qvd_fylx WHERE id=?"), {id});
    if (name == QStringLiteral("费用") || name == QStringLiteral("收入")) return QStringLiteral("系统内置类型，不能删除！");
    if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_yyfy WHERE fy_lx=? LIMIT 1"), {name}).isEmpty())
        return QStringLiteral("该项目类型已发生业务，不能删除！");
    return {};
}

// Checks nothing itself; expenseTypeDeleteRefusal has to be asked first.
void deleteExpenseType(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_fylx WHERE id=?"), {id});
}

} // namespace tarv::finance
