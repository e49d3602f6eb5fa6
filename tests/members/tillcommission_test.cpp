/*
 * Seeds employees, sales documents and till sales, computes the commissions of 1 to 15 December
 * 2026 and compares the stored rows with figures worked out by hand. The computation leaves its
 * rows under the operator's name and a second statement reads them back, keyed by employee and
 * hz_flag. In the expected rows 1001 is commission on the sales amount, 1002 the part still owed,
 * 2001 commission on profit and 3001 commission per unit of goods. A table of cases covers the
 * arithmetic; the tests after it cover the names, the limit to one employee and two operators at
 * once.
 */
#include "members/tillcommission.h"
#include "tests/members/members_fixture.h"
#include "tests/support/tillsales.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <thread>

namespace tarv::test {
namespace {

using namespace foundation;

// The commission columns of a result row: 销售金额, 可提成金额, 销售毛利, 可提成毛利, 提成数量,
// 提成金额, 最低提成毛利, 提成比例.
using Figures = std::array<double, 8>;
using Results = std::map<QString, Figures>; // "u_sn/hz_flag"

class CommissionFixture : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        addGoods(QStringLiteral("G0"), QStringLiteral("毛巾"));
        addGoods(QStringLiteral("GP"), QStringLiteral("电池"));
        // GP earns a fixed 2 for each unit, so 3 units give 6 whatever the employee's own rate. G0
        // has no such setting and counts towards the amount or the profit.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_tclb=1, g_tc=2 WHERE g_sn='GP'"));
    }

public: // the seeds of the examples' table use them

    // A way of 0 pays on the sales amount and 1 on the profit above the threshold. The rate is in
    // percent: 5 on 600 gives 30.
    void employee(const QString& sn, const QString& name, int way, double rate, double threshold = 0)
    {
        execSql(db(),
                QStringLiteral("INSERT INTO qvd_user (u_sn, u_name, u_jm, u_xs, u_cg, u_kc, u_jy, ck_sn, u_tcfs, u_tc, u_zdlr)"
                               " VALUES (?, ?, '', 1, 0, 0, 0, '-1', ?, ?, ?)"),
                {sn, name, way, rate, threshold});
    }

    // An audited sales document with its receivable row; `perUnit` units of GP among its lines.
    void salesDocument(const QString& number, const QString& employee, double due, double received, double perUnit = 0)
    {
        execSql(db(),
                QStringLiteral("INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_status)"
                               " VALUES (?, '100001', '100001', '2026-12-10 10:00:00', ?, ?, ?, 'admin', 1)"),
                {number, due, received, employee});
        // The G0 line takes what the GP units at 10 each leave over, so the lines add up to the
        // amount due: 130 with 3 units is 100 of G0 and 30 of GP.
        execSql(db(),
                QStringLiteral("INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje, t_zp, a_name) VALUES (?, 'G0', 1, ?, ?, '', 'admin')"),
                {number, due - perUnit * 10, due - perUnit * 10});
        if (perUnit != 0)
            execSql(db(),
                    QStringLiteral("INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje, t_zp, a_name) VALUES (?, 'GP', ?, 10, ?, '', 'admin')"),
                    {number, perUnit, perUnit * 10});
        // The receivable row repeats the due and received amounts of the header; the two must
        // agree, as they describe the same debt.
        execSql(db(),
                QStringLiteral("INSERT INTO qvd_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_flag, k_type, k_djlx, k_djtxt, u_sn, a_name, k_ghskh)"
                               " VALUES (?, '2026-12-10 10:00:00', ?, ?, 1, 'kh', 'XS', '增加应收款', ?, 'admin', '100001')"),
                {number, due, received, employee});
    }

    // A till sale (or, with negative quantities under an XT number, a return) handled by `employee`.
    void tillSale(const QString& number, const QString& employee, const std::vector<TillLine>& lines)
    {
        writeTillReceipt(db(), {.number = number, .time = QStringLiteral("2026-12-12 09:00:00"), .handler = employee, .lines = lines});
    }

    Results compute(int kind, const QString& operatorName = QStringLiteral("admin"), const QString& who = {})
    {
        // Computing again for the same operator replaces the earlier rows, so a test may call this
        // repeatedly. An empty employee means all of them, and kind 0 all kinds.
        members::computeTillCommission(db(), {.scope = members::tillScope(s, QDate(2026, 12, 1), QDate(2026, 12, 15)),
                                              .employee = who, .kind = kind, .operatorName = operatorName});
        return results(operatorName);
    }

    Results results(const QString& operatorName)
    {
        Results out;
        const members::TillStatement st = members::tillCommissionRows(operatorName);
        RowSet r = openSelect(db(), st.sql, st.params);
        while (r.next()) {
            Figures f{};
            int i = 0;
            // The columns are read in the order of Figures, and the expected values in the table
            // depend on that order.
            for (const char* c : {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje", "hz_glkc", "hz_glkczje"})
                f[i++] = r.number(QLatin1String(c));
            out[r.text(QStringLiteral("g_sn")) + QLatin1Char('/') + r.text(QStringLiteral("hz_flag"))] = f;
        }
        return out;
    }
};

// The name becomes part of the test's name, so it may hold only letters and digits. The seed runs
// inside the test, on a fresh database, through the fixture's public methods.
struct CommissionCase {
    const char* name;
    std::function<void(CommissionFixture&)> seed;
    int kind;
    Results expected;
};

class CommissionExamples : public CommissionFixture, public ::testing::WithParamInterface<CommissionCase> {};

const TillLine perUnitGoods{.goods = QStringLiteral("GP"), .qty = 3, .price = 10, .cost = 6};
// With the cost fixed at 6, a price of 16 means a profit of 10 a unit and 31 a profit of 25.
TillLine unit(double qty, double price) { return {.goods = QStringLiteral("G0"), .qty = qty, .price = price, .cost = 6}; }

const CommissionCase commissionCases[] = {
    {"CreditSaleOwesTheRest",
     [](CommissionFixture& f) {
         // Of 1000 due, 600 is received and earns 5 percent, 30. The missing 400 stands in a row
         // of its own as -400 and -20.
         f.employee("200001", "甲", 0, 5);
         f.salesDocument("XS26121000001", "200001", 1000, 600);
     },
     0,
     {{"200001/1001", {1000, 600, 0, 0, 0, 30, 0, 5}}, {"200001/1002", {0, -400, 0, 0, 0, -20, 0, 5}}}},
    {"FullyPaidOwesNothing",
     [](CommissionFixture& f) {
         // Nothing is owed, so there must be no 1002 row at all, not one of zeros. The odd amount
         // shows that 15.015 is kept unrounded.
         f.employee("200001", "甲", 0, 5);
         f.salesDocument("XS26121000001", "200001", 300.3, 300.3);
     },
     0,
     {{"200001/1001", {300.3, 300.3, 0, 0, 0, 15.015, 0, 5}}}},
    {"PerUnitGoodsLeaveTheAmount",
     [](CommissionFixture& f) {
         // The document's 3 units of GP take 30 off the 130, and 5 percent of the other 100 is 5.
         // Six units are sold in all, three on the document and three at the till, and the 3001
         // row counts three, giving 3 × 2 = 6.
         f.employee("200001", "甲", 0, 5);
         f.salesDocument("XS26121000001", "200001", 130, 130, 3);
         f.tillSale("XS26121210001", "200001", {perUnitGoods});
     },
     0,
     {{"200001/1001", {100, 100, 0, 0, 0, 5, 0, 5}}, {"200001/3001", {0, 0, 0, 0, 3, 6, 0, 0}}}},
    {"ProfitAboveTheThreshold",
     [](CommissionFixture& f) {
         // The first unit's profit of 10 only meets the threshold and adds to neither column. The
         // second has 25, of which 15 lies above the threshold, and 10 percent of that is 1.5.
         f.employee("200002", "乙", 1, 10, 10);
         f.tillSale("XS26121210001", "200002", {unit(1, 16), unit(1, 31)});
     },
     0,
     {{"200002/2001", {0, 0, 25, 15, 0, 1.5, 10, 10}}}},
    {"TillReturnLowersTheProfit",
     [](CommissionFixture& f) {
         // Two units bring 50 of profit and 2 × 15 above the threshold, so the threshold comes off
         // each unit and not once for the line. The return takes back 25 and 15, which leaves the
         // figures of the case before.
         f.employee("200002", "乙", 1, 10, 10);
         f.tillSale("XS26121210001", "200002", {unit(2, 31)});
         f.tillSale("XT26121210001", "200002", {unit(-1, 31)});
     },
     0,
     {{"200002/2001", {0, 0, 25, 15, 0, 1.5, 10, 10}}}},
    {"OnlyThePerUnitKind",
     [](CommissionFixture& f) {
         // Both employees have sales that would earn under kind 0. Asking for kind 3 must leave
         // just the per-unit row.
         f.employee("200001", "甲", 0, 5);
         f.employee("200002", "乙", 1, 10, 10);
         f.salesDocument("XS26121000001", "200001", 1000, 600, 3);
         f.tillSale("XS26121210001", "200001", {perUnitGoods});
         f.tillSale("XS26121210002", "200002", {unit(1, 31)});
     },
     3,
     {{"200001/3001", {0, 0, 0, 0, 3, 6, 0, 0}}}},
    {"NoRateGoodsKindsOnly",
     [](CommissionFixture& f) {
         // A rate of 0 yields no amount rows, even with 400 still owed. The per-unit commission
         // comes from the goods and is paid all the same.
         f.employee("200003", "丙", 0, 0);
         f.salesDocument("XS26121000001", "200003", 1000, 600, 3);
         f.tillSale("XS26121210001", "200003", {perUnitGoods, unit(1, 31)});
     },
     0,
     {{"200003/3001", {0, 0, 0, 0, 3, 6, 0, 0}}}},
};

TEST_P(CommissionExamples, GivesTheRowsOfTheKind)
{
    GetParam().seed(*this);
    const Results got = compute(GetParam().kind);
    // The loop below visits only the expected keys, so a surplus row would go unnoticed without
    // this comparison of sizes.
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (const auto& [key, want] : GetParam().expected) {
        ASSERT_TRUE(got.contains(key)) << key.toStdString();
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got.at(key)[i], want[i], 1e-9) << key.toStdString() << " column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Till, CommissionExamples, ::testing::ValuesIn(commissionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommissionFixture, NamesTheKindsAndLimitsToTheEmployee)
{
    employee(QStringLiteral("200001"), QStringLiteral("甲"), 0, 5);
    employee(QStringLiteral("200004"), QStringLiteral("丁"), 0, 5);
    salesDocument(QStringLiteral("XS26121000001"), QStringLiteral("200001"), 100, 100);
    salesDocument(QStringLiteral("XS26121000002"), QStringLiteral("200004"), 200, 200);
    EXPECT_EQ(compute(0).size(), 2u);
    // The operator is the same as before, so the single row also shows that the two of the first
    // run are gone.
    const Results one = compute(0, QStringLiteral("admin"), QStringLiteral("200004"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one.at(QStringLiteral("200004/1001"))[0], 200);
    // Reads one value without naming the employee, which works because the limited run has left
    // one row for admin.
    EXPECT_EQ(getScalar(db(), QStringLiteral("SELECT hz_txt1 || hz_txt2 FROM qvd_qvdhz WHERE a_name='admin'")), QStringLiteral("丁业务员按销售额提成"));
    EXPECT_EQ(members::tillCommissionKinds().at(3), QStringLiteral("商品按件数提成"));
}

TEST_F(CommissionFixture, TwoOperatorsComputingAtOnceKeepTheirOwnRows)
{
    employee(QStringLiteral("200001"), QStringLiteral("甲"), 0, 5);
    salesDocument(QStringLiteral("XS26121000001"), QStringLiteral("200001"), 1000, 600, 3);
    tillSale(QStringLiteral("XS26121210001"), QStringLiteral("200001"), {perUnitGoods});
    // Each operator's run alone gives the figures to compare with later: rows 1001, 1002 and 3001
    // for the first, and 3001 alone for the second.
    const Results all = compute(0, QStringLiteral("张三"));
    const Results perUnit = compute(3, QStringLiteral("李四"));
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(perUnit.size(), 1u);

    const auto computeRepeatedly = [&](const QString& name, int kind) {
        // Each thread opens a connection of its own to the same database file and leaves the
        // fixture's connection to the main thread.
        Db mine(name);
        mine.connect(db().path());
        // A single run might finish before the other thread starts; fifteen in a row make it
        // likely that the two overlap.
        for (int i = 0; i < 15; ++i)
            members::computeTillCommission(mine, {.scope = members::tillScope(s, QDate(2026, 12, 1), QDate(2026, 12, 15)), .kind = kind,
                                                  .operatorName = name});
    };
    std::thread first(computeRepeatedly, QStringLiteral("张三"), 0);
    std::thread second(computeRepeatedly, QStringLiteral("李四"), 3);
    // Both threads must be done before the rows are read, or a run still under way could change
    // them.
    first.join();
    second.join();
    // Compared exactly, without a tolerance: the same data and the same arithmetic must give the
    // same doubles.
    EXPECT_EQ(results(QStringLiteral("张三")), all);
    EXPECT_EQ(results(QStringLiteral("李四")), perUnit);
}

} // namespace
} // namespace tarv::test
