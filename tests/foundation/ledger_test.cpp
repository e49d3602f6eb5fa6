/*
 * Checks the moving-average cost ledger, the rules for each kind of row, and the batch and monthly
 * stock tables. The ledger tests insert a row into qvd_goodslist, have recomputeGoodsLedger carry
 * quantity, value and average forward from it, then read back the rows and the cost on the stock
 * record. Results depend on the order of postings, since a row starts from the stock and value the
 * one before it left. The single-step and flag tests call the calculation directly and need no
 * database.
 */
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::LedgerMove;
using tarv::test::LedgerRow;
using tarv::test::ShopFixture;

namespace {

// Works on one goods in one warehouse, so the rows a test posts form a single chain.
class LedgerTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The goods' own average of 10 is what the first row starts from when nothing precedes it.
        // The stock row gives stockCost() a kc_cbj to read.
        addGoods("10000001", "苹果", 10);
        addStockRow("10000001", "100001");
    }
    // Books a row the way postings do: insert, then recompute from it.
    qint64 post(const LedgerMove& m)
    {
        const qint64 id = addLedgerRow(m);
        // Mode "0" counts the entry row itself; "1" leaves it out, as a cancellation needs. The
        // row must be inserted first, because the recomputation starts from its id.
        bracketed([&] { recomputeGoodsLedger(db(), s, id, "0"); });
        return id;
    }
    // The cost on the stock record, kept apart from the average in the ledger rows; the two can
    // differ, as the fixed-cost test shows.
    double stockCost() { return scalar("SELECT kc_cbj FROM qvd_kcsp WHERE g_sn='10000001' AND ck_sn='100001'").toDouble(); }
};

// The first two numbers are the state before the row, the last three the state after it.
void expectRow(const LedgerRow& r, double qtyBefore, double valueBefore, double avg, double stock, double value)
{
    EXPECT_DOUBLE_EQ(r.qtyBefore, qtyBefore);
    EXPECT_DOUBLE_EQ(r.valueBefore, valueBefore);
    EXPECT_DOUBLE_EQ(r.avg, avg);
    EXPECT_DOUBLE_EQ(r.stock, stock);
    EXPECT_DOUBLE_EQ(r.value, value);
}

// The second receipt moves the average: (60 + 72) / (6 + 6) = 11. The sale and the loss go out at
// the average they find. A sale (xs) carries a positive quantity for goods going out, while a loss
// (bs) carries a negative one.
TEST_F(LedgerTest, WorkedExampleOfMovingAverage)
{
    const qint64 r1 = post({"cj", 10, 100, 10});
    const qint64 r2 = post({"xs", 4, 40, 10});
    const qint64 r3 = post({"cj", 6, 72, 12});
    const qint64 r4 = post({"bs", -2, -22, 11});
    expectRow(ledgerRow(r1), 0, 0, 10, 10, 100);
    expectRow(ledgerRow(r2), 10, 100, 10, 6, 60);
    expectRow(ledgerRow(r3), 6, 60, 11, 12, 132);
    expectRow(ledgerRow(r4), 12, 132, 11, 10, 110);
    EXPECT_DOUBLE_EQ(stockCost(), 11);
}

// The same rows, one step each, as the walk and the books checker take them.
TEST(LedgerStep, WorkedExampleOfMovingAverage)
{
    SystemParameters s;
    s.quantityDecimals = 2;
    s.amountDecimals = 2;
    LedgerStep step(s);
    // Seeds the average as the goods' own cost does in the database test. After that, apply
    // carries A, Q and V from row to row, so the rows must be taken in this order on one
    // LedgerStep.
    step.A = 10;
    struct {
        const char* kind;
        double q, j, p, avg, stock, value;
    } const rows[] = {{"cj", 10, 100, 10, 10, 10, 100}, {"xs", 4, 40, 10, 10, 6, 60}, {"cj", 6, 72, 12, 11, 12, 132}, {"bs", -2, -22, 11, 11, 10, 110}};
    for (const auto& r : rows) {
        step.apply(r.kind, r.q, r.j, r.p);
        EXPECT_DOUBLE_EQ(step.A, r.avg) << r.kind;
        EXPECT_DOUBLE_EQ(step.Q, r.stock) << r.kind;
        EXPECT_DOUBLE_EQ(step.V, r.value) << r.kind;
    }
}

TEST_F(LedgerTest, BackDatedRowRewritesEveryLaterRowOnly)
{
    const qint64 early = post({"cj", 1, 9, 9, "2026-11-20"});
    // Whatever an earlier row holds is where later rows start from; it is never rewritten.
    execSql(db(), "UPDATE qvd_goodslist SET gl_kczje=999 WHERE id=?", {early});
    const qint64 later1 = post({"cj", 10, 100, 10, "2026-12-05"});
    const qint64 later2 = post({"xs", 5, 50, 10, "2026-12-10"});
    // Posted last but dated between the early row and the two later ones. It starts from the
    // altered 999: (999 + 200) / 11 = 109. The next row gives 1299 / 21 = 61.86 after rounding,
    // and its value is then 21 × 61.86 = 1299.06, not 1299, because value is taken from the
    // rounded average.
    const qint64 back = post({"cj", 10, 200, 20, "2026-12-01"});

    EXPECT_DOUBLE_EQ(ledgerRow(early).value, 999);
    expectRow(ledgerRow(back), 1, 999, 109, 11, 1199);
    expectRow(ledgerRow(later1), 11, 1199, 61.86, 21, 1299.06);
    expectRow(ledgerRow(later2), 21, 1299.06, 61.86, 16, 989.76);
}

TEST_F(LedgerTest, RowsOfOneDateFollowIdOrderWhicheverIsTheEntry)
{
    // Inserted without post, so that the recomputation from the first row has to reach the second
    // by itself: 10 - 3 = 7. Starting from the second later leaves the first at 10 and gives 10 -
    // 4 = 6.
    const qint64 a = addLedgerRow({"cj", 10, 100, 10});
    const qint64 b = addLedgerRow({"xs", 3, 30, 10});
    bracketed([&] { recomputeGoodsLedger(db(), s, a); });
    EXPECT_DOUBLE_EQ(ledgerRow(b).stock, 7);
    execSql(db(), "UPDATE qvd_goodslist SET gl_sl=4 WHERE id=?", {b});
    bracketed([&] { recomputeGoodsLedger(db(), s, b); });
    EXPECT_DOUBLE_EQ(ledgerRow(a).stock, 10);
    EXPECT_DOUBLE_EQ(ledgerRow(b).stock, 6);
}

// A receipt booked onto a stock of -5, and the average, stock and value expected after it.
struct NegativeCase {
    const char* name;
    LedgerMove receipt;
    double avg, stock, value;
};
TARV_PRINTS_AS_NAME(NegativeCase)

class NegativeStockTest : public LedgerTest, public ::testing::WithParamInterface<NegativeCase> {};

TEST_P(NegativeStockTest, ReceiptIntoNegativeStock)
{
    post({"xs", 5, 50, 10}); // stock -5 at average 10, value -50
    const qint64 id = post(GetParam().receipt);
    const LedgerRow r = ledgerRow(id);
    EXPECT_DOUBLE_EQ(r.qtyBefore, -5);
    EXPECT_DOUBLE_EQ(r.valueBefore, -50);
    EXPECT_DOUBLE_EQ(r.avg, GetParam().avg);
    EXPECT_DOUBLE_EQ(r.stock, GetParam().stock);
    EXPECT_DOUBLE_EQ(r.value, GetParam().value);
}

// Averaging across zero adds both sides as positive amounts: (50 + 120) / (5 + 10) = 11.33, and
// the value is 5 × 11.33 = 56.65. Landing exactly on zero leaves nothing to divide by, so a
// purchase takes its own price of 12, while opening stock keeps the 10. An overflow (by) adds
// quantity at the old average whatever its own price. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ledger, NegativeStockTest, ::testing::Values(
    NegativeCase{"both_sides_averaged", {"cj", 10, 120, 12}, 11.33, 5, 56.65},
    NegativeCase{"to_exactly_zero_takes_own_price", {"cj", 5, 60, 12}, 12, 0, 0},
    NegativeCase{"opening_stock_to_zero_keeps_average", {"qc", 5, 100, 20}, 10, 0, 0},
    NegativeCase{"overflow_moves_no_cost", {"by", 10, 300, 30}, 10, 5, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// The sale's own price of 12 does not enter the cost. The average of 10 outlives the empty stock,
// so the unit coming back is valued at 10 and not at 12.
TEST_F(LedgerTest, SaleToZeroKeepsTheAverageForTheNextRow)
{
    post({"cj", 4, 40, 10});
    const qint64 sale = post({"xs", 4, 48, 12});
    const qint64 next = post({"xt", -1, -12, 12});
    expectRow(ledgerRow(sale), 4, 40, 10, 0, 0);
    expectRow(ledgerRow(next), 0, 0, 10, 1, 10);
}

TEST_F(LedgerTest, TransfersMoveCostOnlyOnTheIncomingSide)
{
    post({"cj", 10, 100, 10});
    post({"db", -5, -50, 10});
    EXPECT_DOUBLE_EQ(stockCost(), 10);
    // Five units worth 50 are left after the outgoing move; five more worth 100 make 150 / 10 =
    // 15.
    const qint64 in = post({"db", 5, 100, 20});
    EXPECT_DOUBLE_EQ(ledgerRow(in).avg, 15);
    EXPECT_DOUBLE_EQ(stockCost(), 15);
}

TEST_F(LedgerTest, CancelModeLeavesTheEntryRowOut)
{
    const qint64 only = addLedgerRow({"cj", 10, 200, 20});
    // A cost that differs from the goods' own 10, so that the fall back to it shows.
    execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=20");
    bracketed([&] { recomputeGoodsLedger(db(), s, only, "1"); });
    EXPECT_DOUBLE_EQ(stockCost(), 10); // the goods' own average: no other row is left
    EXPECT_DOUBLE_EQ(ledgerRow(only).stock, 0);
    execSql(db(), "DELETE FROM qvd_goodslist");

    const qint64 first = post({"cj", 10, 100, 10});
    const qint64 second = post({"cj", 10, 300, 30});
    const qint64 third = post({"xs", 5, 100, 20});
    // With the second receipt left out, the sale starts from the first row's 10 units instead of
    // 20 and ends at 5. The cost returns from 20 to 10.
    bracketed([&] { recomputeGoodsLedger(db(), s, second, "1"); });
    EXPECT_DOUBLE_EQ(ledgerRow(third).qtyBefore, ledgerRow(first).stock);
    EXPECT_DOUBLE_EQ(ledgerRow(third).stock, 5);
    EXPECT_DOUBLE_EQ(stockCost(), 10);
}

TEST_F(LedgerTest, StockCostFollowsEntryKindAndFixedCostSetting)
{
    post({"cj", 10, 100, 10});
    // A marker value no calculation here would give: if it is still there afterwards, the posting
    // did not write the cost.
    execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=77");
    post({"xs", 1, 10, 10});
    EXPECT_DOUBLE_EQ(stockCost(), 77);

    setSetting("cs_cs009=1");
    // The ledger row is still averaged, (90 + 300) / 19 = 20.53, but with this setting on even a
    // purchase leaves the stock record's cost alone.
    const qint64 id = post({"cj", 10, 300, 30});
    EXPECT_DOUBLE_EQ(ledgerRow(id).avg, 20.53);
    EXPECT_DOUBLE_EQ(stockCost(), 77);
}

// costIn and costOut say whether a row of the kind moves the average cost with a positive and with
// a negative quantity.
struct FlagCase {
    const char* name; // the gl_flag
    bool stock, issue, costIn, costOut;
};
TARV_PRINTS_AS_NAME(FlagCase)

class LedgerFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LedgerFlagTest, CountsTheRowAndMovesTheCostAsItsKindSays)
{
    const FlagCase& c = GetParam();
    const QString flag = QString::fromLatin1(c.name);
    EXPECT_EQ(isStockKind(flag), c.stock);
    EXPECT_EQ(isIssueKind(flag), c.issue);
    EXPECT_EQ(movesAverageCost(flag, 1), c.costIn);
    EXPECT_EQ(movesAverageCost(flag, -1), c.costOut);
}

// Transfers (db) and splits (cf) move the cost only with a positive quantity. Stock and issue
// exclude each other, and an unknown flag such as zz is neither and moves nothing.
INSTANTIATE_TEST_SUITE_P(Ledger, LedgerFlagTest, ::testing::Values(
    FlagCase{"cj", true, false, true, true},   FlagCase{"ct", true, false, true, true},
    FlagCase{"qc", true, false, true, true},   FlagCase{"kb", true, false, true, true},
    FlagCase{"pd", true, false, true, true},   FlagCase{"db", true, false, true, false},
    FlagCase{"cf", true, false, true, false},  FlagCase{"bs", true, false, false, false},
    FlagCase{"by", true, false, false, false}, FlagCase{"hh", true, false, false, false},
    FlagCase{"xs", false, true, false, false}, FlagCase{"xt", false, true, false, false},
    FlagCase{"dh", false, true, false, false}, FlagCase{"jh", false, true, false, false},
    FlagCase{"zz", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LedgerTest, DecimalsFollowTheSettings)
{
    setSetting("cs_xsws=3, cs_cbjs=0, cs_zjews=1, cs_jews=1");
    // 10 / 3 stays 3.333 at three decimals, where two would give 3.33. The value 3 × 3.333 = 9.999
    // then rounds to 10.
    const qint64 a = post({"cj", 3, 10, 3.333});
    const LedgerRow r = ledgerRow(a);
    EXPECT_DOUBLE_EQ(r.avg, 3.333);
    EXPECT_DOUBLE_EQ(r.value, 10);
}

class BatchTest : public ShopFixture {
protected:
    // Lists the batches as goods@date=quantity in the order they were created. SQLite joins the
    // numbers as text, hence 2.0 rather than 2.
    QString batches()
    {
        return scalar("SELECT group_concat(g_sn||'@'||t_scrq||'='||t_sl, ' ') FROM (SELECT * FROM qvd_tkc ORDER BY id)");
    }
};

TEST_F(BatchTest, BatchesMoveAndDisappearAtZero)
{
    bracketed([&] { batchStockIn(db(), "G1", "100001", 5, "2026-10-01"); });
    bracketed([&] { batchStockIn(db(), "G1", "100001", 2, "2026-11-01"); });
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_sl) VALUES ('G2', '100001', '2026-09-01', 0)");
    bracketed([&] { batchStockOut(db(), "G1", "100001", 5, "2026-10-01"); });
    // Only the row that reached zero goes; another goods' zero row is not ours to remove.
    EXPECT_EQ(batches(), "G1@2026-11-01=2.0 G2@2026-09-01=0.0");

    bracketed([&] { batchStockOut(db(), "G1", "100001", -3, "2026-08-01"); }); // a customer return into a new date
    bracketed([&] { batchStockOut(db(), "G1", "100001", 1, ""); });             // a line without a date moves nothing
    EXPECT_EQ(batches(), "G1@2026-11-01=2.0 G2@2026-09-01=0.0 G1@2026-08-01=3.0");
    // With two batches in stock, "1" gives the older date and "0" the newer.
    EXPECT_EQ(getBatchDate(db(), "G1", "100001", "1"), "2026-08-01");
    EXPECT_EQ(getBatchDate(db(), "G1", "100001", "0"), "2026-11-01");
    // Taking 10 from a batch of 3 leaves it at -7, and the row stays because it is not zero. Mode
    // "1" then finds no batch, while "0" still names this one.
    bracketed([&] { batchStockOut(db(), "G1", "100001", 10, "2026-08-01"); });
    bracketed([&] { batchStockOut(db(), "G1", "100001", 2, "2026-11-01"); });
    EXPECT_EQ(getBatchDate(db(), "G1", "100001", "1"), "");
    EXPECT_EQ(getBatchDate(db(), "G1", "100001", "x"), "");
    EXPECT_EQ(getBatchDate(db(), "G1", "100001", "0"), "2026-08-01");
}

TEST_F(BatchTest, FirstPostingOfAMonthCreatesEveryWarehousesRow)
{
    addWarehouse("100002", "二号库");
    addWarehouse("100003", "三号库");
    addStockRow("G1", "100001", 10, 2);
    addStockRow("G1", "100002", 4, 5);
    // Each warehouse gets a placeholder goods 00000000 in the stock table, so 100003, which holds
    // nothing, still has a monthly row of zeros. The amounts are quantity times cost: 10 × 2 and 4
    // × 5.
    bracketed([&] { ensureMonthlyStockRows(db(), "2026-12"); });
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE g_sn='00000000'"), "3");
    EXPECT_EQ(scalar("SELECT group_concat(ck_sn||':'||js_sl||'/'||js_zje, ' ') FROM (SELECT * FROM qvd_kcjs WHERE js_rq='2026-12' ORDER BY ck_sn)"),
              "100001:10.0/20.0 100002:4.0/20.0 100003:0.0/0.0");

    // Later calls of the month refresh nothing; the posting refreshes its own warehouse.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=kc_sl+1 WHERE g_sn='G1'");
    // Both stocks of G1 have grown by one, yet 100001 stays at 10.0 here; only 100002, refreshed
    // by name, moves to 5.0.
    bracketed([&] { ensureMonthlyStockRows(db(), "2026-12"); });
    bracketed([&] { updateMonthlyStockTotals(db(), "100002", "2026-12"); });
    EXPECT_EQ(scalar("SELECT group_concat(js_sl, ' ') FROM (SELECT * FROM qvd_kcjs WHERE js_rq='2026-12' ORDER BY ck_sn)"), "10.0 5.0 0.0");

    // A warehouse added mid-month gets its placeholder and row on the next call.
    addWarehouse("100004", "四号库");
    // Creating the missing row also brings the existing ones up to date: 100001 now shows the 11
    // that the earlier call left at 10.
    bracketed([&] { ensureMonthlyStockRows(db(), "2026-12"); });
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcjs WHERE js_rq='2026-12'"), "4");
    EXPECT_EQ(scalar("SELECT js_sl FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "11");
}

} // namespace
