#pragma once
// Expenses (FY) and income (SR) entered by hand: one pending qvd_yyfy row per document, its
// audit into the cash and bank journal and the cancellation, the expense types, and the lists of
// the expenses form. No widgets here.
//
// A document changes only while pending; the audit switches exactly one row from pending, so a
// stale list or a second operator never books a document twice.

#include "finance/cashjournal.h"

#include <QString>
#include <QStringList>

namespace tarv::finance {

// The account that books to no cash or bank account.
inline constexpr auto noAccount = "不记入账户";
inline constexpr auto expenseJournalKind = "费用付款";
inline constexpr auto incomeJournalKind = "收入收款";
inline constexpr auto allTypesCaption = "全部项目";
inline constexpr auto allDeptsCaption = "所有部门";
inline constexpr auto staleDocumentMessage = "单据已被其他操作员修改，请刷新后重试！";

enum class ExpenseKind { Expense, Income }; // fy_flag '1' / '2'

// What the expense or income dialog holds; the amount as entered (an expense's positive).
struct ExpenseInput {
    QString type;     // fy_lx
    double amount = 0;
    QString employee; // u_sn
    QString dept;     // de_sn; "-1" is the "添加新部门..." item
    QString account;  // yh_name or "不记入账户"
    QString date;     // yyyy-MM-dd
    QString note;     // as typed
};

struct ExpenseOutcome {
    QString refusal; // the message to show; nothing of the document was written
    QString number;
    bool ok() const { return refusal.isEmpty(); }
};

ExpenseKind expenseKindOfFlag(const QString& flag);
// The amount the dialog shows for a stored row.
double enteredExpenseAmount(ExpenseKind kind, double storedAmount);

ExpenseOutcome addExpense(Db& db, const Session& s, ExpenseKind kind, const ExpenseInput& in);
// Rewrites the pending row `id`; refused once it is audited or gone.
ExpenseOutcome modifyExpense(Db& db, ExpenseKind kind, qint64 id, const ExpenseInput& in);
ExpenseOutcome deleteExpense(Db& db, const QString& number);
// Audits the pending documents in one transaction and recomputes each account touched once, from
// its earliest date. A document audited or deleted meanwhile is left as it is and named in the
// refusal; the others are audited.
ExpenseOutcome auditExpenses(Db& db, const Session& s, const QStringList& numbers);
// "该信息由其他单据生成，请在原单据中取消审核！" for a number not entered here, else empty.
QString expenseCancelRefusal(const QString& number);
ExpenseOutcome cancelExpenseAudit(Db& db, const QString& number);

// The voucher of an expense row: 付款单 of the positive amount, 收款单 for an income.
CashVoucher expenseVoucher(Db& db, const Session& s, qint64 id);

// ---- the lists --------------------------------------------------------------------------------

struct ExpenseFilter {
    QString from; // yyyy-MM-dd
    QString to;   // compared as given: "yyyy-MM-dd 23:59:59"
    QString type; // the type box's text
    QString dept; // the department box's code
    QString key;  // trimmed and cleaned
};
using ExpenseQuery = JournalQuery;
ExpenseQuery pendingExpensesQuery(const ExpenseFilter& f);
ExpenseQuery auditedExpensesQuery(const ExpenseFilter& f);
// fyje per type and department, with the type's remark and the department's name.
ExpenseQuery expenseSummaryQuery(const ExpenseFilter& f);

// ---- the types ----------------------------------------------------------------------------------

// `mode` "add" appends a type of the direction (fy_fx 0 expense, 1 income), "modi" renames row
// `id`; an empty name does nothing. The refusal, empty when saved.
struct TypeSave {
    QString refusal;
    bool saved = false;
};
TypeSave saveExpenseType(Db& db, const QString& mode, qint64 id, int direction, const QString& name, const QString& note);
QString expenseTypeDeleteRefusal(Db& db, qint64 id);
void deleteExpenseType(Db& db, qint64 id);

} // namespace tarv::finance
