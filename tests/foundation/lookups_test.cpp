/*
 * Checks the price proposed to a customer and a set of small database lookups against a seeded
 * shop. Each price case starts from the same goods, units and past sales, applies its own SQL,
 * reloads the settings and then asks for one price, so the cases differ only in the rule that
 * wins. The later tests call the lookup, default and contract functions directly and read the
 * tables back to see what was written, kept or deleted.
 */
#include "foundation/services/defaults.h"
#include "foundation/services/lookups.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/named.h"

#include <QDir>
#include <QFile>

using namespace tarv::foundation;
using tarv::test::ShopFixture;

namespace {

// The setup statements run after the common rows are in place, so a case may change them, for
// example to move the customer to another grade.
struct PriceCase {
    const char* name;
    std::vector<const char*> setup;
    const char* unit; // empty: the base unit
    const char* expected;
};
TARV_PRINTS_AS_NAME(PriceCase)

class PriceProposalTest : public ShopFixture, public ::testing::WithParamInterface<PriceCase> {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The sales price has three decimals to show the rounding to two, and the third grade
        // price is NULL to show the fallback. The box unit has a sales price and a third grade
        // price of its own.
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, dw_name, g_sj, g_sj1, g_sj3) VALUES ('G1', '苹果', '个', 3.145, 2.5, NULL)");
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sj, g_sj3) VALUES ('G1', '箱', 30, 27)");
        // Grade 1003 leads to the third grade price: NULL for the base unit, 27 for the box.
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn) VALUES ('100002', '李四', '1003')");
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) VALUES ('XS1', '100002', 1, '2026-12-01')");
        // This sale is newer than XS1 but not audited, so its price of 7 must not turn up as the
        // last sale.
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) VALUES ('XS2', '100002', 0, '2026-12-02')");
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, dw_name, ls_dj) VALUES ('XS1', 'G1', '个', 9.99)");
        // The same sale holds G1 by the box as well, so a search that ignored the unit could
        // return 29 for a single piece.
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, dw_name, ls_dj) VALUES ('XS1', 'G1', '箱', 29)");
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, dw_name, ls_dj) VALUES ('XS2', 'G1', '个', 7)");
    }
};

TEST_P(PriceProposalTest, ProposedUnitPrice)
{
    for (const char* sql : GetParam().setup) execSql(db(), sql);
    // The cases change settings directly in the table; without the reload, s would still hold the
    // values from before.
    reloadSettings();
    const QString unit = QString::fromUtf8(GetParam().unit);
    const QString price = unit.isEmpty() ? getCustomerGoodsPrice(db(), s, "100002", "G1") : getCustomerUnitPrice(db(), s, "100002", "G1", unit);
    EXPECT_EQ(price, GetParam().expected);
}

// With cs_xsdj=1 a quotation of 8.5 comes before the last sale at 9.99. With 0 the grade decides:
// 1001 gives 2.5, while 1003 finds NULL and falls back to 3.145, shown as 3.15. The 200 added
// sales have no lines, so 9.99 stays the answer. A unit the goods do not have gives 0.
INSTANTIATE_TEST_SUITE_P(Prices, PriceProposalTest, ::testing::Values(
    PriceCase{"quotation_wins", {"INSERT INTO qvd_khbj (g_sn, kh_sn, kb_bj) VALUES ('G1', '100002', 8.5)", "UPDATE qvd_xtcs SET cs_xsdj=1"}, "", "8.5"},
    PriceCase{"last_audited_sale_in_the_base_unit", {"UPDATE qvd_xtcs SET cs_xsdj=1"}, "", "9.99"},
    // A customer with many sales is looked for among the goods' lines instead of its own sales.
    PriceCase{"last_audited_sale_of_a_customer_with_many_sales",
              {"UPDATE qvd_xtcs SET cs_xsdj=1", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) "
                                                "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ls_status) SELECT 'XSM'||i, '100002', 1 FROM n"},
              "", "9.99"},
    PriceCase{"grade_price_grade_off", {"UPDATE qvd_xtcs SET cs_xsdj=0, cs_cs013=0"}, "", "3.15"},
    PriceCase{"grade_price_null_falls_to_sales_price", {"UPDATE qvd_xtcs SET cs_xsdj=0, cs_cs013=1"}, "", "3.15"},
    PriceCase{"grade_price", {"UPDATE qvd_xtcs SET cs_xsdj=0, cs_cs013=1", "UPDATE qvd_khxx SET kt_sn='1001' WHERE kh_sn='100002'"}, "", "2.5"},
    PriceCase{"unit_last_sale", {"UPDATE qvd_xtcs SET cs_xsdj=1"}, "箱", "29"},
    PriceCase{"unit_grade_price", {"UPDATE qvd_xtcs SET cs_xsdj=0, cs_cs013=1"}, "箱", "27"},
    PriceCase{"unit_unknown", {"UPDATE qvd_xtcs SET cs_xsdj=0"}, "袋", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopFixture, SmallLookups)
{
    // Goods without a stock row count as "0", not as an empty text.
    EXPECT_EQ(getStockQty(db(), "100001", "G9"), "0");
    EXPECT_TRUE(rowExists(db(), "qvd_dw", "dw_name", "箱"));
    EXPECT_FALSE(rowExists(db(), "qvd_dw", "dw_name", "吨"));
    EXPECT_EQ(getFirstIdWhere(db(), "qvd_dw", "dw_name", "张"), "1");
    EXPECT_TRUE(recordExists(db(), "qvd_admin", "a_name", {"a_sn=?", {"100001"}}));
    // Table and column names cannot be bound as parameters, so a name that is not a plain
    // identifier is rejected with an exception before it reaches the SQL.
    EXPECT_THROW(rowExists(db(), "qvd_dw; DROP TABLE qvd_dw", "dw_name", "x"), std::invalid_argument);
    EXPECT_EQ(getImportFieldId(db(), "期初应收", "qvd_khxx"), "kh_lwje");

    ensureZone(db(), "华东区");
    // Repeating the call must not add a second row. The new zone gets the next number, and its
    // short code is built from the pinyin initials of the name.
    ensureZone(db(), "华东区");
    ensureZone(db(), "");
    EXPECT_EQ(scalar("SELECT count(*)||'/'||max(z_sn)||'/'||max(z_jm) FROM qvd_zone WHERE z_name='华东区'"), "1/100004/HDQ");

    bumpStaffSalesCount(db(), "100001");
    bumpStaffSalesCount(db(), "100001");
    EXPECT_EQ(scalar("SELECT u_xspl FROM qvd_user WHERE u_sn='100001'"), "2");

    // Temporary lines belong to a user: clearing removes those of the current one, admin, and
    // leaves the rest.
    execSql(db(), "INSERT INTO qvd_tempspxf (a_name) VALUES ('admin'), ('other')");
    clearTempLines(db(), s);
    EXPECT_EQ(scalar("SELECT group_concat(a_name) FROM qvd_tempspxf"), "other");
}

TEST_F(ShopFixture, DefaultsAndContracts)
{
    EXPECT_EQ(getDefaultCustomerNo(db()), "100001");
    EXPECT_EQ(getDefaultWarehouseName(db()), "主仓库");
    // With each customer forbidden there is no default left, and the result is an empty string
    // instead of a blocked customer.
    execSql(db(), "UPDATE qvd_khxx SET kh_forbid=1");
    EXPECT_EQ(getDefaultCustomerNo(db()), "");
    EXPECT_EQ(getDefaultStaffName(db()), "默认员工");

    const QString attachment = home() + "/khht/20261215103000123.txt";
    QDir().mkpath(home() + "/khht");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(attachment).open(QIODevice::WriteOnly);
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ht_path, ht_fjname, ht_fujian) VALUES ('100001', ?, '合同.txt', '20261215103000123.txt')", {home() + "/khht/"});
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ht_path, ht_fjname, ht_fujian) VALUES ('100002', '远程FTP服务器', 'a.doc', '20261215103000124.doc')");
    // This contract points outside the home directory. Deleting it must remove the row and leave
    // the file on disk, unlike the first contract, whose attachment lies under home and goes with
    // it. The second has a label in place of a local path.
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ht_path, ht_fjname, ht_fujian) VALUES ('100003', '/etc/', 'passwd', 'passwd')");
    linkContractToDoc(db(), "100002", "100009", "XS26121510001");
    EXPECT_EQ(scalar("SELECT ghs_sn||gl_djh FROM qvd_htgl WHERE ht_sn='100002'"), "100009XS26121510001");
    deleteContract(db(), "100001", home());
    deleteContract(db(), "100002", home());
    deleteContract(db(), "100003", home());
    EXPECT_FALSE(QFile::exists(attachment));
    EXPECT_TRUE(QFile::exists("/etc/passwd"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_htgl"), "0");
}

} // namespace
