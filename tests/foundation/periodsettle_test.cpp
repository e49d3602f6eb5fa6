#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/periodsettle.h"
#include "tests/support/document_builders.h"
#include "ui/messages.h"

using namespace tarv::foundation;
using tarv::test::DocOptions;
using tarv::test::DocumentFixture;
using tarv::test::Line;

namespace {

const QString settleDate = "2026-11-30";
const QString cutoff = "2026-11-30 23:59:59";

DocOptions on(const QString& date, const QString& warehouse = "100001", double paid = -1, const QString& account = "现金")
{
    DocOptions o;
    o.date = date;
    o.warehouse = warehouse;
    o.paid = paid;
    o.account = account;
    return o;
}

class PeriodSettleTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        addWarehouse("100002", "二号库");
        bracketed([&] { ensureMonthlyStockRows(db(), "2026-11"); });
    }

    bool audit(const QString& number) { return bool(auditDocument(db(), s, number, ask)); }
    PostingResult cancel(const QString& number)
    {
        messages.yes();
        return cancelAudit(db(), s, number, ask);
    }

    // A shop's two months: receipts, sales and returns on both sides of the settlement date, in
    // two warehouses and two accounts, part paid, some entered back-dated after later ones, one
    // cancelled for good and one cancelled and audited again across the date.
    void generateShop()
    {
        purchaseReceipt("CJ26110510001", {{"G1", 10, 11}, {"G2", 5, 6}}, on("2026-11-05", "100001", 100));
        purchaseReceipt("CJ26120310001", {{"G1", 4, 12}}, on("2026-12-03"));
        purchaseReceipt("CJ26112010001", {{"G2", 8, 5.5}}, on("2026-11-20", "100002", 20, "银行"));
        salesDoc("XS26111010001", {{"G1", 3, 20}}, on("2026-11-10"));
        salesDoc("XS26120510001", {{"G2", 6, 9}}, on("2026-12-05", "100001", 30));
        salesDoc("XS26112510001", {{"G2", 2, 9}}, on("2026-11-25", "100002", 0));
        purchaseReturn("CT26111510001", {{"G1", 2, 11}}, on("2026-11-15"));
        salesReturn("XT26120610001", {{"G2", 1, 9}}, on("2026-12-06"));
        purchaseReceipt("CJ26111810001", {{"G1", 1, 13}}, on("2026-11-18"));
        purchaseReceipt("CJ26120210001", {{"G1", 2, 10}}, on("2026-12-02", "100002"));
        accountDoc("FK26111210001", 50, 0, on("2026-11-12"));
        accountDoc("SK26120810001", 10, 0, on("2026-12-08"));
        for (const char* n : {"CJ26110510001", "CJ26120310001", "CJ26112010001", "XS26111010001", "XS26120510001", "CJ26111810001",
                              "XS26112510001", "CT26111510001", "XT26120610001", "CJ26120210001", "FK26111210001", "SK26120810001"})
            ASSERT_TRUE(audit(n)) << n << messages.notices.join("|").toStdString();
        ASSERT_TRUE(cancel("CJ26111810001"));
        ASSERT_TRUE(cancel("CJ26120210001"));
        ASSERT_TRUE(audit("CJ26120210001"));

        // Invoices: the register is kept by hand here, its balance by the engine.
        for (const auto& [date, amount, invoiced] : {std::tuple{"2026-11-06", 100.0, 0.0}, {"2026-11-21", 50.0, 120.0}, {"2026-12-04", 30.0, 10.0}})
            execSql(db(), "INSERT INTO qvd_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_qcje, fp_type, fp_ghskh, fp_check) "
                          "VALUES ('X', ?, ?, ?, 0, 'ghs', '100001', 1)",
                    {date, amount, invoiced});
        bracketed([&] { recomputeInvoiceBalances(db(), "100001", "ghs", ""); });
    }

    // Every row dated after the settlement and every balance the shop shows.
    QString afterTheDate()
    {
        QString out;
        const auto dump = [&](const QString& table, const QString& date, const QString& order) {
            RowSet rs = openSelect(db(), "SELECT * FROM " + table + " WHERE " + date + ">? ORDER BY " + order, {cutoff});
            while (rs.next()) {
                QStringList v;
                for (int i = 0; i < rs.columnCount(); ++i) v << rs.value(i).toString();
                out += table + ": " + v.join('|') + "\n";
            }
        };
        dump("qvd_goodslist", "gl_kdrq", "id");
        dump("qvd_ysyfk", "k_rq", "id");
        dump("qvd_xjyh", "xj_rq", "id");
        dump("qvd_fpdjb", "fp_rq", "id");
        out += "stock: " + scalar("SELECT group_concat(g_sn||'/'||ck_sn||'='||kc_sl||'/'||kc_zsl||'@'||kc_cbj, ' ') FROM qvd_kcsp ORDER BY id") + "\n";
        out += "goods: " + scalar("SELECT group_concat(g_sn||'='||g_kc||'@'||g_pjjj, ' ') FROM qvd_goods ORDER BY id") + "\n";
        out += "partners: " + scalar("SELECT group_concat(ghs_sn||'='||ghs_lwje, ' ') FROM qvd_ghsxx") + " "
               + scalar("SELECT group_concat(kh_sn||'='||kh_lwje, ' ') FROM qvd_khxx") + "\n";
        out += "balances: " + getPartnerBalance(db(), s, "100001", "ghs") + " " + getPartnerBalance(db(), s, "100001", "kh") + " "
               + getCashAccountBalance(db(), "现金") + " " + getCashAccountBalance(db(), "银行") + " "
               + getInvoiceBalanceAt(db(), "100001", "ghs", "0", "9999") + "\n";
        // Asked as the statements ask: up to the plain date.
        out += "at the date: " + getPartnerBalanceAt(db(), "100001", "ghs", "0", settleDate) + " "
               + getPartnerBalanceAt(db(), "100001", "kh", "0", settleDate) + " " + getInvoiceBalanceAt(db(), "100001", "ghs", "0", settleDate) + "\n";
        for (const auto& [goods, warehouse] : {std::pair{"G1", "100001"}, {"G2", "100001"}, {"G2", "100002"}, {"G1", "100002"}})
            out += QString("cost %1/%2: %3\n").arg(goods, warehouse).arg(getCostPriceAt(db(), s, goods, warehouse, settleDate));
        return out;
    }

    // Every ledger recomputed as a posting after the date would: from the first row after it.
    void recomputeAfterTheDate()
    {
        bracketed([&] {
            RowSet first = openSelect(db(), "SELECT min(id) FROM qvd_goodslist WHERE gl_kdrq>? GROUP BY g_sn, ck_sn", {cutoff});
            while (first.next()) recomputeGoodsLedger(db(), s, first.value(0).toLongLong());
            for (const char* kind : {"ghs", "kh"}) recomputePartnerBalances(db(), "100001", kind, "");
            for (const char* account : {"现金", "银行"}) recomputeCashBalances(db(), account, "");
            recomputeInvoiceBalances(db(), "100001", "ghs", "");
        });
    }

    tarv::ui::MessagePrompter ask;
};

TEST_F(PeriodSettleTest, BalancesAndRunningFiguresAfterTheDateStayAsTheyWere)
{
    generateShop();
    const QString before = afterTheDate();

    settlePeriod(db(), s, settleDate);

    EXPECT_EQ(afterTheDate(), before);
    // The carry-forward rows carry the balance as their own movement: recomputing from the start
    // arrives at the same figures.
    recomputeAfterTheDate();
    EXPECT_EQ(afterTheDate(), before);

    // Documents up to the date are gone, whatever their status; the later ones stay.
    EXPECT_EQ(scalar("SELECT group_concat(j_sn, ' ') FROM (SELECT j_sn FROM qvd_jhd ORDER BY j_sn)"), "CJ26120210001 CJ26120310001");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhsp WHERE j_sn LIKE 'CJ2611%'"), "0");
    EXPECT_EQ(scalar("SELECT group_concat(gl_djh, ' ') FROM qvd_lsxsd"), "XS26120510001");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_thd"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk_dj WHERE k_rq<=?", {cutoff}), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcjs WHERE js_rq='2026-11'"), "0");

    // One carry-forward row per goods and warehouse that had rows up to the date.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||'/'||ck_sn||':'||gl_sl||'='||gl_kc||'/'||gl_flag||'/'||gl_djh||'/'||ghs_name, ' ') FROM "
                     "(SELECT * FROM qvd_goodslist WHERE gl_kdrq<=? ORDER BY g_sn, ck_sn)",
                     {cutoff}),
              "G1/100001:15.0=15.0/qc//数据结算结转 G2/100001:25.0=25.0/qc//数据结算结转 G2/100002:6.0=6.0/qc//数据结算结转");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_kdrq<=? AND (gl_kdrq<>? OR gl_djh2<>'' OR id2<>0)", {cutoff, settleDate}), "0");
    // A carried row names no document, so no later cancel can take it away.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk WHERE k_rq<=? AND (gl_djh<>'' OR coalesce(gl_djh2,'')<>'')", {cutoff}), "0");
    // A party whose balance up to the date is nothing keeps no row; the others one each.
    EXPECT_EQ(scalar("SELECT group_concat(k_type||':'||k_yfje||'/'||k_ljje||'/'||k_note, ' ') FROM qvd_ysyfk WHERE k_rq<=?", {cutoff}),
              "ghs:14.0/14.0/数据结算结转 kh:18.0/18.0/数据结算结转");
    // One audited row per account, its balance now its amount.
    EXPECT_EQ(scalar("SELECT group_concat(xj_kmmc||':'||xj_je||'/'||xj_ljje||'/'||xj_chk, ' ') FROM "
                     "(SELECT * FROM qvd_xjyh WHERE xj_rq<=? ORDER BY xj_kmmc)", {cutoff}),
              "现金:-68.0/-68.0/1 银行:-20.0/-20.0/1");
}

TEST_F(PeriodSettleTest, SummaryRowsCountAuditedDocumentsAndDropEmptyItems)
{
    generateShop();
    settlePeriod(db(), s, settleDate);

    RowSet rs = openSelect(db(), "SELECT nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je FROM qvd_nj ORDER BY id");
    QStringList rows;
    while (rs.next()) {
        QStringList v;
        for (int i = 0; i < 6; ++i) v << rs.value(i).toString();
        rows << v.join('|');
    }
    // The cancelled receipt of 11-18 is pending and not counted; a return's amount is stored
    // negative and summed turned round.
    EXPECT_EQ(rows, (QStringList{"2026-12-15|2026-11-30|采购进货单|2|23|184", "2026-12-15|2026-11-30|采购退货单|1|2|22",
                                 "2026-12-15|2026-11-30|商品销售单|2|5|78"}));
}

TEST_F(PeriodSettleTest, NothingToSettleStillCarriesTheLedgersForward)
{
    settlePeriod(db(), s, "2026-11-30");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_nj"), "0");
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||':'||gl_kc||'/'||gl_kczje||'/'||gl_kdrq, ' ') FROM qvd_goodslist"),
              "G1:10.0/100.0/2026-11-30 G2:20.0/100.0/2026-11-30");
    // The date is known as settled, though no summary row shows it.
    EXPECT_EQ(lastSettlementDate(db()), "2026-11-30");
    EXPECT_TRUE(isPeriodSettled(db(), "2026-11-30"));
    EXPECT_FALSE(isPeriodSettled(db(), "2026-12-01"));

    // A date inside the running month: its totals row comes back from the stock rows.
    settlePeriod(db(), s, "2026-12-10");
    EXPECT_EQ(scalar("SELECT js_sl||'/'||js_zje FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "30.0/200.0");
}

TEST_F(PeriodSettleTest, AFailureHalfwayLeavesEverythingAsItWas)
{
    generateShop();
    execSql(db(), "CREATE TRIGGER boom BEFORE DELETE ON qvd_xjyh BEGIN SELECT RAISE(ABORT, 'boom'); END");
    const QString before = snapshot();
    EXPECT_THROW(settlePeriod(db(), s, settleDate), DbError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(PeriodSettleTest, SecondRunOfADateIsNoticedAndAddsItsOwnSummary)
{
    generateShop();
    EXPECT_FALSE(isPeriodSettled(db(), settleDate));
    settlePeriod(db(), s, settleDate);
    EXPECT_TRUE(isPeriodSettled(db(), settleDate));
    EXPECT_TRUE(isPeriodSettled(db(), "2026-10-31"));
    EXPECT_FALSE(isPeriodSettled(db(), "2026-12-01"));
    const QString before = afterTheDate();
    settlePeriod(db(), s, settleDate);
    EXPECT_EQ(afterTheDate(), before);
    // The second run found no documents left to sum.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_nj"), "3");
}

// Its ledger history is summed away: audited, it could never be cancelled again.
TEST_F(PeriodSettleTest, ADocumentInTheSettledPeriodIsRefusedAtSaveAuditAndCancel)
{
    generateShop();
    settlePeriod(db(), s, settleDate);
    // Written before the rule, say.
    purchaseReceipt("CJ26121010009", {{"G1", 1, 10}}, on("2026-12-10"));
    execSql(db(), "UPDATE qvd_jhd SET j_sn='CJ26112810001', j_jhrq='2026-11-28' WHERE j_sn='CJ26121010009'");
    execSql(db(), "UPDATE qvd_jhsp SET j_sn='CJ26112810001' WHERE j_sn='CJ26121010009'");
    DocumentHeader h{.date = "2026-11-30", .party = "100001", .warehouse = "100001", .staff = "100001"};
    const SavedDocument saved = saveDocument(db(), s, *findKind("BS"), h, {{.goods = "G1", .quantity = 1, .cost = 5}});
    EXPECT_TRUE(saved.refusal.contains("2026-11-30") && saved.refusal.contains("不能保存")) << saved.refusal.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_bsd"), "0");

    const QString before = snapshot();
    const PostingResult audited = auditDocument(db(), s, "CJ26112810001", ask);
    EXPECT_EQ(audited.outcome, Outcome::Refused);
    EXPECT_TRUE(audited.message.contains("不能审核")) << audited.message.toStdString();
    EXPECT_EQ(snapshot(), before);

    execSql(db(), "UPDATE qvd_jhd SET j_status=1 WHERE j_sn='CJ26112810001'");
    const PostingResult r = cancel("CJ26112810001");
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_TRUE(r.message.contains("2026-11-30")) << r.message.toStdString();
    // A document after the date is cancelled as ever.
    EXPECT_TRUE(cancel("CJ26120310001"));
}

TEST(SettlementBackupName, FollowsTheProgramFolderPattern)
{
    EXPECT_EQ(settlementBackupName("超市Tarvane", QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7))), "超市Tarvane(数据结算)26_12_15_09_05_07.DAT");
}

} // namespace
