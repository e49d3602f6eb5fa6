/*
 * Tests the goods-in document (RK), which books the physical arrival of goods that an audited
 * purchase receipt (CJ) has already added to the book stock. The usual path is receipt(), then
 * link() for the id of a receipt line, goodsIn() for a pending document on that id, then audit()
 * and perhaps cancel(). The helpers stock(), batch() and receiptState() turn the booked rows into
 * short strings to compare. Other tests cancel the part that will not arrive, which creates an
 * audited purchase return (CT), or fill an entry by scanning, by picking or from a whole receipt.
 */
#include "foundation/documents/goodsin.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/printers.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

// Has to be the same day as the clock fixed in SetUp, because audit dates and document numbers are
// compared literally.
const QString today = QStringLiteral("2026-12-10");

const DocumentKind& goodsInKind()
{
    return *findKind(QStringLiteral("RK"));
}

// Warehouse 100001 starts with 10 pieces of G1, both physical and book, and the expected stocks
// build on that: a receipt of 10 shows as 10/20.
class GoodsInTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        // With this setting the audit of a receipt raises the book stock alone and leaves the
        // physical stock to the goods-in.
        setSetting("cs_sprk=1");
        // G1 also comes in boxes of two.
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 2, 'BOX1')");
    }

    // An audited receipt of warehouse 100001 booked for goods-in later.
    QString receipt(const std::vector<DocumentLine>& lines, const QString& warehouse = QStringLiteral("100001"))
    {
        DocumentHeader h{.date = today, .party = "100001", .warehouse = warehouse, .staff = "100001"};
        const QString number = saveDocument(db(), s, *findKind("CJ"), h, lines).number;
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value. On failure the notices collected by ask show why the audit did not go through.
        EXPECT_TRUE(auditDocument(db(), s, number, ask)) << ask.notices.join('|').toStdString();
        return number;
    }
    // The batch date is the one batch() looks for, so a change here has to be made there too.
    static DocumentLine apples(double quantity, const QString& barcode = QStringLiteral("A1"))
    {
        return {.goods = "G1", .quantity = quantity, .price = 10, .barcode = barcode, .batch = "2026-11-01"};
    }
    // The id2 of a receipt line is what a goods-in line stores to point back to it. If the goods
    // occur on several lines, the first one is taken.
    qint64 link(const QString& receipt, const QString& goods = QStringLiteral("G1"))
    {
        return scalar("SELECT id2 FROM qvd_jhsp WHERE j_sn=? AND g_sn=? ORDER BY id LIMIT 1", {receipt, goods}).toLongLong();
    }

    // A pending goods-in of the operator of `as` receiving `quantity` on each link.
    QString goodsIn(const std::vector<std::pair<qint64, double>>& lines, Session* as = nullptr)
    {
        // Without `as` the document belongs to the fixture's own operator.
        Session& who = as ? *as : s;
        DocumentEntry e(db(), who, goodsInKind());
        e.start(today);
        // A result of 0 would mean that no line was added, and the later audit would then test
        // less than the caller asked for.
        for (const auto& [l, q] : lines) EXPECT_NE(appendGoodsInLine(db(), who, e, l, q, {}), 0);
        const EntrySave r = saveGoodsIn(db(), who, e, {.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"});
        EXPECT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
        return r.number;
    }
    PostingResult audit(const QString& number) { return auditDocument(db(), s, number, ask); }
    PostingResult cancel(const QString& number) { return cancelAudit(db(), s, number, ask); }

    // Physical stock first, book stock second. For example 16/20 means that 16 pieces are in the
    // warehouse and 4 bought pieces have yet to arrive.
    QString stock() { return row("SELECT printf('%g/%g', kc_sl, kc_zsl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"); }
    QString goodsStock() { return row("SELECT printf('%g', g_kc) FROM qvd_goods WHERE g_sn='G1'"); }
    QString batch() { return row("SELECT printf('%g', t_sl) FROM qvd_tkc WHERE g_sn='G1' AND t_scrq='2026-11-01'"); }
    // Gives received/cancelled per receipt line, then a bar and the j_crk flag, which is 1 once
    // nothing is outstanding. With 10 bought, 6/4|1 means 6 received, 4 cancelled and the receipt
    // closed.
    QString receiptState(const QString& number)
    {
        return row("SELECT group_concat(printf('%g/%g', jh_rksl, jh_qxsl), ' ') || '|' || (SELECT j_crk FROM qvd_jhd WHERE j_sn=?) "
                   "FROM qvd_jhsp WHERE j_sn=?",
                   {number, number});
    }
    // Takes the newest entry, so it has to be read right after the action under test, before
    // another one writes to the log.
    QString lastLog() { return row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"); }

    YesToAll ask;
};

TEST_F(GoodsInTest, ReceivingInPartsMovesOnlyThePhysicalStockAndCompletesTheReceipt)
{
    const QString cj = receipt({apples(10)});
    EXPECT_EQ(stock(), "10/20");
    EXPECT_EQ(receiptState(cj), "0/0|0");

    const QString first = goodsIn({{link(cj), 6}});
    ASSERT_TRUE(audit(first));
    // The 6 received pieces raise the physical stock from 10 to 16, while the book stock stays at
    // the 20 the receipt made.
    EXPECT_EQ(stock(), "16/20");
    EXPECT_EQ(goodsStock(), "16");
    EXPECT_EQ(batch(), "16");
    EXPECT_EQ(receiptState(cj), "6/0|0");
    EXPECT_EQ(row("SELECT rk_status||'/'||rk_checker||'/'||rk_chkrq FROM qvd_rkd WHERE gl_djh=?", {first}), "1/admin/2026-12-10");
    EXPECT_EQ(lastLog(), "审核入库单" + first + "，共1种商品");
    // The goods-in leaves no movement row of its own in qvd_goodslist.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {first}), "0");

    const QString second = goodsIn({{link(cj), 4}});
    // Taken after the second document was saved but before its audit, since that is the state the
    // cancel has to restore. The cancel adds a log entry and the snapshots must still match, so
    // the log is no part of the snapshot.
    const QString before = snapshot();
    ASSERT_TRUE(audit(second));
    EXPECT_EQ(stock(), "20/20");
    // 6 and 4 make up the 10 bought, which closes the receipt. The cancel below must open it
    // again.
    EXPECT_EQ(receiptState(cj), "10/0|1");

    ASSERT_TRUE(cancel(second));
    EXPECT_EQ(stock(), "16/20");
    EXPECT_EQ(receiptState(cj), "6/0|0");
    EXPECT_EQ(lastLog(), "取消审核商品入库单：" + second);
    // Back to pending exactly as it was saved, the monthly row with it.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoodsInTest, OverReceivingIsRefusedAndChangesNothing)
{
    const QString cj = receipt({apples(10)});
    // Two pending documents each within the purchase, together beyond it.
    const QString first = goodsIn({{link(cj), 6}});
    // Saving does not reserve anything, so this second 6 is accepted as pending. The limit is
    // checked at the audit, where 6 + 6 = 12 exceeds 10.
    const QString second = goodsIn({{link(cj), 6}});
    ASSERT_TRUE(audit(first));
    const QString before = snapshot();
    const PostingResult r = audit(second);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "采购进货单【" + cj + "】的商品【G1】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n不能重复入库，请检查！");
    // The refusal has to come without a partial booking: stock, receipt and the pending document
    // stay as they were.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoodsInTest, LinesOfOneNumberCountTogether)
{
    const QString cj = receipt({apples(10)});
    const QString number = goodsIn({{link(cj), 6}});
    // Another operator's line under the same number, each within the purchase, together beyond it.
    execSql(db(), "INSERT INTO qvd_rksp (gl_djh, g_sn, j_sn, id2, rk_sl, rk_zsl, a_name) VALUES (?, 'G1', ?, ?, 6, 6, 'bob')",
            {number, cj, link(cj)});
    // The audit adds up the lines that point to the same receipt line. Checked one by one, 6 and 6
    // would both pass against 10.
    EXPECT_EQ(audit(number).outcome, Outcome::Refused);
    EXPECT_EQ(receiptState(cj), "0/0|0");
}

// An empty refusal means that the quantity is accepted.
struct QuantityCase {
    const char* name;
    double quantity;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(QuantityCase)

class GoodsInQuantityTest : public GoodsInTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(GoodsInQuantityTest, LineDialogCheck)
{
    const QString cj = receipt({apples(10)});
    // With 6 of 10 received, 4 are left. That makes 4 the largest quantity accepted and 5 the
    // first one refused, while 0 has a text of its own.
    ASSERT_TRUE(audit(goodsIn({{link(cj), 6}})));
    EXPECT_EQ(goodsInQuantityRefusal(db(), link(cj), GetParam().quantity), QString::fromUtf8(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodsInQuantityTest,
                         ::testing::Values(QuantityCase{"the_rest", 4, ""}, QuantityCase{"one_more", 5, goodsInTooMuchText},
                                           QuantityCase{"zero", 0, goodsInZeroText}),
                         [](const auto& info) { return std::string(info.param.name); });

// 10 boxes of two apples at 10 with 13% tax and 10% off, 6 boxes received, the rest cancelled.
class RestCancelTest : public GoodsInTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter switches invoicing on through cs_kp. The receipt adds 10 × 2 = 20 pieces to
    // the book stock and the goods-in 6 × 2 = 12 to the physical stock, so both tests start from
    // 22/30.
    void SetUp() override
    {
        GoodsInTest::SetUp();
        if (GetParam()) setSetting("cs_kp=1");
        cj = receipt({{.goods = "G1", .quantity = 10, .price = 10, .factor = 2, .taxRate = 13, .discount = 0.9, .unit = "箱",
                       .barcode = "BOX1", .batch = "2026-11-01"}});
        received = goodsIn({{link(cj), 6}});
        EXPECT_TRUE(audit(received));
    }
    QString cj, received;
};

TEST_P(RestCancelTest, BooksAnAuditedReturnOfWhatWillNotArrive)
{
    EXPECT_EQ(stock(), "22/30");
    // Read before the rest is cancelled, so that the change in the supplier's balance can be
    // checked on its own.
    const QString balanceBefore = row("SELECT printf('%g', ghs_lwje) FROM qvd_ghsxx WHERE ghs_sn='100001'");
    const RestCancel r = cancelReceiptRest(db(), s, cj);
    ASSERT_EQ(r.returnNumber, "CT26121010001");
    EXPECT_EQ(r.lines, 1);

    // The 4 boxes that will not arrive count as cancelled, and 6 + 4 = 10 closes the receipt.
    EXPECT_EQ(receiptState(cj), "6/4|1");
    // The return is created already audited, with checker and date filled in. Its amount is
    // negative because it lowers what is owed: 4 × 10 × 1.13 × 0.9 = 40.68.
    EXPECT_EQ(row("SELECT th_status||'/'||th_checker||'/'||th_chkrq||'/'||printf('%g', th_yfje)||'/'||th_note||'/'||th_kmmc||'/'||th_jsfs "
                  "FROM qvd_thd"),
              "1/admin/2026-12-10/-40.68/单据" + cj + "取消入库/现金/1");
    // The tax carries the discount like every purchase line: (11.3 − 10) × 4 × 0.9.
    EXPECT_EQ(row("SELECT printf('%g/%g/%g/%g/%g', th_sl, th_zsl, th_zje, th_je, th_taxje)||'/'||dw_name||'/'||(id2=?) FROM qvd_thsp",
                  {link(cj)}),
              "4/8/40.68/36/4.68/箱/1");
    // The payable row carries the full amount in k_yfje and 0 in k_sfje, so no payment is booked
    // with the return.
    EXPECT_EQ(row("SELECT printf('%g/%g', k_yfje, k_sfje)||'/'||k_djlx||'/'||k_djtxt FROM qvd_ysyfk WHERE gl_djh=?", {r.returnNumber}),
              "-40.68/0/CT/采购退货单");
    EXPECT_DOUBLE_EQ(row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'").toDouble(), balanceBefore.toDouble() - 40.68);
    // The running balance kept in the ledger row has to agree with the supplier's balance after
    // the booking.
    EXPECT_EQ(row("SELECT printf('%g', k_ljje) FROM qvd_ysyfk WHERE gl_djh=?", {r.returnNumber}),
              row("SELECT printf('%g', ghs_lwje) FROM qvd_ghsxx WHERE ghs_sn='100001'"));
    // A cash row is written even though its amount is 0, and cancelling the return has to remove
    // it as well.
    EXPECT_EQ(row("SELECT xj_dlx||'/'||printf('%g', xj_je)||'/'||xj_kmmc FROM qvd_xjyh WHERE gl_djh=?", {r.returnNumber}), "采购退货/0/现金");
    // group_concat over no rows gives NULL, which reads as an empty string here. Without invoicing
    // this therefore proves that no invoice row was made.
    EXPECT_EQ(row("SELECT group_concat(printf('%g', fp_yfje)||'/'||fp_check||'/'||fp_djlx) FROM qvd_fpdjb WHERE gl_djh=?", {r.returnNumber}),
              GetParam() ? "-40.68/1/CT" : "");
    // Only the book stock: 4 boxes of two.
    EXPECT_EQ(stock(), "22/22");
    EXPECT_EQ(goodsStock(), "22");
    EXPECT_EQ(batch(), "22");
    // The physical change is 0 and the book change is −8, so a movement row here does not imply
    // that goods left the warehouse.
    EXPECT_EQ(row("SELECT printf('%g/%g/%g', gl_phys_delta, gl_book_delta, gl_sl)||'/'||gl_flag FROM qvd_goodslist WHERE gl_djh=?", {r.returnNumber}),
              "0/-8/-8/ct");
    EXPECT_EQ(lastLog(), "增加采购退货单" + r.returnNumber + "，共1种商品");
    // Nothing is left to cancel.
    EXPECT_EQ(cancelReceiptRest(db(), s, cj).returnNumber, "");
}

TEST_P(RestCancelTest, CancellingTheReturnOpensTheReceiptAgain)
{
    // The return has to exist first, as it is what blocks the cancel of the goods-in below.
    const QString ct = cancelReceiptRest(db(), s, cj).returnNumber;

    // Taking back the 6 received boxes would leave a receipt whose rest is already cancelled. The
    // refusal names the return that has to be cancelled first.
    const PostingResult refused = cancel(received);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.message, "入库单：" + received + "，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：" + ct +
                                   "，\r\n\r\n然后才能取消审核该入库单！");

    ASSERT_TRUE(cancel(ct));
    // The 8 pieces return to the book stock, from 22 to 30. The physical stock stays at 22, since
    // the return never touched it.
    EXPECT_EQ(stock(), "22/30");
    EXPECT_EQ(goodsStock(), "22");
    EXPECT_EQ(receiptState(cj), "6/0|0");
    // Payable, cash and invoice rows have to go with the return. The checks run with and without
    // invoicing, and the invoice count is 0 in both cases.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_ysyfk WHERE gl_djh=?", {ct}), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xjyh WHERE gl_djh=?", {ct}), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_fpdjb WHERE gl_djh=?", {ct}), "0");
    EXPECT_EQ(row("SELECT printf('%g', ghs_lwje) FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
    // No pending return is left that could book the rest again.
    EXPECT_EQ(row("SELECT (SELECT count(*) FROM qvd_thd WHERE gl_djh=?)||'/'||(SELECT count(*) FROM qvd_thsp WHERE gl_djh=?)", {ct, ct}), "0/0");
    // The rest can be received now, and the goods-in cancelled.
    EXPECT_EQ(goodsInQuantityRefusal(db(), link(cj), 4), "");
    // Possible now that no return stands. It takes the 12 received pieces out again, which leaves
    // 10/30 with the receipt still booked.
    ASSERT_TRUE(cancel(received));
    EXPECT_EQ(stock(), "10/30");
}

INSTANTIATE_TEST_SUITE_P(Invoices, RestCancelTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "with_invoices" : "without_invoices"); });

TEST_F(GoodsInTest, TheReceiptsAuditStaysWhileTheReturnOfItsCancelledRestStands)
{
    const QString cj = receipt({apples(10)});
    // Nothing was received yet, so the rest is the whole receipt: the 10 pieces leave the book
    // stock, from 10/20 to 10/10.
    const QString ct = cancelReceiptRest(db(), s, cj).returnNumber;
    ASSERT_FALSE(ct.isEmpty());
    EXPECT_EQ(stock(), "10/10");
    const QString before = snapshot();

    const PostingResult refused = cancel(cj);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.message, "采购进货单：" + cj + "，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：" + ct +
                                   "，\r\n\r\n然后才能取消审核该进货单！");
    // Compared with the snapshot made after the return was booked, because the refused cancel must
    // not undo even part of it.
    EXPECT_EQ(snapshot(), before);

    // The return first, then the receipt: stock and payable as before the receipt.
    ASSERT_TRUE(cancel(ct));
    // This order is required. The stock reads 10/10 both before and after the two cancels, so the
    // receipt's state and the supplier's balance are checked as well.
    ASSERT_TRUE(cancel(cj));
    EXPECT_EQ(stock(), "10/10");
    EXPECT_EQ(receiptState(cj), "0/0|0");
    EXPECT_EQ(row("SELECT printf('%g', ghs_lwje) FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
}

TEST_F(GoodsInTest, RestCancelRoundsTheReturnLinesWhenTotalsAreRoundedSeparately)
{
    // Rounds the amounts to one decimal place, for totals and for the other line amounts.
    setSetting("cs_zjews=1, cs_jews=1");
    // The price with tax is 10.11 × 1.13 = 11.4243, used as 11.42, which makes the tax per piece
    // 1.31. Of the 10 pieces 6 are received, so the return has 4.
    const QString cj = receipt({{.goods = "G1", .quantity = 10, .price = 10.11, .taxRate = 13, .discount = 0.9}});
    ASSERT_TRUE(audit(goodsIn({{link(cj), 6}})));
    const QString ct = cancelReceiptRest(db(), s, cj).returnNumber;
    // 4 × 11.42 × 0.9 = 41.112, 4 × 10.11 × 0.9 = 36.396, 4 × 1.31 × 0.9 = 4.716
    EXPECT_EQ(row("SELECT printf('%g/%g/%g', th_zje, th_je, th_taxje) FROM qvd_thsp WHERE gl_djh=?", {ct}), "41.1/36.4/4.7");
    // The header has to carry the rounded line total and not 41.112, or document and line would
    // disagree.
    EXPECT_EQ(row("SELECT printf('%g', th_yfje) FROM qvd_thd WHERE gl_djh=?", {ct}), "-41.1");
}

TEST_F(GoodsInTest, EachOperatorsLinesStayTheirOwnDocument)
{
    const QString cj = receipt({apples(10), {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    // A copy of the session that differs in the operator's name, which is what keeps the two
    // operators' lines apart.
    Session bob = s;
    bob.operatorName = QStringLiteral("bob");
    DocumentEntry a(db(), s, goodsInKind()), b(db(), bob, goodsInKind());
    a.start(today);
    b.start(today);
    // Starting an entry does not claim its number, so both show the same one. The first line
    // written takes it, and bob's entry moves to another number when his line is added.
    ASSERT_EQ(a.number(), b.number());
    appendGoodsInLine(db(), s, a, link(cj), 3, {});
    appendGoodsInLine(db(), bob, b, link(cj, "G2"), 5, {});
    EXPECT_NE(a.number(), b.number());

    // Saved under one number all the same (an older program's copies): each audit books its own.
    execSql(db(), "UPDATE qvd_rksp SET gl_djh=?", {a.number()});
    // Gives the shared number one header per operator, so that the audit finds two documents under
    // it.
    for (const char* name : {"admin", "bob"})
        execSql(db(), "INSERT INTO qvd_rkd (gl_djh, ck_sn, ghs_sn, rk_zsl, rk_rq, u_sn, a_name, rk_status) "
                      "VALUES (?, '100001', '100001', 0, ?, '100001', ?, 0)",
                {a.number(), today, name});
    ASSERT_TRUE(audit(a.number()));
    // Of the two receipt lines just the first, received by admin, has changed. Bob's 5 pieces are
    // not booked with it.
    EXPECT_EQ(receiptState(cj), "3/0 0/0|0");
    const QString bobs = row("SELECT gl_djh FROM qvd_rkd WHERE a_name='bob'");
    // The audit gives bob's document a number of its own, which lets it be audited separately
    // afterwards.
    EXPECT_NE(bobs, a.number());
    EXPECT_EQ(row("SELECT rk_status||'/'||(SELECT group_concat(a_name||':'||printf('%g', rk_sl)) FROM qvd_rksp WHERE gl_djh=?) FROM qvd_rkd WHERE gl_djh=?",
                  {bobs, bobs}),
              "0/bob:5");
    ASSERT_TRUE(audit(bobs));
    // G2 is complete, but 7 of the 10 pieces of G1 are outstanding, so the receipt stays open.
    EXPECT_EQ(receiptState(cj), "3/0 5/0|0");
}

// The header editor may move a pending goods-in onto the number being entered: the lines
// being entered go on with the entry, the pending document keeps only its own.
TEST_F(GoodsInTest, LinesBeingEnteredStayTheEntrysWhenAPendingDocumentIsMovedOntoTheirNumber)
{
    const QString cj = receipt({apples(10), {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    const QString pending = goodsIn({{link(cj, "G2"), 2}});
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);
    ASSERT_NE(appendGoodsInLine(db(), s, e, link(cj), 3, {}), 0);
    const QString shown = e.number();
    // Moves header and lines of the pending document onto the number the entry shows, so lines of
    // G1 and G2 now stand under it together.
    for (const char* table : {"qvd_rkd", "qvd_rksp"})
        execSql(db(), QString("UPDATE %1 SET gl_djh=? WHERE gl_djh=?").arg(table), {shown, pending});

    // Has to tell the entry's own line from the one moved in, although both belong to the same
    // operator: G1 goes along to the new number and G2 stays behind.
    e.renew();
    EXPECT_NE(e.number(), shown);
    EXPECT_EQ(e.ownLineCount(), 1);
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_rksp WHERE gl_djh=?", {shown}), "G2");
}

TEST_F(GoodsInTest, ScanTakesTheOldestOutstandingLineOnce)
{
    const QString older = receipt({apples(2)});
    // Also outstanding under the same barcode, so the scan has a choice and must take the older
    // receipt.
    const QString newer = receipt({apples(5)});
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);

    // The scanned text is cleaned first: the leading space and everything from the full-width
    // comma on are dropped, which leaves A1. The added line has quantity 1, although 2 are
    // outstanding.
    const ScanResult r = scanGoodsIn(db(), s, e, " A1，红色", "100001");
    ASSERT_EQ(r.kind, ScanResult::Kind::Added);
    EXPECT_EQ(row("SELECT j_sn||'/'||(id2=?)||'/'||printf('%g/%g', rk_sl, rk_zsl)||'/'||g_sptm||'/'||t_jhrq||'/'||t_scrq||'/'||a_name "
                  "FROM qvd_rksp WHERE id=?",
                  {link(older), r.lineId}),
              older + "/1/1/1/A1/2026-12-10/2026-11-01/admin");
    // A second scan of the barcode does not raise the quantity, nor does it go on to the newer
    // receipt.
    EXPECT_EQ(scanGoodsIn(db(), s, e, "A1", "100001").kind, ScanResult::Kind::Repeated);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_rksp"), "1");
    EXPECT_EQ(goodsInTotal(db(), e.number()), 1);
    Q_UNUSED(newer);
}

struct NotFoundCase {
    const char* name;
    const char* code;
    const char* warehouse;
};
TARV_PRINTS_AS_NAME(NotFoundCase)

class GoodsInNotFoundTest : public GoodsInTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(GoodsInNotFoundTest, ScanFindsNothing)
{
    const QString cj = receipt({apples(2)});
    // Receives the A1 receipt in full, so its barcode is known but has nothing outstanding.
    ASSERT_TRUE(audit(goodsIn({{link(cj), 2}})));
    // Leaves B2 outstanding in warehouse 100001, so the case that scans it for 100002 fails on the
    // warehouse alone.
    receipt({{.goods = "G2", .quantity = 1, .price = 5, .barcode = "B2"}});
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);
    EXPECT_EQ(scanGoodsIn(db(), s, e, GetParam().code, GetParam().warehouse).kind, ScanResult::Kind::NotFound);
    EXPECT_EQ(e.ownLineCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodsInNotFoundTest,
                         ::testing::Values(NotFoundCase{"unknown_barcode", "ZZZ", "100001"},
                                           NotFoundCase{"received_in_full", "A1", "100001"},
                                           NotFoundCase{"other_warehouse", "B2", "100002"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsInTest, WholeReceivingReplacesTheLines)
{
    const QString first = receipt({apples(2)});
    const QString whole = receipt({{.goods = "G1", .quantity = 3, .price = 10, .factor = 2, .unit = "箱", .barcode = "BOX1"},
                                   {.goods = "00000000", .quantity = 1, .price = -1},
                                   {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    // One of the 5 pieces of G2 is received beforehand, so receiving the whole receipt must take
    // the remaining 4 and not 5.
    ASSERT_TRUE(audit(goodsIn({{link(whole, "G2"), 1}})));
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);
    // A line of another receipt, which has to be gone once the whole receipt is taken over.
    appendGoodsInLine(db(), s, e, link(first), 2, {});

    EXPECT_EQ(receiveWholeReceipt(db(), s, e, whole), 2);
    EXPECT_EQ(row("SELECT group_concat(j_sn||':'||g_sn||':'||printf('%g/%g', rk_sl, rk_zsl), ' ') FROM qvd_rksp WHERE gl_djh=?", {e.number()}),
              whole + ":G1:3/6 " + whole + ":G2:4/4");
    ASSERT_EQ(saveGoodsIn(db(), s, e, {.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"}).kind, EntrySave::Kind::Saved);
    ASSERT_TRUE(audit(e.number()));
    // The discount line is never received and keeps no receipt open.
    EXPECT_EQ(row("SELECT j_crk FROM qvd_jhd WHERE j_sn=?", {whole}), "1");
}

TEST_F(GoodsInTest, PickerStagesEachReceiptLineOnce)
{
    const QString cj = receipt({apples(10), {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);
    // Puts G2 straight into the entry, so the picker has to look at the entry's lines as well as
    // at those already staged.
    appendGoodsInLine(db(), s, e, link(cj, "G2"), 1, {});

    EXPECT_EQ(stageReceiptLine(db(), s, link(cj), 4, "2026-12-12", e.number()), "");
    // Refused because the line is staged already. The G2 line below is refused because the entry
    // holds it.
    EXPECT_EQ(stageReceiptLine(db(), s, link(cj), 4, {}, e.number()), goodsInRepeatedText);
    EXPECT_EQ(stageReceiptLine(db(), s, link(cj, "G2"), 4, {}, e.number()), goodsInRepeatedText);
    // The id can be read without a condition because the two refusals left a single staged row.
    // The new quantity and date replace the 4 and 2026-12-12.
    restageReceiptLine(db(), s, scalar("SELECT id FROM qvd_tempspxf2").toLongLong(), 5, "2026-12-13");

    // Copying also empties the staging table, so the same lines can't be copied twice.
    EXPECT_EQ(copyStagedReceiptLines(db(), s, e.number()), 1);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0");
    // The G2 line was added without a date and got the current day, while G1 keeps the date it was
    // restaged with.
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||printf('%g', rk_sl)||':'||t_jhrq||':'||(id2=?), ' ') FROM qvd_rksp WHERE gl_djh=?",
                  {link(cj), e.number()}),
              "G2:1:2026-12-10:0 G1:5:2026-12-13:1");
}

// An empty refusal marks the case that has to be saved. The other cases leave out one required
// thing, so the message shows which check stopped the save.
struct GoodsInSaveCase {
    const char* name;
    bool withLine;
    const char* staff;
    const char* warehouse;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(GoodsInSaveCase)

class GoodsInSaveTest : public GoodsInTest, public ::testing::WithParamInterface<GoodsInSaveCase> {};

TEST_P(GoodsInSaveTest, ChecksBeforeAnythingIsWritten)
{
    const GoodsInSaveCase& c = GetParam();
    const QString cj = receipt({apples(10)});
    DocumentEntry e(db(), s, goodsInKind());
    e.start(today);
    if (c.withLine) appendGoodsInLine(db(), s, e, link(cj), 4, {});
    const EntrySave r = saveGoodsIn(db(), s, e, {.date = today, .party = "100001", .warehouse = c.warehouse, .staff = c.staff, .note = " 到货 "});
    EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
    // A refused save must not leave a header behind. For the accepted one the spaces around the
    // note are trimmed and the total is the line's 4.
    if (*c.refusal) {
        EXPECT_EQ(row("SELECT count(*) FROM qvd_rkd"), "0");
        return;
    }
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl)||'/'||rk_note||'/'||rk_status||'/'||a_name FROM qvd_rkd WHERE gl_djh=?", {r.number}), "4/到货/0/admin");
    EXPECT_EQ(lastLog(), "增加未审核入库单" + r.number + "，共1种商品");
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodsInSaveTest,
                         ::testing::Values(GoodsInSaveCase{"saved", true, "100001", "100001", ""},
                                           GoodsInSaveCase{"no_lines", false, "100001", "100001", "单据中没有业务发生，不能保存！"},
                                           GoodsInSaveCase{"no_staff", true, "", "100001", "请选择经办人！"},
                                           GoodsInSaveCase{"no_warehouse", true, "100001", "", "请选择仓库！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsInTest, PendingDocumentGoesWithItsLastLine)
{
    const QString cj = receipt({apples(10), {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    const QString number = goodsIn({{link(cj), 4}, {link(cj, "G2"), 2}});
    // The lower id belongs to the G1 line, as goodsIn() adds the lines in the order given.
    const qint64 first = scalar("SELECT min(id) FROM qvd_rksp").toLongLong();
    // A line id of another document, as a stale list may hand over, deletes nothing.
    EXPECT_FALSE(deletePendingGoodsInLine(db(), s, "RK26121099999", first));
    EXPECT_EQ(row("SELECT count(*) FROM qvd_rksp"), "2");
    setGoodsInLine(db(), s, first, 3, {}, true);
    // False means that the document still exists. The header total falls to the 2 pieces of G2
    // that remain.
    EXPECT_FALSE(deletePendingGoodsInLine(db(), s, number, first));
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl) FROM qvd_rkd"), "2");
    // True tells the caller that the header went with its last line.
    EXPECT_TRUE(deletePendingGoodsInLine(db(), s, number, scalar("SELECT max(id) FROM qvd_rksp").toLongLong()));
    EXPECT_EQ(row("SELECT count(*) FROM qvd_rkd"), "0");
}

TEST_F(GoodsInTest, ThePendingTotalsOfAKindWithoutMoneyAreItsQuantity)
{
    const QString cj = receipt({apples(10), {.goods = "G2", .quantity = 5, .price = 5, .barcode = "B2"}});
    const QString number = goodsIn({{link(cj), 4}, {link(cj, "G2"), 2}});
    // Changes the line behind the header's back, so the stored total of 6 is out of date until it
    // is worked out again.
    execSql(db(), "UPDATE qvd_rksp SET rk_sl=1 WHERE g_sn='G1'");
    updatePendingTotals(db(), s, goodsInKind(), number);
    // 1 + 2 = 3 comes from rk_sl, the column changed above.
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl) FROM qvd_rkd"), "3");
    EXPECT_EQ(quantityTotal(db(), goodsInKind(), number), 3);
}

} // namespace
