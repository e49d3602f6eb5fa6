/*
 * Checks the till rankings of goods, cashiers and goods classes against figures worked out by
 * hand. SetUp adds two classes, two goods and their sales and returns to the sales the base
 * fixture has seeded, so the expected numbers rest on both sets together and change with either. A
 * test builds a statement for December, has table() run it and compares the rows in the order the
 * statement gives them.
 */
#include "members/tillranking.h"
#include "tests/members/till_fixture.h"
#include "tests/support/tillsales.h"

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace foundation;

class TillRankingTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // 20001 lies under 2000: its gc_pid 3 is the gc_key of 2000, and its number starts with
        // the parent's.
        execSql(db(), QStringLiteral("INSERT INTO qvd_goodsclass (gc_sn, gc_name, gc_jm, gc_key, gc_pid, gc_cid) VALUES"
                                     " ('2000', '饮料', 'YL', 3, 1, 2), ('20001', '汽水', 'QS', 4, 3, 3)"));
        addGoods(QStringLiteral("G3"), QStringLiteral("雪碧"));
        addGoods(QStringLiteral("G4"), QStringLiteral("芬达"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='2000' WHERE g_sn='G3'"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='20001' WHERE g_sn='G4'"));
        // Ten G3 sold by 张四, two of them brought back; one G4 sold and brought back.
        const TillLine g3{.goods = QStringLiteral("G3"), .qty = 1, .price = 4, .cost = 3};
        // The counter is padded to four digits, so i = 9 gives XS26121410009. Ten at 4 less the
        // two returned leave 8 pieces, 32 in amount and 8 in profit.
        for (int i = 0; i < 10; ++i)
            writeTillReceipt(db(), {.number = QStringLiteral("XS2612141%1").arg(i, 4, 10, QLatin1Char('0')), .time = QStringLiteral("2026-12-14 10:00:00"),
                                    .cashier = QStringLiteral("张四"), .lines = {g3}});
        for (int i = 0; i < 2; ++i) {
            // The return's own number is the last argument, so the receipt's number can stay
            // empty.
            writeTillReturn(db(), {.number = {}, .time = QStringLiteral("2026-12-14 11:00:00"), .cashier = QStringLiteral("张四"), .lines = {g3}},
                            QStringLiteral("XT2612141%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        const TillReceipt g4{.number = QStringLiteral("XS26121420001"), .time = QStringLiteral("2026-12-14 12:00:00"),
                             .cashier = QStringLiteral("张三"), .lines = {TillLine{.goods = QStringLiteral("G4"), .qty = 1, .price = 7, .cost = 5}}};
        // Sold and brought back in full: G4 ends at zero in quantity and amount but still has
        // rows, which tests the margin where the amount is zero.
        writeTillReceipt(db(), g4);
        writeTillReturn(db(), g4, QStringLiteral("XT26121420001"));
        // A back-office sale of G1 books its ledger rows without the till's mark.
        execSql(db(), QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_zje, gl_lr, a_name, ck_sn, gl_fdmc)"
                                     " VALUES ('xs', 'XS26121400001', '2026-12-14', 'G1', '可乐', 100, 1000, 400, '张三', '100001', '')"));
    }

    members::TillScope december() { return period(QDate(2026, 12, 1), QDate(2026, 12, 15)); }

    // field -> value per row, in the statement's order.
    std::vector<std::map<QString, QString>> table(const members::TillStatement& st, std::initializer_list<const char*> fields)
    {
        // Values are kept as text, so a test can tell "0" from an empty field. at() throws for a
        // field that was not asked for, so the list has to name all those read later.
        std::vector<std::map<QString, QString>> out;
        RowSet r = rows(st);
        while (r.next()) {
            std::map<QString, QString> row;
            for (const char* f : fields) row[QLatin1String(f)] = r.text(QLatin1String(f));
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(TillRankingTest, GoodsAreNetOfReturnsByNumber)
{
    const auto t = table(members::tillGoodsRanking(december(), {}), {"g_sn", "gname", "sl", "zje", "lr", "lrl"});
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].at("g_sn"), "G1");
    // 2 sold, 1 back on 12-15 and 1 on 12-01: the back office's 100 never count.
    EXPECT_EQ(t[0].at("sl").toDouble(), 2);
    // Two net pieces at 10 make 20, with a profit of 8, so lrl is a percentage: 8 / 20 = 40.
    EXPECT_EQ(t[0].at("zje").toDouble(), 20);
    EXPECT_EQ(t[0].at("lrl").toDouble(), 40);
    EXPECT_EQ(t[2].at("g_sn"), "G3");
    EXPECT_EQ(t[2].at("gname"), "雪碧");
    EXPECT_EQ(t[2].at("sl").toDouble(), 8);
    EXPECT_EQ(t[2].at("zje").toDouble(), 32);
    EXPECT_EQ(t[2].at("lr").toDouble(), 8);
    // Profit 8 on 32 is 25 %.
    EXPECT_EQ(t[2].at("lrl").toDouble(), 25);
    EXPECT_EQ(t[3].at("g_sn"), "G4");
    EXPECT_EQ(t[3].at("zje").toDouble(), 0);
    // Compared as text on purpose: an empty field would also turn into 0 as a number. With an
    // amount of zero the margin must be a plain 0.
    EXPECT_EQ(t[3].at("lrl"), "0");

    // The key is typed in small letters and still finds 可乐 through KL.
    const auto byKey = table(members::tillGoodsRanking(december(), QStringLiteral("kl")), {"g_sn"});
    ASSERT_EQ(byKey.size(), 1u);
    EXPECT_EQ(byKey[0].at("g_sn"), "G1");
}

TEST_F(TillRankingTest, CashiersWithAnOperatorRowBestMarginFirst)
{
    const auto t = table(members::tillCashierRanking(december(), {}), {"a_sn", "a_name", "sl", "lrl"});
    // 李五 has no operator row. 张三: G1 net 1 (10, 4), G2 (5, 2), G4 net 0: 6 / 15 = 40 %.
    // 张四: G2 (5, 2) and G3 net 8 (32, 8): 10 / 37.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].at("a_name"), "张三");
    EXPECT_EQ(t[0].at("a_sn"), "100002");
    EXPECT_EQ(t[0].at("lrl").toDouble(), 40);
    EXPECT_EQ(t[1].at("a_name"), "张四");
    // 10 / 37 is 27.027 %, so the statement has to round to two decimals for this exact
    // comparison.
    EXPECT_EQ(t[1].at("lrl").toDouble(), 27.03);
    // The name filter matches a part of the name, here its last character.
    EXPECT_EQ(table(members::tillCashierRanking(december(), QStringLiteral("四")), {"a_name"}).size(), 1u);
}

TEST_F(TillRankingTest, EachClassOfTheSubtreeOnItsOwnRow)
{
    // Asking for 2000 brings its subclass along as a row of its own.
    const auto sub = table(members::tillClassRanking(december(), QStringLiteral("2000")), {"gc_sn", "gcname", "sl", "lrl"});
    ASSERT_EQ(sub.size(), 2u);
    EXPECT_EQ(sub[0].at("gc_sn"), "2000");
    EXPECT_EQ(sub[0].at("sl").toDouble(), 8);
    EXPECT_EQ(sub[1].at("gcname"), "汽水");
    EXPECT_EQ(sub[1].at("lrl"), "0");
    // Without a class the ranking covers the whole tree: 1000, 2000 and 20001.
    const auto all = table(members::tillClassRanking(december(), {}), {"gc_sn"});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].at("gc_sn"), "1000"); // G1 and G2: 8 / 20 = 40 %
}

} // namespace
} // namespace tarv::test
