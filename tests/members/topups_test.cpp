/*
 * Checks how money gets onto and off a member's card: at registration, by a single top-up or
 * refund, and in a batch. Each test calls the posting functions on the fixture's database and
 * reads the tables back, so that the card balance, the movement in qvd_hyxf, the cash row in
 * qvd_xjyh and the points are seen to agree. Outcomes carry a refusal text, empty when the posting
 * was done, and a refused call must leave no movement and no cash row. Two table-driven suites
 * cover the amounts; the single tests after them cover tenders, registration checks, text messages
 * and member classes.
 */
#include "tests/members/members_fixture.h"

#include "foundation/db/record.h"
#include "foundation/posting/accounts.h"
#include "members/topups.h"
#include "tests/support/named.h"

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace foundation;
using namespace members;

// Picks the function under test: registerMember for Opening, topUpMember for Single, batchTopUp
// for Batch.
enum class Way { Opening, Single, Batch };

// A gift tied to a top-up of exactly 100. Mode 0 credits the whole gift at once; mode 1 credits
// nothing at the top-up and records the gift with its monthly installment.
struct GiftRule {
    int mode;
    double gift, installment;
};

// One row of the table below. The rows are filled by position, so a field added or moved here
// shifts the values of each row unless it goes last with a default, as startPoints does.
struct Case {
    const char* name;
    Way way;
    // Kind 0 applies the factor below to the amount; kind 2 leaves the factor at 1 and works
    // through the gift rule.
    int schemeKind;
    // Credited total per unit paid: 100 at 1.2 puts 120 on the card, of which 20 is bonus.
    double factor;
    std::optional<GiftRule> rule;
    double startBalance, amount;
    // expected
    const char* refusal;
    // The movement's yhje is what the card gains beyond the amount paid. A gift at once shows up
    // both there and in owed (20 and 20), a monthly one in owed and installment (60 and 10) with
    // yhje at 0.
    double balance, yhje, owed, installment;
    bool giftDated;
    const char* note;
    // The change expected in both hy_jf and hy_zjf, negative for a refund.
    qint64 points;
    qint64 startPoints = 0; // a refund takes back only points the member still has
};

class TopUpTest : public MembersFixture, public ::testing::WithParamInterface<Case> {};

// Posts one case by its way, then follows the amount through the member row, the movement and the
// cash account. The member number ties the first two together, the document number the last two.
TEST_P(TopUpTest, BalanceMovementCashAndPoints)
{
    const Case& c = GetParam();
    addScheme(QStringLiteral("200001"), c.schemeKind, c.factor);
    // The rule is entered for 100, and the match is exact: the case that pays 100.5 gets no gift,
    // no date and no rule text.
    if (c.rule) addGiftRule(100, c.rule->mode, c.rule->gift, c.rule->installment, QStringLiteral("每月送10元"));
    QString member;
    QString refusal;
    if (c.way == Way::Opening) {
        MemberInput in;
        in.cardNo = QStringLiteral("A1");
        in.name = QStringLiteral("张三");
        in.schemeNo = QStringLiteral("200001");
        in.classNo = QStringLiteral("100001");
        in.autoUpgrade = false;
        in.storedValue = c.amount;
        // The payment is split so that cash and card add up to the amount, 50 and 50 for 100. An
        // opening case below 50 would turn the card part negative and be refused for that instead.
        const RegistrationOutcome r = registerMember(db(), s, in, {.cash = 50, .card = c.amount - 50});
        refusal = r.refusal;
        member = r.memberNo;
    } else {
        member = addMember(QStringLiteral("A1"), QStringLiteral("200001"), c.startBalance);
        // Both point columns are set together, since the checks below expect the same change in
        // each.
        execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=?, hy_zjf=? WHERE hy_sn=?"), {c.startPoints, c.startPoints, member});
        if (c.way == Way::Single)
            refusal = topUpMember(db(), s, {.memberNo = member, .amount = c.amount, .note = QStringLiteral(" 备注 "), .tenders = {.cash = c.amount}}).refusal;
        else
            refusal = batchTopUp(db(), s, {member}, c.amount, QStringLiteral(" 备注 ")).refusal;
    }
    EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    // An empty text begins with the terminating zero, so this is true for the refused cases alone.
    if (*c.refusal) {
        EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
        EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
        // The balance must be untouched: the refund of 100 from a card holding 80 leaves 80.
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {member}), c.startBalance);
        return;
    }
    // Compared with a tolerance because a product such as 100 * 1.1 is not exact in doubles.
    EXPECT_NEAR(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {member}), c.balance, 1e-9);
    EXPECT_EQ(number(QStringLiteral("SELECT hy_jf FROM qvd_hyxx WHERE hy_sn=?"), {member}), c.startPoints + c.points);
    EXPECT_EQ(number(QStringLiteral("SELECT hy_zjf FROM qvd_hyxx WHERE hy_sn=?"), {member}), c.startPoints + c.points);
    const Record m = readRecord(db(), QStringLiteral("SELECT * FROM qvd_hyxf WHERE hy_sn=?"), {member});
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_je")), c.amount);
    EXPECT_NEAR(m.number(QStringLiteral("xf_yhje")), c.yhje, 1e-9);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("hs_zsje")), c.owed);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("hs_myje")), c.installment);
    EXPECT_EQ(m.text(QStringLiteral("xf_zsrq")), c.giftDated ? QStringLiteral("2026-12-15") : QString());
    // The note was passed with a space on either side and must come back trimmed. A monthly gift
    // puts the rule's text in its place, and an opening writes its own.
    EXPECT_EQ(m.text(QStringLiteral("xf_note")), QString::fromUtf8(c.note));
    EXPECT_EQ(m.text(QStringLiteral("xf_zt")), QStringLiteral("储值卡续费"));
    // The document number carries the day as two digits each of year, month and day.
    EXPECT_TRUE(m.text(QStringLiteral("gl_djh")).startsWith(QStringLiteral("XF261215")));
    // The movements add up to the balance.
    EXPECT_NEAR(number(QStringLiteral("SELECT sum(xf_je+xf_yhje) FROM qvd_hyxf WHERE hy_sn=?"), {member}) + c.startBalance,
                c.balance, 1e-9);
    // No condition is needed, as the case posts a single cash row.
    const Record cash = readRecord(db(), QStringLiteral("SELECT * FROM qvd_xjyh"));
    // Cash takes in what was paid, without the bonus: 100 where the card gained 120.
    EXPECT_DOUBLE_EQ(cash.number(QStringLiteral("xj_je")), c.amount);
    EXPECT_EQ(cash.text(QStringLiteral("xj_kmmc")), QStringLiteral("现金"));
    EXPECT_EQ(cash.text(QStringLiteral("xj_dlx")), c.way == Way::Opening ? QStringLiteral("会员开户时充值") : QStringLiteral("储值卡续费"));
    EXPECT_EQ(cash.text(QStringLiteral("gl_djh")), m.text(QStringLiteral("gl_djh")));
    // The account holds the full amount even when part was paid by card, as in the opening case
    // with 50 and 50.
    EXPECT_DOUBLE_EQ(getCashAccountBalance(db(), QStringLiteral("现金")).toDouble(), c.amount);
}

// Points follow the amount paid, not the credit: 100 earns 3 whether the card gains 100, 110 or
// 120. The refund of 50 takes back 1 of the 5 points held and leaves 4. Zero and negative amounts
// are refused with different texts for a single top-up and a batch, since a single one may be a
// refund.
INSTANTIATE_TEST_SUITE_P(Members, TopUpTest, ::testing::Values(
    Case{"opening_bonus_factor_and_points", Way::Opening, 0, 1.2, {}, 0, 100, "", 120, 20, 0, 0, false, "会员开户时充值", 3},
    Case{"gift_at_once", Way::Single, 2, 1, GiftRule{0, 20, 0}, 0, 100, "", 120, 20, 20, 0, true, "备注", 3},
    Case{"gift_by_month", Way::Single, 2, 1, GiftRule{1, 60, 10}, 0, 100, "", 100, 0, 60, 10, true, "每月送10元", 3},
    Case{"gift_needs_the_exact_amount", Way::Single, 2, 1, GiftRule{0, 20, 0}, 0, 100.5, "", 100.5, 0, 0, 0, false, "备注", 3},
    Case{"deposit_bonus_single", Way::Single, 0, 1.1, {}, 0, 100, "", 110, 10, 0, 0, false, "备注", 3},
    Case{"deposit_bonus_batch", Way::Batch, 0, 1.1, {}, 0, 100, "", 110, 10, 0, 0, false, "备注", 3},
    Case{"gift_by_month_batch", Way::Batch, 2, 1, GiftRule{1, 60, 10}, 0, 100, "", 100, 0, 60, 10, true, "每月送10元", 3},
    Case{"refund_within_the_balance", Way::Single, 0, 1, {}, 80, -50, "", 30, 0, 0, 0, false, "备注", -1, 5},
    Case{"refund_above_the_balance", Way::Single, 0, 1, {}, 80, -100, "退款金额不能大于卡内余额！", 0, 0, 0, 0, false, "", 0},
    Case{"zero_single", Way::Single, 0, 1, {}, 0, 0, "储值金额不能为零！", 0, 0, 0, 0, false, "", 0},
    Case{"negative_batch", Way::Batch, 0, 1, {}, 0, -5, "储值金额不能为零或负数！", 0, 0, 0, 0, false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A complete, valid registration in which each test spoils or changes what it needs. The card
// number is fixed, so a second registration in the same test must change it or be refused as a
// duplicate.
MemberInput newMember(double storedValue)
{
    MemberInput in;
    in.cardNo = QStringLiteral("C9");
    in.name = QStringLiteral("李四");
    in.schemeNo = QStringLiteral("100001");
    in.classNo = QStringLiteral("100001");
    in.storedValue = storedValue;
    in.mobile = QStringLiteral("13800000000");
    in.birthday = QStringLiteral("1990-01-02");
    in.joinDate = QStringLiteral("2026-12-15");
    in.autoUpgrade = false;
    return in;
}

// A typed 实际续费 on a single top-up or refund: what the card, the movement and the cash show.
struct ActualCase {
    const char* name;
    double factor, startBalance, amount, actual;
    const char* refusal;
    double balance, yhje;
};
TARV_PRINTS_AS_NAME(ActualCase)

class TypedActualTest : public MembersFixture, public ::testing::WithParamInterface<ActualCase> {};

// Asks topUpRefusal first and then posts the same input through topUpMember; both must give the
// same answer, so that a dialog relying on the check agrees with the posting.
TEST_P(TypedActualTest, StaysWithTheAmountsSignAndTheSchemesBonus)
{
    const ActualCase& c = GetParam();
    addScheme(QStringLiteral("200001"), 0, c.factor);
    const QString member = addMember(QStringLiteral("A1"), QStringLiteral("200001"), c.startBalance);
    // Points are put on the card beforehand so that the refund cases have some to take back.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=100, hy_zjf=100 WHERE hy_sn=?"), {member});
    // The tender pays the amount, not the typed actual: a refund of 50 hands out 50 in cash even
    // with an actual of -55.
    const TopUpInput in{.memberNo = member, .amount = c.amount, .actual = c.actual, .tenders = {.cash = c.amount}};
    EXPECT_EQ(topUpRefusal(db(), s, in), QString::fromUtf8(c.refusal));
    const TopUpOutcome r = topUpMember(db(), s, in);
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    const double balance = number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {member});
    if (*c.refusal) {
        EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
        EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
        EXPECT_DOUBLE_EQ(balance, c.startBalance);
        return;
    }
    EXPECT_NEAR(balance, c.balance, 1e-9);
    EXPECT_NEAR(r.balance, c.balance, 1e-9);
    // Exactly one movement shows that the earlier check wrote nothing of its own.
    ASSERT_EQ(count(QStringLiteral("qvd_hyxf")), 1);
    const Record m = readRecord(db(), QStringLiteral("SELECT xf_je, xf_yhje FROM qvd_hyxf WHERE hy_sn=?"), {member});
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_je")), c.amount);
    EXPECT_NEAR(m.number(QStringLiteral("xf_yhje")), c.yhje, 1e-9);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT xj_je FROM qvd_xjyh")), c.amount);
    EXPECT_NEAR(number(QStringLiteral("SELECT sum(xf_je+xf_yhje) FROM qvd_hyxf WHERE hy_sn=?"), {member}) + c.startBalance, balance, 1e-9);
}

// For a top-up the actual must lie from the amount up to the amount times the factor: at 100 and
// 1.1, 105 and 110 pass while 90 and 200 do not. For a refund it needs the right sign but does not
// change the booking: -50 with -55 leaves 50 of 100, not 45. In the last case the upper bound has
// to be rounded to cents, or 38.33 would exceed 38.3295.
INSTANTIATE_TEST_SUITE_P(Members, TypedActualTest, ::testing::Values(
    ActualCase{"refund_above_the_balance_with_a_small_actual", 1, 100, -500, -1, "退款金额不能大于卡内余额！", 0, 0},
    ActualCase{"refund_with_a_positive_actual", 1, 100, -50, 500, "实际续费与续费金额的正负必须一致！", 0, 0},
    ActualCase{"refund_booked_by_what_is_paid_out", 1.1, 100, -50, -55, "", 50, 0},
    ActualCase{"refund_of_the_whole_balance_with_a_bonus_scheme", 1.1, 100, -100, -110, "", 0, 0},
    ActualCase{"top_up_with_a_negative_actual", 1.1, 0, 100, -1, "实际续费与续费金额的正负必须一致！", 0, 0},
    ActualCase{"top_up_with_no_actual", 1.1, 0, 100, 0, "实际续费与续费金额的正负必须一致！", 0, 0},
    ActualCase{"bonus_above_the_schemes", 1.1, 0, 100, 200, "实际续费必须在续费金额与优惠后金额之间！", 0, 0},
    ActualCase{"bonus_without_a_bonus_scheme", 1, 0, 100, 150, "实际续费必须在续费金额与优惠后金额之间！", 0, 0},
    ActualCase{"actual_below_what_was_paid", 1.1, 0, 100, 90, "实际续费必须在续费金额与优惠后金额之间！", 0, 0},
    ActualCase{"part_of_the_bonus", 1.1, 0, 100, 105, "", 105, 5},
    ActualCase{"the_whole_bonus", 1.1, 0, 100, 110, "", 110, 10},
    // 33.33 × 1.15 = 38.3295, which the box shows to the cent.
    ActualCase{"bonus_as_the_box_rounds_it", 1.15, 0, 33.33, 38.33, "", 38.33, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// What the charge window accepts: tenders that pay the amount due, none of them against its sign.
TEST(ChargeWindow, TendersPayTheDueAndNoneGoesAgainstIt)
{
    // A positive due may be overpaid, as 50 + 30 + 10 + 20 = 110 for 100, the rest being change; a
    // refund must match exactly. The sign is judged for each tender, not for the sum: -1000 and
    // 1100 add up to 100 and are still refused, as are -1 and 1 for a due of 0.
    const struct {
        double due;
        Tenders tenders;
        const char* refusal;
    } cases[] = {
        {100, {.cash = 100}, ""},
        {100, {.cash = 50, .card = 30, .wechat = 10, .alipay = 20}, ""},
        {100, {.cash = 60, .card = 30}, "付款金额不足，不能保存！"},
        {100, {.cash = -1000, .card = 1100}, "付款金额不能为负数！"},
        {100, {.cash = 200, .alipay = -100}, "付款金额不能为负数！"},
        {-50, {.cash = -50}, ""},
        {-50, {.cash = -20, .card = -30}, ""},
        {-50, {.cash = 50, .card = -100}, "退款时付款金额不能为正数！"},
        {-50, {.cash = -40}, "退款时付款金额必须等于退款金额！"},
        {-50, {.cash = -60}, "退款时付款金额必须等于退款金额！"},
        {0, {.wechat = -1, .alipay = 1}, "付款金额不能为负数！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chargeRefusal(c.due, c.tenders), QString::fromUtf8(c.refusal))
            << c.due << " " << c.tenders.cash << "/" << c.tenders.card << "/" << c.tenders.wechat << "/" << c.tenders.alipay;
}

TEST_F(MembersFixture, TopUpWithANegativeTenderWritesNothing)
{
    const QString member = addMember(QStringLiteral("A1"));
    EXPECT_EQ(topUpMember(db(), s, {.memberNo = member, .amount = 100, .tenders = {.cash = -1000, .card = 1100}}).refusal,
              QStringLiteral("付款金额不能为负数！"));
    // Registration applies the same tender rule, and its refusal must come before the member is
    // written, which the count for C9 confirms.
    EXPECT_EQ(registerMember(db(), s, newMember(100), {.cash = -1000, .card = 1100}).refusal, QStringLiteral("付款金额不能为负数！"));
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx"), QStringLiteral("hy_bh='C9'")), 0);
}

TEST_F(MembersFixture, RegistrationWithShortTendersWritesNothing)
{
    // 60 and 30 make 90, short of the 100 to be stored.
    const RegistrationOutcome r = registerMember(db(), s, newMember(100), {.cash = 60, .card = 30});
    EXPECT_EQ(r.refusal, QStringLiteral("付款金额不足，不能保存！"));
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx"), QStringLiteral("hy_bh='C9'")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
}

TEST_F(MembersFixture, ConfirmedRegistrationKeepsTheTendersAndChange)
{
    const RegistrationOutcome r = registerMember(db(), s, newMember(100), {.cash = 50, .card = 30, .wechat = 10, .alipay = 20});
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    const Record m = readRecord(db(), QStringLiteral("SELECT * FROM qvd_hyxf WHERE gl_djh=?"), {r.topUpNumber});
    // The tenders are kept as handed over, not cut down to the due; the surplus is stored apart as
    // change, 110 - 100 = 10.
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_xj")), 50);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_xyk")), 30);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_wxje")), 10);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_zfbje")), 20);
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_zlje")), 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ghs_name FROM qvd_xjyh WHERE gl_djh=?"), {r.topUpNumber}), QStringLiteral("李四"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1")), QStringLiteral("新添加会员：C9"));
    // The card number was taken by the registration above. No tenders are passed, as a stored
    // value of 0 leaves nothing to pay.
    EXPECT_EQ(registerMember(db(), s, newMember(0)).refusal, QStringLiteral("会员卡号不能重复！"));
}

// Starts with two faults at once, a blank card number and an unrepeated password, and expects the
// number to be reported first. Each later step mends the fault just reported.
TEST_F(MembersFixture, RegistrationRefusalsInTheDialogsOrder)
{
    MemberInput in = newMember(0);
    // Spaces alone count as a blank number.
    in.cardNo = QStringLiteral("  ");
    in.password = QStringLiteral("1");
    EXPECT_EQ(registrationRefusal(db(), in), QStringLiteral("会员编号必须填写！"));
    in.cardNo = QStringLiteral("X");
    EXPECT_EQ(registrationRefusal(db(), in), QStringLiteral("两次密码输入不一致！"));
    // Passwords are compared after trimming, so this repeat matches and the name is the next thing
    // refused.
    in.passwordRepeat = QStringLiteral(" 1 ");
    in.name = {};
    EXPECT_EQ(registrationRefusal(db(), in), QStringLiteral("会员名称必须填写！"));
    in.name = QStringLiteral("王");
    in.storedValue = -1;
    EXPECT_EQ(registrationRefusal(db(), in), QStringLiteral("储值金额不能为负数！"));
}

TEST_F(MembersFixture, AutomaticUpgradeWithoutAMatchingClassTakesTheLowest)
{
    MemberInput in = newMember(0);
    in.autoUpgrade = true;
    // No class takes in a negative total, so the lowest one is used instead of leaving the member
    // without a class.
    in.points = -5;
    const RegistrationOutcome r = registerMember(db(), s, in);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {r.memberNo}), QStringLiteral("100001"));
    execSql(db(), QStringLiteral("DELETE FROM qvd_hyfl"));
    // With the class table empty the member gets class 0. The card number must differ, as C9 is in
    // use by now.
    in.cardNo = QStringLiteral("C10");
    const RegistrationOutcome r2 = registerMember(db(), s, in);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {r2.memberNo}), QStringLiteral("0"));
}

TEST_F(MembersFixture, TopUpSmsIsLoggedAndHandedBackWithItsPlaceholders)
{
    smsOn();
    const QString m = addMember(QStringLiteral("B1"), QStringLiteral("100001"), 5, QStringLiteral("13900000000"));
    const TopUpOutcome r = topUpMember(db(), s, {.memberNo = m, .amount = 60, .tenders = {.cash = 60}});
    ASSERT_EQ(r.sms.size(), 1u);
    EXPECT_EQ(r.sms[0].mobile, QStringLiteral("13900000000"));
    // The balance in the text is the one after posting, 5 + 60 = 65, and the points are the 2 just
    // earned and the new total.
    EXPECT_EQ(r.sms[0].text, QStringLiteral("会员B1充值60，余额65，积分2/2【小店】"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT sms_note FROM qvd_smshy WHERE hy_sn=?"), {m}), r.sms[0].text);

    // This member is added without a mobile number: the top-up goes through, but no text is handed
    // back and the log count stays at 1.
    const QString quiet = addMember(QStringLiteral("B2"));
    EXPECT_TRUE(topUpMember(db(), s, {.memberNo = quiet, .amount = 60, .tenders = {.cash = 60}}).sms.empty());
    EXPECT_EQ(count(QStringLiteral("qvd_smshy")), 1);
}

TEST_F(MembersFixture, BatchSharesOneSmsNumberAndLeavesTheWalkInMemberOut)
{
    smsOn();
    const QString a = addMember(QStringLiteral("B1"), QStringLiteral("100001"), 0, QStringLiteral("139"));
    const QString b = addMember(QStringLiteral("B2"), QStringLiteral("100001"), 0, QStringLiteral("138"));
    // Three members go in and two are posted. The one left out is skipped without refusing the
    // batch, and the account ends at 2 * 30 = 60.
    const BatchTopUpOutcome r = batchTopUp(db(), s, {a, QStringLiteral("100001"), b}, 30, {});
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(batchDoneText(r.count), QStringLiteral("共有2个会员卡续费成功！"));
    EXPECT_EQ(r.sms.size(), 2u);
    // The texts of a batch share one number, while each member's movement gets a number of its
    // own.
    EXPECT_EQ(count(QStringLiteral("(SELECT DISTINCT gl_djh FROM qvd_smshy)")), 1);
    EXPECT_EQ(count(QStringLiteral("(SELECT DISTINCT gl_djh FROM qvd_hyxf)")), 2);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf"), QStringLiteral("hy_sn='100001'")), 0);
    EXPECT_DOUBLE_EQ(getCashAccountBalance(db(), QStringLiteral("现金")).toDouble(), 60);
}

TEST_F(MembersFixture, TopUpPointsMoveTheClassWithAutomaticUpgradeOnly)
{
    const QString up = addMember(QStringLiteral("U1"));
    const QString kept = addMember(QStringLiteral("U2"));
    // This flag is the sole difference between the two members, so the same 2 points move one
    // class and not the other.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_sj=1 WHERE hy_sn=?"), {up});
    ASSERT_TRUE(topUpMember(db(), s, {.memberNo = up, .amount = 60, .tenders = {.cash = 60}}).ok());
    ASSERT_TRUE(topUpMember(db(), s, {.memberNo = kept, .amount = 60, .tenders = {.cash = 60}}).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {up}), QStringLiteral("100002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {kept}), QStringLiteral("100001"));
    // No class holds the new total: the class stays.
    execSql(db(), QStringLiteral("DELETE FROM qvd_hyfl WHERE hl_sn='100002'"));
    // The member keeps class number 100002 although its row was just deleted; unlike registration,
    // a top-up does not fall back to the lowest class.
    ASSERT_TRUE(topUpMember(db(), s, {.memberNo = up, .amount = 60, .tenders = {.cash = 60}}).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn=?"), {up}), QStringLiteral("100002"));
}

TEST(SmsTemplate, PlaceholdersIgnoreCaseAndUnknownOnesStay)
{
    // Both spellings of the name are filled, {czje} is left as written, and the signature is put
    // at the end in its brackets.
    EXPECT_EQ(fillSmsTemplate(QStringLiteral("{HyName}/{hyname}/{czje}"), {.name = QStringLiteral("王")}, QStringLiteral("签")),
              QStringLiteral("王/王/{czje}【签】"));
}

} // namespace
} // namespace tarv::test
