// The searches of the till reports over one seeded set of till sales.
#include "tests/members/till_fixture.h"
#include "tests/support/tillmonth.h"
#include "tests/support/tillsales.h"

#include <functional>

namespace tarv::test {
namespace {

using namespace foundation;
using members::TillScope;
using members::TillStatement;

// Fixed days instead of the machine's clock, so the expected sets hold whenever the tests run.
const QDate today(2026, 12, 15);
const QDate monthStart(2026, 12, 1);

// One rule as data. The search is kept as a function of the scope because the scope can only be
// built inside the running test, after the log-in. The expected numbers form a set, so row order
// does not matter here.
struct RuleCase {
    const char* name;
    QDate from, to;
    bool boundCashier;
    std::function<TillStatement(const TillScope&)> search;
    std::set<QString> expected;
};

class TillRulesTest : public TillFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TillRulesTest, ListsWhatTheRuleLetsThrough)
{
    const RuleCase& c = GetParam();
    // Must come before period(): the search receives nothing but the scope, so the operator's
    // binding has to be known when the scope is made.
    if (c.boundCashier) logInBoundCashier();
    EXPECT_EQ(numbers(c.search(period(c.from, c.to))), c.expected);
}

using F = TillFixture;
// Makes a search with fixed filters. The inner lambda copies both strings, since the arguments are
// often temporaries that are gone long before the test runs. journal({}, "100002") filters by
// handler alone.
const auto journal = [](const QString& cashier = {}, const QString& handler = {}) {
    return [=](const TillScope& p) { return members::tillJournal(p, cashier, handler); };
};

// Read the cases against each other. The bound operator loses sale B, which the same search
// without binding lists. The journal leaves out the receipt without handler, while the searches
// over the lines keep it. The key XS drops the return, whose number starts with XT, and the goods
// statistics lines drop the held sale that the journal shows.
INSTANTIATE_TEST_SUITE_P(
    CommonRules, TillRulesTest,
    ::testing::Values(
        // The last day counts to 23:59:59; the day before the first does not.
        RuleCase{"period_bounds_with_times", monthStart, today, false, journal(), {F::saleA, F::saleB, F::held, F::returnA, F::firstDay}},
        // A held sale carries the date only and still falls in today..today, returns too.
        RuleCase{"held_sale_and_return_of_today", today, today, false, journal(), {F::saleA, F::saleB, F::held, F::returnA}},
        RuleCase{"bound_operator_sees_his_warehouses", today, today, true, journal(), {F::saleA, F::held, F::returnA}},
        RuleCase{"cashier_filter", monthStart, today, false, journal(QStringLiteral("张三")), {F::saleA, F::held, F::returnA}},
        RuleCase{"handler_filter", monthStart, today, false, journal({}, QStringLiteral("100002")), {F::saleB}},
        // The lines of a receipt whose handler is gone are still listed.
        RuleCase{"key_XS_on_the_lines", monthStart, today, false,
                 [](const TillScope& p) { return members::tillJournalLines(p, QStringLiteral("XS")); },
                 {F::saleA, F::saleB, F::held, F::noHandler, F::firstDay}},
        RuleCase{"key_on_member_card", monthStart, today, false,
                 [](const TillScope& p) { return members::tillJournalLines(p, QStringLiteral("8001")); }, {F::saleA, F::held, F::returnA}},
        RuleCase{"key_on_goods_name", today, today, false,
                 [](const TillScope& p) { return members::tillJournalLines(p, QStringLiteral("面包")); }, {F::saleB, F::noHandler}},
        RuleCase{"bound_operator_goods_statistics_lines", today, today, true,
                 [](const TillScope& p) { return members::goodsLines(p, QStringLiteral("G1"), {}); }, {F::saleA, F::returnA}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the bound operator above: the binding is switched on, but the administrator
// still gets sale B.
TEST_F(TillFixture, AdministratorRoleSeesEveryWarehouseWithBindingOn)
{
    s.operatorWarehouseBound = QStringLiteral("1");
    EXPECT_EQ(numbers(members::tillJournal(period(today, today), {}, {})), (std::set<QString>{saleA, saleB, held, returnA}));
}

// Taken as a pattern, X_ would match the start of both XS and XT and so list everything. Cleaned,
// it looks for a real underscore, which no seeded line contains.
TEST_F(TillFixture, KeyIsTrimmedAndCleaned)
{
    EXPECT_EQ(members::tillKey(QStringLiteral("  可乐 ")), QStringLiteral("可乐"));
    // A wildcard typed into the box matches only itself.
    EXPECT_TRUE(numbers(members::tillJournalLines(period(monthStart, today), QStringLiteral("X_"))).empty());
}

// The statistics are net of the return and leave the held sale out.
TEST_F(TillFixture, GoodsStatisticsNetOfReturnsWithoutHeldSales)
{
    std::map<QString, std::pair<double, double>> totals;
    RowSet rs = rows(members::goodsStatistics(period(today, today), {}));
    while (rs.next()) totals[rs.text(QStringLiteral("g_sn"))] = {rs.number(QStringLiteral("sl")), rs.number(QStringLiteral("zje"))};
    // The size is checked before the lookups, because operator[] on the map would add a missing
    // goods number with zeros.
    EXPECT_EQ(totals.size(), 2u);
    // For G1 two sold less one returned is 1, and 10 in amount. The 3 pieces of the held sale are
    // not in it.
    EXPECT_DOUBLE_EQ(totals[QStringLiteral("G1")].first, 1);
    EXPECT_DOUBLE_EQ(totals[QStringLiteral("G1")].second, 10);
    EXPECT_DOUBLE_EQ(totals[QStringLiteral("G2")].first, 2);
    EXPECT_EQ(numbers(members::goodsStatistics(period(today, today), QStringLiteral("KL")), "g_sn"), std::set<QString>{QStringLiteral("G1")});
    // The lines behind the figure must agree with it: the sale and the return, and no held sale.
    EXPECT_EQ(numbers(members::goodsLines(period(today, today), QStringLiteral("G1"), {})), (std::set<QString>{saleA, returnA}));
}

TEST_F(TillFixture, CashierSummaryContainsHasAnOperatorRowAndSkipsHeldSales)
{
    std::map<QString, std::pair<double, QString>> byName;
    RowSet rs = rows(members::cashierSummary(period(monthStart, today), QStringLiteral("张")));
    while (rs.next()) byName[rs.text(QStringLiteral("a_name"))] = {rs.number(QStringLiteral("yfje")), rs.text(QStringLiteral("sn"))};
    ASSERT_EQ(byName.size(), 2u);
    // Sale A, the return and the receipt without handler. The held sale adds nothing.
    EXPECT_DOUBLE_EQ(byName[QStringLiteral("张三")].first, 20 - 10 + 5);
    EXPECT_EQ(byName[QStringLiteral("张三")].second, QStringLiteral("100002"));
    EXPECT_DOUBLE_EQ(byName[QStringLiteral("张四")].first, 5);
    // 李五 sold on the first day but is no operator.
    EXPECT_EQ(numbers(members::cashierSummary(period(monthStart, today), {}), "a_name"),
              (std::set<QString>{QStringLiteral("张三"), QStringLiteral("张四")}));
    // Receipts and lines differ by one: the receipt without handler is among the cashier's
    // receipts but its goods are not among his lines.
    EXPECT_EQ(numbers(members::cashierReceipts(period(today, today), QStringLiteral("张三"))), (std::set<QString>{saleA, returnA, noHandler}));
    EXPECT_EQ(numbers(members::cashierLines(period(today, today), QStringLiteral("张三"))), (std::set<QString>{saleA, returnA}));
}

TEST_F(TillFixture, CashierWindowOfTheMorning)
{
    // Built by hand because period() takes whole days, while the cashier window also narrows by
    // time.
    const TillScope morning{.from = QStringLiteral("2026-12-15 08:00:00"), .to = QStringLiteral("2026-12-15 12:00:00")};
    EXPECT_EQ(numbers(members::cashierSummary(morning, {}), "a_name"), (std::set<QString>{QStringLiteral("张三"), QStringLiteral("张四")}));
    // The cashier filter matches part of a name here too, so 张 finds the receipts of both 张三 and
    // 张四. Today's return and the receipt without handler lie outside these hours.
    EXPECT_EQ(numbers(members::cashierReceipts(morning, QStringLiteral("张"))), (std::set<QString>{saleA, saleB}));
}

TEST_F(TillFixture, MemberConsumptionListsTheWalkInMemberNotReceiptsWithoutOne)
{
    const TillScope month = period(monthStart, today);
    EXPECT_EQ(numbers(members::memberReceipts(month, QStringLiteral("-1"), {}, {})), (std::set<QString>{saleA, saleB, returnA}));
    // The third argument is the start of the receipt number and the last one the search key: XT
    // leaves the return, and card 8001 leaves A and its return.
    EXPECT_EQ(numbers(members::memberReceipts(month, QStringLiteral("-1"), QStringLiteral("XT"), {})), std::set<QString>{returnA});
    EXPECT_EQ(numbers(members::memberReceipts(month, {}, {}, QStringLiteral("8001"))), (std::set<QString>{saleA, returnA}));
    EXPECT_EQ(numbers(members::memberLedgerRows(month, QStringLiteral("-1"), QStringLiteral("XT"), {})), std::set<QString>{returnA});
    // Both filters together must leave a single row, hence one successful next() and then a
    // failing one. Its margin is 8 on 20, so 40 %.
    RowSet ledger = rows(members::memberLedgerRows(month, QStringLiteral("-1"), QStringLiteral("XS"), QStringLiteral("可乐")));
    ASSERT_TRUE(ledger.next());
    EXPECT_EQ(ledger.text(QStringLiteral("gl_djh")), saleA);
    EXPECT_DOUBLE_EQ(ledger.number(QStringLiteral("lrl")), 40);
    EXPECT_FALSE(ledger.next());
    // Takes only the receipt number; neither a period nor a warehouse limits it.
    RowSet lines = rows(members::memberReceiptLines(saleA));
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.text(QStringLiteral("g_name")), QStringLiteral("可乐"));
}

TEST_F(TillFixture, CashMovementsCountPerPrefixAndKeepANegativeAmount)
{
    // No number is handed in, so the save takes the next free one itself. Cash-in and cash-out
    // count separately: the first CK is 10001 again although two RK numbers are already used.
    const QString rk1 = members::saveCashMovement(db(), QStringLiteral("r"), {}, 100, QStringLiteral("张三"), today).number;
    const QString rk2 = members::saveCashMovement(db(), QStringLiteral("r"), {}, -30, QStringLiteral("张三"), today).number;
    const QString ck1 = members::saveCashMovement(db(), QStringLiteral("c"), {}, 50, QStringLiteral("张四"), today).number;
    EXPECT_EQ(rk1, QStringLiteral("RK26121510001"));
    EXPECT_EQ(rk2, QStringLiteral("RK26121510002"));
    EXPECT_EQ(ck1, QStringLiteral("CK26121510001"));
    // A movement the till stamps late today falls in today..today.
    writeCashMovement(db(), QStringLiteral("RK26121510003"), QStringLiteral("2026-12-15 23:30:00"), QStringLiteral("r"), 10, QStringLiteral("李五"));
    double in = 0, out = 0;
    // The filter 张 leaves out 李五's 10, so three rows remain: 100 - 30 = 70 in and 50 out. With an
    // empty name his row is the fourth, which also shows that 23:30 still belongs to the day.
    RowSet rs = rows(members::cashMovements(period(today, today), QStringLiteral("张")));
    int n = 0;
    while (rs.next()) {
        ++n;
        in += rs.number(QStringLiteral("rkje"));
        out += rs.number(QStringLiteral("ckje"));
    }
    EXPECT_EQ(n, 3);
    EXPECT_DOUBLE_EQ(in, 70);
    EXPECT_DOUBLE_EQ(out, 50);
    EXPECT_EQ(numbers(members::cashMovements(period(today, today), {})).size(), 4u);
}

TEST_F(TillFixture, CashMovementNumberTakenMeanwhileMovesToTheNext)
{
    // The number is only proposed and not reserved, so another row can take it before the save.
    const QString shown = members::nextCashMovementNo(db(), QStringLiteral("c"), today);
    EXPECT_EQ(shown, QStringLiteral("CK26121510001"));
    writeCashMovement(db(), shown, QStringLiteral("2026-12-15 10:01:00"), QStringLiteral("c"), 20, QStringLiteral("张四"));
    const members::SavedCashMovement saved = members::saveCashMovement(db(), QStringLiteral("c"), shown, 50, QStringLiteral("张三"), today);
    EXPECT_TRUE(saved.moved);
    EXPECT_EQ(saved.number, QStringLiteral("CK26121510002"));
    // All values are checked in one condition, so the row under the new number must be the one
    // saved here, with the date alone and no time, and not the 20 written in between.
    EXPECT_EQ(count(QStringLiteral("qvd_crk"), QStringLiteral("gl_djh=? AND crk_je=50 AND crk_rq='2026-12-15' AND a_name='张三'"), {saved.number}), 1);
}

} // namespace
} // namespace tarv::test

namespace tarv::test {
namespace {

using TillVolumeTest = MembersFixture;

// Runs on the plain members fixture and not on the till fixture, because the counts below are
// totals of whole tables and other seeded sales would add to them.
TEST_F(TillVolumeTest, BulkSalesAreWhatTheTillWrites)
{
    // The goods have to exist under the very names that the goods callback gives for 0, 1 and 2.
    for (const char* g : {"G1", "G2", "G3"}) addGoods(QLatin1String(g), QStringLiteral("商品"));
    fillTillSales(db(), {.first = QDate(2026, 12, 14),
                         .days = 2,
                         .receiptsPerDay = 4,
                         .cashiers = 2,
                         .members = 3,
                         .linesPerReceipt = 2,
                         .returnEvery = 4,
                         .heldPerDay = 1,
                         .cashMovements = 4,
                         .goodsCount = 3,
                         .goods = [](int g) { return QStringLiteral("G%1").arg(g + 1); }});
    // Two days with four receipts each make 8. One return for every fourth receipt makes 2, and
    // one held sale per day makes 2 more.
    EXPECT_EQ(count(QStringLiteral("qvd_posxsd"), QStringLiteral("gl_djh LIKE 'XS%' AND pos_note<>'gd'")), 8);
    EXPECT_EQ(count(QStringLiteral("qvd_posxsd"), QStringLiteral("gl_djh LIKE 'XT%'")), 2);
    EXPECT_EQ(count(QStringLiteral("qvd_posxsd"), QStringLiteral("pos_note='gd' AND pos_sfje=0 AND length(pos_xsrq)=10")), 2);
    // 16 lines of the sales, one line for each of the two returns, and two lines for each of the
    // two held sales: 22.
    EXPECT_EQ(count(QStringLiteral("qvd_posxssp")), 8 * 2 + 2 + 2 * 2);
    // A held sale books nothing in the ledger, so its four lines are missing here and 18 remain.
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist"), QStringLiteral("gl_fdmc='99'")), 8 * 2 + 2);
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist"), QStringLiteral("gl_flag='xt' AND gl_sl<0")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT gl_djh) FROM qvd_crk")).toInt(), 4);
    // 8 + 2 + 2: the numbers are counted as distinct, so none may be used twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT gl_djh) FROM qvd_posxsd")).toInt(), 12);
    // The cashiers used in the sales are also entered as operators, once each for the one checked
    // here; the cashier summaries need that row.
    EXPECT_EQ(count(QStringLiteral("qvd_admin"), QStringLiteral("a_name=?"), {tillCashierName(1)}), 1);
}

} // namespace
} // namespace tarv::test
