/*
 * Takes expenses and incomes from entry through audit to cancelled audit and compares what is left
 * in qvd_yyfy, the documents, and qvd_xjyh, the cash journal. A document starts pending; its audit
 * books a journal row if it names an account, and the cancel takes that row out again. Tests enter
 * documents through enter(), which fills in a valid input, and read them back as short strings
 * with row() and journal() or as balances through the fixture. Further suites cover refused input,
 * the list queries with their filters, and the rules for adding, renaming and deleting types.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/cashjournal.h"
#include "finance/expenses.h"
#include "foundation/db/dbo.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::finance;

constexpr auto cashAccount = "现金";
// Expected when the document is no longer in the state the action needs: a second audit, a change
// or deletion after the audit, or a second cancel.
constexpr auto staleText = "单据已被其他操作员修改，请刷新后重试！";

class ExpensesTest : public test::FinanceFixture {
protected:
    // The amount is passed positive for both kinds and addExpense gives it its sign: 50 as an
    // Expense is stored as -50, 80 as an Income stays 80. The new document is pending.
    ExpenseOutcome enter(ExpenseKind kind, double amount, const QString& account = cashAccount, const QString& date = "2026-12-05",
                         const QString& type = {})
    {
        return addExpense(db(), s, kind, input(kind, amount, account, date, type));
    }
    static ExpenseInput input(ExpenseKind kind, double amount, const QString& account = cashAccount, const QString& date = "2026-12-05",
                              const QString& type = {})
    {
        // Without a type the built-in one of the kind is used, 收入 or 费用. The blanks around the
        // note let a test see that saving trims them.
        return {.type = type.isEmpty() ? (kind == ExpenseKind::Income ? "收入" : "费用") : type,
                .amount = amount,
                .employee = "100001",
                .dept = "100001",
                .account = account,
                .date = date,
                .note = " 房租 "};
    }
    // Amount, audit flag and kind in one string, so one comparison covers the state: "-50|0|费用" is
    // a pending expense of 50. The %g format drops the decimals of a whole amount.
    QString row(const QString& number) { return scalar("SELECT printf('%g', fy_je) || '|' || fy_chk || '|' || fy_sc FROM qvd_yyfy WHERE gl_djh=?", {number}); }
    QString journal(const QString& number)
    {
        // Without matching rows group_concat gives NULL, which reads as an empty string; tests use
        // that to show that nothing is booked.
        return scalar("SELECT group_concat(xj_dlx || '|' || printf('%g', xj_je) || '|' || ghs_name || '|' || xj_chk, ' ') FROM qvd_xjyh WHERE gl_djh=?", {number});
    }
    int journalRows() { return scalar("SELECT count(*) FROM qvd_xjyh").toInt(); }
};

TEST_F(ExpensesTest, AnExpenseInCashIsBookedIntoTheJournalAndTakenBackByItsCancel)
{
    journalRow(cashAccount, "2026-12-01", 500);
    // Dated after the expense, so its running balance of 530 must change too when the expense is
    // booked before it.
    journalRow(cashAccount, "2026-12-10", 30, "SK26121010001", "收款单");
    const ExpenseOutcome r = enter(ExpenseKind::Expense, 50);
    ASSERT_TRUE(r.ok());
    // The number holds the document's own date, 261205, and not the fixed clock's 15 December.
    EXPECT_EQ(r.number, "FY26120510001");
    EXPECT_EQ(row(r.number), "-50|0|费用");
    EXPECT_EQ(scalar("SELECT fy_note || fy_flag || a_name FROM qvd_yyfy"), "房租1admin");
    EXPECT_TRUE(journal(r.number).isEmpty()) << "pending: no journal row";

    ASSERT_TRUE(auditExpenses(db(), s, {r.number}).ok());
    EXPECT_EQ(row(r.number), "-50|1|费用");
    EXPECT_EQ(journal(r.number), "费用付款|-50|默认部门|1");
    // 500 - 50 = 450 on the expense's row; the row of 10 December follows with 450 + 30 = 480.
    EXPECT_DOUBLE_EQ(ljje(r.number, cashAccount), 450);
    EXPECT_DOUBLE_EQ(ljje("SK26121010001", cashAccount), 480) << "the later balance moves";

    ASSERT_TRUE(cancelExpenseAudit(db(), r.number).ok());
    EXPECT_EQ(row(r.number), "-50|0|费用");
    EXPECT_TRUE(journal(r.number).isEmpty());
    // With the expense taken out the later row is back at 500 + 30 = 530, so the cancel has to
    // recompute balances as well as delete the row.
    EXPECT_DOUBLE_EQ(ljje("SK26121010001", cashAccount), 530);
}

// A document on noAccount still changes its audit flag both ways, so the flag must not depend on a
// journal row being there.
TEST_F(ExpensesTest, AnIncomeOnNoAccountIsAuditedAndCancelledWithoutAJournalRow)
{
    const ExpenseOutcome r = enter(ExpenseKind::Income, 80, noAccount);
    EXPECT_EQ(r.number.left(2), "SR");
    EXPECT_EQ(row(r.number), "80|0|收入");
    ASSERT_TRUE(auditExpenses(db(), s, {r.number}).ok());
    EXPECT_EQ(row(r.number), "80|1|收入");
    EXPECT_EQ(journalRows(), 0);
    ASSERT_TRUE(cancelExpenseAudit(db(), r.number).ok());
    EXPECT_EQ(row(r.number), "80|0|收入");
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(ExpensesTest, TwoConnectionsAuditingOneExpenseBookItOnce)
{
    const QString number = enter(ExpenseKind::Expense, 50).number;
    foundation::Db other{QStringLiteral("other")};
    // Opens the same database file a second time, which gives the test two connections with one
    // shared state.
    other.connect(db().path());
    ASSERT_TRUE(auditExpenses(other, s, {number}).ok());
    EXPECT_EQ(auditExpenses(db(), s, {number}).refusal, staleText);
    EXPECT_EQ(journalRows(), 1);
    // The journal starts empty, so a double booking would show as -100 here.
    EXPECT_DOUBLE_EQ(balance(cashAccount), -50);

    // The list here still shows it pending: changing or deleting it changes nothing.
    const qint64 id = scalar("SELECT id FROM qvd_yyfy WHERE gl_djh=?", {number}).toLongLong();
    EXPECT_EQ(modifyExpense(db(), ExpenseKind::Expense, id, input(ExpenseKind::Expense, 70)).refusal, staleText);
    EXPECT_EQ(deleteExpense(db(), number).refusal, staleText);
    EXPECT_EQ(row(number), "-50|1|费用");

    ASSERT_TRUE(cancelExpenseAudit(other, number).ok());
    // The first cancel has already set the document back to pending, so the second one is refused
    // and must not touch the journal again.
    EXPECT_EQ(cancelExpenseAudit(db(), number).refusal, staleText);
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(ExpensesTest, AuditingManyRecomputesEachAccountOnceFromItsEarliestDate)
{
    journalRow(cashAccount, "2026-12-01", 100);
    journalRow(cashAccount, "2026-12-20", 1, "SK26122010001", "收款单");
    const QString late = enter(ExpenseKind::Expense, 10, cashAccount, "2026-12-12").number;
    const QString early = enter(ExpenseKind::Income, 5, cashAccount, "2026-12-03").number;
    const QString none = enter(ExpenseKind::Expense, 7, noAccount).number;
    // The later document comes first in the list on purpose: recomputing from the first date met,
    // 12 December, would leave the row of 3 December without its balance.
    ASSERT_TRUE(auditExpenses(db(), s, {late, early, none}).ok());
    // By date the balance runs 100 + 5 = 105, 105 - 10 = 95, 95 + 1 = 96; the 7 on no account
    // enters none of these.
    EXPECT_DOUBLE_EQ(ljje(early, cashAccount), 105);
    EXPECT_DOUBLE_EQ(ljje(late, cashAccount), 95);
    EXPECT_DOUBLE_EQ(ljje("SK26122010001", cashAccount), 96);
    EXPECT_EQ(journal(early), "收入收款|5|默认部门|1");
}

TEST_F(ExpensesTest, RowsOfOtherDocumentsAreCancelledInTheirOwn)
{
    // Written straight into the table as already audited, with a CJ number, so the refusal cannot
    // come from a pending state.
    execSql(db(), "INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_chk, fy_kmmc, u_sn, de_sn, fy_sc) "
                  "VALUES ('CJ26120510001', '2026-12-05', '运费', -5, '1', '1', '现金', '100001', '100001', '费用')");
    EXPECT_EQ(cancelExpenseAudit(db(), "CJ26120510001").refusal, "该信息由其他单据生成，请在原单据中取消审核！");
    EXPECT_EQ(row("CJ26120510001"), "-5|1|费用");
}

// One input that addExpense must refuse. Members left out of the input stay unset, so a case can
// have several faults at once, and the expected message then shows which check comes first.
struct RefusalCase {
    const char* name;
    ExpenseKind kind;
    ExpenseInput in;
    const char* refusal;
};
class ExpenseRefusalTest : public ExpensesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ExpenseRefusalTest, RefusedInTheDialogsOrderWritingNothing)
{
    EXPECT_EQ(addExpense(db(), s, GetParam().kind, GetParam().in).refusal, GetParam().refusal);
    // Relies on the table being empty before the call, so a single stored row would be noticed.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy"), "0");
}

// The cases follow the order of the checks: amount, type, employee, department. For example,
// no_employee also leaves out the department, yet the employee's message is expected. The message
// about the type differs between expense and income.
INSTANTIATE_TEST_SUITE_P(
    Expenses, ExpenseRefusalTest,
    ::testing::Values(RefusalCase{"no_amount", ExpenseKind::Expense, {.type = "", .amount = 0}, "金额必须填写！"},
                      RefusalCase{"no_expense_type", ExpenseKind::Expense, {.type = "", .amount = 1}, "请选择费用类型！"},
                      RefusalCase{"no_income_type", ExpenseKind::Income, {.type = "", .amount = 1}, "请选择收入类型！"},
                      RefusalCase{"no_employee", ExpenseKind::Income, {.type = "收入", .amount = 1}, "请选择经办人！"},
                      RefusalCase{"new_dept_item", ExpenseKind::Expense, {.type = "费用", .amount = 1, .employee = "100001", .dept = "-1"},
                                  "请选择部门！"}),
    [](const auto& info) { return std::string(info.param.name); });

class ExpenseListsTest : public ExpensesTest {
protected:
    // Joins one column in the order the query returns its rows, so the expected strings check the
    // sorting along with the contents.
    QString numbers(const ExpenseQuery& q, const char* field = "gl_djh")
    {
        QStringList out;
        foundation::RowSet rows = foundation::openSelect(db(), q.sql, q.params);
        while (rows.next()) out << rows.text(QString::fromLatin1(field));
        return out.join(',');
    }
    // Covers the whole of December up to its last second; the type 全部项目 and the department -1 let
    // every type and department through.
    ExpenseFilter month(const QString& key = {}) { return {.from = "2026-12-01", .to = "2026-12-31 23:59:59", .type = "全部项目", .dept = "-1", .key = key}; }
};

TEST_F(ExpenseListsTest, TheDetailFindsTheEmployeeTheSummaryDoesNotAndDropsRenamedTypes)
{
    execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy) VALUES ('100002', '张三', 0)");
    ExpenseInput byZhang = input(ExpenseKind::Expense, 10);
    // Gives one document an employee of its own, so that a search for the name can hit exactly
    // that document.
    byZhang.employee = "100002";
    const QString a = addExpense(db(), s, ExpenseKind::Expense, byZhang).number;
    const QString b = enter(ExpenseKind::Expense, 20, cashAccount, "2026-12-06", "运费").number;
    const QString c = enter(ExpenseKind::Income, 30).number;
    EXPECT_EQ(numbers(pendingExpensesQuery(month())), QStringList({a, b, c}).join(','));
    ASSERT_TRUE(auditExpenses(db(), s, {a, b, c}).ok());
    EXPECT_EQ(numbers(pendingExpensesQuery(month())), "");

    EXPECT_EQ(numbers(auditedExpensesQuery(month("张三"))), a);
    EXPECT_EQ(numbers(expenseSummaryQuery(month("张三")), "fy_lx"), "");
    EXPECT_EQ(numbers(expenseSummaryQuery(month()), "fyje"), "-10,-20,30") << "费用, 运费, 收入: the types' order";

    ExpenseFilter freight = month();
    freight.type = "运费";
    EXPECT_EQ(numbers(auditedExpensesQuery(freight)), b);

    const qint64 typeId = scalar("SELECT id FROM qvd_fylx WHERE fy_lx='运费'").toLongLong();
    // Renames the type that document b uses. The summary goes by the current type names and loses
    // b's 20, while the detail goes by the name stored in the row and still finds it.
    ASSERT_TRUE(saveExpenseType(db(), "modi", typeId, 0, "货运费", "").saved);
    EXPECT_EQ(numbers(auditedExpensesQuery(freight)), b) << "the row keeps its type name";
    EXPECT_EQ(numbers(expenseSummaryQuery(month()), "fy_lx"), "费用,收入");

    // Document a belongs to this employee and leaves the detail list with the user row, so the
    // list depends on that row being there.
    execSql(db(), "DELETE FROM qvd_user WHERE u_sn='100002'");
    EXPECT_EQ(numbers(auditedExpensesQuery(month())), QStringList({c, b}).join(','));
}

// ---- the types --------------------------------------------------------------------------------

struct TypeCase {
    const char* name;
    const char* action; // add, modi, dele
    const char* type;   // the row acted on (modi, dele)
    const char* newName;
    // Empty when the action is expected to go through.
    const char* refusal;
    const char* typesAfter;
};
class ExpenseTypeTest : public ExpensesTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ExpenseTypeTest, Rules)
{
    const TypeCase& c = GetParam();
    // Puts 运费 to use, which the cases "used" and "rename_used" need: such a type may be renamed
    // but not deleted.
    ASSERT_TRUE(enter(ExpenseKind::Expense, 5, cashAccount, "2026-12-05", "运费").ok());
    const qint64 id = scalar("SELECT id FROM qvd_fylx WHERE fy_lx=?", {QString::fromUtf8(c.type)}).toLongLong();
    QString refusal;
    if (QLatin1String(c.action) == QLatin1String("dele")) {
        // Deleting takes two calls: the first only gives the reason against it, and the second may
        // follow only when that reason is empty.
        refusal = expenseTypeDeleteRefusal(db(), id);
        if (refusal.isEmpty()) deleteExpenseType(db(), id);
    } else {
        refusal = saveExpenseType(db(), c.action, id, 0, c.newName, " 说明 ").refusal;
    }
    EXPECT_EQ(refusal, c.refusal);
    // The inner select fixes the order by id, so a renamed type keeps its place and an added one
    // comes last.
    EXPECT_EQ(scalar("SELECT group_concat(fy_lx, ',') FROM (SELECT fy_lx FROM qvd_fylx ORDER BY id)"), c.typesAfter);
    EXPECT_EQ(scalar("SELECT fy_lx FROM qvd_yyfy"), "运费") << "documents keep their type's name";
}

// A duplicate name is refused on adding and on renaming, but modi_own_name shows that a type does
// not count as a duplicate of itself. The add case also checks that blanks around the name are cut
// off.
INSTANTIATE_TEST_SUITE_P(
    Expenses, ExpenseTypeTest,
    ::testing::Values(TypeCase{"builtin_expense", "dele", "费用", "", "系统内置类型，不能删除！", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"builtin_income", "dele", "收入", "", "系统内置类型，不能删除！", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"used", "dele", "运费", "", "该项目类型已发生业务，不能删除！", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"unused", "dele", "包装费", "", "", "费用,运费,应付工资,收入"},
                      TypeCase{"add", "add", "", " 房租 ", "", "费用,运费,包装费,应付工资,收入,房租"},
                      TypeCase{"add_duplicate", "add", "", "收入", "类型已经存在，不能加入！", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"modi_duplicate", "modi", "包装费", "运费", "类型已经存在，不能加入！", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"modi_own_name", "modi", "包装费", "包装费", "", "费用,运费,包装费,应付工资,收入"},
                      TypeCase{"rename_used", "modi", "运费", "货运费", "", "费用,货运费,包装费,应付工资,收入"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
