/*
 * Tests the account operations of members directly on the database, with no forms: transfer of
 * stored value, changes of points and consumption, card change and password. Transfer, card change
 * and password change hand back a refusal as text, and an empty text on success. The tests
 * therefore check that text first and then read the tables, to see that a refusal wrote nothing
 * and that a success wrote the balances, movements and messages that belong together.
 */
#include "tests/members/members_fixture.h"

#include "members/memberaccount.h"
#include "members/memberlist.h"
#include "shell/passwords.h"

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace foundation;
using namespace members;

class MemberAccountTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        // The giver starts with 100 and a mobile number, the receiver with 5 and no mobile number
        // given; the amounts and messages expected below build on this.
        giver = addMember(QStringLiteral("A1"), QStringLiteral("100001"), 100, QStringLiteral("13800000001"));
        receiver = addMember(QStringLiteral("B2"), QStringLiteral("100001"), 5);
    }
    double balance(const QString& memberNo)
    {
        return number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {memberNo});
    }
    // Transfers from the giver. The typed card and the receiver's number are passed separately:
    // unless picked is given, the number is the receiver's whatever card is typed, so a card such
    // as A1 or C3 is refused for itself.
    TransferOutcome transfer(const QString& card, double amount, const QString& picked = {})
    {
        return transferStoredValue(db(), s, {.giverNo = giver, .typedCard = card, .receiverNo = picked.isEmpty() ? receiver : picked, .amount = amount});
    }
    QString giver, receiver;
};

TEST_F(MemberAccountTest, TransferOfTheWholeBalance)
{
    // The blanks around B2 are ignored, and the limit includes the balance itself: 100 of 100 goes
    // through, while the next test has 100.01 refused.
    const TransferOutcome r = transfer(QStringLiteral(" B2 "), 100);
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    // The number is XF, the day as yymmdd, and a running part that stands at 10001 for the first
    // transfer.
    EXPECT_EQ(r.number, QStringLiteral("XF26121510001"));
    EXPECT_DOUBLE_EQ(balance(giver), 0);
    EXPECT_DOUBLE_EQ(balance(receiver), 105);
    // Both movements carry the same number and opposite amounts, so the transfer sums to 0.
    // Sorting by id shows that the giver's is written first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hy_sn||' '||xf_je||' '||xf_xj||' '||xf_zt||' '||xf_note, '|') FROM"
                                    " (SELECT * FROM qvd_hyxf WHERE gl_djh=? ORDER BY id)"),
                     {r.number}),
              giver + QStringLiteral(" -100.0 -100.0 会员转帐 2026-12-15 10:00:00:向会员B2转出100元|") + receiver +
                  QStringLiteral(" 100.0 100.0 会员转帐 2026-12-15 10:00:00:由会员A1转入100元"));
    EXPECT_EQ(count(QStringLiteral("qvd_smshy")), 0); // SMS off
}

TEST_F(MemberAccountTest, TransferRefusals)
{
    // C3 is no member in this fixture, and 100.01 is just 0.01 above the giver's balance.
    const struct { const char* card; double amount; const char* picked; const char* refusal; } cases[] = {
        {"B2", 100.01, "", "转账金额不能大于卡内余额！"},
        {"A1", 10, "", "转入会员不能与转出会员相同，请重新输入！"},
        {"C3", 10, "", "转入会员不存在，请重新输入！"},
        {"B2", 0, "", "转账金额必须大于0！"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transfer(QString::fromLatin1(c.card), c.amount, QString::fromLatin1(c.picked)).refusal, QString::fromUtf8(c.refusal)) << c.card;
    }
    // A card with a dash, as registration stores it, is found.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_bh='B-2' WHERE hy_sn=?"), {receiver});
    // A refusal for the amount and not for the card shows that B-2 was found, and the amount of 0
    // keeps the balances as they are.
    EXPECT_EQ(transfer(QStringLiteral("B-2"), 0).refusal, QStringLiteral("转账金额必须大于0！"));
    // No receiverNo is passed, and that is reported before the card is looked up: the receiver now
    // has the card B-2, yet the notice does not say that B2 is unknown.
    EXPECT_EQ(transferStoredValue(db(), s, {.giverNo = giver, .typedCard = QStringLiteral("B2"), .amount = 1}).refusal,
              QStringLiteral("请选择转入会员！"));
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
    EXPECT_DOUBLE_EQ(balance(giver), 100);
}

TEST_F(MemberAccountTest, AFailureAfterTheFirstWriteLeavesBothMembers)
{
    // The receiver's number is put into the statement's text because a trigger cannot hold bound
    // parameters. RAISE(ABORT) undoes only the failing statement, so anything the transfer wrote
    // before it disappears only if the whole transfer is one transaction.
    execSql(db(), QStringLiteral("CREATE TRIGGER fail_receiver BEFORE UPDATE OF hy_zhje ON qvd_hyxx WHEN NEW.hy_sn='%1'"
                                 " BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(receiver));
    // The failure has to reach the caller as an exception, not as a refusal text.
    EXPECT_THROW(transfer(QStringLiteral("B2"), 40), DbError);
    EXPECT_DOUBLE_EQ(balance(giver), 100);
    EXPECT_DOUBLE_EQ(balance(receiver), 5);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
}

TEST_F(MemberAccountTest, TransferSmsUnderTheNumberDrawnForIt)
{
    smsOn();
    // Takes the SM number ending in 10001, so the transfer has to draw the one ending in 10002.
    // The condition on hy_sn in the query below keeps this row out.
    execSql(db(), QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name) VALUES ('SM26121510001', '', '', '', '', '')"));
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mobile='13900000002' WHERE hy_sn=?"), {receiver});
    const TransferOutcome r = transfer(QStringLiteral("B2"), 12.5);
    ASSERT_TRUE(r.ok());
    // There is one message for each side, the giver's first. The count is asserted because both
    // entries are indexed below.
    ASSERT_EQ(r.sms.size(), 2u);
    EXPECT_EQ(r.sms[0].text, QStringLiteral("会员A1 您好：您的会员卡：A1 转出金额：12.5元到其他会员卡。特此提醒！【小店】"));
    EXPECT_EQ(r.sms[1].text, QStringLiteral("会员B2 您好：您的会员卡：B2 收到从其他会员卡转入的金额：12.5元。特此提醒！【小店】"));
    // Both messages are stored under the one number drawn for the transfer, each with its own
    // member and mobile number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(gl_djh||' '||hy_sn||' '||hy_mobile, '|') FROM qvd_smshy WHERE hy_sn<>''")),
              QStringLiteral("SM26121510002 %1 13800000001|SM26121510002 %2 13900000002").arg(giver, receiver));

    // With the giver's mobile number gone only the receiver gets a message, and it is stored under
    // the next number, ending in 10003.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mobile='' WHERE hy_sn=?"), {giver});
    EXPECT_EQ(transfer(QStringLiteral("B2"), 1).sms.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh='SM26121510003' AND hy_sn=?"), {receiver}), 1);
}

TEST_F(MemberAccountTest, PointsAdjustmentSetsTheClassOfTheNewTotal)
{
    // Class 100002 is removed first, so that the two classes saved next take the numbers 100002
    // and 100003 used below.
    execSql(db(), QStringLiteral("DELETE FROM qvd_hyfl WHERE hl_sn='100002'"));
    saveClass(db(), 0, {.name = QStringLiteral("银卡"), .discount = QStringLiteral("0.95"), .low = 50, .high = 99});
    saveClass(db(), 0, {.name = QStringLiteral("金卡"), .discount = QStringLiteral("0.9"), .low = 100, .high = 200});
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=120, hy_zjf=120, hl_sn='100003', hy_sj=0 WHERE hy_sn=?"), {giver});

    // An adjustment by 0 must not write a log entry.
    adjustPoints(db(), s, giver, 0);
    EXPECT_EQ(count(QStringLiteral("qvd_log"), QStringLiteral("log_note LIKE '修改会员积分%'")), 0);

    // 120 - 50 = 70 lies in the range 50 to 99, so the class drops from 100003 to 100002. Both
    // hy_jf and hy_zjf are lowered.
    adjustPoints(db(), s, giver, -50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_jf||' '||hy_zjf||' '||hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("70.0 70.0 100002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1")),
              QStringLiteral("修改会员积分‘A1，会员A1’，原积分：120，增加积分：-50"));

    // 70 - 70 = 0 lies below both saved ranges, and the member falls back to class 100001.
    adjustPoints(db(), s, giver, -70);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("100001"));
}

TEST_F(MemberAccountTest, ConsumptionAdjustment)
{
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_zje=30, hy_ye=4 WHERE hy_sn=?"), {giver});
    adjustConsumption(db(), s, giver, 0);
    // 30 - 10.25 = 19.75, while hy_ye has to keep its 4. The log quotes the amount before the
    // change, 30.
    adjustConsumption(db(), s, giver, -10.25);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_zje||' '||hy_ye FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("19.75 4.0"));
    EXPECT_EQ(count(QStringLiteral("qvd_log"), QStringLiteral("log_note=?"), {QStringLiteral("修改会员消费金额‘A1，会员A1’，原消费金额：30，增加消费金额：-10.25")}), 1);
}

TEST_F(MemberAccountTest, CardChange)
{
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mm='old1' WHERE hy_sn=?"), {giver}); // a clear value of an older release
    // The fields stand in the order in which changeCard takes them. A card made of blanks counts
    // as not filled in, and B2 is refused because the receiver holds it.
    const struct { const char* card; const char* old; const char* pw; const char* again; const char* refusal; } cases[] = {
        {"  ", "old1", "", "", "会员编号必须填写！"},
        {"N9", "old1", "a", "b", "两次密码输入不一致！"},
        {"N9", "bad", "", "", "旧卡密码不正确！"},
        {"B2", "old1", "", "", "会员卡号不能重复！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeCard(db(), giver, {QString::fromLatin1(c.card), QString::fromLatin1(c.old), QString::fromLatin1(c.pw), QString::fromLatin1(c.again)}),
                  QString::fromUtf8(c.refusal));
    // Card and password are read as one text, to show that none of the four refusals changed
    // either of them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_bh||hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("A1old1"));

    ASSERT_EQ(changeCard(db(), giver, {QStringLiteral(" N9 "), QStringLiteral("old1"), QStringLiteral("new2"), QStringLiteral("new2")}), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_bh FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("N9"));
    // The stored value differs from the text typed, and yet checkMemberPassword accepts that text,
    // so the password went in as a hash and not in clear.
    EXPECT_NE(scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("new2"));
    EXPECT_TRUE(checkMemberPassword(db(), giver, QStringLiteral("new2")));

    // Its own card and an empty new password: the password is cleared.
    ASSERT_EQ(changeCard(db(), giver, {QStringLiteral("N9"), QStringLiteral("new2"), {}, {}}), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QString());
}

TEST_F(MemberAccountTest, PasswordChangeStoresTheHash)
{
    EXPECT_EQ(changeMemberPassword(db(), giver, QStringLiteral("x1"), QStringLiteral("x2")), QStringLiteral("两次密码输入不一致！"));
    // Blanks around a password are cut before the two entries are compared, so this pair agrees.
    // They are not part of what is stored either, as the check with the bare text passes below.
    ASSERT_EQ(changeMemberPassword(db(), giver, QStringLiteral(" x1 "), QStringLiteral("x1")), QString());
    EXPECT_NE(scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {giver}), QStringLiteral("x1"));
    EXPECT_TRUE(checkMemberPassword(db(), giver, QStringLiteral("x1")));
    EXPECT_FALSE(checkMemberPassword(db(), giver, QStringLiteral("x2")));
}

} // namespace
} // namespace tarv::test
