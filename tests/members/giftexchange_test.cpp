/*
 * Checks the gift exchange below the forms, by calling the posting functions on a test database. A
 * DocumentEntry takes a document number, picked gifts become its stored lines, and one booking
 * call turns those lines into the header, the ledger rows, less stock, fewer points and an expense
 * for the cost. A booking that is refused or declined keeps the lines, so the same entry can be
 * booked again. Questions and notices go to a prompter, whose recorded texts the tests read.
 */
#include "tests/members/members_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/giftexchange.h"
#include "members/topups.h"

namespace tarv::test {

using namespace foundation;

namespace {

class GiftExchangeTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        s.allowNegativeStock = QStringLiteral("0");
        member = addMember(QStringLiteral("0001"));
        setPoints(100);
        // The first gift costs 30 points and 4 in money, the second is free of points and costs
        // 2.5, with 5 and 3 pieces in stock.
        addGift(QStringLiteral("20000001"), 30, 5, 4);
        addGift(QStringLiteral("20000002"), 0, 3, 2.5);
        made = std::make_unique<DocumentEntry>(db(), s, giftExchangeKind());
        made->start(s.clock.today());
    }

    // Also sets hy_zjf to a fixed 500, so that the booking test can show it is left alone when
    // points are spent.
    void setPoints(double points)
    {
        execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=?, hy_zjf=500 WHERE hy_sn=?"), {points, member});
    }
    void addGift(const QString& sn, double points, double stock, double cost)
    {
        addGoods(sn, QStringLiteral("赠品") + sn, cost);
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=?, g_kc=? WHERE g_sn=?"), {points, stock, sn});
        addStockRow(sn, QStringLiteral("100001"), stock, cost);
        // Brings the second stock figure level with the first; booking must lower both, and the
        // test compares them.
        execSql(db(), QStringLiteral("UPDATE qvd_kcsp SET kc_zsl=kc_sl WHERE g_sn=?"), {sn});
    }
    // Returns the refusal text, or an empty string once the gift is in the lines. An ordinary
    // customer is passed without a card. The call is qualified because the fixture's own addGift
    // hides the free function.
    QString pick(const QString& goods, bool ordinary = false)
    {
        return foundation::addGift(*made, db(), s,
                                   {.goods = goods, .warehouse = QStringLiteral("100001"), .ordinaryCustomer = ordinary,
                                    .member = ordinary ? QString() : QStringLiteral("0001")});
    }
    PostingResult book(bool ordinary = false)
    {
        return bookGiftExchange(db(), s, *made,
                                {.ordinaryCustomer = ordinary, .memberCard = ordinary ? QString() : QStringLiteral("0001"),
                                 .warehouse = QStringLiteral("100001")},
                                answers);
    }
    double points() { return number(QStringLiteral("SELECT hy_jf FROM qvd_hyxx WHERE hy_sn=?"), {member}); }

    QString member;
    std::unique_ptr<DocumentEntry> made;
    SameAnswer answers{true};
};

TEST_F(GiftExchangeTest, TheKindIsBookedAtOnceWithoutStatus)
{
    const DocumentKind& k = giftExchangeKind();
    EXPECT_STREQ(k.header, "qvd_dhd");
    EXPECT_STREQ(k.lines, "qvd_dhzp");
    EXPECT_STREQ(k.ledgerKind, "dh");
    EXPECT_EQ(k.status, nullptr);
    EXPECT_EQ(k.rule, nullptr);
    EXPECT_EQ(made->number(), QStringLiteral("DH26121510001"));
}

TEST_F(GiftExchangeTest, BookingMovesPointsStockLedgerExpenseAndMonth)
{
    ASSERT_EQ(pick(QStringLiteral("20000001")), QString());
    // The second pick of the same gift joins the first line: quantity 2 and 2 x 30 = 60 points.
    ASSERT_EQ(pick(QStringLiteral("20000001")), QString());
    ASSERT_EQ(pick(QStringLiteral("20000002")), QString());
    EXPECT_EQ(count(QStringLiteral("qvd_dhzp")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT dh_sl||'/'||dh_jf FROM qvd_dhzp WHERE g_sn='20000001'")), QStringLiteral("2.0/60.0"));
    setPoints(60);

    ASSERT_EQ(book().outcome, Outcome::Done);
    const QString no = QStringLiteral("DH26121510001");
    EXPECT_DOUBLE_EQ(points(), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zjf FROM qvd_hyxx WHERE hy_sn=?"), {member}), 500);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_sn||'/'||dh_sl||'/'||dh_jf||'/'||ck_sn||'/'||dh_note||'/'||dh_dhrq FROM qvd_dhd WHERE gl_djh=?"), {no}),
              member + QStringLiteral("/3.0/60.0/100001/兑换/2026-12-15 10:00:00"));
    // Each row reads goods, quantity, cost price, amount, two stock changes and the member. For
    // the first gift that is 2 pieces at 4, amount 8, and -2 in both change columns: a change, not
    // the stock left, which is 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(g_sn||':'||gl_sl||':'||gl_dj||':'||gl_je||':'||gl_phys_delta||':'||gl_kc||':'||ghs_sn, ' ') "
                                    "FROM (SELECT * FROM qvd_goodslist WHERE gl_flag='dh' AND gl_djh=? ORDER BY id)"),
                     {no}),
              QStringLiteral("20000001:2.0:4.0:8.0:-2.0:-2.0:%1 20000002:1.0:2.5:2.5:-1.0:-1.0:%1").arg(member));
    EXPECT_EQ(scalar(QStringLiteral("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='20000001' AND ck_sn='100001'")), QStringLiteral("3.0/3.0"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT g_kc FROM qvd_goods WHERE g_sn='20000002'")), 2);
    // The expense is the cost of what went out, 2 x 4 + 1 x 2.5 = 10.5, written as a negative
    // amount. The note counts 3 pieces, while the log counts 2 kinds of goods.
    EXPECT_EQ(scalar(QStringLiteral("SELECT fy_je||'/'||fy_flag||'/'||fy_note FROM qvd_yyfy WHERE gl_djh=?"), {no}),
              QStringLiteral("-10.5/1/兑换赠品数量 3 的成本费用"));
    EXPECT_EQ(count(QStringLiteral("qvd_kcjs"), QStringLiteral("js_rq='2026-12' AND ck_sn='100001'")), 1);
    EXPECT_EQ(count(QStringLiteral("qvd_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加赠品兑换单") + no + QStringLiteral("，共2种商品")}), 1);
}

TEST_F(GiftExchangeTest, ExactlyEnoughPointsBookOneShortIsRefused)
{
    ASSERT_EQ(pick(QStringLiteral("20000001")), QString());
    // One point short of the 30 needed. The refusal must write neither header nor ledger, and the
    // lines must survive it, since the next booking uses the same entry.
    setPoints(29);
    EXPECT_EQ(book().outcome, Outcome::Refused);
    EXPECT_EQ(answers.texts.value(0), QString::fromUtf8(pointsShortText));
    EXPECT_EQ(count(QStringLiteral("qvd_dhd")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist")), 0);
    setPoints(30);
    EXPECT_EQ(book().outcome, Outcome::Done);
    EXPECT_DOUBLE_EQ(points(), 0);
}

TEST_F(GiftExchangeTest, OrdinaryCustomerTakesOnlyFreeGiftsUnderTheWalkInMember)
{
    EXPECT_EQ(pick(QStringLiteral("20000001"), true), QStringLiteral("普通顾客只能兑换积分为0的商品！"));
    EXPECT_EQ(foundation::addGift(*made, db(), s, {.goods = QStringLiteral("20000002"), .warehouse = QStringLiteral("100001")}),
              QStringLiteral("请先选择会员！"));
    ASSERT_EQ(pick(QStringLiteral("20000002"), true), QString());
    ASSERT_EQ(book(true).outcome, Outcome::Done);
    // 100001 is here the number of the walk-in member, who is written to the header in place of a
    // card holder.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_sn FROM qvd_dhd")), QStringLiteral("100001"));
    EXPECT_DOUBLE_EQ(points(), 100);
}

TEST_F(GiftExchangeTest, GiftsAtNoCostWriteNoExpense)
{
    // The cost is taken from the stock row: clearing it there is enough, although addGoods was
    // given 2.5.
    execSql(db(), QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=0"));
    ASSERT_EQ(pick(QStringLiteral("20000002")), QString());
    ASSERT_EQ(book().outcome, Outcome::Done);
    EXPECT_EQ(count(QStringLiteral("qvd_yyfy")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist"), QStringLiteral("gl_flag='dh'")), 1);
}

// Beyond the stock, as a sale: refused while negative stock is not allowed, asked otherwise.
TEST_F(GiftExchangeTest, QuantitiesBeyondStockFollowTheNegativeStockSetting)
{
    ASSERT_EQ(pick(QStringLiteral("20000002")), QString());
    const qint64 line = scalar(QStringLiteral("SELECT id FROM qvd_dhzp")).toLongLong();
    EXPECT_EQ(setGiftQuantity(*made, db(), line, 0), QStringLiteral("数量必须大于0！"));
    // Four pieces against a stock of 3. The three bookings that follow use the same line: refused,
    // declined, and at last booked, which leaves 3 - 4 = -1.
    ASSERT_EQ(setGiftQuantity(*made, db(), line, 4), QString());
    EXPECT_EQ(book().outcome, Outcome::Refused);
    EXPECT_TRUE(answers.texts.value(0).endsWith(QStringLiteral("”：不能出库！"))) << answers.texts.value(0).toStdString();
    s.allowNegativeStock = QStringLiteral("1");
    SameAnswer no{false};
    EXPECT_EQ(bookGiftExchange(db(), s, *made, {.memberCard = QStringLiteral("0001"), .warehouse = QStringLiteral("100001")}, no).outcome,
              Outcome::Declined);
    EXPECT_TRUE(no.texts.value(0).endsWith(QStringLiteral("”：出库将会出现负库存，是否继续？")));
    ASSERT_EQ(book().outcome, Outcome::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='20000002'")), -1);
}

// Two programs booking the same member's points at once: the other program planned first and saw
// the points; this one spends them while the other's question is open; the other then books nothing.
TEST_F(GiftExchangeTest, TwoConnectionsSpendingTheSamePointsBookOnce)
{
    Db other{QStringLiteral("other")};
    other.connect(db().path());
    Session otherSession = s;
    otherSession.operatorName = QStringLiteral("till");
    DocumentEntry otherEntry(other, otherSession, giftExchangeKind());
    otherEntry.start(s.clock.today());
    setPoints(30);
    ASSERT_EQ(pick(QStringLiteral("20000001")), QString());
    ASSERT_EQ(foundation::addGift(otherEntry, other, otherSession,
                                  {.goods = QStringLiteral("20000001"), .warehouse = QStringLiteral("100001"), .member = QStringLiteral("0001")}),
              QString());
    // Short of stock, so that the booking asks, and the question is where this one books.
    execSql(db(), QStringLiteral("UPDATE qvd_kcsp SET kc_sl=0.5 WHERE g_sn='20000001'"));
    // The other session is a copy made before this point, so the setting must be changed in both.
    s.allowNegativeStock = otherSession.allowNegativeStock = QStringLiteral("1");

    class BooksMeanwhile : public Prompter {
    public:
        std::function<void()> meanwhile;
        QStringList notices;
        void notice(const QString& t) override { notices << t; }
        // Books the rival exchange in the middle of the question, then says yes. The other booking
        // saw enough points before it asked, so only a second look at them after the answer can
        // stop it.
        bool confirm(const QString&) override
        {
            meanwhile();
            return true;
        }
    } otherAnswers;
    otherAnswers.meanwhile = [&] { EXPECT_EQ(book().outcome, Outcome::Done); };
    // Both want the same 30 points. The inner booking takes them to 0, so the outer one ends with
    // the notice of too few points and must leave no header or ledger row.
    EXPECT_EQ(bookGiftExchange(other, otherSession, otherEntry, {.memberCard = QStringLiteral("0001"), .warehouse = QStringLiteral("100001")},
                               otherAnswers)
                  .outcome,
              Outcome::Refused);
    EXPECT_EQ(otherAnswers.notices.value(0), QString::fromUtf8(pointsShortText));
    EXPECT_EQ(count(QStringLiteral("qvd_dhd")), 1);
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist"), QStringLiteral("gl_flag='dh'")), 1);
    EXPECT_DOUBLE_EQ(points(), 0);
}

TEST_F(GiftExchangeTest, ARefundCannotTakeBackPointsSpentOnGifts)
{
    s.amountPerPoint = QStringLiteral("10");
    // SetUp's 100 points would cover the refund and hide the refusal, so the member starts at
    // none. At one point per 10 paid, the 300 then earn 30 points, just the price of the first
    // gift.
    setPoints(0);
    const auto topUp = [&](double amount) {
        return members::topUpMember(db(), s, {.memberNo = member, .amount = amount, .tenders = {.cash = amount}});
    };
    ASSERT_TRUE(topUp(300).ok());
    ASSERT_DOUBLE_EQ(points(), 30);
    ASSERT_EQ(pick(QStringLiteral("20000001")), QString());
    ASSERT_EQ(book().outcome, Outcome::Done);
    ASSERT_DOUBLE_EQ(points(), 0);

    // The refund would take back 30 points that are gone. topUpRefusal gives the same answer
    // without booking anything, and after both calls balance, points and journal must stand as
    // before.
    EXPECT_EQ(topUp(-300).refusal, QStringLiteral("会员积分不足，不能退款！"));
    EXPECT_EQ(members::topUpRefusal(db(), s, {.memberNo = member, .amount = -300}), QStringLiteral("会员积分不足，不能退款！"));
    EXPECT_DOUBLE_EQ(points(), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {member}), 300);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 1);
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh"), QStringLiteral("xj_dlx='储值卡续费'")), 1);

    // The points a later top-up earned can be taken back with it, down to none.
    ASSERT_TRUE(topUp(100).ok());
    // 100 earns 10 points and the refund takes back the same 10, so the points end at 0 again and
    // the balance at 300.
    const members::TopUpOutcome back = topUp(-100);
    EXPECT_TRUE(back.ok()) << back.refusal.toStdString();
    EXPECT_EQ(back.points, -10);
    EXPECT_DOUBLE_EQ(points(), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {member}), 300);
}

} // namespace

} // namespace tarv::test
