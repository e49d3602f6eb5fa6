/*
 * Posts sales, returns and cancels to one seeded member and checks points, class, stored value,
 * carried remainder and released gifts. A case usually sets the rules, saves a receipt, calls
 * postMemberConsumption and reads the member, receipt and top-up rows back. The order matters,
 * because the posting works on a receipt already in the database and a cancel needs it before it
 * is deleted. Gifts are released either by the first sale of a period or at login, which also
 * forfeits instalments missed. Dates are passed in, so results do not depend on the clock.
 */
#include "foundation/posting/members.h"
#include "foundation/services/datediff.h"
#include "tests/support/printers.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/named.h"

#include <atomic>
#include <thread>

using namespace tarv::foundation;
using tarv::test::ShopFixture;

namespace {

using Mode = MemberPostingMode;

// Text in another format gives an invalid QDate, not an error.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Quantity and amount are written as positive numbers, also for a return; receipt() applies the
// sign.
struct TillLine {
    const char* goods;
    double qty;
    double amount;
};

// Member 100002: 50 points, 95 in total, class 100002 (1 to 99 points; 100003 from 100), stored
// value 100, automatic upgrade, born 12 March. Goods G1 plain, G2 special price, G3 five points
// a piece. Card type 100002 turns every full 100 into 5 of cash.
class MembersTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Ends the class at 99 so that the next one can start at 100 without a gap or an overlap
        // between the two ranges.
        execSql(db(), "UPDATE qvd_hyfl SET hl_jfsx=99 WHERE hl_sn='100002'");
        execSql(db(), "INSERT INTO qvd_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) VALUES ('100003', '高级会员', 1, 100, 999999)");
        execSql(db(), "INSERT INTO qvd_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3) VALUES ('100002', '消费转现金', 1, 1, 100, 5)");
        // Total points start at 95, five below the next class, so a small sale is enough to show
        // an upgrade.
        execSql(db(), "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hh_sn, hy_jf, hy_zjf, hy_zhje, hy_ye, hy_zje, hy_cs, hy_sj, "
                      "hy_sr, hy_status) VALUES ('100002', '100002', '张三', '100002', '100001', 50, 95, 100, 0, 0, 0, 1, '1990-03-12', 1)");
        addGoods("G1", "普通");
        addGoods("G2", "特价");
        addGoods("G3", "积分");
        // Clears the special flags on all three goods first, so that G2 and G3 differ from G1 only
        // by the two updates that follow.
        execSql(db(), "UPDATE qvd_goods SET g_tjsp=0, g_tssp=0, g_tsjf=0 WHERE g_sn IN ('G1', 'G2', 'G3')");
        execSql(db(), "UPDATE qvd_goods SET g_tjsp=1 WHERE g_sn='G2'");
        execSql(db(), "UPDATE qvd_goods SET g_tssp=1, g_tsjf=5 WHERE g_sn='G3'");
    }

    void setPointsRules(const char* assignments)
    {
        // An empty string means no change, since an UPDATE without assignments would be a syntax
        // error. The reload runs either way.
        if (*assignments) execSql(db(), QStringLiteral("UPDATE qvd_jfsz SET ") + QString::fromUtf8(assignments));
        reloadSettings();
    }
    void setMember(const char* assignments)
    {
        if (*assignments) execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET %1 WHERE hy_sn='100002'").arg(QString::fromUtf8(assignments)));
    }

    // The till's receipt as it is saved before the member posting; a return's amounts are negative.
    void receipt(const QString& number, const QString& time, const std::vector<TillLine>& lines, double paidFromCard = 0,
                 double sign = 1)
    {
        // Sums the signed line amounts, so a return's receipt has a negative total as well.
        double due = 0;
        for (const TillLine& l : lines) {
            // The sign goes on quantity and amount but not on the unit price: two pieces for 30
            // are stored at 15 each, whether sold or returned.
            execSql(db(), "INSERT INTO qvd_posxssp (gl_djh, g_sn, pos_sl, pos_zje, pos_dj, a_name) VALUES (?, ?, ?, ?, ?, 'admin')",
                    {number, l.goods, sign * l.qty, sign * l.amount, l.amount / l.qty});
            due += sign * l.amount;
        }
        // The points and balance columns start at 0; the posting fills them, and the tests read
        // them back from here.
        execSql(db(), "INSERT INTO qvd_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_czk, a_name, pos_bcjf, pos_jfye, pos_zjf) "
                      "VALUES (?, '100002', ?, ?, ?, ?, 'admin', 0, 0, 0)",
                {number, time, due, due, sign * paidFromCard});
    }
    // The cancel routines delete the receipt after the member posting took it back.
    void cancel(const QString& number, Mode mode, const QDate& today)
    {
        // The posting is given just the receipt's number, so the rows must still exist when it
        // works out what to take back.
        postMemberConsumption(db(), s, number, "100002", mode, today);
        execSql(db(), "DELETE FROM qvd_posxssp WHERE gl_djh=?", {number});
        execSql(db(), "DELETE FROM qvd_posxsd WHERE gl_djh=?", {number});
    }

    // Stores a top-up with its gift still to be paid out. Modes 1 and 3 release monthly and daily
    // at login, 2 and 4 monthly and daily on consumption. The date serves both as the top-up date
    // and as the date up to which instalments count as released. The member's stored value is not
    // changed.
    qint64 topUp(const char* number, int mode, double instalment, double gift, const char* date)
    {
        execSql(db(), "INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje, a_name) "
                      "VALUES (?, '100002', ?, 1000, 0, '充值', '储值卡续费', ?, ?, ?, ?, 'admin')",
                {number, QString::fromLatin1(date) + " 09:00:00", date, mode, instalment, gift});
        // Must directly follow the insert on the same connection, because SQLite keeps the last
        // row id per connection.
        return scalar("SELECT last_insert_rowid()").toLongLong();
    }
    // Gives the gift still outstanding and the date it is released up to, such as "250.0
    // 2026-02-01".
    QString topUpState(qint64 id) { return scalar("SELECT hs_zsje||' '||xf_zsrq FROM qvd_hyxf WHERE id=?", {id}); }

    // The column name is put into the SQL text, so pass fixed names only. A NULL reads as 0.
    double member(const char* column) { return scalar(QStringLiteral("SELECT %1 FROM qvd_hyxx WHERE hy_sn='100002'").arg(column)).toDouble(); }
    QString memberState()
    {
        // Joins seven columns into one text, so a single comparison covers the lot. SetUp gives
        // each of them a value, which is needed because || with a NULL would make the whole text
        // NULL.
        return scalar("SELECT hy_jf||' '||hy_zjf||' '||hl_sn||' '||hy_zhje||' '||hy_zje||' '||hy_cs||' '||hy_ye FROM qvd_hyxx WHERE hy_sn='100002'");
    }
    // Release rows carry the negated mode of their top-up, so callers pass -2 for the releases of
    // mode 2. Without rows the text is "0 0"; with some the sum is a real, as in "1 50.0".
    QString releases(int mode) { return scalar("SELECT count(*)||' '||coalesce(sum(xf_je), 0) FROM qvd_hyxf WHERE hs_zsfs=?", {mode}); }
};

// ---------------------------------------------------------------------------------------------
// Points, class, stored value and the carried remainder of one sale

struct PointsCase {
    // With 10 per point, a sale of 15 and 7 carried makes 22 and earns 2 points; without carrying,
    // 15 earns 1 and the 7 stays. By the piece, two G3 give 2 × 5 = 10, and 20 of G1 adds 2 for 12
    // in all.
    const char* name;
    const char* rules;  // qvd_jfsz
    const char* member; // qvd_hyxx
    const char* system; // qvd_xtcs
    std::vector<TillLine> lines;
    double paidFromCard;
    // Birthday and period factors do not multiply each other. A sale of 50 earns 5; the birthday
    // two days away doubles it to 10 when three days around it count, and when only one does, the
    // period's factor of 3 applies and gives 15.
    double points;
    const char* level;
    // Set by the total points: 95 plus 5 is exactly 100 and already reaches class 100003, while 95
    // plus 4 stays in 100002.
    double storedValue;
    // The 100 less the card payment plus cash from the card type. A sale of 250 with 50 from the
    // card holds two full hundreds, so 100 − 50 + 2 × 5 = 60.
    double carried;
};
TARV_PRINTS_AS_NAME(PointsCase)

const PointsCase pointsCases[] = {
    {"remainder_carried_to_the_sale", "jf_mfje=10, jf_yelj=1", "hy_ye=7", "", {{"G1", 1, 15}}, 0, 2, "100002", 100, 5},
    {"stored_value_part_earns_nothing", "jf_jfgz=0, jf_mfje=10, jf_yelj=1", "hy_ye=7", "", {{"G1", 1, 15}}, 15, 0, "100002", 85, 5},
    {"stored_value_part_earns", "jf_mfje=10, jf_yelj=1", "hy_ye=7", "", {{"G1", 1, 15}}, 15, 2, "100002", 85, 5},
    {"remainder_not_carried", "jf_mfje=10", "hy_ye=7", "", {{"G1", 1, 15}}, 0, 1, "100002", 100, 7},
    {"birthday_around_beats_the_period",
     "jf_mfje=10, jf_srjflx=1, jf_srjfts=3, jf_srjfbs=2, jf_dbjf=3, jf_dbrq1='2026-03-01', jf_dbrq2='2026-03-31'", "", "",
     {{"G1", 1, 50}}, 0, 10, "100003", 100, 0},
    {"birthday_too_far_period_applies",
     "jf_mfje=10, jf_srjflx=1, jf_srjfts=1, jf_srjfbs=2, jf_dbjf=3, jf_dbrq1='2026-03-01', jf_dbrq2='2026-03-31'", "", "",
     {{"G1", 1, 50}}, 0, 15, "100003", 100, 0},
    {"birthday_on_the_day", "jf_mfje=10, jf_srjflx=0, jf_srjfbs=2", "hy_sr='1985-03-10'", "", {{"G1", 1, 50}}, 0, 10, "100003", 100, 0},
    {"period_over", "jf_mfje=10, jf_dbjf=3, jf_dbrq1='2026-04-01', jf_dbrq2='2026-04-30'", "", "", {{"G1", 1, 40}}, 0, 4, "100002", 100, 0},
    {"special_goods_by_the_piece", "jf_mfje=10", "", "", {{"G3", 2, 30}, {"G1", 1, 20}}, 0, 12, "100003", 100, 0},
    {"special_goods_only", "jf_mfje=10", "", "", {{"G3", 2, 30}}, 0, 10, "100003", 100, 0},
    {"special_price_earns_nothing", "jf_mfje=10", "", "cs_tjcyjf=0", {{"G2", 1, 40}, {"G1", 1, 20}}, 0, 2, "100002", 100, 0},
    {"special_price_earns", "jf_mfje=10", "", "cs_tjcyjf=1", {{"G2", 1, 20}, {"G1", 1, 20}}, 0, 4, "100002", 100, 0},
    {"special_price_only", "jf_mfje=10", "", "cs_tjcyjf=0", {{"G2", 1, 40}}, 0, 0, "100002", 100, 0},
    {"upgrade_on", "jf_mfje=10", "", "", {{"G1", 1, 100}}, 0, 10, "100003", 100, 0},
    {"upgrade_off", "jf_mfje=10", "hy_sj=0", "", {{"G1", 1, 100}}, 0, 10, "100002", 100, 0},
    {"card_offer_credits_cash", "jf_mfje=10", "hh_sn='100002'", "", {{"G1", 1, 250}}, 50, 25, "100003", 60, 0},
    {"no_amount_per_point_only_pieces_and_offer", "jf_mfje=0", "hh_sn='100002'", "", {{"G3", 1, 15}, {"G1", 1, 250}}, 0, 5,
     "100003", 110, 0},
};

class PointsTest : public MembersTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(PointsTest, SaleBooksPointsClassAndStoredValue)
{
    const PointsCase& c = GetParam();
    setPointsRules(c.rules);
    setMember(c.member);
    // Settings are changed only where a case names one, because setSetting needs an assignment.
    if (*c.system) setSetting(c.system);
    receipt("XS26031010001", "2026-03-10 10:00:00", c.lines, c.paidFromCard);
    // The member's spending grows by the full amount, including goods that earn no points and the
    // part paid from the card.
    double due = 0;
    for (const TillLine& l : c.lines) due += l.amount;

    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));

    EXPECT_EQ(scalar("SELECT pos_bcjf FROM qvd_posxsd").toDouble(), c.points);
    EXPECT_EQ(member("hy_jf"), 50 + c.points);
    EXPECT_EQ(member("hy_zjf"), 95 + c.points);
    // The receipt records the points balance after the sale, starting from 50, and not the running
    // total that starts from 95.
    EXPECT_EQ(scalar("SELECT pos_zjf FROM qvd_posxsd").toDouble(), 50 + c.points);
    EXPECT_EQ(scalar("SELECT hl_sn FROM qvd_hyxx WHERE hy_sn='100002'"), c.level);
    EXPECT_EQ(member("hy_zhje"), c.storedValue);
    // What remains after taking out the card payment is the cash credited by the offer: 60 − 100 +
    // 50 = 10. Without an offer it is 0, as in 85 − 100 + 15.
    EXPECT_EQ(scalar("SELECT pos_jfye FROM qvd_posxsd").toDouble(), c.storedValue - 100 + c.paidFromCard);
    EXPECT_EQ(member("hy_ye"), c.carried);
    EXPECT_EQ(member("hy_zje"), due);
    EXPECT_EQ(member("hy_cs"), 1);
}

INSTANTIATE_TEST_SUITE_P(Members, PointsTest, ::testing::ValuesIn(pointsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A return or a cancel undoes the sale

struct UndoCase {
    // Here the outcome needs no expected values: whatever the sale booked, the undo has to bring
    // the member back to the starting state.
    const char* name;
    const char* rules;
    const char* member;
    std::vector<TillLine> lines;
    double paidFromCard;
    Mode undo; // XT: a return of the same goods; unXS: the sale's audit cancelled
};
TARV_PRINTS_AS_NAME(UndoCase)

const UndoCase undoCases[] = {
    {"return_with_remainder", "jf_mfje=10, jf_yelj=1", "", {{"G1", 1, 15}}, 0, Mode::XT},
    {"return_after_upgrade_offer_and_card", "jf_mfje=10", "hh_sn='100002'", {{"G1", 1, 250}}, 50, Mode::XT},
    {"return_of_pieces_on_birthday", "jf_mfje=10, jf_srjflx=0, jf_srjfbs=2", "hy_sr='1985-03-10'", {{"G3", 3, 30}, {"G1", 1, 40}}, 0,
     Mode::XT},
    {"return_of_stored_value_part", "jf_jfgz=0, jf_mfje=10", "", {{"G1", 2, 80}}, 30, Mode::XT},
    {"cancel_with_remainder", "jf_mfje=10, jf_yelj=1", "", {{"G1", 1, 15}}, 0, Mode::unXS},
    {"cancel_after_upgrade_offer_and_card", "jf_mfje=10", "hh_sn='100002'", {{"G1", 1, 250}}, 50, Mode::unXS},
    {"cancel_of_special_price_only", "jf_mfje=10", "", {{"G2", 1, 40}}, 0, Mode::unXS},
};

class UndoTest : public MembersTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoTest, LeavesTheMemberAsBefore)
{
    const UndoCase& c = GetParam();
    setPointsRules(c.rules);
    setMember(c.member);
    const QString before = memberState();
    const QDate today = day("2026-03-10");
    receipt("XS26031010001", "2026-03-10 10:00:00", c.lines, c.paidFromCard);
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, today);
    // Makes sure the sale changed something, otherwise an undo that does nothing would pass. Even
    // a sale of special-price goods without points counts as a visit and as spending.
    ASSERT_NE(memberState(), before);

    if (c.undo == Mode::XT) {
        // The same goods come back under a new number with quantities, amounts and the card part
        // negated.
        receipt("XT26031010001", "2026-03-10 11:00:00", c.lines, c.paidFromCard, -1);
        // The till refunds the stored-value part of a return itself.
        execSql(db(), "UPDATE qvd_hyxx SET hy_zhje=hy_zhje+? WHERE hy_sn='100002'", {c.paidFromCard});
        // With the offer and 50 from the card the sale leaves 60. The refund makes it 110, and the
        // posting has to take back just the 10 of cash to reach 100 again. A posting that also
        // refunded the card part would end at 150.
        postMemberConsumption(db(), s, "XT26031010001", "100002", Mode::XT, today);
    } else {
        // No separate refund here: the cancelled audit itself returns the card part to the stored
        // value.
        cancel("XS26031010001", Mode::unXS, today);
    }
    EXPECT_EQ(memberState(), before);
}

INSTANTIATE_TEST_SUITE_P(Members, UndoTest, ::testing::ValuesIn(undoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelling a return has to book the sale's effects again, including the class upgrade and the
// cash from the offer, so the target is the state after the sale and not the starting one.
TEST_F(MembersTest, CancelledReturnRestoresTheMemberBeforeIt)
{
    setPointsRules("jf_mfje=10");
    setMember("hh_sn='100002'");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 250}});
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));
    const QString afterSale = memberState();
    receipt("XT26031010001", "2026-03-10 11:00:00", {{"G1", 1, 250}}, 0, -1);
    postMemberConsumption(db(), s, "XT26031010001", "100002", Mode::XT, day("2026-03-10"));
    cancel("XT26031010001", Mode::unXT, day("2026-03-10"));
    EXPECT_EQ(memberState(), afterSale);
}

TEST_F(MembersTest, WithoutUpgradeTheClassStaysUntilACancelRecomputesIt)
{
    setPointsRules("jf_mfje=10");
    // Puts the member in a class above its 50 points with automatic upgrade off, so any
    // recalculation of the class becomes visible.
    setMember("hy_sj=0, hl_sn='100003', hy_zjf=50");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 100}});
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));
    receipt("XT26031010001", "2026-03-10 11:00:00", {{"G1", 1, 30}}, 0, -1);
    postMemberConsumption(db(), s, "XT26031010001", "100002", Mode::XT, day("2026-03-10"));
    // The sale adds 10 points and the return takes 3, giving 57. That belongs to class 100002, but
    // with upgrade off neither posting touches the class.
    EXPECT_EQ(scalar("SELECT hl_sn||' '||hy_zjf FROM qvd_hyxx WHERE hy_sn='100002'"), "100003 57.0");

    // The cancel gives the 3 points back and sets the class from the new total of 60, even though
    // upgrade is off.
    cancel("XT26031010001", Mode::unXT, day("2026-03-10"));
    EXPECT_EQ(scalar("SELECT hl_sn||' '||hy_zjf FROM qvd_hyxx WHERE hy_sn='100002'"), "100002 60.0");
}

// ---------------------------------------------------------------------------------------------
// The card pays no more than it holds

struct ChargeCase {
    // Amounts on either side of the limit: 100 is the whole balance and passes, 100.01 is refused.
    // With a due gift of 50 the limit moves to 150.
    const char* name;
    double paidFromCard;
    bool dueGift; // a consumption gift of 50 falls due at the sale
    double storedValue; // afterwards; the member's 100 when refused
    bool refused;
};
TARV_PRINTS_AS_NAME(ChargeCase)

const ChargeCase chargeCases[] = {
    {"the_whole_balance", 100, false, 0, false},
    {"above_the_balance", 100.01, false, 100, true},
    {"part_paid_from_the_card", 80, false, 20, false},
    {"the_gift_released_first_pays_too", 150, true, 0, false},
    {"above_balance_and_gift", 150.5, true, 100, true},
};

class ChargeTest : public MembersTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeTest, SaleAboveTheStoredValueIsRefusedAndWritesNothing)
{
    const ChargeCase& c = GetParam();
    setPointsRules("jf_mfje=10");
    // A monthly consumption gift from February, due at the March sale. It is released before the
    // card is charged, so it can help pay for the sale that releases it.
    if (c.dueGift) topUp("XF26020110001", 2, 50, 300, "2026-02-01");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 200}}, c.paidFromCard);
    // The three texts taken here cover the member, the top-up rows and the receipt, which are the
    // places a refused posting could leave traces.
    const QString before = memberState();
    const QString hyxf = scalar("SELECT count(*)||' '||coalesce(sum(hs_zsje), 0) FROM qvd_hyxf");
    const QString receiptState = scalar("SELECT pos_bcjf||' '||pos_zjf||' '||pos_jfye||' '||coalesce(pos_zftype, '') FROM qvd_posxsd");

    const MemberPostingOutcome r = postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));

    EXPECT_EQ(r.ok(), !c.refused);
    EXPECT_DOUBLE_EQ(member("hy_zhje"), c.storedValue);
    if (!c.refused) {
        // A sale of 200 at 10 per point adds 20 to the 50 points. The checks after this are for
        // refused sales only.
        EXPECT_EQ(member("hy_jf"), 70);
        return;
    }
    EXPECT_EQ(r.refusal, QString::fromUtf8(memberCardShortText));
    EXPECT_EQ(memberState(), before);
    // In the case above balance and gift, 50 were due for release before the refusal. Row count
    // and outstanding gift must both be unchanged, so the release is undone along with the charge.
    EXPECT_EQ(scalar("SELECT count(*)||' '||coalesce(sum(hs_zsje), 0) FROM qvd_hyxf"), hyxf);
    EXPECT_EQ(scalar("SELECT pos_bcjf||' '||pos_zjf||' '||pos_jfye||' '||coalesce(pos_zftype, '') FROM qvd_posxsd"), receiptState);
}

INSTANTIATE_TEST_SUITE_P(Members, ChargeTest, ::testing::ValuesIn(chargeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MembersTest, AnUnknownMemberCannotPayFromACard)
{
    // The posting gets a member number that has no row, so no balance can cover the 20. The member
    // named on the receipt must not be charged instead.
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 20}}, 20);
    const MemberPostingOutcome r = postMemberConsumption(db(), s, "XS26031010001", "999999", Mode::XS, day("2026-03-10"));
    EXPECT_EQ(r.refusal, QString::fromUtf8(memberCardShortText));
    EXPECT_EQ(member("hy_zhje"), 100);
}

// ---------------------------------------------------------------------------------------------
// Consumption gifts released by a sale

struct SaleGiftCase {
    // Two top-ups of one mode, the sale that releases from both, and a later sale in the same
    // period that must release nothing.
    const char* name;
    int mode;
    const char* firstTopUp;
    const char* secondTopUp;
    const char* sale;
    const char* laterSale; // in the same month or on the same day
    const char* note;
    const char* status;
};
TARV_PRINTS_AS_NAME(SaleGiftCase)

const SaleGiftCase saleGiftCases[] = {
    {"monthly_from_31_january", 2, "2026-01-31", "2025-12-20", "2026-02-01", "2026-02-27", "该单据充值按月消费赠送，本次消费赠送：1个月",
     "本月消费到账"},
    {"daily_across_the_month_end", 4, "2026-01-31", "2026-01-20", "2026-02-01", "2026-02-01", "该单据充值按天消费赠送，本次消费赠送：1天",
     "今天消费到账"},
};

class SaleGiftTest : public MembersTest, public ::testing::WithParamInterface<SaleGiftCase> {};

// Each top-up gives one instalment per sale, however long ago it was last released. The second one
// in the monthly case is two month changes old and still gives 30, not 60.
TEST_P(SaleGiftTest, FirstSaleOfThePeriodReleasesEveryDueInstalmentOnce)
{
    const SaleGiftCase& c = GetParam();
    const qint64 first = topUp("XF26013110001", c.mode, 50, 300, c.firstTopUp);
    const qint64 second = topUp("XF25122010001", c.mode, 30, 90, c.secondTopUp);
    receipt("XS26020110001", QString::fromLatin1(c.sale) + " 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26020110001", "100002", Mode::XS, day(c.sale));

    // One instalment of 50 and one of 30 make two rows worth 80, which raises the stored value
    // from 100 to 180.
    EXPECT_EQ(releases(-c.mode), "2 80.0");
    EXPECT_EQ(member("hy_zhje"), 180);
    // The receipt that released a gift is marked with 1; the later sale's receipt must stay
    // without the mark.
    EXPECT_EQ(scalar("SELECT pos_zftype FROM qvd_posxsd WHERE gl_djh='XS26020110001'"), "1");
    // The released-up-to date moves to the day of the sale, which is what keeps the next sale in
    // the same month or on the same day from releasing again.
    EXPECT_EQ(topUpState(first), QStringLiteral("250.0 ") + c.sale);
    EXPECT_EQ(topUpState(second), QStringLiteral("60.0 ") + c.sale);
    // The lowest id is the release for the top-up created first. Its note starts with the top-up's
    // number and its status with the number of the sale.
    EXPECT_EQ(scalar("SELECT xf_note||'|'||xf_zt||'|'||gl_djh||'|'||xf_rq FROM qvd_hyxf WHERE hs_zsfs=? ORDER BY id LIMIT 1", {-c.mode}),
              QStringLiteral("XF26013110001") + QString::fromUtf8(c.note) + "|XS26020110001" + QString::fromUtf8(c.status)
                  + "|XS26020110001|" + c.sale);

    receipt("XS26020110002", QString::fromLatin1(c.laterSale) + " 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26020110002", "100002", Mode::XS, day(c.laterSale));
    EXPECT_EQ(releases(-c.mode), "2 80.0");
    EXPECT_EQ(scalar("SELECT coalesce(pos_zftype, '') FROM qvd_posxsd WHERE gl_djh='XS26020110002'"), "");
}

INSTANTIATE_TEST_SUITE_P(Members, SaleGiftTest, ::testing::ValuesIn(saleGiftCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MembersTest, ReturnAndUndueTopUpReleaseNothing)
{
    // Made in the month of the sale, so no month has changed yet and the sale finds nothing due.
    topUp("XF26030510001", 2, 50, 300, "2026-03-05");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));
    // Added only after the sale, which would have released it. The return that follows meets a
    // gift that is overdue and must leave it alone.
    topUp("XF26010510001", 4, 50, 300, "2026-01-05");
    receipt("XT26031010001", "2026-03-10 11:00:00", {{"G1", 1, 20}}, 0, -1);
    postMemberConsumption(db(), s, "XT26031010001", "100002", Mode::XT, day("2026-03-10"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_hyxf WHERE hs_zsfs<0"), "0");
    EXPECT_EQ(member("hy_zhje"), 100);
}

TEST_F(MembersTest, CancellingTheOnlySaleOfTheMonthGivesTheGiftBack)
{
    const qint64 drawnOn = topUp("XF26011510001", 2, 50, 300, "2026-01-15");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));
    // This top-up was made between the sale and its cancel, so the sale never drew on it and the
    // cancel must not change it.
    const qint64 madeSince = topUp("XF26031110001", 2, 50, 300, "2026-03-11");

    cancel("XS26031010001", Mode::unXS, day("2026-03-12"));
    EXPECT_EQ(releases(-2), "0 0");
    EXPECT_EQ(member("hy_zhje"), 100);
    // The 50 goes back into the gift, and the date is set one month before the cancel, 12 March to
    // 12 February. Another sale in March therefore finds the instalment due again.
    EXPECT_EQ(topUpState(drawnOn), "300.0 2026-02-12");
    EXPECT_EQ(topUpState(madeSince), "300.0 2026-03-11");
}

TEST_F(MembersTest, CancellingOneOfTwoSalesOfTheMonthKeepsTheGift)
{
    topUp("XF26011510001", 2, 50, 300, "2026-01-15");
    receipt("XS26031010001", "2026-03-10 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26031010001", "100002", Mode::XS, day("2026-03-10"));
    receipt("XS26031110001", "2026-03-11 10:00:00", {{"G1", 1, 20}});
    postMemberConsumption(db(), s, "XS26031110001", "100002", Mode::XS, day("2026-03-11"));

    // The sale of 11 March still stands and would have earned the month's gift by itself, so the
    // release stays although the sale that triggered it is gone. The balance is 100 + 50.
    cancel("XS26031010001", Mode::unXS, day("2026-03-12"));
    EXPECT_EQ(releases(-2), "1 50.0");
    EXPECT_EQ(member("hy_zhje"), 150);
}

// ---------------------------------------------------------------------------------------------
// Top-up gifts released at login

struct LoginCase {
    // Monthly gifts count changes of month, from the 10th on: 5 January to 12 April is three
    // months, 3 × 100, or two if the gift holds only 200. Daily gifts count days in the same way.
    const char* name;
    int mode;
    double instalment;
    double gift;
    const char* releasedUpTo;
    const char* today;
    const char* released; // count and sum of the release rows
    // For consumption gifts the current period can still be earned, so one fewer is forfeited.
    // From 3 February to 2 April two months change and one lapses: 300 − 50 = 250, with the date
    // one month before today. A gift smaller than the loss ends at 0.
    const char* after;    // hs_zsje and xf_zsrq of the top-up
    // Left empty for cases without a release row, which skips the checks of that row.
    const char* noteEnd = "";
};
TARV_PRINTS_AS_NAME(LoginCase)

const LoginCase loginCases[] = {
    {"monthly_from_31_january", 1, 100, 300, "2026-01-31", "2026-02-10", "1 100.0", "200.0 2026-02-10", "本次赠送：1个月"},
    {"monthly_not_before_the_10th", 1, 100, 300, "2026-01-05", "2026-02-09", "0 0", "300.0 2026-01-05"},
    {"monthly_three_months_at_once", 1, 100, 300, "2026-01-05", "2026-04-12", "1 300.0", "0.0 2026-04-12", "本次赠送：3个月"},
    {"monthly_as_far_as_the_gift_goes", 1, 100, 200, "2026-01-05", "2026-04-12", "1 200.0", "0.0 2026-04-12", "本次赠送：2个月"},
    {"monthly_same_month", 1, 100, 300, "2026-04-01", "2026-04-30", "0 0", "300.0 2026-04-01"},
    {"consumption_monthly_forfeit", 2, 50, 300, "2026-02-03", "2026-04-02", "0 0", "250.0 2026-03-02"},
    {"consumption_monthly_forfeit_at_month_end", 2, 50, 300, "2026-01-31", "2026-03-01", "0 0", "250.0 2026-02-01"},
    {"consumption_monthly_last_month_kept", 2, 50, 300, "2026-03-03", "2026-04-02", "0 0", "300.0 2026-03-03"},
    {"consumption_monthly_never_below_zero", 2, 50, 60, "2025-11-15", "2026-03-20", "0 0", "0.0 2026-02-20"},
    {"daily_across_the_month_end", 3, 10, 100, "2026-01-31", "2026-02-01", "1 10.0", "90.0 2026-02-01", "本次赠送：1天"},
    {"daily_as_far_as_the_gift_goes", 3, 100, 300, "2026-01-28", "2026-02-02", "1 300.0", "0.0 2026-02-02", "本次赠送：3天"},
    {"consumption_daily_forfeit_without_daily_gift", 4, 10, 100, "2026-02-01", "2026-02-04", "0 0", "80.0 2026-02-03"},
    {"consumption_daily_yesterday_kept", 4, 10, 100, "2026-01-31", "2026-02-01", "0 0", "100.0 2026-01-31"},
};

class LoginReleaseTest : public MembersTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginReleaseTest, ReleasesAndForfeitsWhatIsDue)
{
    const LoginCase& c = GetParam();
    const qint64 id = topUp("XF25010110001", c.mode, c.instalment, c.gift, c.releasedUpTo);
    const QDate today = day(c.today);

    // The result is true also when nothing was due; it reports that the run succeeded, not that
    // something was paid.
    EXPECT_TRUE(releaseMemberTopUpGifts(db(), s, today));

    const QString released = releases(-c.mode);
    EXPECT_EQ(released, c.released);
    EXPECT_EQ(topUpState(id), c.after);
    // The stored value may rise only by what the release rows show, so a forfeited instalment must
    // not reach the member.
    const double credited = scalar("SELECT coalesce(sum(xf_je), 0) FROM qvd_hyxf WHERE hs_zsfs<0").toDouble();
    EXPECT_EQ(member("hy_zhje"), 100 + credited);
    if (*c.noteEnd) {
        RowSet r = openSelect(db(), "SELECT gl_djh, xf_note, xf_rq, xf_zsrq, a_name FROM qvd_hyxf WHERE hs_zsfs<0");
        ASSERT_TRUE(r.next());
        // The release gets its own number from the day of the login, while the note refers back to
        // the top-up it came from.
        EXPECT_EQ(r.text("gl_djh"), "XF" + today.toString("yyMMdd") + "10001");
        EXPECT_TRUE(r.text("xf_note").startsWith("XF25010110001"));
        EXPECT_TRUE(r.text("xf_note").endsWith(QString::fromUtf8(c.noteEnd))) << r.text("xf_note").toStdString();
        EXPECT_EQ(r.text("xf_rq"), c.today);
        EXPECT_EQ(r.text("xf_zsrq"), c.today);
        EXPECT_EQ(r.text("a_name"), "admin");
    }

    // A second login the same day finds nothing more.
    const QString state = memberState();
    // The first run moved the released-up-to date, or had nothing to move, so a repeat must change
    // neither the rows nor the member.
    EXPECT_TRUE(releaseMemberTopUpGifts(db(), s, today));
    EXPECT_EQ(releases(-c.mode), released);
    EXPECT_EQ(topUpState(id), c.after);
    EXPECT_EQ(memberState(), state);
}

INSTANTIATE_TEST_SUITE_P(Members, LoginReleaseTest, ::testing::ValuesIn(loginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MembersTest, TwoProgramsLoggingInAtOnceReleaseOnce)
{
    // On 12 April this one owes three months at 100, and the daily one below owes two days at 10.
    topUp("XF26010510001", 1, 100, 300, "2026-01-05");
    topUp("XF26010510002", 3, 10, 100, "2026-04-10");
    const QDate today = day("2026-04-12");
    const QString path = db().path();
    // Written by the second thread and read by this one after the join.
    std::atomic<bool> otherDone{false};

    // This program's release is not committed yet when the other one starts its own.
    Transaction login(db());
    // Inside the open transaction the release already holds SQLite's write lock, so the other
    // connection cannot write its own until the commit.
    ASSERT_TRUE(releaseMemberTopUpGifts(db(), s, today));
    std::thread other([&] {
        // The thread uses a connection of its own to the same database file, as a second program
        // would.
        Db till("till");
        till.connect(path);
        otherDone = releaseMemberTopUpGifts(till, s, today);
    });
    // Gives the other thread time to start its release while this one is still uncommitted.
    // Without the pause the two might simply run one after the other.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    login.commit();
    // The lambda captures local variables by reference, so the thread has to end before they go
    // out of scope and before the results are read.
    other.join();

    // The second login succeeds without releasing anything: it must see the dates committed by the
    // first. A double release would give 740 instead of 100 + 300 + 20.
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(releases(-1), "1 300.0");
    EXPECT_EQ(releases(-3), "1 20.0");
    EXPECT_EQ(member("hy_zhje"), 420);
}

// ---------------------------------------------------------------------------------------------
// Helpers of the member forms

TEST_F(MembersTest, LevelForPointsAndAfterPoints)
{
    // Negative points fall into the lowest class instead of matching none. The pair 99 and 100
    // checks the border between two classes from both sides.
    EXPECT_EQ(getLevelForPoints(db(), -5), "100001");
    EXPECT_EQ(getLevelForPoints(db(), 0), "100001");
    EXPECT_EQ(getLevelForPoints(db(), 99), "100002");
    EXPECT_EQ(getLevelForPoints(db(), 100), "100003");

    EXPECT_EQ(getLevelAfterPoints(db(), "100002", 5), "100003");
    // The total would pass the upper limit of the highest class, 999999, so no class fits and the
    // text is empty.
    EXPECT_EQ(getLevelAfterPoints(db(), "100002", 2000000), "");
    setMember("hy_sj=0");
    // With upgrade off the member's present class is returned, although 95 + 5 would reach the
    // next one.
    EXPECT_EQ(getLevelAfterPoints(db(), "100002", 5), "100002");
}

TEST_F(MembersTest, NextMemberCardNo)
{
    EXPECT_EQ(getNextMemberCardNo(db(), "qvd_hyxx", "hy_bh"), "100003");
    execSql(db(), "UPDATE qvd_hyxx SET hy_bh='000005' WHERE hy_sn='100002'");
    // Numbering does not continue from 000005 but starts at 100001 when no card number of the
    // expected form exists.
    EXPECT_EQ(getNextMemberCardNo(db(), "qvd_hyxx", "hy_bh"), "100001");
    execSql(db(), "INSERT INTO qvd_hyxx (hy_sn, hy_bh) VALUES ('100003', '100005'), ('100004', '12345'), ('100005', 'A99999')");
    // 100005 leads to 100006. The five-digit number and the one with a letter are passed over,
    // although the latter would sort last as text.
    EXPECT_EQ(getNextMemberCardNo(db(), "qvd_hyxx", "hy_bh"), "100006");
    // The column name becomes part of the SQL text, so anything but a plain name throws.
    EXPECT_THROW(getNextMemberCardNo(db(), "qvd_hyxx", "hy_bh; DROP"), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Calendar differences, in code and in SQL

struct DiffCase {
    // The result counts calendar borders crossed, not time elapsed: 31 January to 1 February is
    // one month, 1 to 31 March is none. It is negative when b lies before a.
    const char* name;
    const char* interval;
    const char* a;
    const char* b;
    int expected;
};
TARV_PRINTS_AS_NAME(DiffCase)

const DiffCase diffCases[] = {
    {"month_boundary_of_one_day", "m", "2026-01-31", "2026-02-01", 1},
    {"day_across_month_end", "d", "2026-01-31", "2026-02-01", 1},
    {"almost_a_month_same_month", "m", "2026-03-01", "2026-03-31", 0},
    {"months_across_the_year", "m", "2025-11-30", "2026-02-01", 3},
    {"days_across_february", "d", "2026-02-27", "2026-03-02", 3},
    {"months_backwards", "m", "2026-02-01", "2026-01-31", -1},
    {"days_backwards", "d", "2026-03-02", "2026-02-27", -3},
    {"same_day_months", "m", "2026-05-05", "2026-05-05", 0},
    {"same_day_days", "d", "2026-05-05", "2026-05-05", 0},
    {"upper_case_interval", "M", "2026-01-31", "2026-02-01", 1},
};

class DatediffTest : public ShopFixture, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(DatediffTest, CountsBoundaries)
{
    const DiffCase& c = GetParam();
    EXPECT_EQ(datediff(c.interval, day(c.a), day(c.b)), c.expected);
    // The SQL function has to agree with the C++ one. The late time added to the second date shows
    // that the time of day is ignored and does not tip the count into the next day.
    EXPECT_EQ(scalar("SELECT datediff(?, ?, ?)", {c.interval, c.a, QString::fromLatin1(c.b) + " 23:59:00"}).toInt(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Members, DatediffTest, ::testing::ValuesIn(diffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopFixture, DatediffInSqlKeepsNullAndRefusesOtherIntervals)
{
    // A NULL or empty date gives NULL, so a row without a date fails a comparison in a query
    // instead of counting as 0 apart.
    EXPECT_EQ(scalar("SELECT datediff('m', NULL, '2026-01-01') IS NULL"), "1");
    EXPECT_EQ(scalar("SELECT datediff('d', '', '2026-01-01') IS NULL"), "1");
    // An interval other than month or day is an error in both forms: a failed statement in SQL, an
    // invalid_argument in code.
    EXPECT_THROW(scalar("SELECT datediff('y', '2026-01-01', '2026-01-01')"), DbError);
    EXPECT_THROW(datediff("y", day("2026-01-01"), day("2026-01-01")), std::invalid_argument);
}

} // namespace
