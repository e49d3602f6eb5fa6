/*
 * Checks the routines that repair stock: recomputing the ledger's running figures, synchronising a
 * stock row with the ledger balance, changing an average cost and correcting a batch. Most tests
 * plant rows straight into qvd_goodslist, qvd_kcsp and qvd_goods, often with figures that disagree
 * on purpose, then call one routine and read the tables back. These tables hold the same stock as
 * movements, as a row per warehouse and as a total per goods, so a repair has to keep them in
 * step. Two tests use the document fixture's shop instead, where a recomputation must change
 * nothing or, when stopped, undo itself.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/posting/stockrepair.h"
#include "foundation/services/rounding.h"
#include "tests/support/books.h"
#include "tests/support/document_builders.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

using namespace tarv::foundation;
using tarv::test::BooksChecker;
using tarv::test::DocOptions;
using tarv::test::DocumentFixture;
using tarv::test::LedgerMove;
using tarv::test::ShopFixture;

namespace {

const QString G = "10000001";
const QString W1 = "100001";
const QString W2 = "100002";

class StockRepairTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // A synchronisation dates its adjustment row by this clock, and
        // TheAdjustmentRowRecordsTheDifference expects that very day.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        addGoods(G, "苹果", 5);
        addWarehouse(W2, "二号库");
    }

    // A ledger row that moved the stock by its quantity, as the postings write them.
    qint64 move(const LedgerMove& m, double phys, double book)
    {
        const qint64 id = addLedgerRow(m);
        // The deltas are set apart from the quantity because they need not agree with it: a
        // receipt of ten is (10, 10), while a sale that lowers only the book stock is (0, -3). The
        // sold delta starts at 0, so a test about sold quantities has to set it afterwards.
        execSql(db(), "UPDATE qvd_goodslist SET gl_phys_delta=?, gl_book_delta=?, gl_sold_delta=0, g_name='苹果' WHERE id=?", {phys, book, id});
        return id;
    }
    // Replaces the stock row of G in one warehouse, so one row is left however often it is called;
    // duplicates have to be inserted by hand. sl is the physical figure and zsl the book figure.
    void setStock(const QString& warehouse, double sl, double zsl, double cost = 5)
    {
        execSql(db(), "DELETE FROM qvd_kcsp WHERE g_sn=? AND ck_sn=?", {G, warehouse});
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, ?, ?, ?, ?, 0)", {G, warehouse, sl, zsl, cost});
        // The goods total is the sum of kc_sl over all warehouses, so it has to follow the insert:
        // with 10 in W1 and 3 in W2 it becomes 13.
        execSql(db(), "UPDATE qvd_goods SET g_kc=(SELECT sum(kc_sl) FROM qvd_kcsp WHERE g_sn=?) WHERE g_sn=?", {G, G});
    }
    // The empty key and the warehouse "-1" set no limit, so the whole shop is checked.
    std::vector<StockCheckRow> listed() { return readStockCheck(db(), searchStockCheck(db(), s, {}, "-1")); }
    double number(const QString& sql, const SqlParams& p = {}) { return scalar(sql, p).toDouble(); }
};

// --- recomputation -----------------------------------------------------------------------------

struct Expected {
    // What gl_kc, gl_pjjj and gl_kczje of one ledger row should hold once that row's own movement
    // is counted.
    double stock, avg, value;
};
struct RecomputeCase {
    const char* name;
    double baseQty, baseAvg, baseValue; // the row before the start date, as stored
    std::vector<LedgerMove> moves;      // on or after it
    // One entry for each move, in the same order. The last entry also supplies the stock row, so
    // the list must not be empty.
    std::vector<Expected> rows;
    double cost; // kc_cbj afterwards
};

class RecomputeTest : public StockRepairTest, public ::testing::WithParamInterface<RecomputeCase> {};

TEST_P(RecomputeTest, RunningColumnsFromTheRowBeforeTheStartDate)
{
    const RecomputeCase& c = GetParam();
    const qint64 base = addLedgerRow({.kind = "cj", .qty = c.baseQty, .amount = c.baseValue, .price = c.baseAvg, .date = "2021-02-10"});
    // The recomputation takes its opening figures from this row as stored, so the running columns
    // are written by hand instead of being worked out.
    execSql(db(), "UPDATE qvd_goodslist SET gl_kc=?, gl_pjjj=?, gl_kczje=? WHERE id=?", {c.baseQty, c.baseAvg, c.baseValue, base});
    std::vector<qint64> ids;
    for (const LedgerMove& m : c.moves) ids.push_back(addLedgerRow(m));
    // The stock row already has the quantity the ledger should end on. Its cost is still
    // setStock's default of 5, which the recomputation has to replace.
    setStock(W1, c.rows.back().stock, c.rows.back().stock);

    // The date falls between the base row of 2021-02-10 and the first move of 2021-03-02, so the
    // base row is read but not rewritten.
    recomputeStockFigures(db(), s, "2021-03-01", "-1");

    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto r = ledgerRow(ids[i]);
        EXPECT_DOUBLE_EQ(r.stock, c.rows[i].stock) << i;
        EXPECT_DOUBLE_EQ(r.avg, c.rows[i].avg) << i;
        EXPECT_DOUBLE_EQ(r.value, c.rows[i].value) << i;
    }
    // The average of the last ledger row is carried on to the stock row and to the goods.
    EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qvd_kcsp WHERE g_sn=?", {G}), c.cost);
    EXPECT_DOUBLE_EQ(number("SELECT g_pjjj FROM qvd_goods WHERE g_sn=?", {G}), c.cost);
    EXPECT_EQ(ledgerRow(base).stock, c.baseQty) << "rows before the start date stay";
}

// This comes to 6.43, so the new stock of 6 is worth 38.58. With signed figures it would be 50
// over 6, or 8.33, dearer than both the 5 and the 7 that went into it.
const double mixed = roundTo(90.0 / 14, 2); // |−20| + 70 over |−4| + 10

// In the first case the receipt makes 50 + 70 = 120 for 20 pieces, an average of 6. The sale takes
// its 5 pieces out at that average and not at its own price of 12, so 120 - 30 leaves 90 for 15
// and the average stays 6.
INSTANTIATE_TEST_SUITE_P(
    StockRepair, RecomputeTest,
    ::testing::Values(RecomputeCase{"receipt_then_sale", 10, 5, 50,
                                    {{.kind = "cj", .qty = 10, .amount = 70, .price = 7, .date = "2021-03-02"},
                                     {.kind = "xs", .qty = 5, .amount = 60, .price = 12, .date = "2021-03-03"}},
                                    {{20, 6, 120}, {15, 6, 90}},
                                    6},
                      RecomputeCase{"negative_to_positive_uses_magnitudes", -4, 5, -20,
                                    {{.kind = "cj", .qty = 10, .amount = 70, .price = 7, .date = "2021-03-02"}},
                                    {{6, mixed, roundTo(mixed * 6, 2)}},
                                    mixed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockRepairTest, DuplicateStockRowsMergeWithTheirQuantities)
{
    move({.kind = "cj", .qty = 10, .amount = 50, .price = 5}, 10, 10);
    // Inserted directly, since setStock would remove the first row before adding the second. The
    // two quantities, 6 + 4, add up to the ledger's 10, so a merge that dropped either row would
    // show.
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, ?, 6, 6, 5, 0), (?, ?, 4, 4, 5, 0)", {G, W1, G, W1});
    recomputeStockFigures(db(), s, "2026-11-01", "-1");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE g_sn=?", {G}), "1");
    EXPECT_DOUBLE_EQ(number("SELECT kc_sl FROM qvd_kcsp WHERE g_sn=?", {G}), 10);
    EXPECT_DOUBLE_EQ(number("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn=?", {G}), 10);
    EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qvd_goods WHERE g_sn=?", {G}), 10);
    // The total per warehouse sits in a table of its own and has to count the merged stock once.
    EXPECT_DOUBLE_EQ(number("SELECT st_sl FROM qvd_stock_totals WHERE ck_sn=?", {W1}), 10);
}

TEST_F(StockRepairTest, SoldQuantityAndGoodsStockComeFromTheLedger)
{
    move({.kind = "cj", .qty = 10, .amount = 50, .price = 5}, 10, 10);
    // This sale takes 3 off the book stock and nothing off the physical stock, which lets the
    // checks below tell the two apart.
    const qint64 sale = move({.kind = "xs", .qty = 3, .amount = 30, .price = 10, .date = "2026-12-02"}, 0, -3);
    execSql(db(), "UPDATE qvd_goodslist SET gl_sold_delta=3 WHERE id=?", {sale});
    // Matches the deltas above: the physical stock is still 10, the book stock 10 - 3 = 7.
    setStock(W1, 10, 7);
    // Neither this 99 nor the 42 below follows from the ledger, so the right results can only come
    // from counting anew.
    execSql(db(), "UPDATE qvd_kcsp SET kc_xssl=99");
    execSql(db(), "UPDATE qvd_goods SET g_kc=42");
    recomputeStockFigures(db(), s, "2026-12-01", W1);
    EXPECT_DOUBLE_EQ(number("SELECT kc_xssl FROM qvd_kcsp WHERE g_sn=?", {G}), 3);
    EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qvd_goods WHERE g_sn=?", {G}), 10);
    // The running stock goes down by the quantity sold, to 7, although the row's physical delta is
    // 0.
    EXPECT_DOUBLE_EQ(ledgerRow(sale).stock, 7);
}

class SettledShopTest : public DocumentFixture {};

// A settled shop's history is its carry-forward rows: they, and the opening rows, carry stock
// that every running figure after them counts.
TEST_F(SettledShopTest, RecomputationKeepsOpeningAndCarryForwardRowsAndTheRunningStock)
{
    s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    tarv::ui::MessagePrompter ask;
    DocOptions nov;
    nov.date = "2026-11-10";
    DocOptions dec;
    dec.date = "2026-12-10";
    purchaseReceipt("CJ26111010001", {{"G1", 5, 12}}, nov);
    salesDoc("XS26111210001", {{"G1", 3, 20}}, nov);
    purchaseReceipt("CJ26121010001", {{"G1", 4, 14}}, dec);
    salesDoc("XS26121210001", {{"G2", 2, 9}}, dec);
    for (const char* n : {"CJ26111010001", "XS26111210001", "CJ26121010001", "XS26121210001"})
        ASSERT_TRUE(bool(auditDocument(db(), s, n, ask))) << n;
    // Runs before the settlement, so it names only the opening rows that exist by now.
    execSql(db(), "UPDATE qvd_goodslist SET ghs_name='期初结转' WHERE gl_flag='qc'");
    // November is settled with the December documents already audited, so movements that build on
    // the settled stock follow it.
    settlePeriod(db(), s, "2026-11-30");
    const BooksChecker books(db(), s);
    // Each entry contains the id, so an added, removed or replaced row shows as well as a changed
    // figure. The inner ORDER BY puts both readings in the same sequence.
    const QString running = "SELECT group_concat(id||':'||gl_kc||':'||gl_pjjj||':'||gl_kczje, ' ') FROM "
                            "(SELECT * FROM qvd_goodslist ORDER BY id)";
    const QString before = row(running);
    const QString stock = "SELECT group_concat(g_sn||':'||kc_sl||':'||kc_zsl||':'||kc_xssl, ' ') FROM (SELECT * FROM qvd_kcsp ORDER BY id)";
    const QString stockBefore = row(stock);
    // Without such rows the comparison below would say nothing about opening and carry-forward
    // stock.
    ASSERT_NE(row("SELECT count(*) FROM qvd_goodslist WHERE gl_flag='qc'"), "0");

    // Starts at the first day of the settled month, so the recomputation runs through the
    // settlement and on into December.
    recomputeStockFigures(db(), s, "2026-11-01", "-1");

    EXPECT_EQ(row(running), before);
    EXPECT_EQ(row(stock), stockBefore);
    EXPECT_EQ(books.check(), QStringList());
}

TEST_F(SettledShopTest, AStoppedRecomputationLeavesEverythingAsItWas)
{
    // The stored figures are spoilt first, so that a recomputation that kept part of its work
    // would show in the snapshot.
    execSql(db(), "UPDATE qvd_goodslist SET gl_kc=gl_kc+1, gl_pjjj=0");
    execSql(db(), "UPDATE qvd_kcsp SET kc_xssl=5");
    const QString before = snapshot();
    int calls = 0;
    // The callback returns whether to go on: true at the first call, since 1 < 2, and false at the
    // second. The stop therefore comes after the walk has begun, and the test needs a walk of at
    // least two calls.
    EXPECT_THROW(recomputeStockFigures(db(), s, "2026-01-01", "-1", [&](int, int) { return ++calls < 2; }), WalkStopped);
    EXPECT_EQ(snapshot(), before);
    // A transaction left open by the exception would take in whatever is written next.
    EXPECT_FALSE(db().inTransaction());
}

// --- synchronisation ---------------------------------------------------------------------------

struct SyncCase {
    const char* name;
    bool paperMoves; // stock-out documents on
    // Index of the repair. Without stock-out documents, 0 sets the stock to the ledger balance and
    // 1 the balance to the stock. With them, 0 and 1 do the same for the book stock, 2 copies the
    // stock over the book stock and 3 the book stock over the stock.
    int mode;
    double startSl, startZsl; // the stock row the books start with
    double driftSl, driftZsl; // what it shows after an unbooked change
    double sl, zsl;           // afterwards
    int adjustments;          // "qc" rows written
    // True where the ledger balance and the stock row still differ after the repair.
    bool stillListed;
};

class SyncTest : public StockRepairTest, public ::testing::WithParamInterface<SyncCase> {};

// The ledger says 8; the stock row drifted from what the books agreed on.
TEST_P(SyncTest, RepairsTheFigureItNames)
{
    const SyncCase& c = GetParam();
    if (c.paperMoves) setSetting("cs_spck='1'");
    // One receipt of 8 pieces at 5 gives a ledger balance of 8 worth 40, with the running columns
    // filled in.
    bracketed([&] { recomputeGoodsLedger(db(), s, move({.kind = "cj", .qty = 8, .amount = 40, .price = 5}, 8, 8)); });
    setStock(W1, c.startSl, c.startZsl);
    // Created before the drift is written, while the row still holds its starting figures.
    const BooksChecker books(db(), s);
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=?, kc_zsl=? WHERE g_sn=?", {c.driftSl, c.driftZsl, G});
    execSql(db(), "UPDATE qvd_goods SET g_kc=? WHERE g_sn=?", {c.driftSl, G});
    const auto rows = listed();
    // The repair works on the rows the check found, so the drift has to be listed first, and as a
    // single row.
    ASSERT_EQ(rows.size(), 1u);
    // The number of choices depends on the setting, and so does the meaning of a mode number.
    EXPECT_EQ(synchronisationModes(s).size(), c.paperMoves ? 4 : 2);

    synchroniseStock(db(), s, rows, c.mode);

    EXPECT_DOUBLE_EQ(number("SELECT kc_sl FROM qvd_kcsp WHERE g_sn=?", {G}), c.sl);
    EXPECT_DOUBLE_EQ(number("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn=?", {G}), c.zsl);
    // Only a repair that moves the balance writes a ledger row; the others change the stock row
    // alone.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_flag='qc' AND ghs_name='同步' AND gl_note='库存同步'").toInt(), c.adjustments);
    EXPECT_EQ(listed().size(), c.stillListed ? 1u : 0u);
    EXPECT_EQ(books.check(), QStringList());
}

// In stock_replaces_balance the row shows 10 against a balance of 8, so one adjustment of 2 lifts
// the ledger and the stock stays. In balance_replaces_stock the same drift goes back to 8 and the
// ledger gets no row.
INSTANTIATE_TEST_SUITE_P(StockRepair, SyncTest,
                         ::testing::Values(SyncCase{"balance_replaces_stock", false, 0, 8, 8, 10, 10, 8, 8, 0, false},
                                           SyncCase{"stock_replaces_balance", false, 1, 8, 8, 10, 10, 10, 10, 1, false},
                                           SyncCase{"balance_replaces_book_stock", true, 0, 8, 8, 8, 10, 8, 8, 0, false},
                                           SyncCase{"book_stock_replaces_balance", true, 1, 8, 8, 8, 10, 8, 10, 1, false},
                                           SyncCase{"stock_replaces_book_stock", true, 2, 8, 8, 8, 10, 8, 8, 0, false},
                                           // Copies the book stock over the current; the ledger still differs.
                                           SyncCase{"book_stock_replaces_stock", true, 3, 10, 10, 7, 10, 10, 10, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockRepairTest, TheAdjustmentRowRecordsTheDifference)
{
    bracketed([&] { recomputeGoodsLedger(db(), s, move({.kind = "cj", .qty = 8, .amount = 40, .price = 5}, 8, 8)); });
    setStock(W1, 10, 10);
    synchroniseStock(db(), s, listed(), 1);
    RowSet r = openSelect(db(), "SELECT * FROM qvd_goodslist WHERE ghs_name='同步'");
    ASSERT_TRUE(r.next());
    // The day is that of the fixed clock, and the number below is empty because the row belongs to
    // no document.
    EXPECT_EQ(r.text("gl_kdrq"), "2026-12-15");
    EXPECT_EQ(r.text("gl_djh"), "");
    EXPECT_EQ(r.text("a_name"), s.operatorName);
    EXPECT_EQ(r.text("g_name"), "苹果");
    // The stock of 10 less the balance of 8 gives 2. The row keeps the earlier balance, 8 worth
    // 40, adds 2 pieces at the average of 5 for 10, and ends on 10 worth 50.
    EXPECT_DOUBLE_EQ(r.number("gl_sl"), 2);
    EXPECT_DOUBLE_EQ(r.number("gl_sqsl"), 8);
    EXPECT_DOUBLE_EQ(r.number("gl_sqje"), 40);
    EXPECT_DOUBLE_EQ(r.number("gl_kc"), 10);
    EXPECT_DOUBLE_EQ(r.number("gl_dj"), 5);
    EXPECT_DOUBLE_EQ(r.number("gl_zje"), 10);
    EXPECT_DOUBLE_EQ(r.number("gl_kczje"), 50);
    // With this delta the physical movements add up to 8 + 2, the quantity in the stock row.
    EXPECT_DOUBLE_EQ(r.number("gl_phys_delta"), 2);
}

TEST_F(StockRepairTest, TheCheckListsOnlyMismatchesOfTheKeyAndWarehouse)
{
    bracketed([&] { recomputeGoodsLedger(db(), s, move({.kind = "cj", .qty = 8, .amount = 40, .price = 5}, 8, 8)); });
    bracketed([&] { recomputeGoodsLedger(db(), s, move({.kind = "cj", .qty = 3, .amount = 15, .price = 5, .warehouse = W2}, 3, 3)); });
    // W1 now shows 10 against a balance of 8 and is a mismatch, while W2 agrees at 3.
    setStock(W1, 10, 10);
    setStock(W2, 3, 3);
    EXPECT_EQ(listed().size(), 1u);
    // Part of the goods name is enough as a key; the next search shows that a key found nowhere in
    // it gives nothing.
    EXPECT_EQ(readStockCheck(db(), searchStockCheck(db(), s, "苹", W1)).size(), 1u);
    EXPECT_EQ(readStockCheck(db(), searchStockCheck(db(), s, "梨", W1)).size(), 0u);
    EXPECT_EQ(readStockCheck(db(), searchStockCheck(db(), s, {}, W2)).size(), 0u);
}

// --- average cost and batches ------------------------------------------------------------------

struct CostCase {
    const char* name;
    // "-1" stands for all warehouses.
    QString warehouse;
    double cost1, cost2; // kc_cbj afterwards
    // The goods cost is averaged over the warehouses: with 10 pieces at 8 and 10 at 5 it is 130 /
    // 20 = 6.5.
    double goodsCost;
};

class AverageCostTest : public StockRepairTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(AverageCostTest, StockRowsLatestLedgerRowsAndGoods)
{
    const CostCase& c = GetParam();
    const qint64 r1 = move({.kind = "cj", .qty = 10, .amount = 50, .price = 5}, 10, 10);
    const qint64 r2 = move({.kind = "cj", .qty = 10, .amount = 50, .price = 5, .warehouse = W2}, 10, 10);
    // The rows were never run through a recomputation, so their running stock is set here. The new
    // value is that stock times the new average, 8 * 10 = 80.
    execSql(db(), "UPDATE qvd_goodslist SET gl_kc=10");
    setStock(W1, 10, 10);
    setStock(W2, 10, 10);

    // An empty text means that the change was made; a refusal returns its message instead.
    EXPECT_EQ(changeAverageCost(db(), s, G, c.warehouse, 8), "");

    EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qvd_kcsp WHERE ck_sn=?", {W1}), c.cost1);
    EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qvd_kcsp WHERE ck_sn=?", {W2}), c.cost2);
    EXPECT_DOUBLE_EQ(ledgerRow(r1).avg, c.cost1);
    EXPECT_DOUBLE_EQ(ledgerRow(r1).value, c.cost1 * 10);
    // When only W1 is changed, the row of W2 keeps the average of 0 it had, since nothing in this
    // test worked one out.
    EXPECT_DOUBLE_EQ(ledgerRow(r2).avg, c.warehouse == "-1" ? 8 : 0);
    EXPECT_DOUBLE_EQ(number("SELECT g_pjjj FROM qvd_goods WHERE g_sn=?", {G}), c.goodsCost);
    EXPECT_DOUBLE_EQ(number("SELECT g_cbj FROM qvd_goods WHERE g_sn=?", {G}), c.goodsCost);
}

INSTANTIATE_TEST_SUITE_P(StockRepair, AverageCostTest,
                         ::testing::Values(CostCase{"one_warehouse", W1, 8, 5, 6.5}, CostCase{"all_warehouses", "-1", 8, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockRepairTest, ANegativeAverageIsRefused)
{
    setStock(W1, 10, 10);
    EXPECT_EQ(changeAverageCost(db(), s, G, "-1", -1), QString::fromUtf8(negativeAverageText));
    // The refusal comes before any write to the stock row, which keeps the default cost of
    // setStock.
    EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qvd_kcsp WHERE g_sn=?", {G}), 5);
}

TEST_F(StockRepairTest, ABatchTakesTheQuantityEntered)
{
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_sl) VALUES (?, ?, '2026-01-01', 5)", {G, W1});
    const qint64 id = scalar("SELECT max(id) FROM qvd_tkc").toLongLong();
    // The figure replaces the old quantity and is not added to it, so 5 becomes -3 and not 2. A
    // negative quantity is accepted here, unlike a negative average cost.
    correctBatchQuantity(db(), id, -3);
    EXPECT_DOUBLE_EQ(number("SELECT t_sl FROM qvd_tkc WHERE id=?", {id}), -3);
}

} // namespace
