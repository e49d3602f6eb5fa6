// The audit and cancel protocol under two connections, and the faults of the engine it mends.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/batches.h"
#include "tests/support/books.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "ui/messages.h"

#include <functional>

using namespace tarv::foundation;
using tarv::test::BooksChecker;
using tarv::test::DocOptions;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;
using tarv::test::Line;

namespace {

// A second program on the same account set: its own connection, its own session.
class TwoProgramsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        addWarehouse("100002", "二号库");
        other.connect(db().path());
        otherSession = s;
    }
    Db other{QStringLiteral("other")};
    Session otherSession;
    YesToAll yes;
};

struct RaceCase {
    const char* name;
    bool auditFirst;   // the document is audited before the race starts
    bool planCancel;   // the first program plans a cancel (else an audit)
    std::function<void(Db&, Session&, const QString&, Prompter&)> meanwhile; // the other program
};
TARV_PRINTS_AS_NAME(RaceCase)

class RaceTest : public TwoProgramsTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(RaceTest, OnlyOneTakesEffectAndTheOtherIsTold)
{
    const RaceCase& c = GetParam();
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}, {"G2", 2, 6}});
    if (c.auditFirst) {
        ASSERT_TRUE(auditDocument(db(), s, "CJ26121010001", yes));
    }
    const BooksChecker books(db(), s);

    const PostingPlan plan = c.planCancel ? planCancel(db(), s, "CJ26121010001") : planAudit(db(), s, "CJ26121010001");
    ASSERT_TRUE(askPlan(plan, yes));
    c.meanwhile(other, otherSession, "CJ26121010001", yes);
    const QString afterOther = snapshot();
    const int logRows = scalar("SELECT count(*) FROM qvd_log").toInt();

    const PostingResult r = execute(db(), s, plan);
    EXPECT_EQ(r.outcome, Outcome::ChangedMeanwhile);
    EXPECT_EQ(r.message, "单据已被其他操作员修改，请刷新后重试！");
    EXPECT_EQ(snapshot(), afterOther);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log").toInt(), logRows);
    EXPECT_EQ(books.check(), QStringList());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhd"), "1");
}

void cancelThere(Db& db, Session& s, const QString& number, Prompter& ask)
{
    ASSERT_TRUE(cancelAudit(db, s, number, ask));
}

void auditThere(Db& db, Session& s, const QString& number, Prompter& ask)
{
    ASSERT_TRUE(auditDocument(db, s, number, ask));
}

INSTANTIATE_TEST_SUITE_P(Protocol, RaceTest, ::testing::Values(
    RaceCase{"cancel_against_cancel", true, true, cancelThere},
    RaceCase{"cancel_against_cancel_and_audit_again", true, true,
             [](Db& db, Session& s, const QString& n, Prompter& ask) { cancelThere(db, s, n, ask); auditThere(db, s, n, ask); }},
    // The stale plan would take the stock back out of the wrong warehouse.
    RaceCase{"cancel_against_a_move_to_another_warehouse", true, true,
             [](Db& db, Session& s, const QString& n, Prompter& ask) {
                 cancelThere(db, s, n, ask);
                 execSql(db, "UPDATE qvd_jhd SET ck_sn='100002' WHERE j_sn=?", {n});
                 auditThere(db, s, n, ask);
             }},
    RaceCase{"audit_against_audit", false, false, auditThere},
    RaceCase{"audit_against_a_changed_line", false, false,
             [](Db& db, Session&, const QString& n, Prompter&) { execSql(db, "UPDATE qvd_jhsp SET jh_sl=7, jh_zsl=7 WHERE j_sn=? AND g_sn='G1'", {n}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoProgramsTest, StockSoldMeanwhileStopsAnAuditThatNegativeStockForbids)
{
    setSetting("cs_kc=0");
    otherSession = s;
    salesDoc("XS26121010001", {{"G1", 8, 15}});
    salesDoc("XS26121010002", {{"G1", 5, 15}});
    const PostingPlan plan = planAudit(db(), s, "XS26121010001");
    ASSERT_TRUE(plan.prompts.empty());
    ASSERT_TRUE(auditDocument(other, otherSession, "XS26121010002", yes));
    EXPECT_EQ(execute(db(), s, plan).outcome, Outcome::ChangedMeanwhile);
    EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "5");
}

TEST_F(TwoProgramsTest, AListOpenInOneProgramNeverBlocksItsPostings)
{
    for (int i = 0; i < 600; ++i) execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name) VALUES (?, '货')", {QString("L%1").arg(i, 4, 10, QChar('0'))});
    NamedQuery list(db(), "Q_Goods");
    openQuery(list, "SELECT * FROM qvd_goods ORDER BY g_sn");
    ASSERT_GT(list.rowCount(), 0);

    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}});
    purchaseReceipt("CJ26121010002", {{"G2", 5, 6}});
    ASSERT_TRUE(auditDocument(other, otherSession, "CJ26121010001", yes));
    EXPECT_TRUE(auditDocument(db(), s, "CJ26121010002", yes));
    EXPECT_EQ(list.data(list.index(list.rowCount() - 1, list.record().indexOf("g_sn"))).toString(), "L0599");
}

// Every question is answered while the other program writes: the question must hold no lock.
class AnsweredWhileOtherWrites : public Prompter {
public:
    explicit AnsweredWhileOtherWrites(std::function<void()> write) : write_(std::move(write)) {}
    void notice(const QString& text) override { notices << text; }
    bool confirm(const QString& text) override
    {
        questions << text;
        write_();
        return true;
    }
    QStringList notices, questions;

private:
    std::function<void()> write_;
};

struct AnsweredCase {
    const char* name;
    QString sold;          // what the other program sells while the stock question is open
    Outcome outcome;
    const char* header;    // status/paid/note of the return afterwards
    const char* stock;     // warehouse 100001 afterwards
};
TARV_PRINTS_AS_NAME(AnsweredCase)

class AnsweredWhileOtherWritesTest : public TwoProgramsTest, public ::testing::WithParamInterface<AnsweredCase> {};

TEST_P(AnsweredWhileOtherWritesTest, TheCorrectedAuditAsksBeforeItLocks)
{
    const AnsweredCase& c = GetParam();
    setSetting("cs_kc=1");
    otherSession = s;
    purchaseReturn("CT26121010001", {{"G1", 5, 10}, {"G2", 25, 5}});
    salesDoc("XS26121010001", {{c.sold, 8, 15}});
    const BooksChecker books(db(), s);
    QString afterOther;
    AnsweredWhileOtherWrites ask([&] {
        ASSERT_TRUE(auditDocument(other, otherSession, "XS26121010001", yes));
        afterOther = snapshot();
    });

    const PostingResult r = auditWithCorrection(db(), s, "CT26121010001", {.settlement = 1, .paid = 7, .account = "现金", .note = "退"}, ask);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(ask.questions, QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G2”：退货将会出现负库存，是否继续？"});
    EXPECT_EQ(row("SELECT th_status||'/'||th_sfje||'/'||coalesce(th_note,'') FROM qvd_thd"), c.header);
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||kc_sl) FROM (SELECT * FROM qvd_kcsp WHERE ck_sn='100001' AND g_sn LIKE 'G%' ORDER BY g_sn)"),
              c.stock);
    EXPECT_EQ(books.check(), QStringList());
    if (c.outcome == Outcome::ChangedMeanwhile) {
        EXPECT_EQ(ask.notices, QStringList{"单据已被其他操作员修改，请刷新后重试！"});
        EXPECT_EQ(snapshot(), afterOther);
    }
}

// A sale of the goods already asked about leaves the question true; a sale that makes another
// goods short was never asked about, so nothing is booked.
INSTANTIATE_TEST_SUITE_P(Protocol, AnsweredWhileOtherWritesTest, ::testing::Values(
    AnsweredCase{"the_short_goods_sold", "G2", Outcome::Done, "1/-7.0/退", "G1:5.0,G2:-13.0"},
    AnsweredCase{"another_goods_sold_short", "G1", Outcome::ChangedMeanwhile, "0/-175.0/", "G1:2.0,G2:20.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Goods-in entered and audited by the other program while the receipt's cancel question is open:
// the cancel is refused with the plan's own text, the receipt stays booked with its goods-in.
TEST_F(TwoProgramsTest, GoodsInEnteredWhileAReceiptsCancelIsAskedRefusesTheCancel)
{
    setSetting("cs_sprk=1");
    otherSession = s;
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}});
    ASSERT_TRUE(auditDocument(db(), s, "CJ26121010001", yes));
    const qint64 link = scalar("SELECT id2 FROM qvd_jhsp WHERE j_sn='CJ26121010001'").toLongLong();
    const auto stock = [&] { return row("SELECT printf('%g/%g', kc_sl, kc_zsl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"); };
    const QString booked = stock(); // the receipt in the books, not yet on the shelf
    AnsweredWhileOtherWrites ask([&] {
        DocumentEntry e(other, otherSession, *findKind("RK"));
        e.start("2026-12-10");
        ASSERT_NE(appendGoodsInLine(other, otherSession, e, link, 3, {}), 0);
        const EntrySave saved = saveGoodsIn(other, otherSession, e, {.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"});
        ASSERT_EQ(saved.kind, EntrySave::Kind::Saved);
        ASSERT_TRUE(auditDocument(other, otherSession, saved.number, yes));
    });

    const PostingResult r = cancelAudit(db(), s, "CJ26121010001", ask);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    const QString refusal = "该单据CJ26121010001已有入库信息，不能取消审核！\r\n\r\n请在商品入库单中删除该单据的所有信息，\r\n\r\n然后再取消审核！";
    EXPECT_EQ(ask.notices, QStringList{refusal});
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd"), "1");
    const QStringList before = booked.split('/');
    EXPECT_EQ(stock(), QString("%1/%2").arg(before[0].toDouble() + 3).arg(before[1]));
}

class ReproductionTest : public DocumentFixture {
protected:
    bool audit(const QString& number) { return bool(auditDocument(db(), s, number, yes)); }
    bool cancel(const QString& number) { return bool(cancelAudit(db(), s, number, yes)); }
    YesToAll yes;
};

// Receiving 0.1 and 0.2 and selling 0.3 used to leave 5.55e-17 on hand: a batch of nothing that
// the pickers proposed again.
TEST_F(ReproductionTest, FractionalQuantitiesComeToExactlyZero)
{
    addWarehouse("100002", "二号库");
    DocOptions o;
    o.warehouse = "100002";
    purchaseReceipt("CJ26121010001", {{"G1", 0.1, 10, "2026-12-01"}}, o);
    purchaseReceipt("CJ26121010002", {{"G1", 0.2, 10, "2026-12-01"}}, o);
    salesDoc("XS26121010001", {{"G1", 0.3, 15, "2026-12-01"}}, o);
    ASSERT_TRUE(audit("CJ26121010001"));
    ASSERT_TRUE(audit("CJ26121010002"));
    ASSERT_TRUE(audit("XS26121010001"));
    EXPECT_EQ(row("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100002'"), "0.0/0.0");
    EXPECT_EQ(row("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"), "10");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tkc WHERE g_sn='G1' AND ck_sn='100002'"), "0");
    EXPECT_EQ(getBatchDate(db(), "G1", "100002", "1"), "");
}

// Cancels deleted cash and expense rows whose note happened to mention the number.
TEST_F(ReproductionTest, CancelKeepsManualRowsThatMentionTheNumber)
{
    purchaseReceipt("CJ26121010001", {{"G1", 5, 12}});
    ASSERT_TRUE(audit("CJ26121010001"));
    execSql(db(), "INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_note, xj_chk, xj_ljje) "
                  "VALUES ('2026-12-11', '', '其他收入', 3, '现金', '退CJ26121010001的差价', '1', 0)");
    execSql(db(), "INSERT INTO qvd_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_note, fy_chk) VALUES ('2026-12-11', '', '运费', -3, 'CJ26121010001的运费', '1')");
    const BooksChecker books(db(), s);
    ASSERT_TRUE(cancel("CJ26121010001"));
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xjyh WHERE xj_note LIKE '%CJ26121010001%'"), "1");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_yyfy"), "1");
    // The manual row's balance no longer counts the receipt's payment.
    EXPECT_EQ(row("SELECT xj_ljje FROM qvd_xjyh WHERE xj_note LIKE '%CJ26121010001%'"), "3");
}

// A sale settled by a receipt of 99.50 with 0.50 rounded off: cancelling the sale left the
// write-off and its ledger row behind, and the customer at -0.50.
TEST_F(ReproductionTest, CancellingASettledSaleTakesItsReceiptWholly)
{
    DocOptions unpaid;
    unpaid.paid = 0;
    salesDoc("XS26121010001", {{"G1", 10, 10}}, unpaid);
    ASSERT_TRUE(audit("XS26121010001"));
    DocOptions bank;
    bank.account = "银行";
    bank.date = "2026-12-12";
    accountDoc("SK26121210001", 99.5, 0.5, bank);
    execSql(db(), "UPDATE qvd_ysyfk_dj SET gl_djh2='XS26121010001'");
    ASSERT_TRUE(audit("SK26121210001"));
    // A later bank row whose balance must follow.
    accountDoc("SK26121510001", 20, 0, [] { DocOptions o; o.account = "银行"; o.date = "2026-12-15"; o.party = "100001"; return o; }());
    ASSERT_TRUE(audit("SK26121510001"));
    EXPECT_EQ(row("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "-20");
    const BooksChecker books(db(), s);

    ASSERT_TRUE(cancel("XS26121010001"));
    EXPECT_EQ(row("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "-20");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_ysyfk WHERE k_djlx='YS'"), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE g_sn='00000000'"), "0");
    EXPECT_EQ(row("SELECT group_concat(gl_djh||':'||xj_ljje) FROM qvd_xjyh WHERE xj_kmmc='银行' AND gl_djh<>''"), "SK26121510001:20.0");
    EXPECT_EQ(row("SELECT group_concat(gl_djh) FROM qvd_ysyfk_dj"), "SK26121510001");
    EXPECT_EQ(books.check(), QStringList());
}

// With negative stock forbidden, a warehouse that never held the goods let a sale through.
TEST_F(ReproductionTest, AWarehouseThatNeverHeldTheGoodsIsShort)
{
    addWarehouse("100002", "二号库");
    DocOptions o;
    o.warehouse = "100002";
    // Saved while negative stock was allowed: the save refuses the shortage now as well.
    salesDoc("XS26121010001", {{"G1", 7, 15}}, o);
    setSetting("cs_kc=0");
    const PostingResult r = auditDocument(db(), s, "XS26121010001", yes);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100002'"), "0");
}

// "%1" inside a number garbled the log line.
TEST_F(ReproductionTest, LogTextsKeepWhatTheNumberHolds)
{
    purchaseReceipt("CJ%1%2", {{"G1", 1, 10}});
    ASSERT_TRUE(audit("CJ%1%2"));
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "审核采购进货单CJ%1%2，共1种商品");
    ASSERT_TRUE(cancel("CJ%1%2"));
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "取消审核采购进货单CJ%1%2");
}

TEST_F(ReproductionTest, TheEngineReadsTodayFromTheSessionClock)
{
    s.clock.fixed = QDateTime(QDate(2027, 1, 3), QTime(9, 30));
    purchaseReceipt("CJ26121010001", {{"G1", 1, 10}});
    ASSERT_TRUE(audit("CJ26121010001"));
    EXPECT_EQ(row("SELECT j_chkrq FROM qvd_jhd"), "2027-01-03");
    EXPECT_EQ(row("SELECT gl_chkrq FROM qvd_goodslist WHERE gl_flag='cj'"), "2027-01-03");
    EXPECT_EQ(row("SELECT log_time FROM qvd_log ORDER BY id DESC LIMIT 1"), "2027-01-03 09:30:00");
}

TEST_F(ReproductionTest, OutcomesSayWhatHappened)
{
    purchaseReceipt("CJ26121010001", {{"G1", 1, 10}});
    EXPECT_EQ(cancelAudit(db(), s, "CJ26121010001", yes).outcome, Outcome::NotApplicable);
    EXPECT_EQ(auditDocument(db(), s, "ZZ26121010001", yes).outcome, Outcome::NotApplicable);
    ASSERT_TRUE(audit("CJ26121010001"));
    EXPECT_EQ(auditDocument(db(), s, "CJ26121010001", yes).outcome, Outcome::NotApplicable);
    messages.no();
    tarv::ui::MessagePrompter boxes;
    EXPECT_EQ(cancelAudit(db(), s, "CJ26121010001", boxes).outcome, Outcome::Declined);
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd"), "1");
    // Nothing outside the protocol books: a plan that was never asked cannot be executed twice.
    const PostingPlan plan = planCancel(db(), s, "CJ26121010001");
    EXPECT_TRUE(execute(db(), s, plan));
    EXPECT_EQ(execute(db(), s, plan).outcome, Outcome::ChangedMeanwhile);
}

} // namespace
