/*
 * Tests the functions that check, save, copy and modify goods straight against the fixture's
 * database, with no form involved. A new goods passes a check that returns a refusal or questions,
 * then a save that copies staged units and barcodes to the new number and books opening stock. A
 * modification goes from the loaded goods through an edited copy of its input to a check and a
 * save that receives both. The tests start from the fixture's goods G1 and G2 and a clock fixed in
 * December 2026, and mostly read results back as one concatenated string.
 */
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/services/defaults.h"
#include "foundation/services/goodscodes.h"
#include "masterdata/goods.h"

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;
using masterdata::GoodsInput;

namespace {

// Base of both the new-goods and the modification tests: it pins the time and supplies a valid
// input and helpers that fill the staging tables.
class GoodsEngineTest : public test::MasterdataFixture {
protected:
    // The base SetUp runs first, since the clock set after it belongs to the state the fixture
    // prepares. The fixed day decides the expected stock month 2026-12 and the check date
    // 2026-12-15 in the opening ledger row.
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    }

    // Builds an input that passes checkNewGoods unchanged, as the "accepted" case proves. Tests
    // alter single fields of it, so a refusal can be traced to the altered field. Prices and
    // opening quantity are left at their defaults.
    static GoodsInput goods(const QString& number, const QString& name = QStringLiteral("新商品"))
    {
        GoodsInput in;
        in.goodsNo = number;
        in.name = name;
        in.className = QStringLiteral("默认类别");
        in.classCode = QStringLiteral("1000");
        in.classCid = 2;
        in.unit = QStringLiteral("瓶");
        in.openingWarehouse = QStringLiteral("100001");
        return in;
    }
    // A goods not yet saved has no number, so its staged rows carry '-1' and are told apart by the
    // operator in a_name. The save has to find them by these two values and write them under the
    // real number.
    void stageBarcode(const QString& barcode)
    {
        execSql(db(), "INSERT INTO qvd_goodstmp (g_sn, g_sptm, g_tmbz, a_name) VALUES ('-1', ?, '', 'admin')", {barcode});
    }
    // The staged price g_jj is always 1 here; the tests look at unit, barcode and factor.
    void stageUnit(const QString& unit, const QString& barcode, double factor)
    {
        execSql(db(), "INSERT INTO qvd_goodsdwtmp (g_sn, dw_name, g_sptm, g_zhxs, g_jj, a_name) VALUES ('-1', ?, ?, ?, 1, 'admin')",
                {unit, barcode, factor});
    }
    // Returns one value, so a query over several rows has to fold them with group_concat. The
    // callers order by id or number in a subquery first, because group_concat by itself promises
    // no order.
    QString list(const QString& sql, const foundation::SqlParams& params = {}) { return scalar(sql, params); }
};

class NewGoodsTest : public GoodsEngineTest {};

TEST_F(NewGoodsTest, AutomaticNumberOfClassTwoCountsOnAfterEachSave)
{
    // The argument is the class id as text, matching classCid 2 in goods(). The first number must
    // really be saved before the second call, as it is the saved goods that moves the proposal
    // from 20000001 to 20000002.
    const QString first = foundation::getNextGoodsNo(db(), QStringLiteral("2"));
    EXPECT_EQ(first, "20000001");
    ASSERT_TRUE(masterdata::saveNewGoods(db(), s, goods(first)).refusal.isEmpty());
    EXPECT_EQ(foundation::getNextGoodsNo(db(), QStringLiteral("2")), "20000002");
}

// G1 already exists in the fixture, so both entry points must refuse it.
TEST_F(NewGoodsTest, ANumberTakenIsRefusedByTheCheckAndByTheSave)
{
    EXPECT_EQ(masterdata::checkNewGoods(db(), goods("G1")).refusal, masterdata::numberTakenText);
    // Another operator saved the proposed number between the check and the save.
    const int before = scalar("SELECT count(*) FROM qvd_goods").toInt();
    // The save is called without heeding the failed check, which shows that it tests the number
    // itself and does not rely on the caller.
    EXPECT_EQ(masterdata::saveNewGoods(db(), s, goods("G1")).refusal, masterdata::numberTakenText);
    // An unchanged row count proves the refusal came before the insert, not after it.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods").toInt(), before);
}

// One edit of the valid input together with the refusal it must cause.
struct NewGoodsCheckCase {
    const char* name;
    // Works on a fresh copy of the input in each case, so edits do not carry over to the next one.
    std::function<void(GoodsInput&)> change;
    const char* refusal; // empty: accepted
};

class NewGoodsCheckTest : public GoodsEngineTest, public ::testing::WithParamInterface<NewGoodsCheckCase> {};

TEST_P(NewGoodsCheckTest, RefusesInTheOrderOfTheFields)
{
    GoodsInput in = goods("30000001");
    GetParam().change(in);
    // An accepted input has an empty refusal. QString treats null and empty as equal, so ""
    // matches either form.
    EXPECT_EQ(masterdata::checkNewGoods(db(), in).refusal, QString::fromUtf8(GetParam().refusal));
}

// The second case clears class and number together and expects the class text, which fixes the
// order of those two checks. A number of two blanks counts as missing. The list entry for adding a
// new unit is not a unit, so it is refused like a missing one. A discount of 0 is refused while
// 0.95 passes. A special-price goods needs at least one price above zero: with both at their
// defaults it is refused, with a member price of 8 alone it passes.
INSTANTIATE_TEST_SUITE_P(NewGoodsChecks, NewGoodsCheckTest, ::testing::Values(
    NewGoodsCheckCase{"accepted", [](GoodsInput&) {}, ""},
    NewGoodsCheckCase{"no_class_before_no_number", [](GoodsInput& in) { in.className.clear(); in.goodsNo.clear(); }, masterdata::noClassText},
    NewGoodsCheckCase{"no_number", [](GoodsInput& in) { in.goodsNo = "  "; }, masterdata::noNumberText},
    NewGoodsCheckCase{"no_name", [](GoodsInput& in) { in.name.clear(); }, masterdata::noNameText},
    NewGoodsCheckCase{"new_unit_item", [](GoodsInput& in) { in.unit = "增加新单位..."; }, masterdata::noUnitText},
    NewGoodsCheckCase{"discount_zero", [](GoodsInput& in) { in.discount = 0; }, masterdata::discountText},
    NewGoodsCheckCase{"discount_095", [](GoodsInput& in) { in.discount = 0.95; }, ""},
    NewGoodsCheckCase{"shelf_life_negative", [](GoodsInput& in) { in.useShelfLife = true; in.shelfLife = -1; }, masterdata::shelfLifeText},
    NewGoodsCheckCase{"special_both_zero", [](GoodsInput& in) { in.specialPrice = true; }, masterdata::specialPriceText},
    NewGoodsCheckCase{"special_member_8", [](GoodsInput& in) { in.specialPrice = true; in.memberPrice = 8; }, ""},
    NewGoodsCheckCase{"opening_without_warehouse", [](GoodsInput& in) { in.openingQty = 1; in.openingWarehouse.clear(); }, "请选择期初仓库！"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a refusal, a question leaves the decision to the operator, and several can arise at once.
// This test raises three together and then removes each cause.
TEST_F(NewGoodsTest, AsksForATakenBarcodeATakenNameAndAZeroOpeningPrice)
{
    execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
    GoodsInput in = goods("30000001", "苹果");
    // The blanks around the barcode must not hide the match with G1's 690001.
    in.barcode = " 690001 ";
    in.warnSameName = true;
    // An opening quantity of 5 with the purchase price left at zero is what triggers the third
    // question.
    in.openingQty = 5;
    const masterdata::GoodsCheck c = masterdata::checkNewGoods(db(), in);
    ASSERT_FALSE(c.refused());
    // Asserted rather than expected, since the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(c.questions.size(), 3u);
    EXPECT_EQ(c.questions[0].text, masterdata::barcodeTakenQuestion);
    EXPECT_EQ(c.questions[1].text, masterdata::nameTakenQuestion);
    EXPECT_EQ(c.questions[2].text, masterdata::zeroPriceQuestion);
    // Names the field that gets the focus when the operator answers No, here the purchase price.
    EXPECT_EQ(c.questions[2].focusOnNo, "g_jj");

    // The name 苹果 is still taken; switching the warning off is enough to silence that question.
    in.warnSameName = false;
    in.purchasePrice = 1;
    in.barcode = "690002";
    EXPECT_TRUE(masterdata::checkNewGoods(db(), in).questions.empty());
}

// Of three staged barcodes, MAIN equals the goods' own and 690001 belongs to G1, so X-KEEP
// survives. Of four staged units, 瓶 is the main unit and 箱 carries G1's barcode, so 盒 and 袋
// survive. Dropping a row does not refuse the goods; the outcome counts two drops of each kind.
TEST_F(NewGoodsTest, StagedRowsThatWouldRepeatABarcodeOrTheMainUnitAreDropped)
{
    execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
    stageBarcode("MAIN");   // the new goods' own barcode
    stageBarcode("690001"); // another goods' barcode
    stageBarcode("X-KEEP");
    stageUnit("瓶", "", 1);      // the main unit again
    stageUnit("箱", "690001", 12); // another goods' barcode
    stageUnit("盒", "", 6);
    stageUnit("袋", "D-KEEP", 3);
    GoodsInput in = goods("30000001");
    in.barcode = "MAIN";

    const masterdata::NewGoodsOutcome out = masterdata::saveNewGoods(db(), s, in);
    EXPECT_EQ(out.barcodesDropped, 2);
    EXPECT_EQ(out.unitsDropped, 2);
    EXPECT_EQ(list("SELECT group_concat(g_sptm) FROM (SELECT g_sptm FROM qvd_goodstm WHERE g_sn='30000001' ORDER BY id)"), "X-KEEP");
    EXPECT_EQ(list("SELECT group_concat(dw_name||'/'||g_zhxs) FROM (SELECT * FROM qvd_goodsdw WHERE g_sn='30000001' ORDER BY id)"),
              "盒/6.0,袋/3.0");
    // The goods row itself repeats the first surviving unit with its factor, so 盒/6.0 and not the
    // dropped 箱/12.
    EXPECT_EQ(list("SELECT dw_name2||'/'||g_zhxs FROM qvd_goods WHERE g_sn='30000001'"), "盒/6.0");
    // The staged rows stay until the form resets.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodstmp WHERE a_name='admin'"), "3");
}

TEST_F(NewGoodsTest, TheGoodsRowCarriesTheFieldsAndTheDefaults)
{
    GoodsInput in = goods("30000001", " 可口可乐 ");
    in.spec = " 500ml ";
    in.colour = "红色";
    in.purchasePrice = 2.5;
    in.specialPrice = false;
    in.specialPriceValue = 3; // not a special-price goods: not stored
    in.commissionKind = 0;
    // Kind 0 means no commission applies, so the 7 must be stored as 0, just as the special price
    // 3 is.
    in.commissionValue = 7;
    masterdata::saveNewGoods(db(), s, in);
    // In SQL, joining NULL with || gives NULL, so a single column left unset would fail the whole
    // comparison.
    EXPECT_EQ(list("SELECT g_name||'|'||g_jm||'|'||gg_name||'|'||gg_jm||'|'||color_jm||'|'||dw_name2||'|'||g_zhxs||'|'||"
                   "g_scjj||'|'||g_cbj||'|'||g_pjjj||'|'||g_tj||'|'||g_tc||'|'||ghs_sn||'|'||g_dzll FROM qvd_goods WHERE g_sn='30000001'"),
              "可口可乐|KKKL|500ml|500ML|FXG|瓶|1.0|2.5|2.5|2.5|0.0|0.0|100001|1.0");
}

// Opening stock of 10 at 2.5 must appear in four places that have to agree: the stock row, the
// month total, the goods row's own quantity and one ledger row.
TEST_F(NewGoodsTest, OpeningStockBooksStockMonthAndOpeningLedgerRow)
{
    const QString monthBefore = scalar("SELECT js_sl||'/'||js_zje FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'");
    // Pins the starting total, since the later 40.0/225.0 is this one plus 10 pieces and 10 × 2.5
    // = 25.
    ASSERT_EQ(monthBefore, "30.0/200.0");
    GoodsInput in = goods("30000001", "可乐");
    in.openingQty = 10;
    in.purchasePrice = 2.5;
    in.remark = "首批";
    ASSERT_TRUE(masterdata::saveNewGoods(db(), s, in).refusal.isEmpty());

    EXPECT_EQ(scalar("SELECT kc_sl||'/'||kc_zsl||'/'||kc_xssl||'/'||kc_cbj FROM qvd_kcsp WHERE g_sn='30000001' AND ck_sn='100001'"),
              "10.0/10.0/0.0/2.5");
    EXPECT_EQ(scalar("SELECT js_sl||'/'||js_zje FROM qvd_kcjs WHERE js_rq='2026-12' AND ck_sn='100001'"), "40.0/225.0");
    // The format %g prints 10 whether the column holds an integer or a real.
    EXPECT_EQ(scalar("SELECT printf('%g', g_kc) FROM qvd_goods WHERE g_sn='30000001'"), "10");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE g_sn='30000001'"), "1");
    // The three amounts 25.0 are 10 × 2.5. The document number is empty and gl_kdrq is a fixed
    // early date, while gl_chkrq follows the clock. Stock goes from 0.0 before to 10.0 after; the
    // physical and book deltas are both 10 and the sold delta is 0.
    EXPECT_EQ(scalar("SELECT gl_flag||'|'||gl_djh||'|'||gl_kdrq||'|'||g_name||'|'||g_jm||'|'||dw_name||'|'||gl_dj||'|'||gl_sl||'|'||"
                     "gl_zje||'|'||gl_kczje||'|'||gl_je||'|'||gl_lr||'|'||gl_dzl||'|'||a_name||'|'||gl_checker||'|'||gl_chkrq||'|'||"
                     "ck_sn||'|'||ck_name||'|'||ghs_sn||'|'||ghs_name||'|'||gl_sysl||'|'||gl_dqkc||'|'||gl_kc||'|'||gl_pjjj||'|'||"
                     "gl_sqsl||'|'||gl_sqje||'|'||gl_note||'|'||gl_tax||'|'||gl_taxdj||'|'||gl_taxje||'|'||gl_lsj||'|'||"
                     "gl_phys_delta||'|'||gl_book_delta||'|'||gl_sold_delta FROM qvd_goodslist WHERE g_sn='30000001'"),
              "qc||2021-01-01|可乐|KL|瓶|2.5|10.0|25.0|25.0|25.0|0.0|1.0|admin|admin|2026-12-15|100001|主仓库||期初建账|"
              "10.0|0.0|10.0|2.5|0.0|0.0|首批|0.0|2.5|0.0|0.0|10.0|10.0|0.0");
    // Compared with the function's result instead of a literal, so the test holds whatever the
    // default staff name is.
    EXPECT_EQ(scalar("SELECT u_name FROM qvd_goodslist WHERE g_sn='30000001'"), foundation::getDefaultStaffName(db()));
}

// A zero opening quantity must leave no trace, not even a stock or ledger row with quantity 0.
TEST_F(NewGoodsTest, WithoutOpeningQuantityNoStockIsWritten)
{
    masterdata::saveNewGoods(db(), s, goods("30000001"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE g_sn='30000001'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE g_sn='30000001'"), "0");
}

TEST_F(NewGoodsTest, CopySourceProposesTheClassesNextNumber)
{
    execSql(db(), "UPDATE qvd_goods SET g_jj=3, g_sccs='厂', gg_name='1kg' WHERE g_sn='G1'");
    // The copy source is looked up by row id, not by goods number.
    const qint64 id = scalar("SELECT id FROM qvd_goods WHERE g_sn='G1'").toLongLong();
    const auto copy = masterdata::goodsCopySource(db(), id);
    ASSERT_TRUE(copy);
    // The copied fields come from G1, but the number is a fresh proposal for its class; keeping G1
    // would be refused as taken.
    EXPECT_EQ(copy->goodsNo, "20000001");
    EXPECT_EQ(copy->className, "默认类别");
    EXPECT_EQ(copy->name, "苹果");
    EXPECT_EQ(copy->spec, "1kg");
    EXPECT_EQ(copy->maker, "厂");
    EXPECT_DOUBLE_EQ(copy->purchasePrice, 3);
    // An id without a row gives an empty optional.
    EXPECT_FALSE(masterdata::goodsCopySource(db(), 999999));
}

// Modification.

class GoodsModiTest : public GoodsEngineTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. On failure an
    // empty LoadedGoods is returned, so the test goes on and reports instead of dereferencing
    // nothing.
    masterdata::LoadedGoods load(const QString& number)
    {
        auto l = masterdata::loadGoods(db(), number);
        EXPECT_TRUE(l);
        return l.value_or(masterdata::LoadedGoods{});
    }
    // Keeps the order of check before save. The save gets the loaded state besides the input,
    // because it needs the old number and name to find dependent rows.
    masterdata::ModificationOutcome save(const masterdata::LoadedGoods& l, const GoodsInput& in)
    {
        EXPECT_FALSE(masterdata::checkGoodsModification(db(), l.id, in).refused());
        return masterdata::saveGoodsModification(db(), l, in);
    }
};

// G1 is locked by its fixture stock, G4 by a purchase line alone, and G3 has neither.
TEST_F(GoodsModiTest, NumberIsLockedByAReceiptLineOrAStockRow)
{
    addGoods("G3", "梨");
    addGoods("G4", "桃");
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES ('CJ1', 'G4', 1, 'admin')");
    const struct {
        const char* goods;
        bool locked;
    } cases[] = {{"G1", true}, {"G3", false}, {"G4", true}};
    for (const auto& c : cases) EXPECT_EQ(masterdata::goodsNumberLocked(db(), c.goods), c.locked) << c.goods;
}

TEST_F(GoodsModiTest, ANewNumberTakesTheUnitsAndBarcodesAlong)
{
    // A new goods without stock is used because G1's number is locked.
    addGoods("G3", "梨");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) VALUES ('G3', '箱', 'B1', 12)");
    execSql(db(), "INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES ('G3', 'B2', '')");
    const auto l = load("G3");
    GoodsInput in = l.input;
    in.goodsNo = "G3-NEW";
    save(l, in);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodsdw WHERE g_sn='G3-NEW'"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodstm WHERE g_sn='G3-NEW'"), "1");
    // This joins two strings, so "00" means that both counts are zero.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodsdw WHERE g_sn='G3'") + scalar("SELECT count(*) FROM qvd_goodstm WHERE g_sn='G3'"), "00");
    // The unit was inserted straight into its table, so the copy in the goods row has to come from
    // the save.
    EXPECT_EQ(scalar("SELECT dw_name2||'/'||g_zhxs FROM qvd_goods WHERE g_sn='G3-NEW'"), "箱/12.0");
}

TEST_F(GoodsModiTest, AnotherGoodsNumberIsRefusedItsOwnAccepted)
{
    const auto l = load("G1");
    GoodsInput in = l.input;
    in.goodsNo = "G2";
    // The row id lets the check leave the goods itself out: G2 belongs to another row, while G1 is
    // its own number.
    EXPECT_EQ(masterdata::checkGoodsModification(db(), l.id, in).refusal, masterdata::numberTakenModiText);
    in.goodsNo = "G1";
    EXPECT_FALSE(masterdata::checkGoodsModification(db(), l.id, in).refused());
}

TEST_F(GoodsModiTest, ARenameReachesOnlyTheGoodsOwnLedgerRowsWithTheOldName)
{
    // G2's rows carry G1's old name too: they are not G1's.
    execSql(db(), "UPDATE qvd_goodslist SET g_name='苹果'");
    // A row of G1 booked under an older name. It must stay 旧名, because a rename touches rows
    // matching both the number and the name that was loaded.
    execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, g_sn, g_name, ck_sn) VALUES ('xs', 'G1', '旧名', '100001')");
    const auto l = load("G1");
    GoodsInput in = l.input;
    in.name = "红富士";
    save(l, in);
    EXPECT_EQ(list("SELECT group_concat(g_sn||':'||g_name) FROM (SELECT * FROM qvd_goodslist ORDER BY id)"),
              "G1:红富士,G2:苹果,G1:旧名");
}

TEST_F(GoodsModiTest, SwitchingShelfLifeOffDeletesTheBatches)
{
    // G2 gets a shelf life too, so that its surviving batch shows the delete is limited to G1.
    execSql(db(), "UPDATE qvd_goods SET g_bzq=30 WHERE g_sn IN ('G1','G2')");
    const auto l = load("G1");
    EXPECT_TRUE(l.input.useShelfLife);
    GoodsInput in = l.input;
    in.useShelfLife = false;
    save(l, in);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tkc WHERE g_sn='G1'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tkc WHERE g_sn='G2'"), "1");
    EXPECT_EQ(scalar("SELECT printf('%g', g_bzq) FROM qvd_goods WHERE g_sn='G1'"), "0");
}

// The last member holds the four expected values g_jj, g_scjj, g_pjjj and g_dxdz, joined by
// slashes.
struct PriceCase {
    const char* name;
    bool ledgerRows;
    const char* scjjPjjj;
};

class GoodsModiPriceTest : public GoodsModiTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(GoodsModiPriceTest, PresetPriceBecomesLastAndAverageOnlyWithoutLedgerRows)
{
    // Average 4, last price 6 and new preset price 9 all differ, so the result shows where each
    // value came from. Without ledger rows 9 replaces all three; with one, 6 and 4 stay because
    // they stem from bookings. g_dxdz goes back to 0 either way.
    addGoods("G3", "梨", 4);
    execSql(db(), "UPDATE qvd_goods SET g_scjj=6, g_dxdz=1 WHERE g_sn='G3'");
    if (GetParam().ledgerRows)
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, g_sn, g_name, ck_sn) VALUES ('cj', 'G3', '梨', '100001')");
    const auto l = load("G3");
    GoodsInput in = l.input;
    in.purchasePrice = 9;
    EXPECT_EQ(save(l, in).pricesReset, !GetParam().ledgerRows);
    EXPECT_EQ(scalar("SELECT g_jj||'/'||g_scjj||'/'||g_pjjj||'/'||g_dxdz FROM qvd_goods WHERE g_sn='G3'"), GetParam().scjjPjjj);
}

INSTANTIATE_TEST_SUITE_P(GoodsModiPrices, GoodsModiPriceTest, ::testing::Values(
    PriceCase{"without_ledger_rows", false, "9.0/9.0/9.0/0"},
    PriceCase{"with_ledger_rows", true, "9.0/6.0/4.0/0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsModiTest, SameCommissionReachesExactlyTheClass)
{
    addGoods("G3", "梨");
    // Class 1000100 starts with G1's class code 1000. G3 keeping 1/2.0 proves that the class is
    // matched exactly and not by prefix.
    execSql(db(), "UPDATE qvd_goods SET gc_sn='1000100', g_tclb=1, g_tc=2 WHERE g_sn='G3'");
    const auto l = load("G1");
    GoodsInput in = l.input;
    in.commissionKind = 2;
    in.commissionValue = 5;
    in.sameCommissionForClass = true;
    save(l, in);
    EXPECT_EQ(list("SELECT group_concat(g_sn||':'||g_tclb||'/'||g_tc) FROM (SELECT * FROM qvd_goods WHERE g_sn LIKE 'G%' ORDER BY g_sn)"),
              "G1:2/5.0,G2:2/5.0,G3:1/2.0");
}

TEST_F(GoodsModiTest, ASpecialPriceSwitchedOffIsStoredAsZero)
{
    execSql(db(), "UPDATE qvd_goods SET g_tjsp=1, g_tj=3, g_hyj=2, g_tjqx=1, g_ks='2026-12-01 00:00:00' WHERE g_sn='G1'");
    auto l = load("G1");
    EXPECT_TRUE(l.input.specialPrice);
    EXPECT_TRUE(l.input.specialPeriod);
    GoodsInput in = l.input;
    // The loaded prices 3 and 2 are still in the input; clearing the flag alone must make the save
    // store zeros, and end the period as well.
    in.specialPrice = false;
    save(l, in);
    EXPECT_EQ(scalar("SELECT g_tjsp||'/'||g_tj||'/'||g_hyj||'/'||g_tjqx FROM qvd_goods WHERE g_sn='G1'"), "0/0.0/0.0/0");
}

} // namespace
