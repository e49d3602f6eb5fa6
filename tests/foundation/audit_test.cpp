/*
 * Audits documents through auditDocument, cancels them through cancelAudit or unauditAccountDoc,
 * and reads back with plain SQL what the posting did to stock, cash, partner, ledger and log
 * tables. The builders of DocumentFixture write the unaudited document first; stock starts at 10
 * of G1 at cost 10 and 20 of G2 at cost 5, which the expected figures build on. Settings have to
 * be written before the audit or cancel they steer, and answers have to be queued on messages
 * before the call that asks. The reversal tests compare text snapshots taken before the audit and
 * after the cancel.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "tests/support/document_builders.h"
#include "ui/messages.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::DocOptions;
using tarv::test::DocumentFixture;
using tarv::test::Line;

namespace {

// The lines of one snapshot missing from the other, for a readable failure.
QString changedLines(const QString& before, const QString& after)
{
    const QStringList a = before.split('\n'), b = after.split('\n');
    QStringList out;
    // A line counts as present wherever it stands in the other text, so position plays no part. A
    // stock that went from 10 to 15 shows as two entries, the old line under "-" and the new one
    // under "+"; an empty result means that neither text has a line the other lacks.
    for (const QString& l : a)
        if (!b.contains(l)) out << "- " + l;
    for (const QString& l : b)
        if (!a.contains(l)) out << "+ " + l;
    return out.join('\n');
}

// Binds the posting calls to the fixture's database and session, so that a test names just the
// document number. Tests that need another operator or form context change the session between two
// calls.
class AuditTest : public DocumentFixture {
protected:
    // A refusal comes back as false, its reason being readable in messages. A database error is
    // not turned into false: it leaves as DbError, which the half-way failure test relies on.
    bool audit(const QString& number) { return bool(auditDocument(db(), s, number, ask)); }
    // The result is kept in a member instead of being returned, so a test that expects success has
    // to look at cancelled afterwards.
    void cancel(const QString& number) { cancelled = cancelAudit(db(), s, number, ask); }
    void cancelConfirmed(const QString& number)
    {
        // The confirmation is asked inside cancelAudit, so its answer must be waiting before the
        // call starts.
        messages.yes();
        cancel(number);
    }
    // Its questions are answered from the scripted messages of the fixture, which also record the
    // texts shown.
    tarv::ui::MessagePrompter ask;
    PostingResult cancelled; // of the last cancel
};

TEST_F(AuditTest, ReceiptPaidInFullBooksEveryDerivedRow)
{
    // The document is worth 5 x 12 + 10 x 6 = 120, and without a paid amount in the options the
    // builder treats it as paid in full. The expectations below are based on that 120.
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}, {"G2", 10, 6}});
    ASSERT_TRUE(audit("CJ26121010001"));
    EXPECT_EQ(row("SELECT j_status||'/'||j_checker FROM qvd_jhd"), "1/admin");
    // Money leaving the till is booked as a negative amount. This is the first cash row, so the
    // running total xj_ljje equals the row's own -120.
    EXPECT_EQ(row("SELECT xj_dlx||'/'||xj_je||'/'||xj_kmmc||'/'||xj_ljje FROM qvd_xjyh WHERE gl_djh='CJ26121010001'"), "采购进货/-120.0/现金/-120.0");
    EXPECT_EQ(row("SELECT k_yfje||'/'||k_sfje||'/'||k_ljje||'/'||k_djlx FROM qvd_ysyfk"), "120.0/120.0/0.0/CJ");
    EXPECT_EQ(row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
    // The cost is a weighted average over old and new stock, rounded to two places. G1: (10 x 10 +
    // 5 x 12) / 15 = 10.67; G2: (20 x 5 + 10 x 6) / 30 = 5.33. The same averages must turn up in
    // the warehouse and goods rows below.
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||gl_sl||'@'||gl_dj||'='||gl_kc||'/'||gl_pjjj, ' ') FROM qvd_goodslist WHERE gl_flag='cj'"),
              "G1:5.0@12.0=15.0/10.67 G2:10.0@6.0=30.0/5.33");
    EXPECT_EQ(row("SELECT group_concat(kc_sl||'/'||kc_zsl||'/'||kc_cbj, ' ') FROM qvd_kcsp WHERE g_sn IN ('G1','G2')"), "15.0/15.0/10.67 30.0/30.0/5.33");
    EXPECT_EQ(row("SELECT g_kc||'/'||g_cgpl||'/'||g_pjjj||'/'||g_scjj FROM qvd_goods WHERE g_sn='G1'"), "15.0/1/10.67/12.0");
    // A number read alone comes back as 15, while joining with || makes SQLite write a real as
    // 15.0. That is why the expected texts differ in form between single and joined columns.
    EXPECT_EQ(row("SELECT t_sl FROM qvd_tkc WHERE g_sn='G1'"), "15");
    // The monthly row adds up both goods of the warehouse: 15 of G1 and 30 of G2 make 45.
    EXPECT_EQ(row("SELECT js_sl FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "45");
    EXPECT_EQ(row("SELECT u_cgpl FROM qvd_user WHERE u_sn='100001'"), "1");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "审核采购进货单CJ26121010001，共2种商品");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_fpdjb"), "0");
}

// One way of treating the unpaid 10 of a document worth 100 with 90 paid: the expected
// payable/paid pair in the partner ledger and the expected balance of the supplier.
struct SettlementCase {
    const char* name;
    int settlement;
    const char* partnerRow;
    const char* balance;
};
TARV_PRINTS_AS_NAME(SettlementCase)

class SettlementAuditTest : public AuditTest, public ::testing::WithParamInterface<SettlementCase> {};

TEST_P(SettlementAuditTest, PaidLessThanPayable)
{
    DocOptions o;
    o.paid = 90;
    o.settlement = GetParam().settlement;
    purchaseReceipt("CJ26121010001", {{"G1", 10, 10}}, o);
    ASSERT_TRUE(audit("CJ26121010001"));
    EXPECT_EQ(row("SELECT k_yfje||'/'||k_sfje FROM qvd_ysyfk"), GetParam().partnerRow);
    EXPECT_EQ(row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), GetParam().balance);
    // With settlement 0 the missing 10 is booked on the document as a reduction, so the payable
    // drops to 90 and nothing stays owed. With settlement 1 the payable stays 100, the supplier's
    // balance becomes 10 and no reduction is written.
    EXPECT_EQ(row("SELECT j_yhje FROM qvd_jhd"), GetParam().settlement == 0 ? "10" : "0");
}

// The last argument turns the case name into the test name, so names must be unique within the
// list and free of spaces.
INSTANTIATE_TEST_SUITE_P(Audit, SettlementAuditTest, ::testing::Values(
    SettlementCase{"by_amount_paid", 0, "90.0/90.0", "0"},
    SettlementCase{"rest_owed", 1, "100.0/90.0", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditTest, FreightPaidByThisShopIsAnExpense)
{
    DocOptions o;
    o.freight = 20;
    o.freightPayer = "我方付运费";
    purchaseReceipt("CJ26121010001", {{"G1", 1, 10}}, o);
    // The same options are used again with just the payer changed, so any difference between the
    // two receipts comes from who pays the freight.
    o.freightPayer = "对方付运费";
    purchaseReceipt("CJ26121010002", {{"G1", 1, 10}}, o);
    ASSERT_TRUE(audit("CJ26121010001"));
    ASSERT_TRUE(audit("CJ26121010002"));
    EXPECT_EQ(row("SELECT group_concat(gl_djh||':'||fy_lx||':'||fy_je||':'||fy_kmmc) FROM qvd_yyfy"), "CJ26121010001:运费:-20.0:现金");
    EXPECT_EQ(row("SELECT xj_je||'/'||xj_note FROM qvd_xjyh WHERE xj_dlx='费用付款'"), "-20.0/采购单CJ26121010001产生的运费");
    // The running total shows that the second freight never reached the cash book: -10 for the
    // first goods, -20 for its freight and -10 for the second goods give -40. Booking both
    // freights would give -60.
    EXPECT_EQ(row("SELECT xj_ljje FROM qvd_xjyh WHERE gl_djh='CJ26121010002'"), "-40");
}

TEST_F(AuditTest, SeparateGoodsInLeavesThePhysicalStock)
{
    setSetting("cs_sprk=1");
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}});
    // Nothing has been put into the warehouse yet. The audit must read this quantity for the
    // physical stock instead of the 5 bought.
    execSql(db(), "UPDATE qvd_jhsp SET jh_rksl=0");
    ASSERT_TRUE(audit("CJ26121010001"));
    // The two stock figures part here: kc_sl stays at the 10 on the shelves, while kc_zsl already
    // counts the 5 bought. The goods and batch rows follow the first figure, the ledger row below
    // follows the second with 15.
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1'"), "10.0/15.0");
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"), "10");
    EXPECT_EQ(row("SELECT t_sl FROM qvd_tkc WHERE g_sn='G1'"), "10");
    EXPECT_EQ(row("SELECT gl_kc FROM qvd_goodslist WHERE gl_flag='cj'"), "15");
}

TEST_F(AuditTest, ReceiptAdvancesItsPurchaseOrder)
{
    setSetting("cs_cs007=1");
    execSql(db(), "INSERT INTO qvd_cgsp (gl_djh, g_sn, jh_sl, jh_rksl, jh_qxsl) VALUES ('CD1', 'G1', 8, 0, 0), ('CD1', 'G2', 20, 0, 0)");
    // The receipt lines find their order line through id2, so it must be filled before the next
    // update copies it into id3.
    execSql(db(), "UPDATE qvd_cgsp SET id2=id");
    purchaseReceipt("CJ26121010001", {{"G1", 8, 10}, {"G2", 5, 5}});
    execSql(db(), "UPDATE qvd_jhsp SET id3=(SELECT id2 FROM qvd_cgsp o WHERE o.g_sn=qvd_jhsp.g_sn)");
    ASSERT_TRUE(audit("CJ26121010001"));
    // G1 is received in full, 8 of 8, and its order line gets the mark 1 in jh_qxsl. G2 has 5 of
    // 20 and stays open at 0. The cancel must take back the quantities and also the mark.
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||jh_rksl||':'||jh_qxsl, ' ') FROM qvd_cgsp"), "G1:8.0:1.0 G2:5.0:0.0");
    cancelConfirmed("CJ26121010001");
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||jh_rksl||':'||jh_qxsl, ' ') FROM qvd_cgsp"), "G1:0.0:0.0 G2:0.0:0.0");
}

TEST_F(AuditTest, SalesStockWithAndWithoutGoodsOut)
{
    salesDoc("XS26121010001", {{"G1", 4, 15}});
    ASSERT_TRUE(audit("XS26121010001"));
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl FROM qvd_kcsp WHERE g_sn='G1'"), "6.0/6.0/4.0");
    EXPECT_EQ(row("SELECT g_kc||'/'||g_xspl||'/'||g_pjjj FROM qvd_goods WHERE g_sn='G1'"), "6.0/1/10.0");
    EXPECT_EQ(row("SELECT t_sl FROM qvd_tkc WHERE g_sn='G1'"), "6");
    // The profit is taken against the cost at the time of the audit: 4 x (15 - 10) = 20. The
    // average cost itself stays at 10, since a sale moves quantity and not price.
    EXPECT_EQ(row("SELECT gl_lr||'/'||gl_kc||'/'||ghs_sn FROM qvd_goodslist WHERE gl_flag='xs'"), "20.0/6.0/100001");
    EXPECT_EQ(row("SELECT xj_je||'/'||xj_dlx FROM qvd_xjyh WHERE gl_djh='XS26121010001'"), "60.0/商品销售");

    setSetting("cs_spck=1");
    salesDoc("XS26121010002", {{"G2", 5, 8}});
    // With separate goods-out switched on and nothing taken out yet, kc_sl and the batch row stay
    // at 20, while kc_zsl falls to 15 and the 5 already count as sold.
    execSql(db(), "UPDATE qvd_lsxssp SET ls_cksl=0 WHERE gl_djh='XS26121010002'");
    ASSERT_TRUE(audit("XS26121010002"));
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl FROM qvd_kcsp WHERE g_sn='G2'"), "20.0/15.0/5.0");
    EXPECT_EQ(row("SELECT t_sl FROM qvd_tkc WHERE g_sn='G2'"), "20");
}

TEST_F(AuditTest, SaleIntoAWarehouseWithoutStockAndADiscountLine)
{
    addWarehouse("100002", "二号库");
    DocOptions o;
    o.warehouse = "100002";
    salesDoc("XS26121010001", {{"G1", 2, 15}, {"00000000", 0, 0}}, o);
    // The builder makes an ordinary goods line, so the discount is written by hand: a negative
    // amount with no quantity and no cost. Its profit is therefore the full -5.
    execSql(db(), "UPDATE qvd_lsxssp SET ls_zje=-5, ls_je=-5, ls_zcb=0, ls_sl=0, ls_zsl=0 WHERE g_sn='00000000'");
    // The warehouse never held the goods: that is a shortage like any other.
    messages.yes();
    ASSERT_TRUE(audit("XS26121010001"));
    EXPECT_EQ(messages.questions.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？");
    // The stock row for the second warehouse comes into being with the sale and starts from
    // nothing, so 2 sold leave -2. Its cost is 10, the cost G1 has elsewhere.
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl||'/'||kc_cbj FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100002'"), "-2.0/-2.0/2.0/10.0");
    EXPECT_EQ(row("SELECT gl_lr||'/'||gl_sl FROM qvd_goodslist WHERE g_sn='00000000'"), "-5.0/0.0");
    // A discount line carries money but no goods, so it must not be counted as sold stock.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_kcsp WHERE g_sn='00000000' AND kc_xssl<>0"), "0");
}

TEST_F(AuditTest, ReceiptAndPaymentWithRoundingOff)
{
    accountDoc("SK26121010001", 100, 0.5);
    ASSERT_TRUE(audit("SK26121010001"));
    // The rounding gets a ledger row of its own, numbered YS and tied to the receipt through
    // gl_djh2, next to the row for the 100 received. Together they lower the customer's balance by
    // 100 + 0.5 = 100.5.
    EXPECT_EQ(row("SELECT group_concat(gl_djh||':'||k_djlx||':'||k_yfje||':'||k_sfje||':'||coalesce(gl_djh2,''), ' ') FROM qvd_ysyfk"),
              "SK26121010001:SK:0.0:100.0: YS26121010001:YS:-0.5:0.0:SK26121010001");
    EXPECT_EQ(row("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "-100.5");
    // The waived 0.5 is also a loss in the goods ledger, booked under the goods number used for
    // discounts and with quantity 0, so that stock is not touched.
    EXPECT_EQ(row("SELECT gl_flag||'/'||g_sn||'/'||gl_je||'/'||gl_lr||'/'||gl_sl FROM qvd_goodslist WHERE gl_djh2='SK26121010001'"),
              "xs/00000000/-0.5/-0.5/0.0");
    EXPECT_EQ(row("SELECT xj_je||'/'||xj_dlx FROM qvd_xjyh WHERE gl_djh='SK26121010001'"), "100.0/收款单");
    EXPECT_EQ(row("SELECT k_check||'/'||k_checker FROM qvd_ysyfk_dj"), "1/admin");
    // An account document that is already audited is refused as well; otherwise the money would be
    // booked twice.
    EXPECT_FALSE(audit("SK26121010001"));

    accountDoc("FK26121010001", 30);
    ASSERT_TRUE(audit("FK26121010001"));
    EXPECT_EQ(row("SELECT xj_je FROM qvd_xjyh WHERE gl_djh='FK26121010001'"), "-30");
    // A payment lowers what the supplier is owed. From 0 the balance goes to -30, which means paid
    // in advance.
    EXPECT_EQ(row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "-30");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "审核付款，供货商：普通供货商，金额：30");
}

TEST_F(AuditTest, TillSaleCancelReversesTheMemberAndTheReceipt)
{
    salesDoc("XS26121010001", {{"G1", 1, 15}});
    execSql(db(), "UPDATE qvd_lsxsd SET ls_dhbz=1, hy_sn='100001'");
    // The till rows carry the number of the sales document. The cancel finds them by it and
    // deletes them, head and lines, instead of setting them back to unaudited.
    execSql(db(), "INSERT INTO qvd_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_czk, pos_bcjf) VALUES ('XS26121010001', '100001', '2026-12-10', 15, 15, 0, 0)");
    execSql(db(), "INSERT INTO qvd_posxssp (gl_djh, g_sn) VALUES ('XS26121010001', 'G1')");
    ASSERT_TRUE(audit("XS26121010001"));
    cancelConfirmed("XS26121010001");
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_posxsd"), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_posxssp"), "0");
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_dhbz FROM qvd_lsxsd"), "0/0");
}

struct RoundTripCase {
    const char* name;
    const char* number;
};
TARV_PRINTS_AS_NAME(RoundTripCase)

class RoundTripTest : public AuditTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Writes one document of each kind, with own freight and a rounding where the kind has them, then
// expects audit and cancel to add up to nothing. A posting step added to the audit without its
// counterpart in the cancel shows up here as a changed line.
TEST_P(RoundTripTest, AuditThenCancelLeavesEveryTableAsItWas)
{
    setSetting("cs_kp=1");
    const QString number = QString::fromLatin1(GetParam().number);
    const std::vector<Line> lines{{"G1", 3, 12}, {"G2", 4, 12, "2026-12-01"}};
    DocOptions o;
    o.freight = 15;
    o.freightPayer = "我方付运费";
    if (number.startsWith("CJ")) purchaseReceipt(number, lines, o);
    if (number.startsWith("CT")) purchaseReturn(number, lines, o);
    if (number.startsWith("XS")) salesDoc(number, lines, o);
    if (number.startsWith("XT")) salesReturn(number, lines, o);
    if (number.startsWith("SK") || number.startsWith("FK")) accountDoc(number, 50, 0.3, o);
    const QString before = snapshot();

    ASSERT_TRUE(audit(number));
    // Guards the test itself: if the audit wrote nothing the snapshot can see, the comparison
    // after the cancel would pass without proving anything.
    EXPECT_NE(snapshot(), before);
    messages.yes();
    // Receipts and payments are undone by a function that takes no prompter, so the queued answer
    // stays unused for them.
    if (number.startsWith("SK") || number.startsWith("FK")) cancelled = unauditAccountDoc(db(), s, number);
    else cancel(number);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Audit, RoundTripTest, ::testing::Values(
    RoundTripCase{"purchase_receipt", "CJ26121010001"}, RoundTripCase{"purchase_return", "CT26121010001"},
    RoundTripCase{"sale", "XS26121010001"}, RoundTripCase{"customer_return", "XT26121010001"},
    RoundTripCase{"receipt", "SK26121010001"}, RoundTripCase{"payment", "FK26121010001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditTest, SecondAuditChangesNothingAndAFailureLeavesNothing)
{
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}});
    ASSERT_TRUE(audit("CJ26121010001"));
    const QString audited = snapshot();
    EXPECT_FALSE(audit("CJ26121010001"));
    EXPECT_EQ(changedLines(audited, snapshot()), "");

    // The batch table is gone: the posting fails half-way, after money and ledger rows.
    purchaseReceipt("CJ26121010002", {{"G2", 5, 6}});
    // Taken after the second receipt has been written, so that its unaudited rows belong to the
    // state the failed audit must return to.
    const QString before = snapshot();
    execSql(db(), "ALTER TABLE qvd_tkc RENAME TO qvd_tkc_away");
    EXPECT_THROW(audit("CJ26121010002"), DbError);
    // The table gets its name back before the comparison, so that both snapshots are taken of the
    // same set of tables.
    execSql(db(), "ALTER TABLE qvd_tkc_away RENAME TO qvd_tkc");
    EXPECT_EQ(changedLines(before, snapshot()), "");
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd WHERE j_sn='CJ26121010002'"), "0");
}

TEST_F(AuditTest, MissingPartnerOrStockShortageRefusesBeforeWriting)
{
    tarv::test::ScriptedMessages& m = messages;
    DocOptions o;
    o.party = "999999";
    purchaseReceipt("CJ26121010001", {{"G1", 1, 10}}, o);
    EXPECT_FALSE(audit("CJ26121010001"));
    EXPECT_EQ(m.notices.last(), "单据CJ26121010001不存在，或它的经办人、往来单位、仓库已不存在，不能审核！");
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd"), "0");

    // G1 has 10 in stock, because the receipt above was refused; 11 sold is one too many. The same
    // document is tried three times: refused outright with cs_kc=0, asked about and declined,
    // asked about and accepted. The accepted try ends at 10 - 11 = -1, so the refused ones took
    // nothing.
    salesDoc("XS26121010001", {{"G1", 11, 15}});
    setSetting("cs_kc=0");
    EXPECT_FALSE(audit("XS26121010001"));
    EXPECT_EQ(m.notices.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！");
    setSetting("cs_kc=1");
    m.no();
    EXPECT_FALSE(audit("XS26121010001"));
    EXPECT_EQ(m.questions.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？");
    m.yes();
    EXPECT_TRUE(audit("XS26121010001"));
    EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1'"), "-1");
}

// One path through the checks that come before a cancel: the right of the operator's role, the
// warehouse binding, the auditor's role, the hook, and last the confirmation. An empty answer says
// that the cancel must stop before it asks.
struct ProtocolCase {
    const char* name;
    const char* role;           // the cancelling operator's role
    const char* auditorRights;  // cggl of the auditor's role, "" for the auditor being the operator
    bool binding;
    const char* answer;         // "yes", "no" or "" (no question expected)
    const char* hook;           // the pre-cancel hook's refusal, "" when it lets the cancel pass
    const char* shown;          // the last text shown
    bool cancelled;
};
TARV_PRINTS_AS_NAME(ProtocolCase)

class CancelProtocolTest : public AuditTest, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(CancelProtocolTest, RefusalsAndQuestions)
{
    const ProtocolCase& c = GetParam();
    // Role 100002 has the digit 1 in each of 20 places of cggl, while 100003 stops after three. A
    // place beyond the end of the string counts as a right not given, which the no_right case
    // depends on.
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl) VALUES ('100002', '采购', ?)", {QString(20, '1')});
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl) VALUES ('100003', '采购员', '111')");
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl) VALUES ('100004', '审核员', ?)", {QString::fromLatin1(c.auditorRights)});
    execSql(db(), "INSERT INTO qvd_admin (a_sn, a_name, r_sn) VALUES ('100002', 'buyer', ?), ('100003', 'checker', '100004')", {QString::fromLatin1(c.role)});
    purchaseReturn("CT26121010001", {{"G1", 2, 10}});
    // The audit records the operator name of the session at that moment. Switching it to checker
    // gives the document an auditor other than buyer, who cancels it below.
    if (*c.auditorRights) s.operatorName = "checker";
    ASSERT_TRUE(audit("CT26121010001"));

    s.operatorName = "buyer";
    s.operatorNo = "100002";
    s.operatorRoleNo = QString::fromLatin1(c.role);
    // The operator row written above names no warehouse, so a bound operator may work with none
    // and is refused despite having the role's right.
    if (c.binding) s.operatorWarehouseBound = "1";
    if (std::string(c.answer) == "yes") messages.yes();
    if (std::string(c.answer) == "no") messages.no();
    setAuditHooks({}, [&](const QString&, const QString&) {
        return *c.hook ? PostingResult::refused(QString::fromUtf8(c.hook)) : PostingResult::done();
    });
    cancel("CT26121010001");
    // The hooks are not part of the fixture. Left in place, they would go on answering for tests
    // that run later.
    setAuditHooks({}, {});
    // Questions and notices both land in texts. The last one is the confirmation when the cancel
    // got that far, and the refusal when it was stopped earlier.
    EXPECT_EQ(messages.texts.isEmpty() ? QString() : messages.texts.last(), QString::fromUtf8(c.shown));
    EXPECT_EQ(bool(cancelled), c.cancelled);
    EXPECT_EQ(row("SELECT th_status FROM qvd_thd"), c.cancelled ? "0" : "1");
}

const char* const confirmText = "您的操作将取消当前选中的已审核单据：CT26121010001，确认吗？";

// The two auditor cases differ by a single digit: the longer string includes the place that holds
// the cancel right, the shorter one ends just before it. In the administrator case the auditor has
// no rights at all, yet role 100001 gets through to the confirmation.
INSTANTIATE_TEST_SUITE_P(Audit, CancelProtocolTest, ::testing::Values(
    ProtocolCase{"own_audit_yes", "100002", "", false, "yes", "", confirmText, true},
    ProtocolCase{"own_audit_no", "100002", "", false, "no", "", confirmText, false},
    ProtocolCase{"no_right", "100003", "", false, "", "", "您没有取消审核采购退货单的权限！", false},
    ProtocolCase{"bound_to_no_warehouse", "100002", "", true, "", "", "您没有取消审核采购退货单的权限！", false},
    ProtocolCase{"auditor_with_the_right", "100002", "11111111111", false, "yes", "", confirmText, true},
    ProtocolCase{"auditor_without_the_right", "100002", "1111111111", false, "", "",
                 "单据：CT26121010001，的审核人：checker\r\n\r\n不允许其他人取消审核！", false},
    ProtocolCase{"administrator_cancels_anyone", "100001", "0", false, "yes", "", confirmText, true},
    ProtocolCase{"hook_refuses", "100002", "", false, "", "本期已结账", "本期已结账", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditTest, CancelCheckingStockAsksOrRefuses)
{
    salesReturn("XT26121010001", {{"G1", 5, 15}});
    ASSERT_TRUE(audit("XT26121010001"));
    salesDoc("XS26121010001", {{"G1", 15, 15}});
    // 10 in stock + 5 returned - 15 sold = 0, so cancelling the return would have to take 5 from
    // an empty shelf.
    ASSERT_TRUE(audit("XS26121010001")); // takes everything the return brought back
    setSetting("cs_kc=0");
    cancelConfirmed("XT26121010001");
    EXPECT_EQ(messages.texts.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！");
    EXPECT_FALSE(cancelled);
    setSetting("cs_kc=1");
    // The answers are used up in the order they are queued. Swapped, the cancel would end at the
    // confirmation and the stock question would never be reached.
    messages.yes().no(); // the confirmation, then the stock question
    cancel("XT26121010001");
    EXPECT_EQ(messages.questions.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：出库将会出现负库存，是否继续？");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(row("SELECT th_status FROM qvd_xsthd"), "1");

    // A batch run asks no confirmation, only the stock question.
    s.formContext = "kcpd";
    messages.yes();
    cancel("XT26121010001");
    EXPECT_TRUE(cancelled);
    // The accepted shortage is booked as it is: 0 - 5 = -5.
    EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1'"), "-5");
}

} // namespace

namespace {

// Two lines of one goods, a later sale of it already booked, goods-in still to come: the cancel
// must still give back exactly what the audit took.
struct LaterCase {
    const char* name;
    const char* settings;
    bool notReceived;
};
TARV_PRINTS_AS_NAME(LaterCase)

class CancelBeforeLaterSaleTest : public AuditTest, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(CancelBeforeLaterSaleTest, LeavesTheLaterRowsAsBefore)
{
    // An empty string stands for no setting to change.
    if (*GetParam().settings) setSetting(GetParam().settings);
    // Both lines name the same goods and the same date, so they fall on the same stock rows. The
    // cancel has to give back 2 + 3 = 5, and not one line's quantity twice or just once.
    purchaseReceipt("CJ26121010001", {{"G1", 2, 12, "2026-12-05"}, {"G1", 3, 12, "2026-12-05"}});
    if (GetParam().notReceived) execSql(db(), "UPDATE qvd_jhsp SET jh_rksl=0");
    DocOptions later;
    later.date = "2026-12-20";
    salesDoc("XS26122010001", {{"G1", 1, 15}}, later);
    ASSERT_TRUE(audit("XS26122010001"));
    // The later sale is already audited at this point, so its booked rows are part of what must
    // come back unchanged.
    const QString before = snapshot();
    ASSERT_TRUE(audit("CJ26121010001"));
    cancelConfirmed("CJ26121010001");
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Audit, CancelBeforeLaterSaleTest, ::testing::Values(
    LaterCase{"received", "", false},
    LaterCase{"goods_in_still_to_come", "cs_sprk=1", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
