/*
 * Tests the goods-out document (CK), the counterpart of goods-in on the sales side: an audited
 * sale (XS) lowers the book stock, and the goods-out lowers the physical stock when the goods
 * leave. sale() gives the sale, link() the id of its line, issue() a pending goods-out on that id,
 * and audit() and cancel() book it and take it back. Entry, scan and quantity check go through
 * general move functions that receive goodsOutMove() as their description. Cancels have to run in
 * reverse order, which the last two tests check.
 */
#include "foundation/documents/goodsout.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

// Equal to the day of the clock fixed in SetUp, so that documents and clock agree.
const QString issueDay = QStringLiteral("2026-12-10");

class GoodsOutTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        // With this setting the audit of a sale leaves the physical stock and the batch alone
        // until the goods are issued.
        setSetting("cs_spck=1");
        // G1 also goes in boxes of two.
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 2, 'BOX1')");
    }

    // An audited sale of warehouse `warehouse`, its goods still to be issued.
    QString sale(const std::vector<DocumentLine>& lines, const QString& warehouse = QStringLiteral("100001"))
    {
        DocumentHeader h{.date = issueDay, .party = "100001", .warehouse = warehouse, .staff = "100001"};
        const QString number = saveDocument(db(), s, *findKind("XS"), h, lines).number;
        EXPECT_TRUE(auditDocument(db(), s, number, ask)) << ask.notices.join('|').toStdString();
        return number;
    }
    // Naming a unit switches the factor to 2, which has to match the box of two inserted in SetUp.
    static DocumentLine apples(double quantity, const QString& unit = {}, const QString& barcode = QStringLiteral("A1"))
    {
        return {.goods = "G1", .quantity = quantity, .price = 15, .factor = unit.isEmpty() ? 1.0 : 2.0, .unit = unit, .barcode = barcode,
                .batch = "2026-11-01"};
    }
    // The id2 of the sale's G1 line, which ties a goods-out line to the sale it fulfils.
    qint64 link(const QString& sale)
    {
        return scalar("SELECT id2 FROM qvd_lsxssp WHERE gl_djh=? AND g_sn='G1' ORDER BY id LIMIT 1", {sale}).toLongLong();
    }
    QString issue(const std::vector<std::pair<qint64, double>>& lines, const QString& warehouse = QStringLiteral("100001"))
    {
        DocumentEntry e(db(), s, *findKind("CK"));
        e.start(issueDay);
        for (const auto& [l, q] : lines) EXPECT_NE(appendMoveLine(db(), s, goodsOutMove(), e, l, q, {}), 0);
        const EntrySave r = saveGoodsOut(db(), s, e, {.date = issueDay, .party = "100001", .warehouse = warehouse, .staff = "100001"});
        EXPECT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
        return r.number;
    }
    PostingResult audit(const QString& number) { return auditDocument(db(), s, number, ask); }
    PostingResult cancel(const QString& number) { return cancelAudit(db(), s, number, ask); }

    QString stock(const QString& warehouse = QStringLiteral("100001"))
    {
        // Physical stock first, book stock second: 10/0 means that 10 pieces are sold but still in
        // the warehouse.
        return row("SELECT printf('%g/%g', kc_sl, kc_zsl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn=?", {warehouse});
    }
    QString goodsStock() { return row("SELECT printf('%g', g_kc) FROM qvd_goods WHERE g_sn='G1'"); }
    QString batch() { return row("SELECT printf('%g', t_sl) FROM qvd_tkc WHERE g_sn='G1' AND ck_sn='100001' AND t_scrq='2026-11-01'"); }
    // Gives issued/cancelled per sale line, then the ls_crk flag, which is 1 once nothing is left
    // to issue. With 10 sold, 4/6|1 means 4 issued and 6 cancelled.
    QString saleState(const QString& number)
    {
        return row("SELECT group_concat(printf('%g/%g', ls_cksl, ls_qxsl), ' ') || '|' || (SELECT ls_crk FROM qvd_lsxsd WHERE gl_djh=?) "
                   "FROM qvd_lsxssp WHERE gl_djh=?",
                   {number, number});
    }
    // The batch row emptied by the issue comes back as a new row.
    QString rows()
    {
        // Sorting makes the comparison independent of the order in which the rows are stored.
        QStringList l = snapshot().split('\n');
        l.sort();
        return l.join('\n');
    }
    QString lastLog() { return row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"); }

    YesToAll ask;
};

TEST_F(GoodsOutTest, IssuingInPartsMovesOnlyThePhysicalStockAndCompletesTheSale)
{
    const QString xs = sale({apples(10)});
    // The sale booked the book stock only.
    EXPECT_EQ(stock(), "10/0");
    EXPECT_EQ(goodsStock(), "10");
    EXPECT_EQ(saleState(xs), "0/0|0");

    const QString first = issue({{link(xs), 4}});
    ASSERT_TRUE(audit(first));
    EXPECT_EQ(stock(), "6/0");
    EXPECT_EQ(goodsStock(), "6");
    EXPECT_EQ(batch(), "6");
    EXPECT_EQ(saleState(xs), "4/0|0");
    EXPECT_EQ(lastLog(), "审核出库单" + first + "，共1种商品");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {first}), "0");

    const QString second = issue({{link(xs), 6}});
    // Accepted although 4 + 6 + 1 = 11 exceeds the 10 sold, because a pending document is not
    // counted against the sale. Its audit is refused below, once the other two are booked.
    const QString third = issue({{link(xs), 1}});
    // Taken with both documents pending, which is the state that the cancel of the second one has
    // to bring back.
    const QString before = rows();
    ASSERT_TRUE(audit(second));
    EXPECT_EQ(stock(), "0/0");
    EXPECT_EQ(saleState(xs), "10/0|1");

    // The plain snapshot is enough here, since a refused audit writes nothing and so can't reorder
    // rows.
    const QString afterSecond = snapshot();
    const PostingResult r = audit(third);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "商品销售单【" + xs + "】的商品【G1】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n不能重复出库，请检查！");
    EXPECT_EQ(snapshot(), afterSecond);

    ASSERT_TRUE(cancel(second));
    EXPECT_EQ(saleState(xs), "4/0|0");
    EXPECT_EQ(lastLog(), "取消审核商品出库单：" + second);
    EXPECT_EQ(rows(), before);
}

TEST_F(GoodsOutTest, AWarehouseWithoutTheGoodsGetsANegativeStockRow)
{
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name) VALUES ('100009', '空仓库')");
    // One box is two pieces, and the warehouse has no stock row for G1. The sale brings its book
    // stock to −2, and the issue does the same to its physical stock.
    const QString xs = sale({apples(1, QStringLiteral("箱"), QStringLiteral("BOX1"))}, QStringLiteral("100009"));
    const QString ck = issue({{link(xs), 1}}, QStringLiteral("100009"));
    ASSERT_TRUE(audit(ck));
    EXPECT_EQ(stock(QStringLiteral("100009")), "-2/-2");
    // The goods' total over the warehouses also falls, from 10 to 8, although the pieces came from
    // a warehouse that had none.
    EXPECT_EQ(goodsStock(), "8");
    ASSERT_TRUE(cancel(ck));
    // The cancel returns the physical stock to 0. The book stock stays at −2 because the sale is
    // still audited.
    EXPECT_EQ(stock(QStringLiteral("100009")), "0/-2");
    EXPECT_EQ(goodsStock(), "10");
}

TEST_F(GoodsOutTest, ScanTakesOnePieceButWeighsTheWholeRestAgainstTheStock)
{
    // 5 boxes left on the line: 10 pieces, all the warehouse holds.
    const QString xs = sale({apples(5, QStringLiteral("箱"), QStringLiteral("BOX1"))});
    DocumentEntry e(db(), s, *findKind("CK"));
    e.start(issueDay);
    // The line takes one box, but the check compares the whole rest with the stock: 5 × 2 = 10
    // pieces against 10 held, which just fits.
    ScanResult r = scanSourceLine(db(), s, goodsOutMove(), e, QStringLiteral("BOX1"), QStringLiteral("100001"));
    ASSERT_EQ(r.kind, ScanResult::Kind::Added);
    EXPECT_EQ(row("SELECT printf('%g/%g', ck_sl, ck_zsl) FROM qvd_cksp WHERE id=?", {r.lineId}), "1/2");
    EXPECT_EQ(scanSourceLine(db(), s, goodsOutMove(), e, QStringLiteral("BOX1"), QStringLiteral("100001")).kind, ScanResult::Kind::Repeated);

    // One piece fewer in the warehouse and the rest no longer fits.
    e.deleteOwnLines();
    // With 9 pieces the rest of 10 no longer fits, although the single box the scan would add
    // does.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=9 WHERE g_sn='G1' AND ck_sn='100001'");
    EXPECT_EQ(scanSourceLine(db(), s, goodsOutMove(), e, QStringLiteral("BOX1"), QStringLiteral("100001")).kind, ScanResult::Kind::ShortStock);
    EXPECT_EQ(e.ownLineCount(), 0);
    // The limit is counted in the unit of the sale line, so 6 is refused against 5 boxes, not
    // against pieces.
    EXPECT_EQ(moveQuantityRefusal(db(), goodsOutMove(), link(xs), 6), goodsOutTooMuchText);
    EXPECT_EQ(moveQuantityRefusal(db(), goodsOutMove(), link(xs), 0), goodsOutZeroText);
    EXPECT_EQ(moveQuantityRefusal(db(), goodsOutMove(), link(xs), 5), "");
}

TEST_F(GoodsOutTest, TheSalesCancelWaitsForItsGoodsOut)
{
    const QString xs = sale({apples(3)});
    const QString ck = issue({{link(xs), 3}});
    ASSERT_TRUE(audit(ck));
    EXPECT_EQ(cancel(xs).outcome, Outcome::Refused);
    // Returns the goods-out to pending but does not delete it.
    ASSERT_TRUE(cancel(ck));
    // The pending goods-out still holds the sale's lines.
    EXPECT_EQ(cancel(xs).outcome, Outcome::Refused);
    // Releases the sale's lines, after which the sale can be cancelled and the stock is back at
    // 10/10.
    deletePendingMove(db(), goodsOutMove(), ck);
    EXPECT_TRUE(cancel(xs));
    EXPECT_EQ(stock(), "10/10");
}

} // namespace

namespace {

TEST_F(GoodsOutTest, TheRestCancelledIntoAReturnHoldsTheIssuesAndTheSale)
{
    const QString xs = sale({apples(10)});
    const QString ck = issue({{link(xs), 4}});
    ASSERT_TRUE(audit(ck));
    // Turns the 6 pieces not yet issued into a customer return, which closes the sale at 4 issued
    // and 6 cancelled.
    const QString r = cancelSalesRest(db(), s, xs).returnNumber;
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(saleState(xs), "4/6|1");

    const PostingResult refused = cancel(ck);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.message, "出库单：" + ck + "，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单：" + r
                                   + "，\r\n\r\n然后才能取消审核该出库单！");
    // The sale itself is held as well while the goods-out and the return stand.
    EXPECT_EQ(cancel(xs).outcome, Outcome::Refused);

    // The return's cancel opens the sale again and takes the return away; then the issue may go.
    ASSERT_TRUE(cancel(r));
    EXPECT_EQ(saleState(xs), "4/0|0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xsthd WHERE gl_djh=?", {r}), "0");
    EXPECT_TRUE(cancel(ck));
    // The 4 issued pieces are back in the warehouse. The book stock remains 0, because the sale
    // itself is still audited.
    EXPECT_EQ(stock(), "10/0");
}

} // namespace
