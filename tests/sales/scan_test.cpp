/*
 * Scans barcodes into a sales document and edits its lines, then reads the stored rows of
 * qvd_lsxssp back to check prices, amounts, units and stock rules. The fixture starts one entry of
 * kind XS and gives G1 a barcode and a price of 10; a test adds its settings and rows, calls scan
 * and compares the outcome. A scripted prompter answers in place of a user, and its recorded texts
 * show what was said or asked. The parameterised suites build on the same fixture and take their
 * settings and expected figures from case tables.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/prompter.h"

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

class ScriptPrompter : public foundation::Prompter {
public:
    void notice(const QString& t) override { told << t; }
    // The comma operator records the question first and then returns yes, so the same class serves
    // accepting and refusing cases. Unless a test sets it, the answer is no.
    bool confirm(const QString& t) override { return asked << t, yes; }
    QStringList told, asked;
    bool yes = false;
};

class SalesScanTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the entry is built from its db() and s. The entry is started
        // before any scan so that scanned lines have a document to join.
        SalesFixture::SetUp();
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *foundation::findKind(QStringLiteral("XS")));
        entry->start(QStringLiteral("2026-12-10"));
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001', g_sj=10 WHERE g_sn='G1'");
    }
    foundation::ScanResult scan(const QString& code)
    {
        // All scans of a test share one context and one prompter, so the texts in told and asked
        // pile up from scan to scan.
        return entry->scanBarcode(code, {.context = &context, .ask = &ask});
    }
    QString line(qint64 id)
    {
        // %g drops trailing zeros, so 11.30 reads back as 11.3. The unit is joined with ||, which
        // means a NULL unit would make the whole result NULL instead of a shorter string.
        return scalar("SELECT printf('%g/%g/%g/%g/%g/%g', ls_dj, ls_taxdj, ls_je, ls_zje, ls_zsl, ls_tax)||'/'||dw_name FROM qvd_lsxssp WHERE id=?",
                      {id});
    }

    const foundation::LineContext context{.party = QStringLiteral("K1"), .warehouse = QStringLiteral("100001"), .date = QStringLiteral("2026-12-10")};
    ScriptPrompter ask;
    std::unique_ptr<foundation::DocumentEntry> entry;
};

// Price, amounts and total come from the same rounded figures.
TEST_F(SalesScanTest, ALineOfOnePieceAtTheCustomersPriceWithTheDefaultTax)
{
    setSetting("cs_tax='13'");
    const foundation::ScanResult r = scan("690001");
    ASSERT_EQ(r.kind, foundation::ScanResult::Kind::Added);
    // At 13 percent the price of 10 becomes 10 x 1.13 = 11.3, and with one piece the amounts equal
    // the unit prices. The unit is read from the goods, so its name is not fixed here.
    EXPECT_EQ(line(r.lineId), "10/11.3/10/11.3/1/13/" + scalar("SELECT dw_name FROM qvd_goods WHERE g_sn='G1'"));
}

TEST_F(SalesScanTest, OnlyGoodsWithStockInTheWarehouseAreFound)
{
    // With cs_kc at 0 a goods without stock is reported as not found, not as short. The same code
    // is found again as soon as the stock is 1.
    setSetting("cs_kc='0'");
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0 WHERE g_sn='G1'");
    EXPECT_EQ(scan("690001").kind, foundation::ScanResult::Kind::NotFound);
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=1 WHERE g_sn='G1'");
    EXPECT_EQ(scan("690001").kind, foundation::ScanResult::Kind::Added);
}

TEST_F(SalesScanTest, AnExtraBarcodeCarriesItsRemarkInTheMainUnit)
{
    setSetting("cs_fzdw='1'");
    execSql(db(), "INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES ('G1', '690099', '礼盒装')");
    const foundation::ScanResult r = scan("690099");
    ASSERT_EQ(r.kind, foundation::ScanResult::Kind::Added);
    // The remark is stored with a space in front, which the expected text keeps. The code on the
    // line is the extra one that was scanned, while quantity and unit are those of a single main
    // unit.
    EXPECT_EQ(scalar("SELECT g_sptm||'/'||g_tmbz||'/'||printf('%g', ls_zsl)||'/'||dw_name FROM qvd_lsxssp WHERE id=?", {r.lineId}),
              "690099/ 礼盒装/1/" + scalar("SELECT dw_name FROM qvd_goods WHERE g_sn='G1'"));
}

struct BoxCase {
    const char* name;
    const char* negativeStock;
    bool yes;
    foundation::ScanResult::Kind kind;
    // An empty told or asked states that no text of that kind may appear, because joining an empty
    // list gives an empty string.
    const char* told;
    const char* asked;
};

class SalesScanBoxTest : public SalesScanTest, public ::testing::WithParamInterface<BoxCase> {};

// A box of 12 against a stock of 10.
TEST_P(SalesScanBoxTest, AnAuxiliaryUnitIsTestedAsOneUnit)
{
    const BoxCase& c = GetParam();
    setSetting(QStringLiteral("cs_fzdw='1', cs_kc='%1'").arg(c.negativeStock));
    // One box counts as 12 pieces for the stock test, so 12 against 10 is short; counted as a
    // single piece it would have passed.
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm, g_lsj) VALUES ('G1', '箱', 12, '690012', 100)");
    ask.yes = c.yes;
    const foundation::ScanResult r = scan("690012");
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(ask.told.join(u'|'), c.told);
    EXPECT_EQ(ask.asked.join(u'|'), c.asked);
    if (r.kind == foundation::ScanResult::Kind::Added) {
        // The line keeps both counts: 1 in the scanned unit and 1 x 12 = 12 in pieces.
        EXPECT_EQ(scalar("SELECT printf('%g/%g', ls_sl, ls_zsl)||'/'||dw_name FROM qvd_lsxssp WHERE id=?", {r.lineId}), "1/12/箱");
    }
}

// With cs_kc at 0 the shortage is a notice and nothing is asked; with 1 it becomes a question, and
// a yes adds the line.
INSTANTIATE_TEST_SUITE_P(Settings, SalesScanBoxTest, ::testing::Values(
    BoxCase{"refused", "0", false, foundation::ScanResult::Kind::ShortStock, "库存数量小于销售数量，不能出库！", ""},
    BoxCase{"asked_yes", "1", true, foundation::ScanResult::Kind::Added, "", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EditCase {
    const char* name;
    // Spliced into the end of a list of assignments, so it must hold at least one and carry no
    // comma at its end.
    const char* settings;
    foundation::LineField field;
    const char* value;
    const char* stored; // ls_sl/ls_zsl/ls_je/ls_zje/ls_dzl/ls_cksl
};

class SalesLineEditTest : public SalesScanTest, public ::testing::WithParamInterface<EditCase> {};

// A line of one box of 12 at 10 without tax, edited in the grid.
TEST_P(SalesLineEditTest, AnEditInTheGridRewritesTheLineByTheSalesPolicy)
{
    const EditCase& c = GetParam();
    setSetting(QStringLiteral("cs_fzdw='1', cs_zdzk='0.9', ") + QString::fromUtf8(c.settings));
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 12, '690012')");
    // No quantity is passed; the expected strings show that the line starts as one box, which is
    // 12 pieces and an amount of 10.
    const qint64 id = entry->appendLine({.goods = "G1", .price = 10, .unit = "箱", .factor = 12});
    foundation::editLineField(db(), s, *foundation::findKind(QStringLiteral("XS")), id, c.field, QString::fromUtf8(c.value));
    EXPECT_EQ(scalar("SELECT printf('%g/%g/%g/%g/%g/%g', ls_sl, ls_zsl, ls_je, ls_zje, ls_dzl, ls_cksl) FROM qvd_lsxssp WHERE id=?", {id}),
              c.stored);
}

// A tax rate of 13 leaves ls_je at 10 and lifts ls_zje to 11.3. A discount of 0.85 lies under the
// minimum of 0.9 and falls back to 1, so both amounts stay 10. A quantity of 3 gives 3 x 12 = 36
// pieces and 3 x 10 = 30; ls_cksl follows to 3 with cs_spck at 0 and is 0 with cs_spck at 1.
INSTANTIATE_TEST_SUITE_P(Edits, SalesLineEditTest, ::testing::Values(
    EditCase{"tax_rate_leaves_the_amount", "cs_spck='0'", foundation::LineField::TaxRate, "13", "1/12/10/11.3/1/1"},
    EditCase{"discount_below_the_minimum_resets", "cs_spck='0'", foundation::LineField::Discount, "0.85", "1/12/10/10/1/1"},
    EditCase{"quantity_in_boxes", "cs_spck='0'", foundation::LineField::Quantity, "3", "3/36/30/30/1/3"},
    EditCase{"stock_out_later", "cs_spck='1'", foundation::LineField::Quantity, "3", "3/36/30/30/1/0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The customer's price never comes back empty: a grade column at 0 is a price of 0, the sales
// price stands only where the grade has none; a quotation of the customer wins.
struct ScanPriceCase {
    const char* name;
    std::vector<const char*> setup;
    const char* price;
};

class SalesScanPriceTest : public SalesScanTest, public ::testing::WithParamInterface<ScanPriceCase> {};

TEST_P(SalesScanPriceTest, TheScanTakesTheCustomersPrice)
{
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn) VALUES ('K1', '李四', '1003')");
    execSql(db(), "UPDATE qvd_xtcs SET cs_xsdj=0, cs_cs013=1");
    for (const char* sql : GetParam().setup) execSql(db(), sql);
    // The settings row was changed by plain SQL, so it has to be reloaded before the scan can go
    // by it.
    reloadSettings();
    const foundation::ScanResult r = scan("690001");
    ASSERT_EQ(r.kind, foundation::ScanResult::Kind::Added);
    EXPECT_EQ(scalar("SELECT printf('%g', ls_dj) FROM qvd_lsxssp WHERE id=?", {r.lineId}), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(Prices, SalesScanPriceTest, ::testing::Values(
    ScanPriceCase{"grade_column_zero", {"UPDATE qvd_goods SET g_sj3=0 WHERE g_sn='G1'"}, "0"},
    ScanPriceCase{"grade_column_empty", {"UPDATE qvd_goods SET g_sj3=NULL WHERE g_sn='G1'"}, "10"},
    ScanPriceCase{"retail_customer", {"UPDATE qvd_goods SET g_sj3=7 WHERE g_sn='G1'", "UPDATE qvd_khxx SET kt_sn='1000' WHERE kh_sn='K1'"}, "10"},
    ScanPriceCase{"grade_column_set", {"UPDATE qvd_goods SET g_sj3=7 WHERE g_sn='G1'"}, "7"},
    ScanPriceCase{"quotation", {"UPDATE qvd_goods SET g_sj3=7 WHERE g_sn='G1'", "INSERT INTO qvd_khbj (g_sn, kh_sn, kb_bj) VALUES ('G1', 'K1', 8.5)"}, "8.5"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
