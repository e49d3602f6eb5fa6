/*
 * Tests the accounts of one business partner from saving a document to auditing, cancelling,
 * changing, deleting and printing it. The usual path is addAccountDoc, which yields a numbered
 * pending document, then checkAccountDoc, which posts it to the ledger qvd_ysyfk, and
 * uncheckAccountDoc, which takes the posting back. The fixture's helpers wrap the first two steps,
 * and the tests then read the tables directly or compare whole snapshots to show that an undone or
 * refused action left nothing behind. Later suites run a second connection against the same
 * database and delete payments that were made against one trade document.
 */
#include "finance/accountdocs.h"
#include "finance/finance.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/docpayment.h"
#include "shell/formregistry.h"
#include "tests/support/books.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::AccountDocInput;
using finance::AccountSide;
using foundation::Outcome;

class AccountDocsTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Fixed to the same day as the helpers' default document date, so that expected numbers
        // such as YS26121510001, which contain the day as 261215, hold on whatever day the tests
        // run.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        setSetting("cs_shdj='0'");
    }

    // Saved and audited as the list does; the number.
    QString booked(const AccountSide& side, double amount, const QString& date = QStringLiteral("2026-12-15"), double roundedOff = 0)
    {
        const QString number = pending(side, amount, date, roundedOff);
        EXPECT_TRUE(finance::checkAccountDoc(db(), s, number)) << number.toStdString();
        return number;
    }
    // Saves without auditing, for tests that need the state between the two steps. The check is
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a refusal the test therefore carries on with whatever number came back.
    QString pending(const AccountSide& side, double amount, const QString& date = QStringLiteral("2026-12-15"), double roundedOff = 0)
    {
        const finance::AccountSaveResult r = finance::addAccountDoc(db(), s, side, input(amount, date, roundedOff));
        EXPECT_TRUE(r.ok()) << r.refusal.toStdString();
        return r.number;
    }
    // Every field is filled in, so a test can clear a single one and know that it alone causes the
    // refusal.
    static AccountDocInput input(double amount, const QString& date = QStringLiteral("2026-12-15"), double roundedOff = 0)
    {
        return {.date = date, .party = "100001", .staff = "100001", .account = "现金", .note = "", .amount = amount, .roundedOff = roundedOff};
    }
    // The partner's ledger balances in (date, id) order.
    QString balances(const QString& kind)
    {
        // The inner query sorts before the values are joined, so the string reads as the running
        // balance through time, for example "30,130,180". The id decides between rows of one date.
        return scalar("SELECT group_concat(b, ',') FROM (SELECT printf('%g', k_ljje) AS b FROM qvd_ysyfk WHERE k_ghskh='100001' AND k_type=? "
                      "ORDER BY k_rq, id)",
                      {kind});
    }
};

// One side of the business, customer or supplier, with the results expected for it. The sides are
// held as function pointers, so they are fetched only when the test body runs.
struct MoneyCase {
    const char* name;
    const AccountSide& (*debt)();
    const AccountSide& (*money)();
    const char* partyKind;
    const char* balanceColumn; // of the partner table
    const char* ledgerFlag;
    // Profit expected on the goods line of the write-off: a receipt case loses the 5 given up,
    // while a payment case expects 0.
    double profit;
    // Signed cash movement, positive for money received and negative for money paid. It leaves out
    // the rounded-off part.
    double journal;
};
TARV_PRINTS_AS_NAME(MoneyCase)

class MoneyWithRoundingOff : public AccountDocsTest, public ::testing::WithParamInterface<MoneyCase> {};

// A debt of 105 is settled with 100 in money and 5 rounded off. Auditing has to leave the ledger,
// the partner's balance, the goods list and the cash journal in agreement, and cancelling has to
// undo all of them together.
TEST_P(MoneyWithRoundingOff, BooksCopyWriteOffGoodsLineAndJournalAndTheCancelTakesThemAllBack)
{
    const MoneyCase& c = GetParam();
    booked(c.debt(), 105, "2026-12-10");
    const QString number = pending(c.money(), 100, "2026-12-15", 5);
    // Taken after the save but before the audit, so the cancel must lead back to the pending
    // document and not to its absence.
    const QString before = snapshot();
    ASSERT_TRUE(finance::checkAccountDoc(db(), s, number));

    // The money row takes off only the 100, so the balance stands at 105 - 100 = 5 until the
    // write-off row follows.
    EXPECT_EQ(row("SELECT printf('%g', k_ljje) FROM qvd_ysyfk WHERE gl_djh=?", {number}), "5");
    // The write-off is a ledger row of its own, linked to the money document through gl_djh2. Its
    // -5 brings the balance from 5 to 0.
    EXPECT_EQ(row("SELECT printf('%g/%g/', k_yfje, k_ljje)||k_djlx||'/'||k_djtxt FROM qvd_ysyfk WHERE gl_djh2=?", {number}),
              QString("-5/0/") + (c.partyKind == QString("kh") ? "YS/增加应收款(抹零)" : "YF/增加应付款(抹零)"));
    EXPECT_EQ(row("SELECT gl_flag||'/'||g_sn||printf('/%g/%g', gl_je, gl_lr) FROM qvd_goodslist WHERE gl_djh2=?", {number}),
              QString(c.ledgerFlag) + "/00000000/-5/" + QString::number(c.profit));
    EXPECT_EQ(row("SELECT printf('%g', xj_je)||'/'||xj_kmmc||'/'||xj_chk FROM qvd_xjyh WHERE gl_djh=?", {number}),
              QString::number(c.journal) + "/现金/1");
    // Wrapping one operand in QString makes this compare the text; two plain char pointers would
    // compare addresses.
    const bool customer = c.partyKind == QString("kh");
    // Table and column names cannot be bound as SQL parameters, so they are put in with arg. The
    // '%g' is left alone because QString replaces only numbered markers.
    EXPECT_EQ(row(QString("SELECT printf('%g', %1) FROM %2 WHERE %3='100001'")
                      .arg(c.balanceColumn, customer ? "qvd_khxx" : "qvd_ghsxx", customer ? "kh_sn" : "ghs_sn")),
              "0");

    const foundation::PostingResult cancelled = finance::uncheckAccountDoc(db(), s, number);
    EXPECT_TRUE(cancelled) << cancelled.message.toStdString();
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Accounts, MoneyWithRoundingOff,
                         ::testing::Values(MoneyCase{"receipt", &finance::receivableSide, &finance::receiptSide, "kh", "kh_lwje", "xs", -5, 100},
                                           MoneyCase{"payment", &finance::payableSide, &finance::paymentSide, "ghs", "ghs_lwje", "cj", 0, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Balances are stored in each row, so a posting dated before existing rows has to shift all later
// ones. Here 100 and 50 are booked first, then 30 at an earlier date: 100,150 becomes 30,130,180,
// and the cancel must bring back 100,150.
TEST_F(AccountDocsTest, ARegistrationDatedBeforeLaterRowsEntersAtItsDateAndItsCancelRestoresThem)
{
    booked(finance::receivableSide(), 100, "2026-12-10");
    booked(finance::receivableSide(), 50, "2026-12-12");
    const QString early = booked(finance::receivableSide(), 30, "2026-12-05");
    EXPECT_EQ(balances("kh"), "30,130,180");
    EXPECT_EQ(row("SELECT printf('%g', kh_lwje) FROM qvd_khxx WHERE kh_sn='100001'"), "180");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "审核应收款，客户：" + row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'") + "，金额：30");

    ASSERT_TRUE(finance::uncheckAccountDoc(db(), s, early));
    EXPECT_EQ(balances("kh"), "100,150");
    EXPECT_EQ(row("SELECT printf('%g', kh_lwje) FROM qvd_khxx WHERE kh_sn='100001'"), "150");
    // The document itself survives the cancel as pending. Joining with NULL gives NULL in SQL, so
    // "0//" also shows that checker and date are empty strings and not NULL.
    EXPECT_EQ(row("SELECT k_check||'/'||k_checker||'/'||k_chkrq FROM qvd_ysyfk_dj WHERE gl_djh=?", {early}), "0//");
}

// A write-off takes a number from the same YS series as registrations. If the next registration
// reused it, the two could not be told apart by gl_djh, and cancelling one could reach the other.
TEST_F(AccountDocsTest, ARegistrationAfterAWriteOffOfTheDayGetsItsOwnNumberAndItsCancelLeavesTheWriteOff)
{
    const QString receipt = booked(finance::receiptSide(), 100, "2026-12-15", 5);
    const QString writeOff = row("SELECT gl_djh FROM qvd_ysyfk WHERE gl_djh2=?", {receipt});
    ASSERT_EQ(writeOff, "YS26121510001");

    const QString registration = booked(finance::receivableSide(), 40);
    EXPECT_EQ(registration, "YS26121510002");
    ASSERT_TRUE(finance::uncheckAccountDoc(db(), s, registration));
    EXPECT_EQ(row("SELECT printf('%g', k_yfje) FROM qvd_ysyfk WHERE gl_djh=?", {writeOff}), "-5");
}

TEST_F(AccountDocsTest, ARefusedSaveWritesNothing)
{
    struct Refused {
        const AccountSide& side;
        AccountDocInput in;
        const char* text;
    };
    // Each of these starts from an amount of 10, because a zero amount is a reason for refusal in
    // its own right.
    AccountDocInput noAccount = input(10);
    noAccount.account.clear();
    AccountDocInput noStaff = input(10);
    noStaff.staff.clear();
    AccountDocInput noParty = input(10);
    noParty.party.clear();
    const Refused cases[] = {{finance::receivableSide(), input(0), "应收款不能为0！"},
                             {finance::paymentSide(), input(0), "付款不能为0！"},
                             {finance::payableSide(), noStaff, "经办人不能为空！"},
                             {finance::receivableSide(), noParty, "请选择客户！"},
                             {finance::receiptSide(), noAccount, "请选择收款账户！"},
                             {finance::paymentSide(), noAccount, "请选择付款账户！"}};
    // One snapshot serves all cases, so a trace left by any refusal would also show up in the
    // cases after it.
    const QString before = snapshot();
    for (const Refused& c : cases) {
        EXPECT_EQ(finance::addAccountDoc(db(), s, c.side, c.in).refusal, c.text);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(AccountDocsTest, TheVoucherShowsThePendingRegistrationInTheBalanceAndAReceiptAgainstIt)
{
    const QString registration = pending(finance::receivableSide(), 105);
    finance::AccountVoucher v = finance::accountVoucher(db(), s, finance::receivableSide(), registration);
    EXPECT_EQ(v.variables.value("ysyfje"), "105");
    EXPECT_EQ(v.variables.value("yf"), "壹佰零伍元整");
    // The voucher already counted the pending 105, so auditing must not count it a second time:
    // the figure stays 105.
    ASSERT_TRUE(finance::checkAccountDoc(db(), s, registration));
    EXPECT_EQ(finance::accountVoucher(db(), s, finance::receivableSide(), registration).variables.value("ysyfje"), "105");

    const QString receipt = pending(finance::receiptSide(), 100, "2026-12-15", 5);
    v = finance::accountVoucher(db(), s, finance::receiptSide(), receipt);
    // The ledger holds 105 and the receipt is still pending, yet its 100 and 5 are not taken off
    // the balance shown. The amount in words covers the 100 only, without the rounding.
    EXPECT_EQ(v.variables.value("ysyfje"), "105");
    EXPECT_EQ(v.variables.value("yf"), "壹佰元整");
    EXPECT_EQ(row("SELECT gl_djh||'/'||u_name||'/'||kh_name FROM (" + v.sql + ")", {v.params.value(0)}),
              receipt + "/" + row("SELECT u_name FROM qvd_user WHERE u_sn='100001'") + "/" + row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'"));
}

// ---- two programs -------------------------------------------------------------------------------

struct MeanwhileCase {
    const char* name;
    // Receives both the number and the row id, since modify and audit find the document by number
    // but delete goes by id. Returns the message shown to the user.
    std::function<QString(foundation::Db&, foundation::Session&, const QString& number, qint64 id)> act;
};
TARV_PRINTS_AS_NAME(MeanwhileCase)

class AuditedMeanwhile : public AccountDocsTest, public ::testing::WithParamInterface<MeanwhileCase> {
protected:
    void SetUp() override
    {
        // Has to come first: the second connection opens the path of the database, and the second
        // session copies the one set up there.
        AccountDocsTest::SetUp();
        other.connect(db().path());
        otherSession = s;
    }
    foundation::Db other{QStringLiteral("other")};
    foundation::Session otherSession;
};

TEST_P(AuditedMeanwhile, EndsInTheMessageAndChangesNothing)
{
    const QString number = pending(finance::receiptSide(), 80);
    // Read before the other connection audits, as a program would still hold it from an earlier
    // look at the list.
    const qint64 id = row("SELECT id FROM qvd_ysyfk_dj WHERE gl_djh=?", {number}).toLongLong();
    ASSERT_TRUE(finance::checkAccountDoc(other, otherSession, number));
    // Taken after the other audit, so that the comparison measures only what the late action does.
    const QString afterOther = snapshot();

    EXPECT_EQ(GetParam().act(db(), s, number, id), "单据已被其他操作员修改，请刷新后重试！");
    EXPECT_EQ(snapshot(), afterOther);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, AuditedMeanwhile,
    ::testing::Values(MeanwhileCase{"modify",
                                    [](foundation::Db& db, foundation::Session& s, const QString& number, qint64) {
                                        AccountDocInput in{.date = "2026-12-14", .party = "100001", .staff = "100001", .account = "现金",
                                                           .amount = 90};
                                        return finance::modifyAccountDoc(db, s, finance::receiptSide(), number, in).refusal;
                                    }},
                      MeanwhileCase{"delete", [](foundation::Db& db, foundation::Session&, const QString&,
                                                 qint64 id) { return finance::deleteAccountDoc(db, id); }},
                      MeanwhileCase{"audit",
                                    [](foundation::Db& db, foundation::Session& s, const QString& number, qint64) {
                                        const foundation::PostingResult r = finance::checkAccountDoc(db, s, number);
                                        EXPECT_EQ(r.outcome, Outcome::ChangedMeanwhile);
                                        return r.message;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- receipts and payments made against one document ---------------------------------------------

struct GiveBackCase {
    const char* name;
    const char* number;
    const char* table;
    const char* key;
    const char* paidLater;
    double paid;        // what the payment dialog added
    // Set directly in the table to differ from the payment. Despite the name it may also be
    // higher, as in the purchase case with 90 against 70.
    double lowered;     // paid-later amount set before the deletion
    double expected;    // after it
};
TARV_PRINTS_AS_NAME(GiveBackCase)

class DeletedDocPayment : public AccountDocsTest, public ::testing::WithParamInterface<GiveBackCase> {};

// Deleting the payment subtracts its amount from the document's paid-later column, but stops at
// zero. For returns the amounts are negative, so there the stop works from the other side.
TEST_P(DeletedDocPayment, GivesTheDocumentItsOutstandingAmountBackNeverPastZero)
{
    const GiveBackCase& c = GetParam();
    test::DocOptions o;
    // With nothing paid at the start, the paid-later column must afterwards equal exactly what
    // payDocument added.
    o.paid = 0;
    const QString prefix = QString(c.number).left(2);
    if (prefix == "CJ") purchaseReceipt(c.number, {{"G1", 10, 10}}, o);
    if (prefix == "CT") purchaseReturn(c.number, {{"G1", 5, 10}}, o);
    if (prefix == "XS") salesDoc(c.number, {{"G1", 5, 20}}, o);
    if (prefix == "XT") salesReturn(c.number, {{"G1", 5, 20}}, o);
    test::YesToAll yes;
    const foundation::PaymentOutcome paid = foundation::payDocument(
        db(), s, {.number = c.number, .amount = c.paid, .staff = "100001", .account = "现金", .date = "2026-12-15"}, yes);
    ASSERT_TRUE(paid.ok()) << paid.refusal.toStdString();
    const QString read = QString("SELECT printf('%g', %1) FROM %2 WHERE %3=?").arg(c.paidLater, c.table, c.key);
    ASSERT_EQ(row(read, {c.number}), QString::number(c.paid));
    if (c.lowered != c.paid)
        foundation::execSql(db(), QString("UPDATE %1 SET %2=? WHERE %3=?").arg(c.table, c.paidLater, c.key), {c.lowered, c.number});

    const qint64 id = row("SELECT id FROM qvd_ysyfk_dj WHERE gl_djh=?", {paid.accountDocNo}).toLongLong();
    // An empty string means the deletion went through; a refusal would return its message.
    EXPECT_EQ(finance::deleteAccountDoc(db(), id), "");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_ysyfk_dj WHERE gl_djh=?", {paid.accountDocNo}), "0");
    EXPECT_EQ(row(read, {c.number}), QString::number(c.expected));
}

// Worked through: the purchase ends at 90 - 70 = 20. The lowered sale would reach 20 - 60 = -40
// and the lowered sales return -10 + 30 = 20, both past zero, so both end at 0.
INSTANTIATE_TEST_SUITE_P(Accounts, DeletedDocPayment,
                         ::testing::Values(GiveBackCase{"sale", "XS26121010001", "qvd_lsxsd", "gl_djh", "ls_hkje", 60, 60, 0},
                                           GiveBackCase{"sale_lowered", "XS26121010001", "qvd_lsxsd", "gl_djh", "ls_hkje", 60, 20, 0},
                                           GiveBackCase{"sales_return", "XT26121010001", "qvd_xsthd", "gl_djh", "th_hkje", -30, -30, 0},
                                           GiveBackCase{"sales_return_lowered", "XT26121010001", "qvd_xsthd", "gl_djh", "th_hkje", -30, -10, 0},
                                           GiveBackCase{"purchase", "CJ26121010001", "qvd_jhd", "j_sn", "j_hkje", 70, 90, 20},
                                           GiveBackCase{"purchase_lowered", "CJ26121010001", "qvd_jhd", "j_sn", "j_hkje", 70, 30, 0},
                                           GiveBackCase{"purchase_return", "CT26121010001", "qvd_thd", "gl_djh", "th_hkje", -20, -20, 0},
                                           GiveBackCase{"purchase_return_lowered", "CT26121010001", "qvd_thd", "gl_djh", "th_hkje", -20, -5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
