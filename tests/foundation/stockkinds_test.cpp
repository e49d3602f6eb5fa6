// Transfers, losses, overflows, splits, bundles and stocktakes saved through the writer and
// booked and taken back through the audit protocol.
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/batches.h"
#include "tests/support/books.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <deque>
#include <functional>

using namespace tarv::foundation;
using tarv::test::BooksChecker;
using tarv::test::DocOptions;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

namespace {

// Answers the questions of a posting in order; a question without an answer left reads as No.
class StockAnswers : public Prompter {
public:
    // The texts of notices and questions go into one list in the order they appear, so a test can
    // check the last one or the whole list.
    explicit StockAnswers(std::deque<bool> answers) : answers_(std::move(answers)) {}
    void notice(const QString& text) override { shown << text; }
    bool confirm(const QString& text) override
    {
        // Recorded before the answer is looked up, so a question that runs out of answers still
        // shows up in the list.
        shown << text;
        if (answers_.empty()) return false;
        const bool a = answers_.front();
        answers_.pop_front();
        return a;
    }
    QStringList shown;

private:
    std::deque<bool> answers_;
};

// Lists what differs between two snapshots: "- " for a line found only before, "+ " for one found
// only after. Lines are compared by membership, not position, so a changed order gives no
// difference. An empty result means nothing changed.
QString stockSnapshotChanges(const QString& before, const QString& after)
{
    const QStringList a = before.split('\n'), b = after.split('\n');
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l)) out << "- " + l;
    for (const QString& l : b)
        if (!a.contains(l)) out << "+ " + l;
    return out.join('\n');
}

DocumentHeader stockHeader(const QString& warehouse = "100001", const QString& date = "2026-12-10")
{
    DocumentHeader h;
    h.date = date;
    h.warehouse = warehouse;
    h.staff = "100001";
    return h;
}

// Goods leave 100001, the default warehouse of stockHeader, and arrive in 100002, which SetUp
// adds.
DocumentHeader transferHeader()
{
    DocumentHeader h = stockHeader();
    h.warehouseIn = "100002";
    return h;
}

// A split's or bundle's header: its goods, how many and at what unit cost.
DocumentHeader partsHeader(const QString& goods, double quantity, double cost)
{
    DocumentHeader h = stockHeader();
    h.goods = goods;
    h.goodsQuantity = quantity;
    h.goodsCost = cost;
    // The same batch that costed() uses by default, so the header's goods and its lines share one
    // batch unless a test says otherwise.
    h.goodsBatch = "2026-11-01";
    return h;
}

// A line at its cost per main unit, in the opening batch.
DocumentLine costed(const QString& goods, double quantity, double cost, const QString& warehouse = {}, const QString& batch = "2026-11-01")
{
    // Without a warehouse the line is booked in the header's. A cost of -1 stands for no price
    // given: the posting then uses the goods' own cost, as where a surplus of one G1 is booked at
    // 10.
    return {.goods = goods, .quantity = quantity, .batch = batch, .cost = cost, .warehouse = warehouse};
}

// Shared ground for the stock kinds. The opening stock in 100001 is 10 of G1 at 10 and 20 of G2 at
// 5, on which the expected figures rest. The members are public because the case tables take
// pointers to stockUp and laterSale from outside the class.
class StockKindsTest : public DocumentFixture {
public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        addWarehouse("100002", "二号库");
        // G3 gets no stock, so a bundle or split that produces it has to create its stock row.
        addGoods("G3", "礼盒");
        // Every warehouse has its month row before anything is compared: an audit creates the missing ones.
        bracketed([&] {
            ensureMonthlyStockRows(db(), "2026-12");
            updateMonthlyStockTotals(db(), "100002", "2026-12");
        });
    }

    // Saves as the given operator and puts the session's own operator back afterwards. The first
    // two letters of the number choose the document kind. The returned number can differ from the
    // requested one when that is already taken, so callers should go on with the returned one.
    QString saveStock(const QString& number, const DocumentHeader& h, const std::vector<DocumentLine>& lines, const QString& op = "admin")
    {
        const QString operatorName = s.operatorName;
        s.operatorName = op;
        const SavedDocument d = saveDocument(db(), s, *findKind(number.left(2)), h, lines, number);
        s.operatorName = operatorName;
        EXPECT_EQ(d.refusal, "");
        return d.number;
    }

    // G1 30 on hand at 10 in warehouse 100001.
    void stockUp()
    {
        // Adds 20 to the opening 10. The receipt is dated before 2026-12-10, so it does not count
        // as later business for the stock documents.
        DocOptions o;
        o.date = "2026-12-01";
        purchaseReceipt("CJ26120110001", {{"G1", 20, 10}}, o);
        // A failed assertion here ends this helper but not the test that called it, which then
        // goes on without the stock.
        ASSERT_TRUE(audit("CJ26120110001"));
    }

    // A sale of G1 after the stock document's date, booked first.
    void laterSale()
    {
        DocOptions o;
        o.date = "2026-12-20";
        salesDoc("XS26122010001", {{"G1", 1, 15}}, o);
        ASSERT_TRUE(audit("XS26122010001"));
    }

    PostingResult audit(const QString& number) { return auditDocument(db(), s, number, yes); }
    PostingResult cancel(const QString& number) { return cancelAudit(db(), s, number, yes); }
    QString lastLog() { return row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"); }
    int logRows() { return scalar("SELECT count(*) FROM qvd_log").toInt(); }
    // The columns argument is an SQL expression built for one row. Rows are joined by spaces in id
    // order, so the expected texts also fix the order in which the posting writes them.
    QString ledger(const QString& number, const QString& columns)
    {
        return row("SELECT group_concat(" + columns + ", ' ') FROM (SELECT * FROM qvd_goodslist WHERE gl_djh=? ORDER BY id)", {number});
    }

    YesToAll yes;
};

// ---- every stock kind: booked, then taken back ------------------------------------------------

struct StockRoundTrip {
    const char* name;
    const char* number;
    // May be null when the opening stock is enough, so the tests check it before calling.
    std::function<void(StockKindsTest&)> prepare; // booked before the document is saved
    DocumentHeader header;
    std::vector<DocumentLine> lines;
    // Not the number of lines: a transfer books two rows for one line, a split or bundle one more
    // for the header's goods, and a stocktake none for a line whose count is right.
    int ledgerRows;
    const char* auditLog;
    const char* cancelLog;
};
TARV_PRINTS_AS_NAME(StockRoundTrip)

class StockRoundTripTest : public StockKindsTest, public ::testing::WithParamInterface<StockRoundTrip> {
protected:
    QString saveCase(const QString& op = "admin")
    {
        const StockRoundTrip& c = GetParam();
        // The session's operator is changed only for this save; the audit that follows runs as the
        // fixture's own.
        const QString number = saveStock(c.number, c.header, c.lines, op);
        // What the audit gives every stocktake line; set here so that a cancel compares with the start.
        execSql(db(), "UPDATE qvd_kcpdsp SET id2=id WHERE gl_djh=?", {number});
        return number;
    }
    // Fills in the table and column names of the case's kind, found by the prefix of its number,
    // so one statement serves all the stock kinds.
    QString headerSql(const char* pattern)
    {
        const DocumentKind& k = *findKind(QString::fromLatin1(GetParam().number).left(2));
        return sqlWithNames(pattern, {{"{header}", k.header}, {"{lines}", k.lines}, {"{number}", k.number}, {"{status}", k.status}});
    }
};

// Takes a document through audit and cancel and demands the starting state again. The order
// matters: the snapshot comes after the save and the hand-typed expense, so both belong to the
// state that must return.
TEST_P(StockRoundTripTest, AuditThenCancelLeavesEveryTableAsItWas)
{
    const StockRoundTrip& c = GetParam();
    if (c.prepare) c.prepare(*this);
    const QString number = saveCase();
    // The expected log texts contain the number literally, so another number would make the later
    // comparisons meaningless.
    ASSERT_EQ(number, c.number);
    // Typed by hand, it only mentions the number: the cancel leaves it.
    execSql(db(), "INSERT INTO qvd_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_note, fy_chk) VALUES ('2026-12-11', '', '费用', -3, ?, '1')",
            {number + "的搬运费"});
    const QString before = snapshot();
    // Marks where the existing stock rows end; rows with a higher id were created by the audit.
    const qint64 lastStockRow = scalar("SELECT max(id) FROM qvd_kcsp").toLongLong();
    const BooksChecker books(db(), s);

    ASSERT_TRUE(audit(number));
    EXPECT_EQ(lastLog(), c.auditLog);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {number}).toInt(), c.ledgerRows);
    EXPECT_EQ(row(headerSql("SELECT {status} FROM {header} WHERE {number}=?"), {number}), "1");
    EXPECT_EQ(books.check(), QStringList());

    ASSERT_TRUE(cancel(number));
    EXPECT_EQ(lastLog(), c.cancelLog);
    EXPECT_EQ(books.check(), QStringList());
    // A stock row the audit had to create stays behind, holding nothing.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_kcsp WHERE id>? AND (kc_sl<>0 OR kc_zsl<>0 OR kc_xssl<>0)", {lastStockRow}), "0");
    // Removed only after they were checked to be empty; otherwise the snapshot would list them as
    // additions.
    execSql(db(), "DELETE FROM qvd_kcsp WHERE id>?", {lastStockRow});
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
}

// A handler deleted since the save: refused before anything is written.
TEST_P(StockRoundTripTest, MissingHandlerRefusesTheAudit)
{
    const StockRoundTrip& c = GetParam();
    if (c.prepare) c.prepare(*this);
    const QString number = saveCase();
    // The document was saved with a valid handler, so the audit itself has to look the handler up
    // again.
    execSql(db(), headerSql("UPDATE {header} SET u_sn='999999' WHERE {number}=?"), {number});
    const QString before = snapshot();
    const int logs = logRows();
    const PostingResult r = audit(number);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "单据" + number + "不存在，或它的经办人、往来单位、仓库已不存在，不能审核！");
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    // Counted apart from the snapshot, which leaves the log out: the round trip matches its
    // starting snapshot although the audit and the cancel have both logged.
    EXPECT_EQ(logRows(), logs);
}

// Two operators saved under one number at the same moment: each keeps his own lines, the
// audited document books only its own.
TEST_P(StockRoundTripTest, ClashingCopiesKeepTheirOwnLines)
{
    const StockRoundTrip& c = GetParam();
    if (c.prepare) c.prepare(*this);
    const QString number = saveCase();
    const QString other = saveCase("clerk");
    ASSERT_NE(other, number);
    // The first value is the new number and the second the old, so the clerk's header and lines
    // move onto the number of the admin's document.
    execSql(db(), headerSql("UPDATE {header} SET {number}=? WHERE {number}=?"), {number, other});
    execSql(db(), headerSql("UPDATE {lines} SET gl_djh=? WHERE gl_djh=?"), {number, other});

    ASSERT_TRUE(audit(number));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {number}).toInt(), c.ledgerRows);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE a_name='clerk'"), "0");
    // The audit gives the clerk's pending document another number. Its lines must follow it there,
    // and it must stay unaudited.
    const QString moved = row(headerSql("SELECT {number} FROM {header} WHERE a_name='clerk'"));
    EXPECT_NE(moved, number);
    EXPECT_EQ(row(headerSql("SELECT {status} FROM {header} WHERE a_name='clerk'")), "0");
    EXPECT_EQ(row(headerSql("SELECT count(*) FROM {lines} WHERE gl_djh=? AND a_name='clerk'"), {moved}).toInt(), int(c.lines.size()));
    EXPECT_EQ(row(headerSql("SELECT count(*) FROM {lines} WHERE gl_djh=? AND a_name<>'admin'"), {number}), "0");
}

// The split and the bundle each produce goods worth 21 out of 20 (4 × 5.25 against 2 × 10, and 21
// against 10 + 2 × 5). So their audit also books a difference of 1, which the cancel has to
// remove. In the stocktake G2 is counted at its 20 on hand, leaving one ledger row for G1.
INSTANTIATE_TEST_SUITE_P(StockKinds, StockRoundTripTest, ::testing::Values(
    // 2 cartons of 12 into a warehouse that never held the goods.
    StockRoundTrip{"transfer_in_cartons_to_a_new_stock_row", "DB26121010001", &StockKindsTest::stockUp, transferHeader(),
                   {{.goods = "G1", .quantity = 2, .price = 60, .factor = 12, .unit = "箱", .batch = "2026-11-01"}}, 2,
                   "增加已审核库存调拨单DB26121010001，共1种商品", "取消审核库存调拨单DB26121010001"},
    // Dated before a sale of the same goods already in the books.
    StockRoundTrip{"loss_back_dated", "BS26121010001", &StockKindsTest::laterSale, stockHeader(), {costed("G1", 2, 10)}, 1,
                   "增加已审核商品报损单BS26121010001，共1种商品", "取消审核商品报损单BS26121010001"},
    StockRoundTrip{"overflow_of_a_new_batch", "BY26121010001", nullptr, stockHeader(), {costed("G2", 3, 5, {}, "2026-12-01")}, 1,
                   "增加已审核商品报溢单BY26121010001，共1种商品", "取消审核商品报溢单BY26121010001"},
    StockRoundTrip{"split_into_another_warehouse", "CF26121010001", nullptr, partsHeader("G1", 2, 10), {costed("G2", 4, 5.25, "100002")}, 2,
                   "增加已审核商品拆分单CF26121010001，共2种商品", "取消审核商品拆分单CF26121010001"},
    StockRoundTrip{"bundle_of_a_goods_never_stocked", "KB26121010001", &StockKindsTest::laterSale, partsHeader("G3", 1, 21),
                   {costed("G1", 1, 10), costed("G2", 2, 5)}, 3,
                   "增加已审核商品捆绑单KB26121010001，共3种商品", "取消审核商品捆绑单KB26121010001"},
    StockRoundTrip{"stocktake_one_short_one_right", "PD26121010001", nullptr, stockHeader(), {costed("G1", 8, -1), costed("G2", 20, -1)}, 1,
                   "库存盘点单通过PD26121010001审核，共1个商品", "取消审核库存盘点单：PD26121010001"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the figures -------------------------------------------------------------------------------

// Shown at its preset sale price, a transfer is still booked at its cost price.
TEST_F(StockKindsTest, TransferOfTwoCartonsBooksTheirPiecesAtThePiecePrice)
{
    // 24 pieces are to leave 100001, more than the opening 10; the receipt raises the stock to 30.
    stockUp();
    setSetting("cs_dbdj=1");
    const QString n = saveStock("DB26121010001", transferHeader(),
                                {{.goods = "G1", .quantity = 2, .price = 60, .factor = 12, .unit = "箱", .salePrice = 84}});
    // The saved line keeps cartons and pieces side by side, 2 and 24, and its amount follows the
    // sale price: 2 × 84 = 168.
    EXPECT_EQ(row("SELECT db_sl||'/'||db_zsl||'/'||db_dj||'/'||db_sj||'/'||db_zje||'/'||dw_name FROM qvd_dbsp"), "2.0/24.0/60.0/84.0/168.0/箱");
    ASSERT_TRUE(audit(n));
    // The ledger is in pieces: 60 / 12 = 5 each, and 24 × 5 = 120. The arrival is booked before
    // the departure.
    EXPECT_EQ(ledger(n, "ck_sn||':'||gl_sl||'@'||gl_dj||'='||gl_zje||'/'||gl_je||'/'||gl_sysl||'/'||ghs_name"),
              "100002:24.0@5.0=120.0/120.0/2.0/调拨入库 100001:-24.0@5.0=-120.0/-120.0/2.0/调拨出库");
    EXPECT_EQ(row("SELECT group_concat(ck_sn||':'||kc_sl||'/'||kc_zsl, ' ') FROM (SELECT * FROM qvd_kcsp WHERE g_sn='G1' ORDER BY ck_sn)"),
              "100001:6.0/6.0 100002:24.0/24.0");
    // A transfer moves goods between warehouses, so the total of 30 and the average cost of 10
    // stay, even though the pieces were booked at 5.
    EXPECT_EQ(row("SELECT g_kc||'/'||g_pjjj FROM qvd_goods WHERE g_sn='G1'"), "30.0/10.0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_yyfy"), "0");
}

TEST_F(StockKindsTest, SplitBooksWhatTheResultsGainAsAnExpense)
{
    // The results are worth 2 × 6 + 9 = 21 and the goods taken apart 2 × 10 = 20, so the
    // difference booked is 1.
    const QString n = saveStock("CF26121010001", partsHeader("G1", 2, 10), {costed("G2", 2, 6), costed("G3", 1, 9, "100002")});
    ASSERT_TRUE(audit(n));
    EXPECT_EQ(ledger(n, "g_sn||':'||ck_sn||':'||gl_sl||'='||gl_zje||'/'||ghs_name"),
              "G1:100001:-2.0=-20.0/被拆分出库 G2:100001:2.0=12.0/拆分入库 G3:100002:1.0=9.0/拆分入库");
    EXPECT_EQ(row("SELECT fy_lx||'/'||fy_je||'/'||fy_note||'/'||fy_sc||'/'||fy_flag||'/'||fy_rq FROM qvd_yyfy WHERE gl_djh=?", {n}),
              "费用/1.0/拆分单CF26121010001成本差额/费用/1/2026-12-10");
    EXPECT_EQ(lastLog(), "增加已审核商品拆分单CF26121010001，共3种商品");
    // The results take their cost from their stock; the goods taken apart keeps its own.
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||g_kc||'/'||g_pjjj, ' ') FROM (SELECT * FROM qvd_goods WHERE g_sn LIKE 'G%' ORDER BY g_sn)"),
              "G1:8.0/10.0 G2:22.0/5.09 G3:1.0/9.0");
}

TEST_F(StockKindsTest, StocktakeOfEightAgainstTenBooksTheShortage)
{
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, 5)});
    // The save already records the stock found, 10, and the value of the difference: (8 - 10) × 5
    // = -10. The price is the line's 5, not G1's cost of 10.
    EXPECT_EQ(row("SELECT pd_sl||'/'||kc_sl||'/'||kc_zsl||'/'||pd_dj||'/'||pd_zje FROM qvd_kcpdsp"), "8.0/10.0/10.0/5.0/-10.0");
    EXPECT_EQ(row("SELECT pd_sl||'/'||kc_sl FROM qvd_kcpd"), "8.0/10.0");
    ASSERT_TRUE(audit(n));
    EXPECT_EQ(ledger(n, "gl_sl||'='||gl_zje||'/'||gl_sysl||'/'||ghs_name"), "-2.0=-10.0/8.0/库存盘点");
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8.0/8.0");
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"), "8");
    // The month's total covers the whole warehouse: 8 of G1 and the untouched 20 of G2.
    EXPECT_EQ(row("SELECT js_sl FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "28");
    EXPECT_EQ(row("SELECT fy_lx||'/'||fy_je||'/'||fy_note||'/'||fy_sc||'/'||fy_flag FROM qvd_yyfy WHERE gl_djh=?", {n}),
              "费用/-10.0/商品盘点单PD26121010001成本差额/费用/1");
}

struct ZeroTotal {
    const char* name;
    const char* number;
    DocumentHeader header;
    std::vector<DocumentLine> lines;
    int ledgerRows;
};
TARV_PRINTS_AS_NAME(ZeroTotal)

class ZeroTotalTest : public StockKindsTest, public ::testing::WithParamInterface<ZeroTotal> {};

// Nothing is booked as an expense when the values cancel out, but the goods movements still are,
// which the ledger count proves.
TEST_P(ZeroTotalTest, BooksNoExpenseRow)
{
    const ZeroTotal& c = GetParam();
    const QString n = saveStock(c.number, c.header, c.lines);
    ASSERT_TRUE(audit(n));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {n}).toInt(), c.ledgerRows);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_yyfy"), "0");
}

// The amounts come to nothing in three ways: 2 × 0 for the loss, -2 × 5 + 2 × 5 for the stocktake,
// and 4 × 5 - 2 × 10 for the split.
INSTANTIATE_TEST_SUITE_P(StockKinds, ZeroTotalTest, ::testing::Values(
    ZeroTotal{"loss_at_no_cost", "BS26121010001", stockHeader(), {costed("G1", 2, 0)}, 1},
    ZeroTotal{"stocktake_minus_ten_plus_ten", "PD26121010001", stockHeader(), {costed("G1", 8, 5), costed("G2", 22, 5)}, 2},
    ZeroTotal{"split_at_the_source_cost", "CF26121010001", partsHeader("G1", 2, 10), {costed("G2", 4, 5)}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch table is gone: the posting fails half-way, after its ledger rows and stock.
TEST_F(StockKindsTest, AFailureHalfWayLeavesNothing)
{
    const QString n = saveStock("DB26121010001", transferHeader(), {{.goods = "G1", .quantity = 5, .price = 10, .batch = "2026-11-01"}});
    const QString before = snapshot();
    execSql(db(), "ALTER TABLE qvd_tkc RENAME TO qvd_tkc_away");
    // An expectation rather than an assertion, so the table gets its name back even if the audit
    // does not throw.
    EXPECT_THROW(audit(n), DbError);
    execSql(db(), "ALTER TABLE qvd_tkc_away RENAME TO qvd_tkc");
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    // And a second audit of an audited transfer books nothing more.
    ASSERT_TRUE(audit(n));
    // The failed audit must also leave the document fit for auditing: the first retry books it,
    // and the next one does not apply and writes nothing.
    const QString audited = snapshot();
    EXPECT_EQ(audit(n).outcome, Outcome::NotApplicable);
    EXPECT_EQ(stockSnapshotChanges(audited, snapshot()), "");
}

TEST_F(StockKindsTest, TransferIntoAWarehouseDeletedSinceIsRefused)
{
    const QString n = saveStock("DB26121010001", transferHeader(), {{.goods = "G1", .quantity = 5, .price = 10}});
    // Needs no condition because this test saves a single transfer. The receiving warehouse is
    // checked at the audit just like the handler, with the same refusal text.
    execSql(db(), "UPDATE qvd_kcdbd SET ck_in='999999'");
    const QString before = snapshot();
    const PostingResult r = audit(n);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "单据DB26121010001不存在，或它的经办人、往来单位、仓库已不存在，不能审核！");
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
}

// ---- the stocktake against the stock at its audit ----------------------------------------------

TEST_F(StockKindsTest, SaleBetweenCountingAndAuditIsNotCountedTwice)
{
    // Puts 5 of G1 into 100002 so that the goods' total differs from the stock in 100001. A
    // stocktake compared with the total would book the wrong difference.
    const QString elsewhere = saveStock("BY26121010001", stockHeader("100002"), {costed("G1", 5, 10)});
    ASSERT_TRUE(audit(elsewhere));
    // At the save the count of 8 stands against 10. The sale of 3 then leaves 7, so the audit has
    // to book 8 - 7 = +1. Booking the saved difference of -2 would leave 5.
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1)});
    salesDoc("XS26121010001", {{"G1", 3, 15}});
    ASSERT_TRUE(audit("XS26121010001"));
    execSql(db(), "UPDATE qvd_kcpdsp SET id2=id WHERE gl_djh=?", {n});
    const QString before = snapshot();
    const BooksChecker books(db(), s);

    ASSERT_TRUE(audit(n));
    EXPECT_EQ(ledger(n, "gl_sl||'='||gl_zje"), "1.0=10.0");
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8.0/8.0");
    // The counted 8 and the 5 in the other warehouse; the sum over the stock rows has to agree.
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"), "13");
    EXPECT_EQ(row("SELECT sum(kc_sl) FROM qvd_kcsp WHERE g_sn='G1'"), "13");
    // A surplus is booked as income, unlike the shortage in
    // StocktakeOfEightAgainstTenBooksTheShortage, which is an expense with a negative amount.
    EXPECT_EQ(row("SELECT fy_lx||'/'||fy_je FROM qvd_yyfy WHERE gl_djh=?", {n}), "收入/10.0");
    EXPECT_EQ(books.check(), QStringList());

    ASSERT_TRUE(cancel(n));
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    EXPECT_EQ(books.check(), QStringList());
}

// A sale booked after the stocktake stays booked: the cancel takes back the stocktake's movement,
// not the stock it found when counting.
TEST_F(StockKindsTest, StocktakeCancelTakesBackOnlyItsOwnMovement)
{
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1)});
    ASSERT_TRUE(audit(n));
    salesDoc("XS26121010001", {{"G1", 2, 15}});
    ASSERT_TRUE(audit("XS26121010001"));
    const BooksChecker books(db(), s);
    ASSERT_TRUE(cancel(n));
    // The audit took the stock from 10 to 8 and the sale to 6; giving back the stocktake's 2 makes
    // 8. Restoring the 10 found when counting would lose the sale.
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8.0/8.0");
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"), "8");
    EXPECT_EQ(books.check(), QStringList());
}

// ---- refusals write nothing --------------------------------------------------------------------

struct StockShortage {
    const char* name;
    const char* setting;
    std::deque<bool> answers;
    Outcome outcome;
    const char* shown; // the last text shown
};
TARV_PRINTS_AS_NAME(StockShortage)

class TransferCancelShortageTest : public StockKindsTest, public ::testing::WithParamInterface<StockShortage> {};

// Most of what arrived was sold there since: the cancel cannot take it back out.
TEST_P(TransferCancelShortageTest, RefusedOrDeclinedWritesNothing)
{
    const StockShortage& c = GetParam();
    const QString n = saveStock("DB26121010001", transferHeader(), {{.goods = "G1", .quantity = 5, .price = 10, .batch = "2026-11-01"}});
    ASSERT_TRUE(audit(n));
    DocOptions there;
    there.warehouse = "100002";
    // Leaves 1 of the 5 that arrived in 100002, while the cancel has to take all 5 back out.
    salesDoc("XS26121010001", {{"G1", 4, 15}}, there);
    ASSERT_TRUE(audit("XS26121010001"));
    // Another operator's pending copy under the number.
    execSql(db(), "INSERT INTO qvd_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) "
                  "VALUES (?, '100001', '100002', '2026-12-10', 0, '100001', 'clerk')",
            {n});
    // Set after the preparation, so the rule on negative stock under test applies to the cancel
    // alone.
    setSetting(c.setting);
    const QString before = snapshot();
    const int logs = logRows();

    StockAnswers ask(c.answers);
    const PostingResult r = cancelAudit(db(), s, n, ask);
    EXPECT_EQ(r.outcome, c.outcome);
    // Has to stop the test when nothing was shown, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(ask.shown.isEmpty());
    EXPECT_EQ(ask.shown.last(), c.shown);
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    EXPECT_EQ(logRows(), logs);
    // The refused cancel leaves the audited transfer audited, and the clerk's pending copy keeps
    // its number and status.
    EXPECT_EQ(row("SELECT group_concat(db_status||'/'||a_name) FROM (SELECT * FROM qvd_kcdbd ORDER BY id)"), "1/admin,0/clerk");
    EXPECT_FALSE(r) << "nothing was cancelled";
}

// With cs_kc=0 the shortage ends the cancel outright. With cs_kc=1 it becomes a question, and the
// second answer declines it.
INSTANTIATE_TEST_SUITE_P(StockKinds, TransferCancelShortageTest, ::testing::Values(
    StockShortage{"negative_stock_forbidden", "cs_kc=0", {true}, Outcome::Refused, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"},
    StockShortage{"negative_stock_declined", "cs_kc=1", {true, false}, Outcome::Declined,
                  "该单据中至少一种商品库存不足，\r\n\r\n“G1”：出库将会出现负库存，是否继续？"}),
    [](const auto& info) { return std::string(info.param.name); });

class SplitShortageTest : public StockKindsTest, public ::testing::WithParamInterface<StockShortage> {};

// The goods taken apart is checked against its warehouse like any goods leaving it.
TEST_P(SplitShortageTest, AskedOrRefusedBeforeWriting)
{
    const StockShortage& c = GetParam();
    setSetting(c.setting);
    // Takes 12 of G1 apart with 10 on hand. The values match, 12 × 10 = 24 × 5, so the shortage is
    // the only thing out of the ordinary.
    const QString n = saveStock("CF26121010001", partsHeader("G1", 12, 10), {costed("G2", 24, 5)});
    const QString before = snapshot();
    const int logs = logRows();

    StockAnswers ask(c.answers);
    const PostingResult r = auditDocument(db(), s, n, ask);
    EXPECT_EQ(r.outcome, c.outcome);
    // Compares the whole list: an audit asks no general question first, so the shortage is the
    // single text shown.
    EXPECT_EQ(ask.shown, QStringList{c.shown});
    if (c.outcome == Outcome::Done) {
        // Accepting the question lets the stock go below zero, 10 - 12 = -2. The checks below are
        // for the cases that write nothing, so this one ends here.
        EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "-2");
        return;
    }
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    EXPECT_EQ(logRows(), logs);
}

// The forbidden case needs no answers. It must end as Refused, whereas a question left unanswered
// would read as No and end as Declined.
INSTANTIATE_TEST_SUITE_P(StockKinds, SplitShortageTest, ::testing::Values(
    StockShortage{"negative_stock_forbidden", "cs_kc=0", {}, Outcome::Refused, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"},
    StockShortage{"negative_stock_declined", "cs_kc=1", {false}, Outcome::Declined,
                  "该单据中至少一种商品库存不足，\r\n\r\n“G1”：出库将会出现负库存，是否继续？"},
    StockShortage{"negative_stock_accepted", "cs_kc=1", {true}, Outcome::Done,
                  "该单据中至少一种商品库存不足，\r\n\r\n“G1”：出库将会出现负库存，是否继续？"}),
    [](const auto& info) { return std::string(info.param.name); });

// Counted, then the goods moved on a later day before the audit: the count is out of date.
TEST_F(StockKindsTest, StocktakeAuditAfterLaterBusinessNamesIt)
{
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1)});
    DocOptions later;
    later.date = "2026-12-11";
    // One day after the count of 2026-12-10. Goods of the stocktake with business on a later day
    // block its audit, and the message names the document found.
    salesDoc("XS26121110001", {{"G1", 1, 15}}, later);
    ASSERT_TRUE(audit("XS26121110001"));
    const QString before = snapshot();
    const int logs = logRows();

    const PostingResult r = audit(n);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    // The refusal is in the message alone: the stocktake, the stock and the log stay as they were.
    EXPECT_EQ(r.message, "在【2026-12-10】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS26121110001】，\r\n\r\n不能盘点，该盘点单 PD26121010001 已作废！");
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    EXPECT_EQ(logRows(), logs);
}

TEST_F(StockKindsTest, StocktakeCancelAfterLaterBusinessNamesIt)
{
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1)});
    ASSERT_TRUE(audit(n));
    DocOptions later;
    later.date = "2026-12-11";
    salesDoc("XS26121110001", {{"G1", 1, 15}}, later);
    // Booked after the stocktake's audit, so here it is the cancel that is blocked. A sale that
    // does not count as later business lets the cancel through, as in
    // StocktakeCancelTakesBackOnlyItsOwnMovement.
    ASSERT_TRUE(audit("XS26121110001"));
    const QString before = snapshot();
    const int logs = logRows();

    const PostingResult r = cancel(n);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "在【2026-12-10】日期之后盘点商品已发生业务，\r\n\r\n单号为：【XS26121110001】，\r\n\r\n该盘点单 PD26121010001 不能撤销！");
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
    EXPECT_EQ(logRows(), logs);
}

// A sale audited while the cancel's question was open is later business too.
TEST_F(StockKindsTest, StocktakeCancelRechecksLaterBusinessWhenItRuns)
{
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1)});
    ASSERT_TRUE(audit(n));
    // Splits the cancel into its two steps, so that a sale can be booked between planning and
    // running.
    const PostingPlan plan = planCancel(db(), s, n);
    // Done here means that planning found no reason to stop; nothing has been cancelled yet.
    ASSERT_EQ(plan.early, Outcome::Done);
    DocOptions later;
    later.date = "2026-12-11";
    salesDoc("XS26121110001", {{"G1", 1, 15}}, later);
    ASSERT_TRUE(audit("XS26121110001"));
    const QString before = snapshot();

    // The plan was made before the sale, so execute has to look for later business again instead
    // of relying on the plan.
    const PostingResult r = execute(db(), s, plan);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_TRUE(r.message.contains("XS26121110001")) << r.message.toStdString();
    EXPECT_EQ(stockSnapshotChanges(before, snapshot()), "");
}

// Counted on two shelves: the stock becomes both counts together, booked once.
TEST_F(StockKindsTest, AGoodsCountedOnTwoLinesIsBookedOnceWithBothCounts)
{
    // Brings G1 to 30 on hand. Both lines together count 8 + 5 = 13, so one row of -17 is booked.
    // Treating the lines separately would compare 8 and 5 with the 30 one after the other.
    stockUp();
    const QString n = saveStock("PD26121010001", stockHeader(), {costed("G1", 8, -1), costed("G1", 5, -1)});
    const BooksChecker books(db(), s);
    ASSERT_TRUE(audit(n));
    EXPECT_EQ(ledger(n, "gl_sl||'/'||gl_sysl"), "-17.0/13.0");
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "13.0/13.0");
    EXPECT_EQ(books.check(), QStringList());
}

TEST_F(StockKindsTest, ASplitOrBundleWithoutItsGoodsIsNotSaved)
{
    // Both kinds carry goods in their header. Missing goods and a quantity of 0 are each refused
    // with the kind's own message, although the lines are valid.
    for (const char* prefix : {"CF", "KB"}) {
        SCOPED_TRACE(prefix);
        const DocumentKind& k = *findKind(prefix);
        DocumentHeader h = stockHeader();
        EXPECT_EQ(saveDocument(db(), s, k, h, {costed("G2", 1, 5)}).refusal, QString::fromUtf8(k.headerGoodsMissing));
        h.goods = "G1";
        h.goodsQuantity = 0;
        EXPECT_EQ(saveDocument(db(), s, k, h, {costed("G2", 1, 5)}).refusal, QString::fromUtf8(k.headerQuantityMissing));
    }
    // Covers the header tables of both kinds at once, so none of the four refused saves may have
    // left a header.
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM qvd_cfd)+(SELECT count(*) FROM qvd_kbd)"), "0");
}

} // namespace
