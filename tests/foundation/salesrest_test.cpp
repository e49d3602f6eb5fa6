/*
 * Tests the cancelling of what a sale has sold but not yet issued. cancelSalesRest books the open
 * quantities as a customer return that is already audited, and the tests follow that return
 * through the sale, the stock, the customer's balance, the cash book and the invoices. Cancelling
 * the return's audit must undo all of it. Sales are made through the document writer and audited,
 * while issued quantities are written straight into the sale's lines.
 */
#include "foundation/documents/goodsout.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/printers.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

const QString saleDay = QStringLiteral("2026-12-10");

// A shop that issues its sales with goods-out documents.
class SalesRestTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The fixed day appears in document numbers and audit dates, so XT26121010001 can be
        // expected word for word.
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        setSetting("cs_spck=1");
        // G1 also goes in boxes of two.
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 2, 'BOX1')");
    }

    // Saved pending, to customer 100001 from warehouse 100001.
    QString pendingSale(const std::vector<DocumentLine>& lines)
    {
        const DocumentHeader h{.date = saleDay, .party = "100001", .warehouse = "100001", .staff = "100001"};
        return saveDocument(db(), s, *findKind("XS"), h, lines).number;
    }
    // Audits at once, since a pending sale has no rest to cancel. A failed audit is reported with
    // the notices given to ask; EXPECT is used because gtest's ASSERT cannot stand in a function
    // that returns a value.
    QString sale(const std::vector<DocumentLine>& lines)
    {
        const QString number = pendingSale(lines);
        EXPECT_TRUE(auditDocument(db(), s, number, ask)) << ask.notices.join('|').toStdString();
        return number;
    }
    // Bananas 10 at 8 plus 13 % tax, of which 4 were issued, and 5 boxes of apples at 30 less 10 %, none issued.
    QString partlyIssuedSale()
    {
        // With tax a banana costs 8 × 1.13 = 9.04. A box counts as two apples, so 5 boxes are 10
        // in the base quantity. Leaves 6 bananas and 5 boxes open.
        const QString number = sale({{.goods = "G2", .quantity = 10, .price = 8, .taxRate = 13, .barcode = "B2"},
                                     {.goods = "G1", .quantity = 5, .price = 30, .factor = 2, .discount = 0.9, .unit = "箱",
                                      .barcode = "BOX1", .batch = "2026-11-01"}});
        issue(number, "G2", 4);
        return number;
    }
    // As an audited goods-out would have left it.
    void issue(const QString& number, const QString& goods, double quantity)
    {
        // Touches only the issued quantity of the sale's lines. Stock is not moved, so the
        // physical stock in the expectations below still includes the goods marked as issued.
        execSql(db(), "UPDATE qvd_lsxssp SET ls_cksl=? WHERE gl_djh=? AND g_sn=?", {quantity, number, goods});
    }

    // Cancelled quantity of each line in the order of entry, then the sale's ls_crk flag: "6 5|1"
    // means 6 and 5 cancelled with the flag set. The ordered subquery fixes the sequence in which
    // group_concat joins the lines.
    QString saleState(const QString& number)
    {
        return row("SELECT group_concat(printf('%g', ls_qxsl), ' ') || '|' || (SELECT ls_crk FROM qvd_lsxsd WHERE gl_djh=?) "
                   "FROM (SELECT ls_qxsl FROM qvd_lsxssp WHERE gl_djh=? ORDER BY id)",
                   {number, number});
    }
    // Physical, book and sold stock of each goods in warehouse 100001, and the goods' own stock.
    QString stock()
    {
        return row("SELECT group_concat(k.g_sn || ':' || printf('%g/%g/%g/%g', k.kc_sl, k.kc_zsl, k.kc_xssl, g.g_kc), ' ') "
                   "FROM (SELECT * FROM qvd_kcsp WHERE ck_sn='100001' AND g_sn IN ('G1', 'G2') ORDER BY g_sn) k JOIN qvd_goods g ON g.g_sn=k.g_sn");
    }
    QString customerBalance() { return row("SELECT printf('%g', kh_lwje) FROM qvd_khxx WHERE kh_sn='100001'"); }
    QString lastLog() { return row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"); }

    YesToAll ask;
};

// Runs the same partly issued sale with and without cs_kp, which decides whether the return also
// gets an invoice row.
class SalesRestInvoiceTest : public SalesRestTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SalesRestTest::SetUp();
        // Set before the sale is made, so that the sale and its return run under the same setting.
        if (GetParam()) setSetting("cs_kp=1");
        xs = partlyIssuedSale();
    }
    QString xs;
};

TEST_P(SalesRestInvoiceTest, BooksAnAuditedCustomerReturnOfWhatWasNotIssued)
{
    // The audited sale has already taken its goods from the book stock: 20 - 10 = 10 bananas and
    // 10 - 5 × 2 = 0 apples, while the physical stock is still whole.
    EXPECT_EQ(stock(), "G1:10/0/10/10 G2:20/10/10/20");
    const double balanceBefore = customerBalance().toDouble();
    const RestCancel r = cancelSalesRest(db(), s, xs);
    ASSERT_EQ(r.returnNumber, "XT26121010001");
    EXPECT_EQ(r.lines, 2);

    // Of 10 bananas 4 were issued, so 6 are cancelled; none of the 5 boxes left, so all 5 are. The
    // flag turns to 1.
    EXPECT_EQ(saleState(xs), "6 5|1");
    // 6 × 9.04 and 5 × 30 × 0.9; the base quantity counts the boxes in apples.
    EXPECT_EQ(row("SELECT group_concat(printf('%g/%g/%g/%g/%g/%g/%g', th_sl, th_zsl, th_zje, th_zhje, th_je, th_taxje, th_zcb)"
                  "||'/'||dw_name||'/'||(id2=(SELECT id FROM qvd_lsxssp l WHERE l.gl_djh=? AND l.g_sn=b.g_sn)), ' ') "
                  "FROM (SELECT * FROM qvd_xsthsp WHERE gl_djh=? ORDER BY id) b",
                  {xs, r.returnNumber}),
              "6/6/54.24/54.24/48/6.24/30/个/1 5/10/135/135/135/0/100/箱/1");
    // The amount owed is negative, -(54.24 + 135) = -189.24, and nothing is paid out. The return
    // is audited on the day it is made and its note names the sale.
    EXPECT_EQ(row("SELECT kh_sn||'/'||th_xsrq||'/'||printf('%g/%g', th_yfje, th_sfje)||'/'||th_status||'/'||th_checker||'/'||th_chkrq"
                  "||'/'||th_note||'/'||th_kmmc||'/'||th_jsfs FROM qvd_xsthd WHERE gl_djh=?",
                  {r.returnNumber}),
              "100001/2026-12-10/-189.24/0/1/admin/2026-12-10/单据" + xs + "取消出库/现金/1");

    // The ledger files the return under the sales type XS; only the text tells it from a sale.
    EXPECT_EQ(row("SELECT printf('%g/%g', k_yfje, k_sfje)||'/'||k_type||'/'||k_djlx||'/'||k_djtxt FROM qvd_ysyfk WHERE gl_djh=?",
                  {r.returnNumber}),
              "-189.24/0/kh/XS/顾客退货");
    EXPECT_DOUBLE_EQ(customerBalance().toDouble(), balanceBefore - 189.24);
    // A cash row is written even though no money moves.
    EXPECT_EQ(row("SELECT xj_dlx||'/'||printf('%g', xj_je)||'/'||xj_kmmc||'/'||ghs_sn FROM qvd_xjyh WHERE gl_djh=?", {r.returnNumber}),
              "顾客退货/0/现金/100001");
    EXPECT_EQ(row("SELECT group_concat(printf('%g', fp_yfje)||'/'||fp_check||'/'||fp_djlx||'/'||fp_djtxt) FROM qvd_fpdjb WHERE gl_djh=?",
                  {r.returnNumber}),
              GetParam() ? "-189.24/1/XS/顾客退货" : "");

    // The goods never left: the book stock and the sold quantity go back, the physical stock stays.
    EXPECT_EQ(stock(), "G1:10/10/0/10 G2:20/16/4/20");
    // Physical, book and sold changes come first. The 5 boxes are posted as 10 apples at 30 / 2 =
    // 15 each, before the discount, and the physical change is 0 for both goods.
    EXPECT_EQ(row("SELECT group_concat(printf('%g/%g/%g/%g/%g', gl_phys_delta, gl_book_delta, gl_sold_delta, gl_sl, gl_dj)||'/'||gl_flag"
                  "||'/'||coalesce(gl_bz,'-'), ' ') FROM (SELECT * FROM qvd_goodslist WHERE gl_djh=? ORDER BY id)",
                  {r.returnNumber}),
              "0/6/-6/-6/8/xt/- 0/10/-10/-10/15/xt/-");
    EXPECT_EQ(lastLog(), "销售单" + xs + "通过审核，共2种商品");
    // Nothing is left to cancel.
    EXPECT_EQ(cancelSalesRest(db(), s, xs).returnNumber, "");
}

TEST_P(SalesRestInvoiceTest, CancellingTheReturnOpensTheSaleAgainAndRemovesTheReturn)
{
    // Taken after the sale and before the return, so equality later means the return left no trace
    // in stock or balance.
    const QString stockBefore = stock();
    const QString balanceBefore = customerBalance();
    const QString xt = cancelSalesRest(db(), s, xs).returnNumber;
    ASSERT_FALSE(xt.isEmpty());

    ASSERT_TRUE(cancelAudit(db(), s, xt, ask)) << ask.notices.join('|').toStdString();
    // Both cancelled quantities are back at 0 and the flag is cleared, which is what makes the
    // second cancelSalesRest below find both lines again.
    EXPECT_EQ(saleState(xs), "0 0|0");
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(customerBalance(), balanceBefore);
    // Cancelling the audit of such a return deletes it altogether instead of leaving it pending;
    // no row under its number may stay behind.
    for (const char* table : {"qvd_xsthd", "qvd_xsthsp", "qvd_goodslist", "qvd_ysyfk", "qvd_xjyh", "qvd_fpdjb"})
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table) + QStringLiteral(" WHERE gl_djh=?"), {xt}), "0") << table;
    // The rest can be cancelled again.
    EXPECT_EQ(cancelSalesRest(db(), s, xs).lines, 2);
}

INSTANTIATE_TEST_SUITE_P(Invoices, SalesRestInvoiceTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "with_invoices" : "without_invoices"); });

TEST_F(SalesRestTest, RoundsTheReturnLinesBeforeTheirTotalWhenTotalsAreRoundedSeparately)
{
    setSetting("cs_zjews=1, cs_jews=1");
    // Prices with tax are rounded to cents first: 8.11 × 1.13 = 9.1643 becomes 9.16 and 10.11 ×
    // 1.13 = 11.4243 becomes 11.42.
    const QString xs = sale({{.goods = "G2", .quantity = 10, .price = 8.11, .taxRate = 13, .discount = 0.9, .cost = 5.04},
                             {.goods = "G1", .quantity = 3, .price = 10.11, .taxRate = 13, .discount = 0.9, .cost = 10.04}});
    issue(xs, "G2", 6);
    const QString xt = cancelSalesRest(db(), s, xs).returnNumber;
    // 4 × 9.16 × 0.9 = 32.976, 4 × 8.11 × 0.9 = 29.196, 4 × 8.11 × 13 % = 4.2172, 4 × 5.04 = 20.16;
    // 3 × 11.42 × 0.9 = 30.834, 3 × 10.11 × 0.9 = 27.297, 3 × 10.11 × 13 % = 3.9429, 3 × 10.04 = 30.12.
    EXPECT_EQ(row("SELECT group_concat(printf('%g/%g/%g/%g', th_zje, th_je, th_taxje, th_zcb), ' ') "
                  "FROM (SELECT * FROM qvd_xsthsp WHERE gl_djh=? ORDER BY id)",
                  {xt}),
              "33/29.2/4.2/20.2 30.8/27.3/3.9/30.1");
    // The total adds the rounded lines, 33 + 30.8 = 63.8; the unrounded ones would give 63.81.
    EXPECT_EQ(row("SELECT printf('%g', th_yfje) FROM qvd_xsthd WHERE gl_djh=?", {xt}), "-63.8");
}

// A sale with nothing open cancels nothing and writes nothing.
struct NothingOpenCase {
    const char* name;
    bool audited;
    double issued; // of the 10 sold
};

class SalesRestNothingOpenTest : public SalesRestTest, public ::testing::WithParamInterface<NothingOpenCase> {};

TEST_P(SalesRestNothingOpenTest, GivesNoReturn)
{
    // The second line has a negative price and is never marked as issued. In the audited case it
    // must still not count as open, or a return would be booked for it alone.
    const std::vector<DocumentLine> lines{{.goods = "G2", .quantity = 10, .price = 8}, {.goods = "00000000", .quantity = 1, .price = -5}};
    const QString xs = GetParam().audited ? sale(lines) : pendingSale(lines);
    issue(xs, "G2", GetParam().issued);
    // Taken after issue() has changed the sale, so a difference can only come from
    // cancelSalesRest.
    const QString before = snapshot();
    EXPECT_EQ(cancelSalesRest(db(), s, xs).returnNumber, "");
    EXPECT_EQ(snapshot(), before);
}

// The pending sale has nothing issued, yet gives no return because it was not audited; the audited
// one has all 10 issued.
INSTANTIATE_TEST_SUITE_P(Cases, SalesRestNothingOpenTest,
                         ::testing::Values(NothingOpenCase{"pending", false, 0}, NothingOpenCase{"all_issued", true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
