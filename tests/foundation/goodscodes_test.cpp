/*
 * Checks how the next class code and goods number are worked out, and how a unit's factor and
 * barcode and a goods' auxiliary unit are chosen. The two number generators run as parameterized
 * tests: a case supplies the rows, the test inserts them and compares the one value that comes
 * back. The unit tests share the goods and units that UnitsTest inserts in SetUp, so a changed row
 * there can alter several expectations at once. The last test follows one new class through code
 * assignment and renaming.
 */
#include "foundation/services/goodscodes.h"
#include "foundation/db/dbo.h"
#include "tests/support/printers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

struct ClassRow {
    int key;
    int parent;
    const char* code;
};

// The class being coded is itself among the rows, with an empty code. Its parent there decides
// which siblings are looked at and which prefix the result gets.
struct ClassCodeCase {
    const char* name;
    std::vector<ClassRow> classes; // besides the root (key 1)
    int key;
    const char* expected;
};
TARV_PRINTS_AS_NAME(ClassCodeCase)

class ClassCodeTest : public ProgramFixture, public ::testing::WithParamInterface<ClassCodeCase> {};

TEST_P(ClassCodeTest, NextCodeOfTheClass)
{
    // With just the root left, the siblings a case lists are the ones that decide its result.
    execSql(db(), "DELETE FROM qvd_goodsclass WHERE gc_key<>1");
    for (const ClassRow& c : GetParam().classes)
        execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_sn, gc_name) VALUES (?, ?, ?, 'x')",
                {c.key, c.parent, c.code});
    EXPECT_EQ(getNextGoodsClassCode(db(), GetParam().key), QString::fromLatin1(GetParam().expected));
}

// A top-level code has four digits from 1000 up, and a child adds a tail starting at 100 to its
// parent's code. In next_child the siblings end in 100 and 101, so the parent 1001 gives 1001102.
// A tail of 999 goes on to 1000, which makes the code eight digits long.
INSTANTIATE_TEST_SUITE_P(GoodsCodes, ClassCodeTest,
    ::testing::Values(
        ClassCodeCase{"first_top_level", {{5, 1, ""}}, 5, "1000"},
        ClassCodeCase{"next_top_level", {{2, 1, "1000"}, {3, 1, "1001"}, {4, 3, "1001100"}, {5, 1, ""}}, 5, "1002"},
        ClassCodeCase{"first_child", {{2, 1, "1001"}, {3, 1, "1002"}, {4, 3, "1002100"}, {5, 2, ""}}, 5, "1001100"},
        ClassCodeCase{"next_child", {{2, 1, "1001"}, {3, 2, "1001100"}, {4, 2, "1001101"}, {5, 2, ""}}, 5, "1001102"},
        ClassCodeCase{"grandchildren_do_not_count",
                      {{2, 1, "1001"}, {3, 2, "1001100"}, {4, 3, "1001100105"}, {5, 2, ""}}, 5, "1001101"},
        ClassCodeCase{"tail_past_999_grows", {{2, 1, "1001"}, {3, 2, "1001999"}, {5, 2, ""}}, 5, "10011000"},
        ClassCodeCase{"grown_tail_is_not_found_again",
                      {{2, 1, "1001"}, {3, 2, "1001999"}, {4, 2, "10011000"}, {5, 2, ""}}, 5, "10011000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoodsNoCase {
    const char* name;
    std::vector<const char*> goods;
    const char* prefix;
    const char* expected;
};
TARV_PRINTS_AS_NAME(GoodsNoCase)

class GoodsNoTest : public ProgramFixture, public ::testing::WithParamInterface<GoodsNoCase> {};

// The number is one above the highest match, and gaps stay open: 10010001, 10010002 and 10010007
// give 10010008, while 10020009 belongs to another prefix. A short prefix is filled with zeros, so
// 2 gives 20000001. Numbers with a letter or with seven or nine digits are passed over.
TEST_P(GoodsNoTest, NextNumberOfThePrefix)
{
    for (const char* g : GetParam().goods) execSql(db(), "INSERT INTO qvd_goods (g_sn) VALUES (?)", {g});
    EXPECT_EQ(getNextGoodsNo(db(), GetParam().prefix), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(GoodsCodes, GoodsNoTest,
    ::testing::Values(
        GoodsNoCase{"first", {}, "1001", "10010001"},
        GoodsNoCase{"next", {"10010001", "10010002", "10010007", "10020009"}, "1001", "10010008"},
        GoodsNoCase{"eight_character_prefix", {}, "10011002", "10011001"},
        GoodsNoCase{"short_prefix", {}, "2", "20000001"},
        GoodsNoCase{"only_eight_digit_numbers", {"1001000A", "100100099", "1001003"}, "1001", "10010001"}),
    [](const auto& info) { return std::string(info.param.name); });

class UnitsTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_goods (g_sn, dw_name, g_sptm, dw_name2, g_zhxs) VALUES ('G1', '瓶', '690001', '', 0)");
        execSql(db(), "INSERT INTO qvd_goods (g_sn, dw_name, g_sptm) VALUES ('G2', '个', '')");
        // The order of these inserts matters: 包 comes first but has factor 0, so the auxiliary
        // unit has to come from the row after it.
        addUnit("G1", "包", 0, "");
        addUnit("G1", "盒", 6, "");
        addUnit("G1", "箱", 12, "690012");
        // A repeat of 盒, which the list of unit names must show once.
        addUnit("G1", "盒", 6, "");
        // The empty QVariant stores NULL as the factor, which has to read as 1.
        addUnit("G2", "袋", QVariant(), "");
        execSql(db(), "INSERT INTO qvd_goodstm (g_sn, g_sptm) VALUES ('G2', '690200'), ('G2', '690201')");
    }
    void addUnit(const char* goods, const char* unit, const QVariant& factor, const char* barcode)
    {
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES (?, ?, ?, ?)",
                {goods, QString::fromUtf8(unit), factor, barcode});
    }
};

TEST_F(UnitsTest, UnitChoicesOfALine)
{
    EXPECT_EQ(goodsUnitNames(db(), "G1", false), QStringList({"瓶"}));
    EXPECT_EQ(goodsUnitNames(db(), "G1", true), QStringList({"瓶", "包", "盒", "箱"}));
}

TEST_F(UnitsTest, FactorOfAUnit)
{
    // The goods' own unit counts as 1 even though g_zhxs is 0 in its row.
    EXPECT_DOUBLE_EQ(getUnitFactor(db(), "G1", "瓶"), 1);
    EXPECT_DOUBLE_EQ(getUnitFactor(db(), "G1", "箱"), 12);
    EXPECT_DOUBLE_EQ(getUnitFactor(db(), "G2", "袋"), 1);
}

TEST_F(UnitsTest, BarcodeOfAUnit)
{
    struct Case { const char* goods; const char* unit; bool multi; const char* expected; };
    const Case cases[] = {
        {"G1", "箱", false, "690001"}, // without multiple units the goods' own barcode
        {"G1", "箱", true, "690012"},
        {"G1", "盒", true, "690001"},  // the unit has none
        {"G1", "瓶", true, "690001"},
        {"G2", "袋", true, "690200"},  // nor the goods: its first extra barcode
    };
    for (const Case& c : cases)
        EXPECT_EQ(getUnitBarcode(db(), c.goods, QString::fromUtf8(c.unit), c.multi), c.expected) << c.unit << c.multi;
}

TEST_F(UnitsTest, AuxUnitOfTheGoodsIsItsFirstWithAFactor)
{
    updateGoodsAuxUnit(db(), "G1");
    updateGoodsAuxUnit(db(), "G2");
    // G1 gets 盒 with 6, the first unit whose factor is not 0. G2 has just a unit without a factor,
    // so it falls back to its own unit 个 with factor 1.
    RowSet r = openSelect(db(), "SELECT g_sn, dw_name2, g_zhxs FROM qvd_goods WHERE g_sn IN ('G1', 'G2') ORDER BY g_sn");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text("dw_name2"), "盒");
    EXPECT_DOUBLE_EQ(r.number("g_zhxs"), 6);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text("dw_name2"), "个");
    EXPECT_DOUBLE_EQ(r.number("g_zhxs"), 1);
}

} // namespace

namespace {

TEST_F(ProgramFixture, NewClassGetsItsCodesAndARenameItsShortCode)
{
    execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_name) VALUES (3, 2, '饮料')");
    assignGoodsClassCodes(db(), 3);
    // Joining with || gives NULL if one of the columns is NULL, so a single comparison also proves
    // that the three were filled. YL are the pinyin initials of 饮料.
    EXPECT_EQ(getScalar(db(), "SELECT gc_sn||'/'||gc_jm||'/'||gc_cid FROM qvd_goodsclass WHERE gc_key=3"), "1000100/YL/3");
    renameGoodsClass(db(), 3, "果汁");
    EXPECT_EQ(getScalar(db(), "SELECT gc_name||'/'||gc_jm FROM qvd_goodsclass WHERE gc_key=3"), "果汁/GZ");
}

} // namespace
