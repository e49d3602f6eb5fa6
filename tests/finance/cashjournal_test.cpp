/*
 * Checks the cash and bank journal at the level of its functions, with no windows. Movements and
 * transfers are written pending, audited with checkDj, taken back with cancelAudit, and the stored
 * rows are read after each step. Two figures run through the tests: an account's balance, which
 * counts audited rows only, and the running balance kept on each row, which later rows must follow
 * when an earlier one changes. The later tests add settled periods and a second database
 * connection.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/cashjournal.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::finance;

// The two accounts the tests move money between.
constexpr auto cash = "现金";
constexpr auto bank = "工行帐号";

// Shortens the calls to the journal. By default a movement is dated 5 December and a transfer 6
// December, and the expected numbers and running balances depend on those days.
class CashJournalTest : public test::FinanceFixture {
protected:
    JournalOutcome move(MoneyDirection d, double amount, const QString& date = QStringLiteral("2026-12-05"), const QString& account = cash)
    {
        return addMovement(db(), s, d, {.account = account, .amount = amount, .employee = QStringLiteral("默认员工"), .date = date, .note = {}});
    }
    JournalOutcome transfer(double amount, const QString& from = cash, const QString& to = bank)
    {
        // The blanks around the note are deliberate: the stored note is expected without them.
        return addTransfer(db(), s,
                           {.source = from, .target = to, .amount = amount, .employee = QStringLiteral("默认员工"),
                            .date = QStringLiteral("2026-12-06"), .note = QStringLiteral(" 存银行 ")});
    }
    // Meant for documents of one row. A transfer stores two rows under the same number, with
    // opposite signs.
    QString amountOf(const QString& number) { return scalar("SELECT xj_je FROM qvd_xjyh WHERE gl_djh=?", {number}); }
};

// Puts a payment between two audited rows. 500 on the 1st and 50 on the 10th make 550; the 100
// paid on the 5th changes nothing until it is audited.
TEST_F(CashJournalTest, APaymentCountsOnceAuditedAndMovesTheLaterBalances)
{
    journalRow(cash, "2026-12-01", 500);
    journalRow(cash, "2026-12-10", 50, "SK26121010001", "收款单");
    ASSERT_DOUBLE_EQ(balance(cash), 550);

    const JournalOutcome r = move(MoneyDirection::Out, 100);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "XC26120510001");
    EXPECT_EQ(amountOf(r.number), "-100");
    EXPECT_EQ(chk(r.number), "0");
    EXPECT_DOUBLE_EQ(balance(cash), 550) << "pending money does not count";

    checkDj(db(), r.number);
    EXPECT_EQ(chk(r.number), "1");
    // The payment's own row stands at 500 - 100 = 400, and the later receipt moves from 550 to 450
    // although it was not touched itself.
    EXPECT_DOUBLE_EQ(ljje(r.number, cash), 400);
    EXPECT_DOUBLE_EQ(ljje("SK26121010001", cash), 450);
    EXPECT_DOUBLE_EQ(balance(cash), 450);
}

// The sign stored depends on direction and entry together: -50 entered as money out is stored as
// 50. The number's prefix follows the direction alone, so that row is still an XC document.
TEST_F(CashJournalTest, MoneyInKeepsItsSignMoneyOutIsNegated)
{
    struct Case { MoneyDirection d; double entered; const char* stored; const char* prefix; };
    for (const Case& c : {Case{MoneyDirection::In, 50, "50", "XJ"}, Case{MoneyDirection::In, -50, "-50", "XJ"},
                          Case{MoneyDirection::Out, 50, "-50", "XC"}, Case{MoneyDirection::Out, -50, "50", "XC"}}) {
        const JournalOutcome r = move(c.d, c.entered);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.number.startsWith(c.prefix));
        EXPECT_EQ(amountOf(r.number), c.stored) << r.number.toStdString();
        // enteredAmount undoes the negation, so an edit dialog gets back the figure that was
        // typed.
        EXPECT_DOUBLE_EQ(enteredAmount(c.d, amountOf(r.number).toDouble()), c.entered) << "shown again as entered";
    }
}

// A missing amount or employee is refused with its own message, and a refused movement leaves no
// row behind.
TEST_F(CashJournalTest, AMovementNeedsAnAmountAndAnEmployee)
{
    EXPECT_EQ(move(MoneyDirection::In, 0).refusal, "金额必须填写！");
    EXPECT_EQ(addMovement(db(), s, MoneyDirection::Out, {.account = cash, .amount = 5, .employee = {}, .date = "2026-12-05", .note = {}}).refusal,
              "请选择经办人！");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh"), "0");
}

// The limit is the audited balance of the source account, here 300. The pending 1000 does not
// raise it, so 300.01 is refused and exactly 300 goes through.
TEST_F(CashJournalTest, ATransferMayTakeTheWholeAuditedBalanceAndNotACentMore)
{
    journalRow(cash, "2026-12-01", 300);
    move(MoneyDirection::In, 1000); // pending: not money of the account yet

    EXPECT_EQ(transfer(300.01).refusal, "转出的金额不能大于出款账户中的金额！");
    EXPECT_EQ(transfer(300, cash, cash).refusal, "出款、入款不能为同一个账户！");
    EXPECT_EQ(transfer(0).refusal, "金额必须大于0！");
    EXPECT_EQ(transfer(-5).refusal, "金额必须大于0！");
    // The refusals also used up no number: the first accepted transfer below is still 10001.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE gl_djh LIKE 'XZ%'"), "0");

    const JournalOutcome r = transfer(300);
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.number, "XZ26120610001");
    // A transfer is two pending rows under one number, -300 on the source and 300 on the target,
    // both with the trimmed note.
    EXPECT_EQ(scalar("SELECT group_concat(xj_kmmc || ':' || printf('%g', xj_je) || ':' || xj_note || ':' || xj_chk, ' ') FROM qvd_xjyh WHERE gl_djh=?",
                     {r.number}),
              "现金:-300:存银行:0 工行帐号:300:存银行:0");
}

// The deletion goes by document number, so it takes both sides together; removing one would leave
// money that came from nowhere.
TEST_F(CashJournalTest, DeletingATransferRemovesBothRows)
{
    journalRow(cash, "2026-12-01", 300);
    const QString number = transfer(100).number;
    deleteMovement(db(), number);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE gl_djh=?", {number}), "0");
    EXPECT_DOUBLE_EQ(balance(cash), 300);
}

// The state is looked at again when deleting, not taken from what the caller last saw. The audited
// row stays, and so does its 80.
TEST_F(CashJournalTest, DeletingLeavesAnAuditedDocumentAlone)
{
    const QString number = move(MoneyDirection::In, 80).number;
    checkDj(db(), number); // audited meanwhile, from another screen
    deleteMovement(db(), number);
    EXPECT_EQ(chk(number), "1");
    EXPECT_DOUBLE_EQ(balance(cash), 80);
}

// The transfer of the 6th comes before the bank's receipt of the 8th, so auditing and cancelling
// have to carry through to that later row as well.
TEST_F(CashJournalTest, CancellingATransferReturnsBothRowsAndRecomputesBothAccounts)
{
    journalRow(cash, "2026-12-01", 300);
    journalRow(bank, "2026-12-08", 20, "SK26120810001", "收款单");
    const QString number = transfer(300).number;
    checkDj(db(), number);
    // The helper joins the flags of a document's rows, so a transfer reads 11 when both sides are
    // audited and 00 when neither is.
    EXPECT_EQ(chk(number), "11");
    EXPECT_DOUBLE_EQ(balance(cash), 0);
    // 300 transferred in plus the 20 of the 8th. After the cancel the later row must be back at
    // 20.
    EXPECT_DOUBLE_EQ(balance(bank), 320);

    const JournalOutcome r = cancelAudit(db(), number);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(chk(number), "00");
    EXPECT_DOUBLE_EQ(balance(cash), 300);
    EXPECT_DOUBLE_EQ(balance(bank), 20);
    EXPECT_DOUBLE_EQ(ljje("SK26120810001", bank), 20);
}

// The journal also holds rows written by other documents, such as receipts. Those are cancelled
// where they were made, not here.
TEST_F(CashJournalTest, OnlyTheJournalsOwnDocumentsAreCancelledOrModifiedHere)
{
    journalRow(cash, "2026-12-01", 300, "SK26120110001", "收款单");
    EXPECT_EQ(cancelAudit(db(), "SK26120110001").refusal, "只能取消审核出款、入款和转账信息！");
    EXPECT_EQ(chk("SK26120110001"), "1");
    // None of these three documents exists, so the answer rests on the number's prefix alone:
    // transfers are refused, money out and money in are allowed.
    EXPECT_EQ(modifyRefusal("XZ26120610001"), "只能修改出款和入款信息！");
    EXPECT_EQ(modifyRefusal("XC26120610001"), "");
    EXPECT_EQ(modifyRefusal("XJ26120610001"), "");

    // A list read before the movement was audited elsewhere: the change is refused, not lost quietly.
    const JournalOutcome r = move(MoneyDirection::In, 80);
    const qint64 id = scalar("SELECT id FROM qvd_xjyh WHERE gl_djh=?", {r.number}).toLongLong();
    checkDj(db(), r.number);
    const JournalOutcome late = modifyMovement(db(), MoneyDirection::In, id,
                                               {.account = cash, .amount = 90, .employee = QStringLiteral("默认员工"),
                                                .date = QStringLiteral("2026-12-05"), .note = {}});
    EXPECT_FALSE(late.ok());
    EXPECT_EQ(amountOf(r.number), "80");
}

// Of the rows below, the summary must count just the two audited ones inside the range. The cash
// account has none there, so it is not listed even though it holds 700.
TEST_F(CashJournalTest, TheSummaryListsAccountsMovedInTheRangeWithTheirBalanceAtItsEnd)
{
    journalRow(cash, "2026-11-20", 700);                             // before the range only
    journalRow(bank, "2026-11-25", 100);
    journalRow(bank, "2026-12-03", 40, "SK26120310001", "收款单");
    journalRow(bank, "2026-12-10 09:30:00", -15, "FK26121010001", "付款单"); // on the last day
    journalRow(bank, "2026-12-11", 1000, "SK26121110001", "收款单"); // after the range
    journalRow(bank, "2026-12-04", 999, "XJ26120410001", cashInKind, "0");   // pending

    // The end carries a time because a row may have one. Compared as text, "2026-12-10 09:30:00"
    // sorts after a plain "2026-12-10" and would drop out.
    const JournalFilter f{.from = "2026-12-01", .to = "2026-12-10 23:59:59", .account = allAccountsCaption, .key = {}};
    foundation::RowSet rows = foundation::openSelect(db(), auditedSummaryQuery(f).sql, auditedSummaryQuery(f).params);
    QStringList listed;
    while (rows.next()) listed << rows.text("xj_kmmc") + ":" + rows.text("sfje") + ":" + rows.text("ljje");
    // 40 - 15 = 25 moved in the range, and 100 from November + 25 = 125 as the balance at its end.
    EXPECT_EQ(listed, QStringList{"工行帐号:25:125"});

    // The key narrows the sums, not the balance.
    const JournalFilter keyed{.from = f.from, .to = f.to, .account = bank, .key = "fk2612"};
    rows = foundation::openSelect(db(), auditedSummaryQuery(keyed).sql, auditedSummaryQuery(keyed).params);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("sfje") + ":" + rows.text("ljje"), "-15:125");

    rows = foundation::openSelect(db(), auditedDetailQuery(f).sql, auditedDetailQuery(f).params);
    QStringList detail;
    while (rows.next()) detail << rows.text("gl_djh");
    // The detail runs from oldest to newest and leaves out the pending row and those outside the
    // range.
    EXPECT_EQ(detail, (QStringList{"SK26120310001", "FK26121010001"}));
}

// The running balances are spoilt on purpose with 999, so a row that has been recomputed can be
// told from one that was left alone.
TEST_F(CashJournalTest, RecomputingAsksWithTheAccountAndDateAndRewritesOnlyThatAccount)
{
    EXPECT_EQ(recomputeQuestion(allAccountsCaption, "2026-12-01"),
              "当前账户：全部账户，开始计算日期：2026-12-01\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
    journalRow(cash, "2026-12-01", 10, "A1");
    journalRow(bank, "2026-12-01", 20, "B1");
    foundation::execSql(db(), "UPDATE qvd_xjyh SET xj_ljje=999");
    // Naming one account repairs B1 and leaves A1 at 999. The caption for all accounts, passed
    // further down, takes in the cash account too.
    recomputeAccounts(db(), bank, "2026-12-01");
    EXPECT_DOUBLE_EQ(ljje("B1", bank), 20);
    EXPECT_DOUBLE_EQ(ljje("A1", cash), 999);
    recomputeAccounts(db(), allAccountsCaption, "2026-11-01");
    EXPECT_DOUBLE_EQ(ljje("A1", cash), 10);
}

// Prints the target side of a transfer, the row with the positive amount. The voucher is a payment
// slip, so its amount is turned round to -300.
TEST_F(CashJournalTest, ATransfersIncomingRowPrintsAsAPaymentWithTheSignAboveItsDigits)
{
    s.companyShortName = "小店";
    journalRow(cash, "2026-12-01", 300);
    const QString number = transfer(300).number;
    const qint64 target = scalar("SELECT id FROM qvd_xjyh WHERE gl_djh=? AND xj_je>0", {number}).toLongLong();
    const CashVoucher v = journalRowVoucher(db(), s, target);
    EXPECT_EQ(v.title, "小店付款单");
    EXPECT_DOUBLE_EQ(v.amount, -300);
    QHash<QString, QString> vars;
    for (const auto& [name, value] : voucherVariables(v, "¥")) vars.insert(name, value);
    EXPECT_EQ(vars["sf"], "负叁佰元整");
    // The digits are printed in separate boxes. With 3 in the hundreds, the minus sign takes the
    // thousands box and the currency sign the one above it.
    EXPECT_EQ(vars["bai"] + vars["qian"] + vars["wan"], "3-¥");
    EXPECT_EQ(vars["fymc"] + "/" + vars["fkfs"] + "/" + vars["gldjh"], "现金银行转账/工行帐号/" + number);
}

// A settlement summed the journal up to its day: nothing dated in it is saved, audited or
// cancelled afterwards, and nothing is written.
TEST_F(CashJournalTest, NothingDatedInASettledPeriodIsSavedAuditedOrCancelled)
{
    journalRow(cash, "2026-12-01", 300);
    const QString out = move(MoneyDirection::Out, 100).number; // 12-05
    const QString moved = transfer(50).number;                 // 12-06
    const QString in = move(MoneyDirection::In, 40).number;
    // This one is audited before the settlement is written, so that there is an audited document
    // whose cancelling can be refused.
    ASSERT_TRUE(checkDj(db(), in).ok());
    // The settled period ends at the date in nj_year, 10 December, which is the one the refusals
    // quote. The date in nj_jsrq, the 15th, does not close the days after the 10th.
    foundation::execSql(db(), "INSERT INTO qvd_nj (nj_jsrq, nj_year, nj_xm) VALUES ('2026-12-15', '2026-12-10', '采购进货单')");
    // A picture of numbers, flags and running balances. Comparing it at the end shows that none of
    // the refused calls wrote anything.
    const QString before = scalar("SELECT group_concat(gl_djh || xj_chk || xj_ljje, ' ') FROM qvd_xjyh");
    const QString settled = QStringLiteral("的日期在已结算的期间内（结算日期：2026-12-10），\r\n\r\n");

    for (const QString& number : {out, moved}) {
        EXPECT_EQ(checkDj(db(), number).refusal, "单据：" + number + settled + "不能审核！");
    }
    EXPECT_EQ(cancelAudit(db(), in).refusal, "单据：" + in + settled + "不能取消审核！");
    const qint64 id = scalar("SELECT id FROM qvd_xjyh WHERE gl_djh=?", {out}).toLongLong();
    // The new date is the settled day itself, so the limit is inclusive.
    EXPECT_EQ(modifyMovement(db(), MoneyDirection::Out, id,
                             {.account = cash, .amount = 90, .employee = QStringLiteral("默认员工"), .date = QStringLiteral("2026-12-10"), .note = {}})
                  .refusal,
              "单据：" + out + settled + "不能保存！");
    // A new document's number is not known to the caller when it is refused, so just the end of
    // the message is compared.
    EXPECT_TRUE(move(MoneyDirection::In, 5, "2026-12-10").refusal.endsWith(settled + "不能保存！"));
    EXPECT_TRUE(transfer(5).refusal.endsWith(settled + "不能保存！"));
    EXPECT_EQ(scalar("SELECT group_concat(gl_djh || xj_chk || xj_ljje, ' ') FROM qvd_xjyh"), before);

    // The day after is open.
    EXPECT_TRUE(checkDj(db(), move(MoneyDirection::In, 5, "2026-12-11").number).ok());
    // 300 + 40 + 5 = 345. The 100 paid out and the transfer of 50 are still pending and do not
    // count.
    EXPECT_DOUBLE_EQ(balance(cash), 345);
}

// Two programs audit the same transfer: its rows and both accounts count it once, and a cancel
// from either takes it back once.
TEST_F(CashJournalTest, AMovementAuditedFromTwoProgramsIsBookedOnce)
{
    journalRow(cash, "2026-12-01", 300);
    const QString number = transfer(100).number;
    // A second connection to the same database file, with its own copy of the session, plays the
    // other program.
    foundation::Db other{QStringLiteral("other")};
    other.connect(db().path());
    foundation::Session there = s;

    // Both planned while it was pending; the second to execute finds it audited.
    const foundation::PostingPlan here = foundation::planAudit(db(), s, number);
    const foundation::PostingPlan late = foundation::planAudit(other, there, number);
    ASSERT_TRUE(foundation::execute(db(), s, here));
    // A plan holds what was true when it was made. Executing it checks that state again, so the
    // second plan is turned down instead of booking the 100 twice.
    EXPECT_EQ(foundation::execute(other, there, late).outcome, foundation::Outcome::ChangedMeanwhile);
    EXPECT_TRUE(checkDj(other, number).ok()) << "audited already: nothing to do";
    EXPECT_EQ(chk(number), "11");
    EXPECT_DOUBLE_EQ(balance(cash), 200);
    EXPECT_DOUBLE_EQ(balance(bank), 100);

    // Both cancels report success, but the second finds the transfer pending already. Cash returns
    // to 300 and not to 400.
    ASSERT_TRUE(cancelAudit(other, number).ok());
    ASSERT_TRUE(cancelAudit(db(), number).ok());
    EXPECT_EQ(chk(number), "00");
    EXPECT_DOUBLE_EQ(balance(cash), 300);
    EXPECT_DOUBLE_EQ(balance(bank), 0);
}

} // namespace
