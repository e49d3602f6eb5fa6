// One save path: goods-in and goods-out are saved by the document writer as every kind is, and
// the writer refuses whatever protects the books, also for a caller without a window; what a
// window planned is read again under the write lock where it may have changed meanwhile.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

// A refused document leaves no number to compare with, so the text is matched by pattern: the
// kind's prefix and eleven digits, six for the date and five for the running number, as in
// RK26112510001. The anchors make the whole message count, including its line breaks.
bool isSettledRefusal(const QString& text, const char* prefix, const QString& settled)
{
    return QRegularExpression(QStringLiteral("^单据：%1\\d{11}的日期在已结算的期间内（结算日期：%2），\r\n\r\n不能保存！$")
                                  .arg(QLatin1String(prefix), settled))
        .match(text)
        .hasMatch();
}

class SavePathTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        setSetting("cs_sprk=1");
    }
    QString count(const char* table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)); }

    YesToAll ask;
};

// The entry is filled from an audited purchase and then saved with a date inside a settled period.
TEST_F(SavePathTest, GoodsInInASettledPeriodIsRefused)
{
    DocumentHeader h{.date = "2026-11-20", .party = "100001", .warehouse = "100001", .staff = "100001"};
    const QString cj = saveDocument(db(), s, *findKind("CJ"), h,
        {{.goods = "G1", .quantity = 3, .price = 10, .barcode = "A1", .batch = "2026-11-01"}}).number;
    ASSERT_TRUE(auditDocument(db(), s, cj, ask));
    // The settlement comes after the purchase is audited, because the purchase of 20 November lies
    // in the same period and would be refused too. The goods-in of the 25th is then before the
    // settlement date of the 30th.
    execSql(db(), "INSERT INTO qvd_nj (nj_year) VALUES ('2026-11-30')");
    // The goods-in line is tied to its purchase line by this id2, which appendGoodsInLine takes to
    // know what is being received.
    const qint64 link = scalar("SELECT id2 FROM qvd_jhsp WHERE j_sn=? LIMIT 1", {cj}).toLongLong();
    DocumentEntry e(db(), s, *findKind("RK"));
    e.start("2026-11-25");
    appendGoodsInLine(db(), s, e, link, 1, {});
    const EntrySave r = saveGoodsIn(db(), s, e, {.date = "2026-11-25", .party = "100001", .warehouse = "100001", .staff = "100001"});
    EXPECT_NE(r.kind, EntrySave::Kind::Saved);
    EXPECT_TRUE(isSettledRefusal(r.message, "RK", "2026-11-30")) << r.message.toStdString();
    // No header may exist after the refusal, while the entry keeps its line.
    EXPECT_EQ(count("qvd_rkd"), "0");
    // The line waits under the entry's number for another date.
    EXPECT_EQ(e.ownLineCount(), 1);
}

// The purchase is dated the 10th and the count the 9th, so the count would overwrite stock that
// later business has already changed. The refusal comes from saveDocument itself, with no window
// or question involved.
TEST_F(SavePathTest, AStocktakeOverLaterBusinessIsRefusedByTheWriter)
{
    DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
    const QString cj = saveDocument(db(), s, *findKind("CJ"), h, {{.goods = "G1", .quantity = 3, .price = 10}}).number;
    ASSERT_TRUE(auditDocument(db(), s, cj, ask));
    const SavedDocument pd = saveDocument(db(), s, *findKind("PD"),
        {.date = "2026-12-09", .warehouse = "100001", .staff = "100001"}, {{.goods = "G1", .quantity = 8}});
    EXPECT_FALSE(pd.refusal.isEmpty());
    EXPECT_EQ(pd.refusal, "在【2026-12-09】日期之后盘点的商品已发生业务，不能盘点！");
    // Both header and lines are checked, since lines left without a header would be just as wrong.
    EXPECT_EQ(count("qvd_kcpd"), "0");
    EXPECT_EQ(count("qvd_kcpdsp"), "0");
}

TEST_F(SavePathTest, GoodsInSavesItsHeaderTotalAndLogAsBefore)
{
    setSetting("cs_shdj='0'");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 2, 'BOX1')");
    DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
    // Three boxes of two pieces are bought, six pieces in all, of which the entry below receives
    // two boxes.
    const QString cj = saveDocument(db(), s, *findKind("CJ"), h,
        {{.goods = "G1", .quantity = 3, .price = 20, .factor = 2, .unit = "箱", .barcode = "BOX1"}}).number;
    ASSERT_TRUE(auditDocument(db(), s, cj, ask));
    DocumentEntry e(db(), s, *findKind("RK"));
    e.start("2026-12-10");
    appendGoodsInLine(db(), s, e, scalar("SELECT id2 FROM qvd_jhsp WHERE j_sn=?", {cj}).toLongLong(), 2, {});
    // Goods-in is saved without a supplier of its own: its receipts name theirs.
    const EntrySave r = saveGoodsIn(db(), s, e, {.date = "2026-12-10", .warehouse = "100001", .staff = "100001", .note = " 到货 "});
    ASSERT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
    // Two boxes received: the header counts them in the line's unit, the line holds four pieces.
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl)||'/'||rk_note||'/'||rk_status||'/'||rk_checker||'/'||rk_chkrq||'/'||coalesce(ghs_sn,'-') "
                  "FROM qvd_rkd WHERE gl_djh=?",
                  {r.number}),
              "2/到货/0///");
    EXPECT_EQ(row("SELECT printf('%g/%g', rk_sl, rk_zsl) FROM qvd_rksp WHERE gl_djh=?", {r.number}), "2/4");
    // An unaudited save is logged as such, with the number of goods and not of pieces.
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加未审核入库单" + r.number + "，共1种商品");
}

// What a window planned may change before it saves: the save reads it again and writes nothing.
struct ChangedCase {
    const char* name;
    const char* prefix;
    const char* date;
    const char* settings;
    // Runs after the plan was found good and before the save, playing the part of another user.
    std::function<void(Db& db, Session& s)> meanwhile;
    const char* refusal; // "settled": the settled-period text
};
TARV_PRINTS_AS_NAME(ChangedCase)

class ChangedAfterThePlanTest : public SavePathTest, public ::testing::WithParamInterface<ChangedCase> {};

// Plans a save that has nothing against it, changes the data, then saves with the old plan. The
// save must notice the change by itself.
TEST_P(ChangedAfterThePlanTest, TheSaveRefusesAndWritesNothing)
{
    const ChangedCase& c = GetParam();
    setSetting(QString::fromUtf8(c.settings));
    const DocumentKind& k = *findKind(QString::fromLatin1(c.prefix));
    DocumentEntry e(db(), s, k);
    e.start(QString::fromLatin1(c.date));
    e.writeOwnLines([&](const QString& number) {
        // Table and column names come from the document kind, so one statement fills a line of 8
        // pieces for all three kinds. It is written under the number the entry passes in and under
        // the operator's name.
        return execSql(db(),
                       sqlWithNames("INSERT INTO {lines} ({number}, g_sn, a_name, {qty}, {base}) VALUES (?, 'G1', ?, 8, 8)",
                                    {{"{lines}", k.lines}, {"{number}", k.lineNumber}, {"{qty}", k.line.quantity}, {"{base}", k.line.baseQuantity}}),
                       {number, s.operatorName});
    });
    const DocumentHeader h{.date = QString::fromLatin1(c.date), .party = "100001", .warehouse = "100001", .staff = "100001", .account = "",
                           .paid = 0, .settlement = 0, .payable = 0, .partyText = "普通客户"};
    const SavePlan plan = e.planSave(h);
    // An empty refusal and no questions prove that the later refusal is due to the change alone.
    ASSERT_EQ(plan.refusal, "");
    ASSERT_TRUE(plan.questions.empty());
    c.meanwhile(db(), s);
    // Taken after the change, so the change itself is part of the state that must stay as it is.
    const QString before = snapshot();
    const EntrySave r = e.save(h, plan);
    EXPECT_EQ(r.kind, EntrySave::Kind::Refused);
    // The settled text holds a document number that is not known beforehand and needs the pattern;
    // the other texts are compared whole.
    if (QLatin1String(c.refusal) == QLatin1String("settled"))
        EXPECT_TRUE(isSettledRefusal(r.message, c.prefix, QStringLiteral("2026-12-10"))) << r.message.toStdString();
    else
        EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
    EXPECT_EQ(snapshot(), before);
}

// A settlement dated the same day as the document already refuses it. The sale asks for 8 pieces
// while the book stock drops to 5.
INSTANTIATE_TEST_SUITE_P(
    Writer, ChangedAfterThePlanTest,
    ::testing::Values(
        ChangedCase{"a_settlement_of_the_day", "BS", "2026-12-10", "cs_kc=1",
                    [](Db& db, Session&) { execSql(db, "INSERT INTO qvd_nj (nj_year) VALUES ('2026-12-10')"); }, "settled"},
        ChangedCase{"the_stock_sold_elsewhere", "XS", "2026-12-10", "cs_kc=0",
                    [](Db& db, Session&) { execSql(db, "UPDATE qvd_kcsp SET kc_zsl=5 WHERE g_sn='G1'"); },
                    "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"},
        ChangedCase{"goods_of_the_count_received_later", "PD", "2026-12-09", "cs_kc=1",
                    [](Db& db, Session& s) {
                        DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
                        const QString cj = saveDocument(db, s, *findKind("CJ"), h, {{.goods = "G1", .quantity = 3, .price = 10}}).number;
                        YesToAll yes;
                        // A failing ASSERT leaves only this lambda; the test goes on, and the
                        // missing refusal then fails it as well.
                        ASSERT_TRUE(auditDocument(db, s, cj, yes));
                    },
                    "在【2026-12-09】日期之后盘点的商品已发生业务，不能盘点！"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
