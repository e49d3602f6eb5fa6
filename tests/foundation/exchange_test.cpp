/*
 * Audits exchange documents, in which one line both gives goods out and takes goods back, and
 * checks what reaches the ledger, stock, receivables, cash and sales tables. The fixture writes
 * pending lines and a header straight into the tables, then audits them and reads the ledger back
 * as text. The remaining tests cancel an audit, break one part way, weigh stock shortages and
 * separate two operators under one number. Answers to questions are queued in the fixture's
 * messages before the call that asks.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "ui/messages.h"

using namespace tarv::foundation;
using tarv::test::DocumentFixture;

namespace {

// One line of an exchange: what it gives out and what it takes back, at the cost of the goods.
struct Swap {
    // The cost is per unit and applies to both directions, so the line's total cost is (given -
    // back) * cost.
    QString goods;
    double given, price, back, backPrice, cost;
};

struct Pending {
    QString operatorName = QStringLiteral("admin");
    QString warehouse = QStringLiteral("100001");
    // A value below zero selects the default, so a negative payment cannot be set up through this
    // field.
    double paid = -1; // -1: the receivable
};

// Builds on the document fixture, whose stock in warehouse 100001 is 10 of G1 and 20 of G2; the
// expected stock figures below start from these.
class ExchangeTest : public DocumentFixture {
protected:
    // The lines as the picker writes them and the header as the save does.
    void exchange(const QString& number, const std::vector<Swap>& lines, const Pending& p = {})
    {
        double receivable = 0;
        for (const Swap& l : lines) {
            const double net = l.given * l.price - l.back * l.backPrice;
            // A balancing line for the goods 00000000 is stored like the others but must not count
            // in the receivable, since it represents the difference to it.
            if (l.goods != "00000000") receivable += net;
            execSql(db(),
                    "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_dj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_je, ls_zhje, ls_cbj, ls_zcb, "
                    "ls_dzl, ls_tax, ls_taxje, ls_taxdj, ls_bz, a_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, '', ?)",
                    {number, l.goods, l.price, l.given, l.backPrice, l.back, net, net, net, l.cost, (l.given - l.back) * l.cost, l.price,
                     p.operatorName});
        }
        // What the audit gives every line; written here so that a cancel can be compared with the start.
        execSql(db(), "UPDATE qvd_xshhsp SET id2=id WHERE gl_djh=?", {number});
        execSql(db(),
                "INSERT INTO qvd_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, ls_yhje, "
                "ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz, ls_yffs) "
                "VALUES (?, '100001', ?, '2026-12-10', ?, ?, '100001', '换货', ?, '', 0, 0, '', '', 1, '现金', 0, '')",
                {number, p.warehouse, receivable, p.paid < 0 ? receivable : p.paid, p.operatorName});
    }
    bool audit(const QString& number) { return bool(auditDocument(db(), s, number, ask)); }
    // Each row reads goods:quantity@price=total/profit/cost/stock after the row. The inner query
    // fixes the order by id, so the text also shows in which order the rows were booked.
    QString ledger(const QString& number)
    {
        return row("SELECT group_concat(g_sn||':'||gl_sl||'@'||gl_dj||'='||gl_zje||'/'||gl_lr||'/'||gl_zcb||'/'||gl_kc, ' ') "
                   "FROM (SELECT * FROM qvd_goodslist WHERE gl_djh=? ORDER BY id)",
                   {number});
    }
    tarv::ui::MessagePrompter ask;
};

// The line is split into a sale and a negative sale. Giving 2 at 10 brings 20 less a cost of 12, a
// profit of 8, and leaves 8 in stock; taking 1 back at 8 books -8 against a cost of -6, a loss of
// 2, and leaves 9. The receivable is 20 - 8 = 12.
TEST_F(ExchangeTest, TwoGivenOneTakenBackBooksTwoSalesRowsAndTheReceivable)
{
    setSetting("cs_kp=1");
    exchange("XH26121010001", {{"G1", 2, 10, 1, 8, 6}});
    ASSERT_TRUE(audit("XH26121010001"));

    EXPECT_EQ(ledger("XH26121010001"), "G1:2.0@10.0=20.0/8.0/12.0/8.0 G1:-1.0@8.0=-8.0/-2.0/-6.0/9.0");
    EXPECT_EQ(row("SELECT group_concat(DISTINCT gl_flag||'/'||ghs_sn||'/'||gl_checker) FROM qvd_goodslist WHERE gl_djh='XH26121010001'"),
              "xs/100001/admin");
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl FROM qvd_kcsp WHERE g_sn='G1'"), "9.0/9.0/1.0");
    EXPECT_EQ(row("SELECT g_kc||'/'||g_xspl||'/'||g_pjjj FROM qvd_goods WHERE g_sn='G1'"), "9.0/2/10.0");
    EXPECT_EQ(row("SELECT t_sl FROM qvd_tkc WHERE g_sn='G1'"), "10");
    EXPECT_EQ(row("SELECT k_yfje||'/'||k_sfje||'/'||k_type||'/'||k_djlx||'/'||k_djtxt FROM qvd_ysyfk WHERE gl_djh='XH26121010001'"),
              "12.0/12.0/kh/XS/商品换货单");
    EXPECT_EQ(row("SELECT xj_dlx||'/'||xj_je||'/'||xj_kmmc FROM qvd_xjyh WHERE gl_djh='XH26121010001'"), "商品换货/12.0/现金");
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_checker||'/'||ls_yfje||'/'||ls_th FROM qvd_lsxsd WHERE gl_djh='XH26121010001'"), "1/admin/12.0/0");
    EXPECT_EQ(row("SELECT group_concat(ls_sl||'@'||ls_dj||'='||ls_zje||'/'||ls_zcb||'/'||(id2=id), ' ') FROM qvd_lsxssp WHERE gl_djh='XH26121010001'"),
              "2.0@10.0=20.0/12.0/1 -1.0@8.0=-8.0/-6.0/1");
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_checker FROM qvd_xshhd"), "1/admin");
    // Checked with cs_kp switched on, so an exchange writes no row here even under that setting.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_fpdjb"), "0");
    // The log counts the two booked rows, although G1 is the only goods in the document.
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "审核换货单XH26121010001，共2种商品");
    // The monthly figure covers the whole warehouse: 9 of G1 and 20 of G2.
    EXPECT_EQ(row("SELECT js_sl FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "29");
}

// A goods the warehouse never held gets its stock row with the line's cost; nothing received is
// still a cash row.
TEST_F(ExchangeTest, ALineThatOnlyTakesBackRaisesTheStock)
{
    addWarehouse("100002", "二号库");
    Pending p;
    p.warehouse = "100002";
    p.paid = 0;
    exchange("XH26121010001", {{"G2", 0, 5, 3, 6, 4}}, p);
    ASSERT_TRUE(audit("XH26121010001"));

    EXPECT_EQ(ledger("XH26121010001"), "G2:-3.0@6.0=-18.0/-6.0/-12.0/3.0");
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl||'/'||kc_cbj FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100002'"), "3.0/3.0/-3.0/4.0");
    // The goods total spans the warehouses: 20 in the first and the 3 taken back into the second.
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G2'"), "23");
    EXPECT_EQ(row("SELECT k_yfje||'/'||k_sfje FROM qvd_ysyfk WHERE gl_djh='XH26121010001'"), "-18.0/0.0");
    EXPECT_EQ(row("SELECT xj_je FROM qvd_xjyh WHERE gl_djh='XH26121010001'"), "0");
    // Nothing was paid out, so the full -18 stays on the customer's account.
    EXPECT_EQ(row("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "-18");
}

// Three lines with one empty half give four ledger rows. The outgoing halves are booked first and
// the returns after them, so G2 goes from 20 to 16 and then to 18.
TEST_F(ExchangeTest, AuditThenCancelLeavesEveryTableAsItWasAndAuditsAgainAlike)
{
    Pending p;
    p.paid = 5;
    exchange("XH26121010001", {{"G1", 2, 10, 1, 8, 6}, {"G2", 0, 5, 2, 5, 5}, {"G2", 4, 6, 0, 0, 5}}, p);
    const QString before = snapshot();
    ASSERT_TRUE(audit("XH26121010001"));
    const QString booked = ledger("XH26121010001");
    EXPECT_EQ(booked, "G1:2.0@10.0=20.0/8.0/12.0/8.0 G2:4.0@6.0=24.0/4.0/20.0/16.0 G1:-1.0@8.0=-8.0/-2.0/-6.0/9.0 "
                      "G2:-2.0@5.0=-10.0/0.0/-10.0/18.0");

    messages.yes();
    ASSERT_TRUE(cancelAudit(db(), s, "XH26121010001", ask));
    // The snapshot cannot include the log, because the cancel adds a row there that the next check
    // reads.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "取消审核商品换货单XH26121010001");

    ASSERT_TRUE(audit("XH26121010001"));
    EXPECT_EQ(ledger("XH26121010001"), booked);
    // Four rows again, not eight: the cancel has to delete the sales lines of the first audit, or
    // the second would add to them.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh='XH26121010001'"), "4");
}

// Hiding the table that is written last lets the other writes happen first, so the test shows that
// they are rolled back. The table gets its name back before the snapshots are compared.
TEST_F(ExchangeTest, AFailurePartWayWritesNothing)
{
    exchange("XH26121010001", {{"G1", 2, 10, 1, 8, 6}});
    const QString before = snapshot();
    // The monthly rows come last.
    execSql(db(), "ALTER TABLE qvd_kcjs RENAME TO qvd_kcjs_away");
    EXPECT_THROW(audit("XH26121010001"), DbError);
    execSql(db(), "ALTER TABLE qvd_kcjs_away RENAME TO qvd_kcjs");
    EXPECT_EQ(snapshot(), before);
}

// G1: 10 on hand. What is weighed is given minus taken back per goods, over all its lines.
struct StockCase {
    // Serves as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<Swap> lines;
    const char* warehouse;
    const char* shortGoods; // "" when nothing is short
};
TARV_PRINTS_AS_NAME(StockCase)

class ExchangeStockTest : public ExchangeTest, public ::testing::WithParamInterface<StockCase> {};

// A shortage is handled by setting: with cs_kc at 0 the audit refuses with a notice, with 1 it
// asks and a yes books into negative stock. The refused and the declined audit must leave the
// document pending, since the same one is audited again right after.
TEST_P(ExchangeStockTest, WeighsTheNetQuantityAgainstTheBookStock)
{
    const StockCase& c = GetParam();
    addWarehouse("100002", "二号库");
    Pending p;
    p.warehouse = c.warehouse;
    exchange("XH26121010001", c.lines, p);
    // The text without its ending is shared by both settings. An empty goods name gives an empty
    // string, which stands for no shortage and must not get the ending added.
    const QString expected = *c.shortGoods ? QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“%1”").arg(c.shortGoods) : QString();

    setSetting("cs_kc=0");
    EXPECT_EQ(checkStockShortage(db(), s, "XH26121010001", c.warehouse, "XH"), expected.isEmpty() ? expected : expected + "：不能销售！");
    // The save weighs the operator's own lines the same way.
    EXPECT_EQ(checkStockShortage(db(), s, *findKind("XH"), SqlCondition{"gl_djh=? AND a_name=?", {"XH26121010001", "admin"}}, c.warehouse),
              expected.isEmpty() ? expected : expected + "：不能销售！");
    if (expected.isEmpty()) {
        EXPECT_TRUE(audit("XH26121010001"));
        return;
    }
    EXPECT_FALSE(audit("XH26121010001"));
    EXPECT_EQ(messages.notices.last(), expected + "：不能销售！");

    setSetting("cs_kc=1");
    messages.no();
    EXPECT_FALSE(audit("XH26121010001"));
    EXPECT_EQ(messages.questions.last(), expected + "：销售将会出现负库存，是否继续？");
    // After the answer no, the header still has status 0 and the ledger has no row for the number.
    EXPECT_EQ(row("SELECT ls_status||'/'||(SELECT count(*) FROM qvd_goodslist WHERE gl_djh='XH26121010001') FROM qvd_xshhd"), "0/0");
    messages.yes();
    EXPECT_TRUE(audit("XH26121010001"));
}

// Net of what comes back, 12 - 3 = 9 fits into the 10 on hand and 12 - 1 = 11 does not. Lines are
// summed per goods: 8 + (4 - 1) = 11 is short though neither line is by itself, and 11 - 1 = 10
// just fits. A warehouse without a stock row counts as 0, so giving 1 is short and taking back 2
// is not.
INSTANTIATE_TEST_SUITE_P(Exchange, ExchangeStockTest, ::testing::Values(
    StockCase{"taken_back_covers_the_rest", {{"G1", 12, 10, 3, 10, 6}}, "100001", ""},
    StockCase{"short_by_one_net", {{"G1", 12, 10, 1, 10, 6}}, "100001", "G1"},
    StockCase{"net_over_two_lines", {{"G1", 8, 10, 0, 0, 6}, {"G1", 4, 10, 1, 10, 6}}, "100001", "G1"},
    StockCase{"back_on_another_line", {{"G1", 11, 10, 0, 0, 6}, {"G1", 0, 0, 1, 10, 6}}, "100001", ""},
    StockCase{"never_held", {{"G2", 1, 10, 0, 0, 6}}, "100002", "G2"},
    StockCase{"only_taken_back_where_never_held", {{"G2", 0, 0, 2, 10, 6}}, "100002", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two operators saved their exchanges under one number: the audited one books its own lines, the
// other keeps its lines under a new number, still pending.
TEST_F(ExchangeTest, TwoOperatorsUnderOneNumberEachKeepTheirLines)
{
    exchange("XH26121010001", {{"G1", 1, 10, 0, 0, 6}});
    Pending clerk;
    clerk.operatorName = "clerk";
    exchange("XH26121010001", {{"G2", 2, 6, 0, 0, 5}}, clerk);
    // The session's operator is the one who keeps the number. The clerk's 12 must stay out of the
    // receivable and the 20 of G2 must stay untouched until the renumbered document is audited by
    // itself.
    ASSERT_TRUE(audit("XH26121010001"));

    EXPECT_EQ(ledger("XH26121010001"), "G1:1.0@10.0=10.0/4.0/6.0/9.0");
    EXPECT_EQ(row("SELECT k_yfje FROM qvd_ysyfk WHERE gl_djh='XH26121010001'"), "10");
    EXPECT_EQ(row("SELECT group_concat(gl_djh||'/'||a_name||'/'||ls_status, ' ') FROM qvd_xshhd ORDER BY id"),
              "XH26121010001/admin/1 XH26121010002/clerk/0");
    EXPECT_EQ(row("SELECT group_concat(gl_djh||'/'||g_sn, ' ') FROM qvd_xshhsp ORDER BY id"), "XH26121010001/G1 XH26121010002/G2");
    EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'"), "20");

    ASSERT_TRUE(audit("XH26121010002"));
    EXPECT_EQ(ledger("XH26121010002"), "G2:2.0@6.0=12.0/2.0/10.0/18.0");
}

} // namespace
