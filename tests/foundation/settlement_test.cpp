/*
 * Checks two steps applied to stored documents: settling the gap between a document's total and
 * what was paid, and giving new numbers to documents that share one. The settlement tests write
 * lines, call the discount function and read the lines and header back, since the result lies
 * entirely in the database. The setting cs_xsjgts picks between one balancing line and spreading
 * the gap over the lines. The clash tests compare headers and lines together, because a line must
 * follow its operator's header to the new number.
 */
#include "foundation/posting/clash.h"
#include "foundation/posting/settlement.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::ShopFixture;

namespace {

// Every test starts with one purchase and one sales header, both 100 due and 95 paid, and without
// lines. The helpers use the same fixed document numbers as those headers.
class SettlementTest : public ShopFixture {
protected:
    // The unit price is total / qty, so the quantity must not be zero.
    void purchaseLine(const char* goods, double qty, double total, double tax = 0)
    {
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_zje, jh_dj, jh_tax, a_name) VALUES ('CJ26121510001', ?, ?, ?, ?, ?, 'admin')",
                {goods, qty, total, total / qty, tax});
    }
    void salesLine(const char* goods, double qty, double total, const char* gift = "")
    {
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_dj, ls_dzl, ls_tax, t_zp, a_name) "
                      "VALUES ('XS26121510001', ?, ?, ?, ?, 1, 0, ?, 'admin')",
                {goods, qty, total, total / qty, gift});
    }
    void SetUp() override
    {
        ShopFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_jhd (j_sn, j_yfje, j_sfje, j_status, a_name) VALUES ('CJ26121510001', 100, 95, 0, 'admin')");
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, ls_yfje, ls_sfje, ls_status, a_name) VALUES ('XS26121510001', 100, 95, 0, 'admin')");
    }
    // The inner query sorts by id so that the totals are joined in the order the lines were added.
    QString purchaseTotals() { return scalar("SELECT group_concat(jh_zje, ' ') FROM (SELECT * FROM qvd_jhsp ORDER BY id)"); }
    QString header() { return scalar("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd"); }
};

// With cs_xsjgts=1 the goods lines stay as they are and a line for goods 00000000 with quantity 0
// carries paid minus total: 95 - 100 = -5.
TEST_F(SettlementTest, BalancingLineCarriesTheDifference)
{
    setSetting("cs_xsjgts=1");
    purchaseLine("G1", 10, 100);
    applyPurchaseDocDiscount(db(), s, {"CJ26121510001", 100, 95});
    EXPECT_EQ(scalar("SELECT jh_zje||'/'||jh_je||'/'||jh_sl||'/'||a_name FROM qvd_jhsp WHERE g_sn='00000000'"), "-5.0/-5.0/0.0/admin");
    EXPECT_EQ(header(), "100.0/95.0");
    // Settling again must replace the balancing line. A second one would add up to -8 instead of
    // -3.
    applyPurchaseDocDiscount(db(), s, {"CJ26121510001", 100, 97});
    EXPECT_EQ(scalar("SELECT count(*)||'/'||max(jh_zje)||'/'||max(jh_je) FROM qvd_jhsp WHERE g_sn='00000000'"), "1/-3.0/-3.0");

    salesLine("G1", 1, 100);
    applySalesDocDiscount(db(), s, {"XS26121510001", 100, 90});
    EXPECT_EQ(scalar("SELECT ls_zje||'/'||ghs_sn||'/'||g_zhxs FROM qvd_lsxssp WHERE g_sn='00000000'"), "-10.0/100001/1.0");
}

// The settings text is appended straight after "cs_xsjgts=0", so it is either empty or starts with
// a comma.
struct SpreadCase {
    const char* name;
    const char* settings;
    std::vector<std::pair<double, double>> lines; // quantity, total
    double total, paid;
    const char* lineTotals;
    const char* header;
};
TARV_PRINTS_AS_NAME(SpreadCase)

class SpreadTest : public SettlementTest, public ::testing::WithParamInterface<SpreadCase> {};

// The gap is split evenly over the lines, in repeated rounds. For 1 and 99 with 10 to take off,
// the shares 5, 2.5 and 1.25 exceed the small line, so only the large one pays and falls to 90.25.
// The last 1.25 gives 0.63 each, leaving 0.37 and 89.62. The header takes the new sum, 89.99, and
// keeps 90 as paid.
TEST_P(SpreadTest, DifferenceSpreadOverTheLines)
{
    setSetting(QStringLiteral("cs_xsjgts=0") + GetParam().settings);
    for (const auto& [qty, total] : GetParam().lines) purchaseLine("G1", qty, total);
    applyPurchaseDocDiscount(db(), s, {"CJ26121510001", GetParam().total, GetParam().paid});
    EXPECT_EQ(purchaseTotals(), GetParam().lineTotals);
    EXPECT_EQ(header(), GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(Settlement, SpreadTest, ::testing::Values(
    SpreadCase{"one_round_takes_equal_shares", "", {{6, 60}, {4, 40}}, 100, 95, "57.5 37.5", "95.0/95.0"},
    // What was paid stays recorded as paid: the cash journal must show 99.70, not 100.
    SpreadCase{"difference_within_0_4_stays", "", {{6, 60}, {4, 40}}, 100, 99.7, "60.0 40.0", "100.0/99.7"},
    SpreadCase{"overpaid_keeps_the_total", "", {{6, 60}, {4, 40}}, 100, 105, "60.0 40.0", "100.0/105.0"},
    // A line smaller than the share gives nothing that round; the others go on.
    SpreadCase{"small_line_skipped", "", {{1, 1}, {9, 99}}, 100, 90, "0.37 89.62", "89.99/90.0"},
    // Without decimals a share of 0.45 rounds to nothing: the rounds end and the sum stands.
    SpreadCase{"share_rounding_to_zero_ends", ", cs_xsws=0", {{6, 60}, {4, 40}}, 100, 99.1, "60.0 40.0", "100.0/99.1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The line is worked out again from its new total: 90 / 4 = 22.5 with tax, 22.5 / 1.25 = 18
// without, 4 * 18 = 72 net and 18 tax.
TEST_F(SettlementTest, SpreadRepricesLinesAndLeavesGiftsOfASale)
{
    setSetting("cs_xsjgts=0");
    purchaseLine("G1", 4, 100, 25);
    applyPurchaseDocDiscount(db(), s, {"CJ26121510001", 100, 90});
    EXPECT_EQ(scalar("SELECT jh_zje||'/'||jh_taxdj||'/'||jh_dj||'/'||jh_je||'/'||jh_taxje FROM qvd_jhsp"), "90.0/22.5/18.0/72.0/18.0");

    // The gift is the only line, so nothing can take a share; both the line and the seeded header
    // stay as they were.
    salesLine("G1", 1, 10, "(赠品)");
    applySalesDocDiscount(db(), s, {"XS26121510001", 10, 5});
    EXPECT_EQ(scalar("SELECT ls_zje FROM qvd_lsxssp"), "10");
    EXPECT_EQ(scalar("SELECT ls_yfje||'/'||ls_sfje FROM qvd_lsxsd"), "100.0/95.0");

    // Below the smallest difference nothing at all is written.
    execSql(db(), "UPDATE qvd_jhd SET j_yfje=1, j_sfje=2");
    applyPurchaseDocDiscount(db(), s, {"CJ26121510001", 90, 90.0000001});
    EXPECT_EQ(header(), "1.0/2.0");
}

class ClashTest : public ShopFixture {
protected:
    // All headers get the same number, which creates the clash; a status of 1 marks an audited
    // document.
    void header(const char* op, int status, const char* date = "2026-12-15")
    {
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, a_name, ls_status, ls_xsrq) VALUES ('XS26121510001', ?, ?, ?)", {op, status, date});
    }
    void line(const char* op) { execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, a_name, g_sn) VALUES ('XS26121510001', ?, 'G1')", {op}); }
    QString headers()
    {
        return scalar("SELECT group_concat(a_name||':'||gl_djh||':'||ls_status, ' ') FROM (SELECT * FROM qvd_lsxsd ORDER BY id)");
    }
    QString lines() { return scalar("SELECT group_concat(a_name||':'||gl_djh, ' ') FROM (SELECT * FROM qvd_lsxssp ORDER BY id)"); }
};

TEST_F(ClashTest, FirstOperatorByNameKeepsAPendingNumber)
{
    // b is added first and has the earlier date, so a can keep the number only through the order
    // of names. The moved document is numbered by its own date, hence XS26121410001.
    header("b", 0, "2026-12-14");
    line("b");
    header("a", 0);
    line("a");
    resolveDocNoClash(db(), "XS26121510001", "XS");
    EXPECT_EQ(headers(), "b:XS26121410001:0 a:XS26121510001:0");
    EXPECT_EQ(lines(), "b:XS26121410001 a:XS26121510001");
}

// The audited header of b keeps the number, and a and c move to 10002 and 10003. Four headers go
// in but three come out: b's pending copy beside the audited one is gone, while b's line stays
// under the old number.
TEST_F(ClashTest, AnAuditedCopyKeepsTheNumberAndEveryPendingOneMoves)
{
    header("a", 0);
    header("b", 1);
    header("c", 0);
    header("b", 0);
    line("a");
    line("b");
    line("c");
    resolveDocNoClash(db(), "XS26121510001", "XS");
    EXPECT_EQ(headers(), "a:XS26121510002:0 b:XS26121510001:1 c:XS26121510003:0");
    EXPECT_EQ(lines(), "a:XS26121510002 b:XS26121510001 c:XS26121510003");
}

// Two pending headers of one operator are no clash between operators, so both stay and only b
// moves. A kind that does not match the number's prefix changes nothing, and neither does a number
// held by a single header.
TEST_F(ClashTest, OneOperatorsSecondCopyStaysAndOtherKindsAreLeftAlone)
{
    header("a", 0);
    header("a", 0);
    header("b", 0);
    resolveDocNoClash(db(), "XS26121510001", "XS");
    EXPECT_EQ(headers(), "a:XS26121510001:0 a:XS26121510001:0 b:XS26121510002:0");
    resolveDocNoClash(db(), "XS26121510001", "XH");
    EXPECT_EQ(headers(), "a:XS26121510001:0 a:XS26121510001:0 b:XS26121510002:0");
    header("z", 0, "2026-12-16");
    execSql(db(), "UPDATE qvd_lsxsd SET gl_djh='XS26121610001' WHERE a_name='z'");
    resolveDocNoClash(db(), "XS26121610001", "XS");
    EXPECT_EQ(scalar("SELECT gl_djh FROM qvd_lsxsd WHERE a_name='z'"), "XS26121610001");
}

} // namespace
