// Splits and bundles beside their entry: parts staged with their warehouses, the preview of what
// leaves and enters, templates saved and applied, and a pending bundle's cost from its parts.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/parts.h"
#include "tests/support/document_builders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;

// Each test starts with a split entry already open for 2026-12-10, two warehouses and priced goods
// G1 to G3. The tests call the parts functions directly and read the stored rows back by SQL, so
// they check what reaches the tables as well as return values.
class PartsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the UPDATE below adds no row, so G2 must already
        // exist or its price of 1.5 would be lost without an error.
        DocumentFixture::SetUp();
        addWarehouse("100002", "门店");
        // A carton G1 splits into bottles G2 (average purchase price 1.5) and a box G3 (0.4).
        execSql(db(), "UPDATE qvd_goods SET g_pjjj=1.5 WHERE g_sn='G2'");
        addGoods("G3", "纸盒", 0.4);
        entry = std::make_unique<DocumentEntry>(db(), s, split);
        entry->start("2026-12-10");
    }

    // Writes each row as goods:quantity@price=amount>warehouse/operator, so one string comparison
    // covers values and row order together. QString::number keeps six significant digits, which
    // hides floating-point noise: 3 × 0.4 reads 1.2.
    QString lines(const DocumentKind& k, const QString& number)
    {
        QStringList out;
        RowSet rs = openSelect(db(), allPartLinesStatement(k), {number});
        while (rs.next())
            out << rs.text("g_sn") + ":" + QString::number(rs.number("sl")) + "@" + QString::number(rs.number("dj")) + "="
                       + QString::number(rs.number("zje")) + ">" + rs.text("ck_sn") + "/" + rs.text("a_name");
        return out.join(',');
    }

    // The template of G1: 12 bottles into 100001, one box into 100002.
    void g1Template()
    {
        // The staged costs 1 and 2 differ on purpose from the average prices 1.5 and 0.4, so a
        // test can tell which of them an applied template uses.
        stagePart(db(), s, {.goods = "G2", .warehouse = "100001", .cost = 1, .quantity = 12});
        stagePart(db(), s, {.goods = "G3", .warehouse = "100002", .cost = 2, .quantity = 1});
        // The template is saved by the entry's number, so the staged parts must become lines under
        // that number first. Deleting the lines afterwards leaves the entry empty for the test.
        copyStagedParts(db(), s, split, entry->number());
        savePartTemplate(db(), split, "G1", entry->number());
        entry->deleteOwnLines();
    }

    const DocumentKind& split = *findKind("CF");
    const DocumentKind& bundle = *findKind("KB");
    std::unique_ptr<DocumentEntry> entry;
};

TEST_F(PartsTest, StagedPartsBecomeLinesInTheirWarehousesInTheOrderStaged)
{
    // Under these settings the amount 3 × 0.335 = 1.005 is stored as 1.01, while the price keeps
    // its third decimal.
    setSetting("cs_zjews='1', cs_jews='2'");
    stagePart(db(), s, {.goods = "G2", .warehouse = "100002", .cost = 0.335, .quantity = 3, .batch = "2026-11-01"});
    const qint64 second = stagePart(db(), s, {.goods = "G3", .warehouse = "100001", .cost = 1, .quantity = 1});
    // The price comes before the quantity here: 2 and -1 give the line -1@2=-2, so a negative
    // quantity is kept. The id returned by stagePart picks the row.
    restagePart(db(), s, second, 2, -1, "");
    EXPECT_EQ(copyStagedParts(db(), s, split, entry->number()), 2);
    EXPECT_EQ(lines(split, entry->number()), "G2:3@0.335=1.01>100002/admin,G3:-1@2=-2>100001/admin");
    // Copying also empties the operator's staging rows, so the same parts are not copied twice.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf2 WHERE a_name='admin'"), "0");
    EXPECT_EQ(scalar("SELECT t_scrq FROM qvd_cfsp WHERE g_sn='G2'"), "2026-11-01");
}

TEST_F(PartsTest, ThePreviewShowsTheHeaderGoodsOutAndEachPartIntoItsWarehouse)
{
    addStockRow("G2", "100002", 4, 1);
    stagePart(db(), s, {.goods = "G2", .warehouse = "100002", .cost = 1, .quantity = 12});
    copyStagedParts(db(), s, split, entry->number());
    // The header row is worked out from these arguments: stock 5 less quantity 5 shows as 5→0. The
    // part starts from the stock row above, 4 + 12 = 16.
    writePartPreview(db(), s, split, entry->number(), {.goods = "G1", .name = "苹果", .quantity = 5, .cost = 10, .total = 50, .stock = 5});
    QStringList rows;
    RowSet rs = openSelect(db(), partPreviewStatement(), {s.operatorName});
    while (rs.next())
        rows << rs.text("g_sn") + " out " + rs.text("tmp_cksl") + "/" + rs.text("tmp_ckje") + " in " + rs.text("tmp_rksl") + "/"
                    + rs.text("tmp_rkje") + " " + rs.text("tmp_currkc") + "→" + rs.text("tmp_kc");
    EXPECT_EQ(rows.join(" | "), "G1 out 5/50 in 0/0 5→0 | G2 out 0/0 in 12/12 4→16");
}

TEST_F(PartsTest, ATemplateAppliedForThreeUnitsGivesItsPartsAtTheirAveragePrices)
{
    g1Template();
    EXPECT_EQ(scalar("SELECT group_concat(pl_gsn||':'||printf('%g',pl_sl)||'>'||ck_sn) FROM qvd_cfkbmb WHERE g_sn='G1' AND pl_flag='cf'"),
              "G2:12>100001,G3:1>100002");
    EXPECT_EQ(applyPartTemplate(db(), s, *entry, "G1", 3), 2);
    // Quantities are multiplied by the three units and priced at the averages: 12 × 3 = 36 at 1.5
    // is 54, and 1 × 3 = 3 at 0.4 is 1.2.
    EXPECT_EQ(lines(split, entry->number()), "G2:36@1.5=54>100001/admin,G3:3@0.4=1.2>100002/admin");

    // Applied again it replaces the operator's lines only.
    execSql(db(), "INSERT INTO qvd_cfsp (gl_djh, g_sn, cf_sl, cf_dj, cf_zje, ck_sn, a_name) VALUES (?, 'G2', 1, 1, 1, '100001', 'other')",
            {entry->number()});
    EXPECT_EQ(applyPartTemplate(db(), s, *entry, "G1", 1), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfsp WHERE a_name='other'"), "1");
    // The number is asked for again after applying, because the entry may have changed it; a copy
    // taken earlier would point at the other operator's lines.
    EXPECT_EQ(lines(split, entry->number()), "G2:12@1.5=18>100001/admin,G3:1@0.4=0.4>100002/admin")
        << "another operator's lines held the number: the entry moved on";

    // A bundle template of the same goods is a template of its own.
    RowSet goods = openSelect(db(), templateGoodsStatement(), {QStringLiteral("kb")});
    EXPECT_FALSE(goods.next());
    goods = openSelect(db(), templateGoodsStatement(), {QStringLiteral("cf")});
    ASSERT_TRUE(goods.next());
    EXPECT_EQ(goods.text("g_sn"), "G1");
    EXPECT_FALSE(goods.next()) << "listed once for its two rows";
}

TEST_F(PartsTest, APendingBundlesCostIsItsPartsAmountOverItsQuantity)
{
    execSql(db(), "INSERT INTO qvd_kbd (gl_djh, ck_sn, kb_kbrq, g_sn, kb_cbj, kb_sl, kb_status, u_sn, a_name) "
                  "VALUES ('KB1', '100001', '2026-12-10', 'G3', 0, 4, 0, '100001', 'admin')");
    execSql(db(), "INSERT INTO qvd_kbsp (gl_djh, g_sn, kb_sl, kb_dj, kb_zje, ck_sn, a_name) VALUES "
                  "('KB1', 'G1', 2, 10, 20, '100001', 'admin'), ('KB1', 'G2', 2, 5, 10, '100001', 'other')");
    // Both operators' lines count: (20 + 10) / 4 = 7.5, where admin's alone would give 5.
    updateBundleCost(db(), "KB1");
    EXPECT_EQ(scalar("SELECT kb_cbj FROM qvd_kbd WHERE gl_djh='KB1'"), "7.5");
    execSql(db(), "DELETE FROM qvd_kbsp");
    // With no lines left the cost is written back to 0, neither staying at 7.5 nor becoming null.
    updateBundleCost(db(), "KB1");
    EXPECT_EQ(scalar("SELECT kb_cbj FROM qvd_kbd WHERE gl_djh='KB1'"), "0");
}

} // namespace
