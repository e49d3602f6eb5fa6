/*
 * Checks the member list's behaviour against a real fixture database: the list queries, deletion,
 * clearing, mobile export, top-up list, classes and passwords. Tests insert members with
 * addMember, bend single columns with direct SQL, call the function under test, then compare the
 * returned text or the rows left behind. The query builders only hand back SQL with its
 * parameters; cards() runs them, so an expectation covers both the rows chosen and their order.
 * The functions that can refuse report it as a message, and an empty string means success.
 */
#include "tests/members/members_fixture.h"

#include "members/memberlist.h"
#include "members/topups.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace foundation;
using namespace members;

class MemberListTest : public MembersFixture {
protected:
    // Runs a built query and returns one column in row order, so comparing the list also pins the
    // sorting. The default column is the card number; the top-up test passes another one because
    // its query yields amounts.
    QStringList cards(const ListQuery& q, const char* column = "hy_bh")
    {
        QStringList out;
        RowSet rs = openSelect(db(), q.sql, q.params);
        while (rs.next()) out << rs.text(QLatin1String(column));
        return out;
    }
    // Overwrites the birthday that addMember gives its members, 1990-05-20. An empty date makes a
    // member without a birthday.
    void birthday(const QString& sn, const QString& date)
    {
        execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_sr=? WHERE hy_sn=?"), {date, sn});
    }
};

// K2 is added after K1 and must come first. The comparison is exact, so any further row of
// qvd_hyxx showing up in the list would fail it too.
TEST_F(MemberListTest, KeySearchNewestFirstWithoutTheWalkInMember)
{
    addMember(QStringLiteral("K1"));
    const QString b = addMember(QStringLiteral("K2"));
    // The key 1234 occurs inside this number and nowhere in K1's data. Status 0 takes K2 out of
    // the usable members, while K1 keeps the 1 that addMember wrote.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mobile='13712345678', hy_status=0 WHERE hy_sn=?"), {b});
    EXPECT_EQ(cards(memberListQuery({})), (QStringList{QStringLiteral("K2"), QStringLiteral("K1")}));
    EXPECT_EQ(cards(memberListQuery({.key = QStringLiteral("1234")})), QStringList{QStringLiteral("K2")});
    EXPECT_EQ(cards(memberListQuery({.status = MemberStatus::Usable})), QStringList{QStringLiteral("K1")});
    // A typed percent sign has to be matched literally. Used as a LIKE wildcard it would return
    // both members.
    EXPECT_EQ(cards(memberListQuery({.key = QStringLiteral("%")})), QStringList{});
}

TEST_F(MemberListTest, AdvancedAddressTestsTheAddress)
{
    const QString a = addMember(QStringLiteral("K1"));
    const QString b = addMember(QStringLiteral("K2"));
    // The two rows are crossed on purpose: K1 has the street in its address, K2 has it in its
    // telephone. A condition that tested hy_tele would return K2 instead of K1.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_address='人民路8号', hy_tele='8' WHERE hy_sn=?"), {a});
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_tele='人民路', hy_zhje=50 WHERE hy_sn=?"), {b});
    AdvancedQuery adv;
    adv.address = QStringLiteral("人民路");
    EXPECT_EQ(cards(memberListQuery({.advanced = adv})), QStringList{QStringLiteral("K1")});
    AdvancedQuery rich;
    // K2 holds 50 and K1 holds 0, so more than 10 leaves K2.
    rich.balance = NumberCondition{QStringLiteral(">"), 10};
    EXPECT_EQ(cards(memberListQuery({.advanced = rich})), QStringList{QStringLiteral("K2")});
    // An unknown operator must not reach the SQL text. The query still runs and finds K1 with
    // balance 0 but not K2 with 50, which is what a comparison for equality with 0 gives.
    rich.balance = NumberCondition{QStringLiteral("; DROP TABLE qvd_hyxx"), 0};
    EXPECT_EQ(cards(memberListQuery({.advanced = rich})), QStringList{QStringLiteral("K1")});
}

// A window that crosses 31 December cannot be tested as one range of month and day, because its
// end sorts before its start. The cases cover a crossing window, a span of 0 and a window inside
// one year. The member without a birthday must appear in none of them.
TEST_F(MemberListTest, BirthdaysAcrossTheYearsEnd)
{
    const QString jan3 = addMember(QStringLiteral("JAN3"));
    const QString dec30 = addMember(QStringLiteral("DEC30"));
    const QString jan10 = addMember(QStringLiteral("JAN10"));
    const QString none = addMember(QStringLiteral("NONE"));
    birthday(jan3, QStringLiteral("1988-01-03"));
    birthday(dec30, QStringLiteral("1970-12-30"));
    birthday(jan10, QStringLiteral("1999-01-10"));
    birthday(none, {});
    // Ten days from 28 December reach 7 January, so JAN3 and DEC30 are in and JAN10 is out. The
    // birth year plays no part. JAN3 was added before DEC30, so the order is not newest first as
    // in the member list.
    EXPECT_EQ(cards(birthdayQuery(QDate(2026, 12, 28), 10)), (QStringList{QStringLiteral("JAN3"), QStringLiteral("DEC30")}));
    // A span of 0 does not mean today alone. JAN3 lies 9 days after 25 December and JAN10 16 days,
    // so the span used instead must be at least 9 and less than 16.
    EXPECT_EQ(cards(birthdayQuery(QDate(2026, 12, 25), 0)), (QStringList{QStringLiteral("JAN3"), QStringLiteral("DEC30")}));
    EXPECT_EQ(cards(birthdayQuery(QDate(2026, 1, 1), 5)), QStringList{QStringLiteral("JAN3")});
}

TEST_F(MemberListTest, DeleteRefusedBySalesOrStoredValueElseTakesMovementsPhotoAndReferrerPoints)
{
    // Deleting a referred member takes these 5 points back from the referrer, in the current
    // points (20 to 15) and in the total (30 to 25).
    s.referrerBonusPoints = QStringLiteral("5");
    const QString referrer = addMember(QStringLiteral("R"));
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=20, hy_zjf=30 WHERE hy_sn=?"), {referrer});
    const QString sold = addMember(QStringLiteral("S"));
    execSql(db(), QStringLiteral("INSERT INTO qvd_lsxsd (gl_djh, hy_sn) VALUES ('XS26121510001', ?)"), {sold});
    // Half a yuan of stored value is enough to block the deletion.
    const QString rich = addMember(QStringLiteral("V"), QStringLiteral("100001"), 0.5);
    const QString gone = addMember(QStringLiteral("G"));
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_fsn=? WHERE hy_sn=?"), {referrer, gone});
    // The top-up and the equal refund give this member a history but bring the stored value back
    // to 0. Without the refund the deletion would be refused for the remaining money.
    ASSERT_TRUE(topUpMember(db(), s, {.memberNo = gone, .amount = 10, .tenders = {.cash = 10}}).ok());
    const TopUpOutcome refund = topUpMember(db(), s, {.memberNo = gone, .amount = -10, .tenders = {.cash = -10}});
    ASSERT_TRUE(refund.ok()) << refund.refusal.toStdString();
    // QFile::open creates the file but not its directory, so the directory has to be made first.
    QDir(home()).mkpath(QStringLiteral("picture"));
    const QString photo = home() + QStringLiteral("/picture/HY") + gone + QStringLiteral(".jpg");
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Closed before the deletion, since some platforms refuse to remove an open file.
    f.close();

    EXPECT_EQ(deleteMember(db(), s, sold, home() + QStringLiteral("/picture")), QStringLiteral("该会员已发生过业务，不能删除！"));
    EXPECT_EQ(deleteMember(db(), s, rich, home() + QStringLiteral("/picture")), QStringLiteral("该会员卡内还有金额，不能删除！"));
    EXPECT_EQ(deleteMember(db(), s, gone, home() + QStringLiteral("/picture")), QString());
    // A refusal must leave the member's row in place.
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx"), QStringLiteral("hy_sn IN (?, ?)"), {sold, rich}), 2);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx"), QStringLiteral("hy_sn=?"), {gone}), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf"), QStringLiteral("hy_sn=?"), {gone}), 0);
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_jf FROM qvd_hyxx WHERE hy_sn=?"), {referrer}), 15);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zjf FROM qvd_hyxx WHERE hy_sn=?"), {referrer}), 25);
}

TEST_F(MemberListTest, ClearsTouchTheListedMembersOnly)
{
    const QString a = addMember(QStringLiteral("A"));
    const QString b = addMember(QStringLiteral("B"));
    // There is no WHERE, so both members start from the same values and a clear that reaches too
    // far shows up in the other one.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_zje=100, hy_ye=3, hy_jf=7, hy_zjf=9, hl_sn='100002'"));
    // The list of serials decides who is cleared; the three texts describe the filter and end up
    // in the log entry.
    clearPoints(db(), s, {a}, {QStringLiteral("所有状态"), QStringLiteral("所有等级"), QStringLiteral("A")});
    clearConsumption(db(), s, {b}, {QStringLiteral("可用状态"), QStringLiteral("初级会员"), {}});
    // Clearing points also puts the class back from 100002 to 100001 but leaves the consumption of
    // 100. Clearing consumption, checked below, leaves B's 7 points. The casts keep a real number
    // from being joined as 0.0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(hy_jf AS INTEGER)||'/'||CAST(hy_zjf AS INTEGER)||'/'||hl_sn||'/'||CAST(hy_zje AS INTEGER) FROM qvd_hyxx WHERE hy_sn=?"), {a}),
              QStringLiteral("0/0/100001/100"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(hy_jf AS INTEGER)||'/'||CAST(hy_zje AS INTEGER)||'/'||CAST(hy_ye AS INTEGER) FROM qvd_hyxx WHERE hy_sn=?"), {b}), QStringLiteral("7/0/0"));
    // The points were cleared before the consumption, so their log entry is the second newest,
    // hence the offset of 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1 OFFSET 1")),
              QStringLiteral("清除当前1个会员的积分。会员状态：所有状态，会员等级：所有等级，会员信息：A"));
    EXPECT_EQ(clearPointsQuestion(3), QStringLiteral("您确定要清除当前3会员的积分吗？"));
}

TEST_F(MemberListTest, MobileExportChoices)
{
    const QString a = addMember(QStringLiteral("A"), QStringLiteral("100001"), 0, QStringLiteral("131"));
    const QString b = addMember(QStringLiteral("B"), QStringLiteral("100001"), 0, QStringLiteral("132"));
    // C has no mobile number and must be left out of each choice, even NoPoints, which its 0
    // points would satisfy.
    addMember(QStringLiteral("C"));
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=100 WHERE hy_sn=?"), {a});
    birthday(b, QStringLiteral("1980-12-15"));
    const QDate today(2026, 12, 15);
    EXPECT_EQ(mobileLines(db(), MobileChoice::All, 0, today).size(), 2);
    // The limit is inclusive: A has exactly 100 points.
    EXPECT_EQ(mobileLines(db(), MobileChoice::PointsFrom, 100, today), QStringList{QStringLiteral("A 会员A 131")});
    EXPECT_EQ(mobileLines(db(), MobileChoice::NoPoints, 0, today), QStringList{QStringLiteral("B 会员B 132")});
    // Day and month decide, not the year: B was born on 1980-12-15 and A keeps the default of 20
    // May.
    EXPECT_EQ(mobileLines(db(), MobileChoice::BirthdayToday, 0, today), QStringList{QStringLiteral("B 会员B 132")});
    const QString name = home() + QStringLiteral("/m.txt");
    ASSERT_TRUE(writeMobileFile(name, mobileLines(db(), MobileChoice::NoPoints, 0, today)));
    // The writer appends .txt itself, so the name m.txt becomes m.txt.txt on disk.
    QFile f(name + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Opened without text mode so that the line ends are seen as stored: CRLF after the line and
    // one more CRLF closing the file. The bytes are in the local 8-bit encoding.
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), QStringLiteral("B 会员B 132\r\n\r\n"));
}

TEST_F(MemberListTest, TopUpTabShowsWhatWasStored)
{
    const QString a = addMember(QStringLiteral("A"));
    // A factor of 1.1 turns the 100 paid into 110 stored, and the list must show the stored
    // figure.
    addScheme(QStringLiteral("200001"), 0, 1.1);
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hh_sn='200001' WHERE hy_sn=?"), {a});
    ASSERT_TRUE(topUpMember(db(), s, {.memberNo = a, .amount = 100, .tenders = {.cash = 100}}).ok());
    // The top-up happens at 10:00 on the last day of the range, so the end date has to include
    // that whole day. The key matches the member's name, which addMember builds as 会员A.
    const ListQuery q = topUpListQuery(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-15"), QStringLiteral("会员"));
    EXPECT_EQ(cards(q, "sjje"), QStringList{QStringLiteral("110")});
    EXPECT_TRUE(cards(topUpListQuery(QStringLiteral("2026-12-16"), QStringLiteral("2026-12-31"), {})).isEmpty());
}

TEST_F(MemberListTest, ClassesRefuseAnEmptyNameOrDiscount)
{
    // A name made of a single space counts as empty.
    EXPECT_EQ(saveClass(db(), 0, {.name = QStringLiteral(" "), .discount = QStringLiteral("1")}), QStringLiteral("分类名称必须填写！"));
    EXPECT_EQ(saveClass(db(), 0, {.name = QStringLiteral("金卡"), .discount = {}}), QStringLiteral("折扣必须填写！"));
    EXPECT_EQ(saveClass(db(), 0, {.name = QStringLiteral("金卡"), .discount = QStringLiteral("0.8"), .low = 100, .high = 200}), QString());
    // The two columns are joined without a separator: class number 100003 followed by discount
    // 0.8.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hl_sn||hl_zk FROM qvd_hyfl WHERE hl_name='金卡'")), QStringLiteral("1000030.8"));
}

} // namespace
} // namespace tarv::test

namespace tarv::test {
namespace {

TEST_F(MemberListTest, PasswordsAreStoredHashedAndALegacyClearOneIsRehashed)
{
    MemberInput in;
    in.cardNo = QStringLiteral("P1");
    in.name = QStringLiteral("赵六");
    in.schemeNo = QStringLiteral("100001");
    in.classNo = QStringLiteral("100001");
    in.autoUpgrade = false;
    // The surrounding spaces are dropped before hashing, as the check with plain 8866 below shows.
    in.password = in.passwordRepeat = QStringLiteral(" 8866 ");
    const RegistrationOutcome r = registerMember(db(), s, in);
    ASSERT_TRUE(r.ok());
    const QString stored = scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {r.memberNo});
    EXPECT_FALSE(stored.contains(QStringLiteral("8866")));
    EXPECT_TRUE(checkMemberPassword(db(), r.memberNo, QStringLiteral("8866")));
    EXPECT_FALSE(checkMemberPassword(db(), r.memberNo, QStringLiteral("8867")));

    // Editing with empty boxes keeps it; a typed one replaces it.
    in.password = in.passwordRepeat = {};
    // The hash must be the very same text afterwards, so hashing the empty boxes would be caught.
    ASSERT_EQ(updateMember(db(), s, r.memberNo, in), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {r.memberNo}), stored);
    in.password = in.passwordRepeat = QStringLiteral("1234");
    ASSERT_EQ(updateMember(db(), s, r.memberNo, in), QString());
    EXPECT_TRUE(checkMemberPassword(db(), r.memberNo, QStringLiteral("1234")));

    const QString legacy = addMember(QStringLiteral("P2"));
    // Written directly to get a clear-text password, which registration would have hashed.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mm='abc' WHERE hy_sn=?"), {legacy});
    // A wrong attempt must leave the clear value alone; the first successful one replaces it with
    // a hash, which then has to accept the same password.
    EXPECT_FALSE(checkMemberPassword(db(), legacy, QStringLiteral("abd")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {legacy}), QStringLiteral("abc"));
    EXPECT_TRUE(checkMemberPassword(db(), legacy, QStringLiteral("abc")));
    const QString rewritten = scalar(QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {legacy});
    EXPECT_NE(rewritten, QStringLiteral("abc"));
    EXPECT_TRUE(checkMemberPassword(db(), legacy, QStringLiteral("abc")));
    // addMember sets no password, and such a member is accepted with an empty one.
    EXPECT_TRUE(checkMemberPassword(db(), addMember(QStringLiteral("P3")), QString()));
}

} // namespace
} // namespace tarv::test
