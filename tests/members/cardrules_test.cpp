/*
 * Checks the rules for member card settings by making a change through the members functions and
 * then reading the tables directly with SQL. Discount schemes, levels, top-up gift rules and
 * points rules go through one parameter table: a case's lambda makes the change on the fixture and
 * returns the refusal text, and TEST_P compares that text and then a single stored value. Two
 * separate tests cover what does not fit that shape: points rules read back after saving, and
 * special points given to a whole goods class. The expected counts and codes rest on the rows the
 * fixture starts with, so a change to its starting data moves them.
 */
#include "tests/members/members_fixture.h"

#include "members/cardrules.h"
#include "members/memberlist.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {
namespace {

using namespace foundation;
using namespace members;

// The table's changes are written outside the fixture, so its builders are public here.
class CardRulesFixture : public MembersFixture {
public:
    using MembersFixture::addMember;
    using MembersFixture::addScheme;
    using ShopFixture::s;
    using ProgramFixture::db;
    // Finds a gift rule's code by its top-up amount, so a case can modify a rule it has just added
    // without knowing which code was given out.
    QString ruleOf(double amount)
    {
        return scalar(QStringLiteral("SELECT hs_sn FROM qvd_hyczzs WHERE hs_czje=?"), {amount});
    }
    // Starts from the stored rules so that only the member day settings differ from what is saved.
    // The months 05 to 08 are filled in for any kind, which gives kind 1 a valid range by default.
    PointsRules memberDay(int kind, double discount)
    {
        PointsRules p = loadPointsRules(db());
        p.memberDay = kind;
        p.monthFrom = QStringLiteral("05");
        p.monthTo = QStringLiteral("08");
        p.discount = discount;
        return p;
    }
};

// One row of the table. The statement in check runs after refused changes too, where it shows that
// the stored data stayed as it was.
struct RuleCase {
    // Becomes the gtest parameter name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Prepares and makes the change; its refusal.
    std::function<QString(CardRulesFixture&)> change;
    // Empty when the change must be accepted. A null QString equals an empty one, so a lambda may
    // return QString() for this.
    const char* refusal;
    // Read as one value, which is why cases join several columns with || or group_concat. Real
    // columns then show a decimal part, such as 1.0.
    const char* check; // a statement giving the expected text afterwards
    const char* expected;
};

// Adds the parameter to the plain fixture by a second base, so CardRulesFixture itself stays
// usable with TEST_F.
class SettingsRulesTest : public CardRulesFixture, public ::testing::WithParamInterface<RuleCase> {};

// A valid rule shared by several cases: 100 topped up gives 20, paid monthly in instalments of 10.
const GiftRuleInput giftOf100{.topUp = 100, .gift = 20, .mode = 1, .installment = 10};

// The checks count on this starting state: one scheme (100001, 不优惠), two levels (100001 and
// 100002) and no gift rules. A refused add therefore leaves a scheme count of 1, and the first new
// level gets 100003.
INSTANTIATE_TEST_SUITE_P(
    CardSettings, SettingsRulesTest,
    ::testing::Values(
        RuleCase{"second_gift_scheme_refused_and_way_to_its_rules_kept",
             [](CardRulesFixture& f) {
                 // The fixture's builder plants the scheme; the unqualified addScheme on the next
                 // line is the function under test.
                 f.addScheme(QStringLiteral("200001"), 2, 1);
                 const SchemeOutcome r = addScheme(f.db(), {.name = QStringLiteral("再送"), .kind = 2});
                 // The substitute text matches no expected refusal, so the case fails if
                 // toGiftRules is unset even when the refusal itself is right.
                 return r.toGiftRules ? r.refusal : QStringLiteral("no way to the rules");
             },
             "充值赠送只能增加一次！", "SELECT count(*) FROM qvd_hyyh WHERE hh_zl=2", "1"},
        RuleCase{"deposit_bonus_added_with_its_note",
             [](CardRulesFixture& f) { return addScheme(f.db(), {.name = QStringLiteral("九折卡"), .kind = 0, .factor = 1.1}).refusal; }, "",
             "SELECT hh_sn||' '||hh_zlname||' '||hh_note FROM qvd_hyyh WHERE hh_name='九折卡'", "100002 存款优惠 实际款=所付存款*1.1"},
        RuleCase{"conversion_scheme_note",
             [](CardRulesFixture& f) {
                 // The note must print 1000 without decimals but keep 50.5. No factor is passed,
                 // and hh_yh1 is expected to read 1.0.
                 return addScheme(f.db(), {.name = QStringLiteral("返现"), .kind = 1, .consumption = 1000, .cash = 50.5}).refusal;
             },
             "", "SELECT hh_note||' '||hh_yh1 FROM qvd_hyyh WHERE hh_name='返现'", "累计消费 1000 元，转换现金 50.5 元 1.0"},
        RuleCase{"scheme_name_taken", [](CardRulesFixture& f) { return addScheme(f.db(), {.name = QStringLiteral("不优惠")}).refusal; },
             "优惠编号或名称已经存在，不能重复添加！", "SELECT count(*) FROM qvd_hyyh", "1"},
        RuleCase{"deposit_factor_not_above_zero",
             [](CardRulesFixture& f) { return addScheme(f.db(), {.name = QStringLiteral("零"), .factor = 0}).refusal; },
             "实际存款=所存金额的系数必须大于0！", "SELECT count(*) FROM qvd_hyyh", "1"},
        RuleCase{"changed_scheme_keeps_its_kind",
             [](CardRulesFixture& f) {
                 f.addScheme(QStringLiteral("200001"), 2, 1);
                 // Only the name may take effect here. The passed kind 0 and factor 2 must be
                 // ignored, leaving kind 2, 1.0 and the gift note.
                 const SchemeOutcome r = changeScheme(f.db(), QStringLiteral("200001"), {.name = QStringLiteral("充值送"), .kind = 0, .factor = 2});
                 return r.toGiftRules ? r.refusal : QStringLiteral("no way to the rules");
             },
             "", "SELECT hh_name||' '||hh_zl||' '||hh_yh1||' '||hh_note FROM qvd_hyyh WHERE hh_sn='200001'", "充值送 2 1.0 充值赠送金额"},
        RuleCase{"changed_scheme_name_of_another",
             [](CardRulesFixture& f) {
                 f.addScheme(QStringLiteral("200001"), 0, 1);
                 // The new name belongs to the built-in scheme, so the planted one must keep the
                 // name 方案200001 that the builder gave it.
                 return changeScheme(f.db(), QStringLiteral("200001"), {.name = QStringLiteral("不优惠"), .factor = 1}).refusal;
             },
             "优惠名称已经存在，不能重复！", "SELECT hh_name FROM qvd_hyyh WHERE hh_sn='200001'", "方案200001"},
        RuleCase{"built_in_scheme_not_changed",
             [](CardRulesFixture& f) { return changeScheme(f.db(), QStringLiteral("100001"), {.name = QStringLiteral("改"), .factor = 2}).refusal; },
             "该优惠选项是系统默认，不能修改！", "SELECT hh_name FROM qvd_hyyh", "不优惠"},
        RuleCase{"built_in_scheme_not_deleted", [](CardRulesFixture& f) { return schemeDeleteRefusal(f.db(), QStringLiteral("100001")); },
             "该优惠选项是系统默认，不能删除！", "SELECT count(*) FROM qvd_hyyh", "1"},
        RuleCase{"scheme_in_use_not_deleted",
             [](CardRulesFixture& f) {
                 f.addScheme(QStringLiteral("200001"), 0, 1);
                 // One member on the scheme is enough to block its deletion. The count of 2 is the
                 // built-in scheme plus this one.
                 f.addMember(QStringLiteral("A1"), QStringLiteral("200001"));
                 return schemeDeleteRefusal(f.db(), QStringLiteral("200001"));
             },
             "该优惠选项已存在会员信息，不能删除！", "SELECT count(*) FROM qvd_hyyh", "2"},
        RuleCase{"unused_scheme_deleted_its_rules_kept",
             [](CardRulesFixture& f) {
                 f.addScheme(QStringLiteral("200001"), 2, 1);
                 saveGiftRule(f.db(), {}, giftOf100);
                 // Deleting the gift scheme must not cascade: 1/1 means the built-in scheme and
                 // the gift rule both remain.
                 deleteScheme(f.db(), QStringLiteral("200001"));
                 return QString();
             },
             "", "SELECT count(*)||'/'||(SELECT count(*) FROM qvd_hyczzs) FROM qvd_hyyh", "1/1"},
        RuleCase{"built_in_level_not_changed", [](CardRulesFixture&) { return levelChangeRefusal(QStringLiteral("100001")); },
             "该会员等级是系统默认，不能修改！", "SELECT count(*) FROM qvd_hyfl", "2"},
        RuleCase{"built_in_level_not_deleted", [](CardRulesFixture& f) { return levelDeleteRefusal(f.db(), QStringLiteral("100001")); },
             "该会员等级是系统默认，不能删除！", "SELECT count(*) FROM qvd_hyfl", "2"},
        RuleCase{"level_in_use_not_deleted",
             [](CardRulesFixture& f) {
                 saveClass(f.db(), 0, {.name = QStringLiteral("金卡"), .discount = QStringLiteral("0.9"), .low = 100, .high = 200});
                 // addMember runs while the arguments are built, so the member row exists before
                 // the UPDATE moves it to the new level.
                 execSql(f.db(), QStringLiteral("UPDATE qvd_hyxx SET hl_sn='100003' WHERE hy_sn=?"), {f.addMember(QStringLiteral("A1"))});
                 return levelDeleteRefusal(f.db(), QStringLiteral("100003"));
             },
             "该等级已存在会员信息，不能删除！", "SELECT count(*) FROM qvd_hyfl", "3"},
        RuleCase{"unused_level_deleted",
             [](CardRulesFixture& f) {
                 saveClass(f.db(), 0, {.name = QStringLiteral("金卡"), .discount = QStringLiteral("0.9"), .low = 100, .high = 200});
                 deleteLevel(f.db(), QStringLiteral("100003"));
                 return QString();
             },
             "", "SELECT group_concat(hl_sn) FROM qvd_hyfl", "100001,100002"},
        RuleCase{"gift_rule_note_monthly", [](CardRulesFixture& f) { return saveGiftRule(f.db(), {}, giftOf100); }, "",
             "SELECT hs_note||' '||hs_txt FROM qvd_hyczzs", "充值100元赠送20元，按月赠送，每月10日自动到账：10元 充值后按月赠送"},
        RuleCase{"gift_rule_note_daily_on_purchase",
             [](CardRulesFixture& f) { return saveGiftRule(f.db(), {}, {.topUp = 50.5, .gift = 5, .mode = 4, .installment = 0.25}); }, "",
             "SELECT hs_note FROM qvd_hyczzs", "充值50.5元赠送5元，按天赠送，每天消费时到账：0.25元，当天不消费即作废"},
        RuleCase{"mode_0_forces_instalment_0",
             [](CardRulesFixture& f) { return saveGiftRule(f.db(), {}, {.topUp = 100, .gift = 20, .mode = 0, .installment = 7}); }, "",
             "SELECT hs_myje||' '||hs_note FROM qvd_hyczzs", "0.0 充值100元赠送20元"},
        RuleCase{"negative_amount_refused",
             [](CardRulesFixture& f) { return saveGiftRule(f.db(), {}, {.topUp = 100, .gift = -1}); }, "充值金额 赠送金额不能为负数！",
             "SELECT count(*) FROM qvd_hyczzs", "0"},
        RuleCase{"duplicate_amount_on_add",
             [](CardRulesFixture& f) {
                 saveGiftRule(f.db(), {}, giftOf100);
                 // The gift differs (30 against 20), yet the rule is refused: the top-up amount
                 // alone must be unique.
                 return saveGiftRule(f.db(), {}, {.topUp = 100, .gift = 30});
             },
             "充值金额已经存在，请重新输入！", "SELECT count(*) FROM qvd_hyczzs", "1"},
        RuleCase{"modify_to_another_rules_amount",
             [](CardRulesFixture& f) {
                 saveGiftRule(f.db(), {}, giftOf100);
                 saveGiftRule(f.db(), {}, {.topUp = 200, .gift = 50});
                 // Passing a code means modify, while an empty one means add. Amount 100 belongs
                 // to the other rule, and this path has its own refusal wording. Both amounts must
                 // stay as saved.
                 return saveGiftRule(f.db(), f.ruleOf(200), {.topUp = 100, .gift = 50});
             },
             "充值金额不能重复，请重新输入！", "SELECT group_concat(hs_czje) FROM (SELECT hs_czje FROM qvd_hyczzs ORDER BY id)", "100.0,200.0"},
        RuleCase{"modify_keeping_its_own_amount",
             [](CardRulesFixture& f) {
                 saveGiftRule(f.db(), {}, giftOf100);
                 // The duplicate check has to leave out the rule being modified, or keeping 100
                 // would be refused. The code stays 100001 while the note is rebuilt for the new
                 // gift and mode.
                 return saveGiftRule(f.db(), f.ruleOf(100), {.topUp = 100, .gift = 30, .mode = 3, .installment = 1});
             },
             "", "SELECT hs_sn||' '||hs_note FROM qvd_hyczzs", "100001 充值100元赠送30元，按天赠送，每天自动到账：1元"},
        RuleCase{"member_day_discount_1_stored_as_none",
             [](CardRulesFixture& f) { return savePointsRules(f.db(), f.s, f.memberDay(1, 1)); }, "",
             "SELECT jf_hyr||' '||jf_hyrzk||' ['||jf_hyrmy1||']' FROM qvd_jfsz", "0 0.0 []"},
        RuleCase{"member_day_discount_0_stored_as_none",
             [](CardRulesFixture& f) { return savePointsRules(f.db(), f.s, f.memberDay(2, 0)); }, "",
             "SELECT jf_hyr||' '||jf_hyrzk||' ['||jf_hyr1||']' FROM qvd_jfsz", "0 0.0 []"},
        RuleCase{"monthly_member_day_stored",
             [](CardRulesFixture& f) { return savePointsRules(f.db(), f.s, f.memberDay(1, 0.8)); }, "",
             "SELECT jf_hyr||' '||jf_hyrzk||' '||jf_hyrmy1||'-'||jf_hyrmy2 FROM qvd_jfsz", "1 0.8 05-08"},
        RuleCase{"monthly_member_day_ending_before_it_starts",
             [](CardRulesFixture& f) {
                 PointsRules p = f.memberDay(1, 0.8);
                 // Puts the end month before the start, 04 against 05. The stored kind must stay
                 // 0.
                 p.monthTo = QStringLiteral("04");
                 return savePointsRules(f.db(), f.s, p);
             },
             "每月的会员日截止日期不能小于起始日期！", "SELECT jf_hyr FROM qvd_jfsz", "0"},
        RuleCase{"discount_above_1", [](CardRulesFixture& f) { return savePointsRules(f.db(), f.s, f.memberDay(1, 1.2)); },
             "折扣必须是0--1之间的数字！", "SELECT jf_hyr FROM qvd_jfsz", "0"},
        RuleCase{"multiple_0_clears_the_dates",
             [](CardRulesFixture& f) {
                 PointsRules p = loadPointsRules(f.db());
                 p.multiple = 2;
                 p.multipleFrom = QStringLiteral("2026-12-01");
                 p.multipleTo = QStringLiteral("2026-12-31");
                 savePointsRules(f.db(), f.s, p);
                 // The dates are still set in p, so the empty columns afterwards show that saving
                 // with multiple 0 drops them. The first save gives the second something to clear.
                 p.multiple = 0;
                 return savePointsRules(f.db(), f.s, p);
             },
             "", "SELECT jf_dbjf||' ['||jf_dbrq1||jf_dbrq2||']' FROM qvd_jfsz", "0 []"},
        RuleCase{"points_rules_reach_the_session",
             [](CardRulesFixture& f) {
                 PointsRules p = loadPointsRules(f.db());
                 p.rule = 0;
                 p.amountPerPoint = 12.5;
                 savePointsRules(f.db(), f.s, p);
                 // Returns the session's values in place of a refusal, so the refusal field holds
                 // 0/12.5. The check expects the same pair in the table, which ties session and
                 // stored row together.
                 return f.s.pointsRule + QLatin1Char('/') + f.s.amountPerPoint;
             },
             "0/12.5", "SELECT jf_jfgz||'/'||jf_mfje FROM qvd_jfsz", "0/12.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsRulesTest, RefusalAndStoredValues)
{
    const RuleCase& c = GetParam();
    // The change must run before the check statement. Both comparisons are EXPECT, so a wrong
    // refusal still reports what was stored.
    EXPECT_EQ(c.change(*this), QString::fromUtf8(c.refusal));
    EXPECT_EQ(scalar(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
}

TEST_F(CardRulesFixture, PointsRulesReadBackAsSaved)
{
    PointsRules p;
    p.rule = 0;
    p.amountPerPoint = 10;
    p.multiple = 3;
    p.multipleFrom = QStringLiteral("2026-12-01");
    p.multipleTo = QStringLiteral("2026-12-24");
    p.birthdayKind = 1;
    p.birthdayDays = 3;
    p.birthdayMultiple = 2;
    p.carryRemainder = true;
    // Kind 2 goes with full dates, unlike the months used with kind 1. They differ from the
    // multiple's dates above, so mixing up the two ranges would show.
    p.memberDay = 2;
    p.dayFrom = QStringLiteral("2026-12-20");
    p.dayTo = QStringLiteral("2026-12-21");
    p.discount = 0.85;
    ASSERT_EQ(savePointsRules(db(), s, p), QString());
    const PointsRules r = loadPointsRules(db());
    // Compares the listed fields in one step; the discount is a floating-point value and is
    // compared separately with a tolerance.
    EXPECT_EQ(std::tie(r.rule, r.multiple, r.multipleFrom, r.multipleTo, r.birthdayKind, r.birthdayDays, r.birthdayMultiple, r.carryRemainder,
                       r.memberDay, r.dayFrom, r.dayTo),
              std::tie(p.rule, p.multiple, p.multipleFrom, p.multipleTo, p.birthdayKind, p.birthdayDays, p.birthdayMultiple, p.carryRemainder,
                       p.memberDay, p.dayFrom, p.dayTo));
    EXPECT_DOUBLE_EQ(r.discount, 0.85);
    // Joined with ||, the three columns read 000 only if each holds 0; a NULL in one would make
    // the whole result NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT jf_djjf||jf_hysk||jf_ick FROM qvd_jfsz")), QStringLiteral("000"));
}

TEST_F(CardRulesFixture, SpecialPointsForTheWholeClassTakeExactlyThatClassCode)
{
    // Class 100101 begins with 1001 and class 1000 is a near neighbour, so matching by prefix
    // would wrongly take in 10000003.
    const struct { const char* sn; const char* klass; } goods[] = {{"10000001", "1001"}, {"10000002", "1001"}, {"10000003", "100101"}, {"10000004", "1000"}};
    for (const auto& g : goods) {
        addGoods(QString::fromLatin1(g.sn), QStringLiteral("商品") + QString::fromLatin1(g.sn));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn=? WHERE g_sn=?"), {QString::fromLatin1(g.klass), QString::fromLatin1(g.sn)});
    }
    EXPECT_EQ(setSpecialPoints(db(), QStringLiteral("10000002"), -1, true), QStringLiteral("积分不能为负数！"));
    // Setting the points through 10000002 with the class flag must also reach 10000001, the other
    // item in class 1001.
    ASSERT_EQ(setSpecialPoints(db(), QStringLiteral("10000002"), 5, true), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(g_sn||':'||g_tsjf) FROM (SELECT * FROM qvd_goods WHERE g_tssp<>0 ORDER BY g_sn)")),
              QStringLiteral("10000001:5.0,10000002:5.0"));

    setSpecialPoints(db(), QStringLiteral("10000004"), 2, false);
    // Clearing works on the single item: 10000002 shares its class and must stay in the special
    // list.
    clearSpecialPoints(db(), QStringLiteral("10000001"));
    // Runs a list query with its own parameters and keeps the row order, so the expected strings
    // also fix the sorting by code.
    const auto listed = [&](const ListQuery& q) {
        QStringList sns;
        RowSet rs = openSelect(db(), q.sql, q.params);
        while (rs.next()) sns << rs.text(QStringLiteral("g_sn"));
        return sns.join(QLatin1Char(','));
    };
    EXPECT_EQ(listed(specialGoodsQuery()), QStringLiteral("10000002,10000004"));
    EXPECT_EQ(listed(plainGoodsQuery()), QStringLiteral("10000001,10000003")); // 00000000 is never listed
}

} // namespace
} // namespace tarv::test
