// What a kind's line policy proposes and fills, through the staging copy, the scan and the edits.
#include "foundation/documents/linepolicy.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/prompter.h"
#include "foundation/schema/schema.h"
#include "tests/support/document_builders.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::SameAnswer;

// A null column name or a table that findTable does not know gives false instead of a crash, so a
// fill whose column the kind leaves unset shows up as a failed expectation.
bool policyLineTableHas(const DocumentKind& k, const char* column)
{
    const schema::TableDef* t = findTable(QLatin1String(k.lines));
    if (!t || !column) return false;
    for (const schema::ColumnDef& c : t->columns)
        if (QLatin1String(c.name) == QLatin1String(column)) return true;
    return false;
}

// A fill or a proposal the line table cannot hold would be dropped without a word.
TEST(LinePolicy, EveryKindsPolicyAgreesWithItsLineTable)
{
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        const LinePolicy& p = k.linePolicy;
        // Without a line table there is no column to look up, so such a kind may not propose a
        // price at all, and the remaining checks are skipped.
        if (!k.lines) {
            EXPECT_EQ(p.price, PriceProposal::None);
            continue;
        }
        // The cost fill writes a unit cost and a total cost, so a table with just one of the two
        // columns does not pass.
        if (p.cost) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.unitCost));
            EXPECT_TRUE(policyLineTableHas(k, k.line.totalCost));
        }
        if (p.retailPrice) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.retailPrice));
        }
        if (p.salePrice) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.salePrice));
        }
        if (p.factor) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.factor));
        }
        if (p.gift) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.gift));
        }
        if (p.batchDate) {
            EXPECT_TRUE(policyLineTableHas(k, k.line.productionDate));
        }
        // The price source has to match the party side: a customer's price needs a customer on the
        // document, and a purchase price needs a supplier.
        if (p.price == PriceProposal::CustomerPrice) {
            EXPECT_EQ(k.side, PartySide::Customer);
        }
        if (p.price == PriceProposal::PurchasePrice) {
            EXPECT_EQ(k.side, PartySide::Supplier);
        }
        // This proposal reads the goods column named in priceColumn, so a null name would leave it
        // nothing to read.
        if (p.price == PriceProposal::GoodsColumn) {
            EXPECT_NE(p.priceColumn, nullptr);
        }
        // A policy that looks at the stock needs the refusal text even when it normally asks,
        // because the setting can turn the question into a refusal. The question text is needed
        // for Asked alone.
        if (p.stock != StockQuestion::None) {
            EXPECT_NE(p.shortStockRefused, nullptr);
            if (p.stock == StockQuestion::Asked) {
                EXPECT_NE(p.shortStockAsked, nullptr);
            }
        }
    }
}

class LinePolicyTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The three prices differ (11 purchase, 20 sale, 25 retail), so an expected string shows
        // which one was proposed. The barcode is the one the scan tests read.
        execSql(db(), "UPDATE qvd_goods SET g_jj=11, g_sj=20, g_lsj=25, g_sptm='690001' WHERE g_sn='G1'");
        setSetting("cs_cgdj='2'");
        setSetting("cs_tax='13'");
        // These settings shape the expected strings: the 13 set here returns as the tax rate of a
        // sale, while purchases and returns are staged with 0.
        setSetting("cs_shdj='0'");
    }
    const LineContext context{.party = "100001", .warehouse = "100001", .date = "2026-12-10"};
};

// One kind with the line expected after staging two pieces of G1 and copying them. The query joins
// its columns with ||, where one NULL makes the whole text NULL, so a fill left as NULL fails the
// comparison. An empty field between slashes is an empty string.
struct StagedCase {
    const char* prefix;
    const char* number;
    // The copied line: price, tax rate, and the fills as "cost/total cost/retail/factor/gift/batch",
    // the columns a kind lacks left out.
    const char* sql;
    const char* expected;
};

class StagedCopyTest : public LinePolicyTest, public ::testing::WithParamInterface<StagedCase> {};

TEST_P(StagedCopyTest, TheQuickAddProposesAndTheCopyKeepsWhatTheKindFills)
{
    const StagedCase& c = GetParam();
    const DocumentKind& k = *findKind(QLatin1String(c.prefix));
    // Two pieces make the totals differ from the unit values: 2 × 11 gives 22 for the purchase, 2
    // × 10 gives a total cost of 20 for the sale.
    stageGoods(db(), s, k, context, "G1", 2);
    // Stops here unless exactly one line was copied, since the query below has no WHERE and
    // expects a single row in the line table.
    ASSERT_EQ(copyStagedLines(db(), s, k, QLatin1String(c.number)), 1);
    EXPECT_EQ(row(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StagedCopyTest,
    ::testing::Values(
        // The preset purchase price by purchasePriceSource, untaxed, nothing more.
        StagedCase{"CJ", "CJ26121010001", "SELECT jh_dj||'/'||jh_tax||'/'||jh_zje||'/'||t_scrq FROM qvd_jhsp", "11.0/0.0/22.0/"},
        StagedCase{"CD", "CD26121010001", "SELECT jh_dj||'/'||jh_tax||'/'||jh_zje FROM qvd_cgsp", "11.0/0.0/22.0"},
        // The customer's price taxed by default, the cost of the date, the retail price, the
        // main unit's factor, no gift mark and the earliest batch.
        StagedCase{"XS", "XS26121010001",
                   "SELECT ls_dj||'/'||ls_tax||'/'||ls_cbj||'/'||ls_cbj2||'/'||ls_zcb||'/'||ls_lsj||'/'||g_zhxs||'/'||t_zp||'/'||t_scrq "
                   "FROM qvd_lsxssp",
                   "20.0/13.0/10.0/10.0/20.0/25.0/1.0//2026-11-01"},
        StagedCase{"XT", "XT26121010001",
                   "SELECT th_dj||'/'||th_tax||'/'||th_cbj||'/'||th_zcb||'/'||th_lsj||'/'||g_zhxs||'/'||t_scrq FROM qvd_xsthsp",
                   "20.0/0.0/10.0/20.0/25.0/1.0/2026-11-01"}),
    [](const auto& info) { return std::string(info.param.prefix); });

// The scan must fill a line as the staging copy does, but for one piece: the total cost is 10
// here, not the 20 of the staged pair. The line is read from the database, so the scan has already
// stored it.
TEST_F(LinePolicyTest, ASalesScanCarriesTheCustomersPriceAndTheCostOfTheDate)
{
    DocumentEntry e(db(), s, *findKind("XS"));
    e.start("2026-12-10");
    // The scripted answer is yes, so a needless question would not stop the scan. The check that
    // no text was recorded is what catches it.
    SameAnswer ask(true);
    const ScanResult r = e.scanBarcode("690001", {.context = &context, .ask = &ask});
    ASSERT_EQ(r.kind, ScanResult::Kind::Added);
    EXPECT_TRUE(ask.texts.isEmpty());
    EXPECT_EQ(row("SELECT ls_dj||'/'||ls_tax||'/'||ls_cbj||'/'||ls_zcb||'/'||ls_lsj||'/'||t_zp||'/'||t_scrq FROM qvd_lsxssp"),
              "20.0/13.0/10.0/10.0/25.0//2026-11-01");
}

// Expected outcome of scanning one piece with half a piece in stock, for one value of cs_kc and
// one scripted answer.
struct ShortCase {
    const char* name;
    const char* negativeStock; // cs_kc
    bool answer;
    ScanResult::Kind kind;
    const char* text;
};

class ShortScanTest : public LinePolicyTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortScanTest, AScanBeyondTheStockIsAskedOrRefused)
{
    const ShortCase& c = GetParam();
    setSetting(QStringLiteral("cs_kc='%1'").arg(QLatin1String(c.negativeStock)));
    // Less than the one piece scanned; a warehouse without any is not searched for the barcode.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0.5 WHERE g_sn='G1'");
    DocumentEntry e(db(), s, *findKind("XS"));
    e.start("2026-12-10");
    // In the refused case the answer is yes and the scan still fails, which shows that a refusal
    // is told through the same object but cannot be overridden by it.
    SameAnswer ask(c.answer);
    EXPECT_EQ(e.scanBarcode("690001", {.context = &context, .ask = &ask}).kind, c.kind);
    EXPECT_EQ(ask.texts, QStringList{QString::fromUtf8(c.text)});
    // A scan that is refused or declined must leave no line behind; checking the result kind alone
    // would miss one.
    EXPECT_EQ(e.ownLineCount(), c.kind == ScanResult::Kind::Added ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortScanTest,
    ::testing::Values(ShortCase{"Refused", "0", true, ScanResult::Kind::ShortStock, "库存数量小于销售数量，不能出库！"},
                      ShortCase{"AskedYes", "1", true, ScanResult::Kind::Added, "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"},
                      ShortCase{"AskedNo", "1", false, ScanResult::Kind::ShortStock, "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"}),
    [](const auto& info) { return std::string(info.param.name); });

// A single StockAnswer passed through several lines remembers the first reply, so the user is
// asked once per action and not once per line.
TEST_F(LinePolicyTest, TheStockAnswerHoldsForTheRestOfTheAction)
{
    setSetting("cs_kc='1'");
    StockAnswer answer;
    SameAnswer ask(false);
    const DocumentKind& sales = *findKind("XS");
    // The first short line asks and gets no, and the second reuses that no without asking. With 3
    // in stock for 1 piece the line is allowed all the same, because the remembered answer applies
    // to short lines alone. One recorded text proves the single question.
    EXPECT_FALSE(answer.allows(s, sales, 0, 1, ask));
    EXPECT_FALSE(answer.allows(s, sales, 0.5, 1, ask));
    EXPECT_TRUE(answer.allows(s, sales, 3, 1, ask));
    EXPECT_EQ(ask.texts.size(), 1);
    // Goods coming in are never asked about.
    EXPECT_TRUE(answer.allows(s, *findKind("CJ"), 0, 5, ask));
}

// A discount typed into a line, the value expected in the table afterwards, and whether the user
// gets a message.
struct DiscountCase {
    const char* prefix;
    const char* discount;
    const char* stored;
    bool told;
};

class DiscountEditTest : public LinePolicyTest, public ::testing::WithParamInterface<DiscountCase> {};

TEST_P(DiscountEditTest, ADiscountBelowTheMinimumGoesBackToNone)
{
    const DiscountCase& c = GetParam();
    setSetting("cs_zdzk='0.9'");
    const DocumentKind& k = *findKind(QLatin1String(c.prefix));
    DocumentEntry e(db(), s, k);
    e.start("2026-12-10");
    const qint64 id = e.appendLine({.goods = "G1", .quantity = 2, .price = 20});
    // An empty return means the discount was taken as typed; otherwise it is the message for the
    // user, and the line has already been reset to 1.
    const QString told = editLineField(db(), s, k, id, LineField::Discount, QLatin1String(c.discount));
    EXPECT_EQ(!told.isEmpty(), c.told) << told.toStdString();
    if (c.told) {
        EXPECT_EQ(told, QStringLiteral("商品的最低折扣为：“0.9”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！"));
    }
    // Table and column names come from the kind, so one query serves sales and purchase lines
    // alike.
    EXPECT_EQ(row(QStringLiteral("SELECT %1 FROM %2 WHERE id=?").arg(QLatin1String(k.line.discount), QLatin1String(k.lines)), {id}),
              QString::fromLatin1(c.stored));
}

// With a minimum of 0.9 a sale at 0.85 goes back to 1 and one at 0.95 stays, while a purchase
// keeps 0.85 because the minimum does not bind it. The suffix keeps the two XS test names
// distinct, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, DiscountEditTest,
                         ::testing::Values(DiscountCase{"XS", "0.85", "1", true}, DiscountCase{"XS", "0.95", "0.95", false},
                                           DiscountCase{"CJ", "0.85", "0.85", false}),
                         [](const auto& info) { return std::string(info.param.prefix) + "_" + (info.param.told ? "told" : "kept"); });

TEST_F(LinePolicyTest, AStagedSalesRowKeepsTheMinimumDiscountAndItsTotalCostFollowsTheQuantity)
{
    setSetting("cs_zdzk='0.9'");
    const DocumentKind& sales = *findKind("XS");
    // The staged row starts with one piece at a cost of 10; the id returned here addresses it in
    // both edits.
    const qint64 id = stageGoods(db(), s, sales, context, "G1", 1);
    EXPECT_FALSE(editStagedField(db(), s, sales, id, LineField::Discount, "0.8").isEmpty());
    EXPECT_TRUE(editStagedField(db(), s, sales, id, LineField::Quantity, "3").isEmpty());
    // The refused 0.8 left the discount at 1, and the change to three pieces recalculated the
    // total cost as 3 × 10 = 30.
    EXPECT_EQ(row("SELECT ts_dzl||'/'||ts_sl||'/'||ts_zcb FROM qvd_tempspxf2 WHERE id=?", {id}), "1.0/3.0/30.0");
}

} // namespace
