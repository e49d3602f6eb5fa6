// Auxiliary units, extra barcodes and the unit and colour lists: the refusals per mode, what is
// written, the dialogs driven through their widgets beside stand-ins of the goods editors, and the
// barcode lookup of documents and the till.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"
#include "masterdata/dwgl.h"
#include "masterdata/masterdata.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_tm.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {

using namespace masterdata;

namespace {

// The case tables below hold plain char pointers and spell this text out again, so a change of
// wording has to be made there as well.
const QString barcodeTaken = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
const QString unitTaken = QStringLiteral("您添加的单位已经存在，不能重复添加！");

// The widgets of the goods editors the dialogs read and refill.
class GoodsEditorStandIn : public QDialog {
public:
    // The object names matter as much as the widgets: price() finds a box by its name, so a
    // renamed box is simply not found. The widgets are children of the dialog and are deleted with
    // it.
    explicit GoodsEditorStandIn(const char* name)
    {
        setObjectName(QString::fromLatin1(name));
        ComDw = new QComboBox(this);
        ComDw->setObjectName(QStringLiteral("ComDw"));
        // Two entries with 个 chosen are the untouched state. Tests that expect no refill check for
        // exactly this count or this text.
        ComDw->addItems({QString::fromUtf8(newUnitItem), QStringLiteral("个")});
        ComDw->setCurrentIndex(1);
        comColor = new QComboBox(this);
        comColor->setObjectName(QStringLiteral("comColor"));
        g_sptm = new QLineEdit(this);
        g_sptm->setObjectName(QStringLiteral("g_sptm"));
        for (const char* column : unitPriceColumns) {
            auto* price = new ui::CurrencyEdit(this);
            price->setObjectName(QString::fromLatin1(column));
        }
    }
    // Gives null for a name outside unitPriceColumns, and the tests use the result without a
    // check.
    ui::CurrencyEdit* price(const char* column) { return findChild<ui::CurrencyEdit*>(QString::fromLatin1(column)); }

    QComboBox* ComDw;
    QComboBox* comColor;
    QLineEdit* g_sptm;
};

class UnitsTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        // The factory keeps the pointer after the loop has ended. That works because it points to
        // a string literal, which lives as long as the program.
        for (const char* name : {"TF_Spxxgl_Add", "TF_Spxxgl_Modi"})
            shell::FormRegistry::add(QString::fromLatin1(name),
                                     [name](const shell::FormContext&) -> QDialog* { return new GoodsEditorStandIn(name); });
        // The two main barcodes that target() and the case tables count on: 6901 belongs to G1 and
        // 6902 to G2.
        execSql(db(), "UPDATE qvd_goods SET g_sptm='6901' WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='6902' WHERE g_sn='G2'");
    }
    void TearDown() override
    {
        MasterdataFixture::TearDown();
        for (const char* name : {"TF_Spxxgl_Add", "TF_Spxxgl_Modi"}) shell::FormRegistry::remove(QString::fromLatin1(name));
        masterdata::registerMasterdataForms(); // the real editors, when there are any
    }

    // The tests fill the editor through one call and let the dialog read it later, so they depend
    // on forms handing out the same instance again.
    GoodsEditorStandIn& editor(const char* name) { return *forms->form<GoodsEditorStandIn>(QString::fromLatin1(name)); }

    // SQLite keeps last_insert_rowid() per connection and the next insert replaces it, so it has
    // to be read directly after the statement.
    qint64 insertRow(const QString& sql, const foundation::SqlParams& params)
    {
        execSql(db(), sql, params);
        return scalar("SELECT last_insert_rowid()").toLongLong();
    }
    // The row looks like one that was entered for a goods not saved yet: goods number -1, factor 6
    // and the operator in a_name.
    qint64 stageUnit(const QString& op, const QString& unit, const QString& barcode)
    {
        return insertRow("INSERT INTO qvd_goodsdwtmp (g_sn, dw_name, g_sptm, g_zhxs, a_name) VALUES ('-1', ?, ?, 6, ?)",
                         {unit, barcode, op});
    }
    // A factor of 0 makes a unit that exists but has no usable conversion. Two tests need such a
    // row.
    qint64 goodsUnit(const QString& goods, const QString& unit, const QString& barcode, double factor = 6)
    {
        return insertRow("INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) VALUES (?, ?, ?, ?)", {goods, unit, barcode, factor});
    }
    // Mind the table names, which differ by one letter: staged barcodes go to qvd_goodstmp, those
    // of a saved goods to qvd_goodstm.
    qint64 stageBarcode(const QString& op, const QString& barcode)
    {
        return insertRow("INSERT INTO qvd_goodstmp (g_sn, g_sptm, g_tmbz, a_name) VALUES ('-1', ?, '', ?)", {barcode, op});
    }
    qint64 goodsBarcode(const QString& goods, const QString& barcode)
    {
        return insertRow("INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES (?, ?, '')", {goods, barcode});
    }
    // Builds what a dialog would pass on. For saved goods modes that is G1 with 6901, otherwise an
    // empty goods number and an empty main barcode. The main unit is 个 in both, so a case that
    // enters 个 collides with it in either group.
    UnitTarget target(UnitMode mode, qint64 rowId = 0)
    {
        UnitTarget t;
        t.mode = mode;
        t.operatorName = s.operatorName;
        t.goodsNo = isSavedGoodsMode(mode) ? QStringLiteral("G1") : QString();
        t.rowId = rowId;
        t.mainUnit = QStringLiteral("个");
        t.mainBarcode = isSavedGoodsMode(mode) ? QStringLiteral("6901") : QString();
        return t;
    }
};

// The rows a case finds before it saves, for the operator "admin" and the goods G1 (main unit 个,
// main barcode 6901) and G2 (6902); each returns the row the modify modes work on.
class UnitsCaseBase : public UnitsTest {
public:
    // These wrappers are public because the lambdas in the case tables call them from outside the
    // class, where the protected helpers of UnitsTest are out of reach. They also take UTF-8
    // literals, which keeps the tables short.
    qint64 stage(const char* op, const char* unit, const char* barcode)
    {
        return stageUnit(QString::fromUtf8(op), QString::fromUtf8(unit), QString::fromUtf8(barcode));
    }
    qint64 unitOf(const char* goods, const char* unit, const char* barcode)
    {
        return goodsUnit(QString::fromUtf8(goods), QString::fromUtf8(unit), QString::fromUtf8(barcode));
    }
    qint64 extra(const char* goods, const char* barcode) { return goodsBarcode(QString::fromUtf8(goods), QString::fromUtf8(barcode)); }
    qint64 staged(const char* op, const char* barcode) { return stageBarcode(QString::fromUtf8(op), QString::fromUtf8(barcode)); }
};
using Rows = std::function<qint64(UnitsCaseBase&)>;
using U = UnitsCaseBase;

// One attempt to save an auxiliary unit: the rows that exist before, the values entered and the
// message expected.
struct UnitCase {
    const char* name;
    // Add and Modify work on the staged rows, Add2 and Modify2 on the rows of the saved goods G1.
    UnitMode mode;
    const char* unit;
    const char* barcode;
    double factor;
    // Left empty when the case needs no rows, and the row id is then 0. In the add modes the
    // returned id still reaches the target, and the refusals expected there show that it does not
    // exempt that row from the check.
    Rows rows;
    const char* refusal; // empty: saved
};
TARV_PRINTS_AS_NAME(UnitCase)

class UnitsAuxUnitTest : public UnitsCaseBase, public ::testing::WithParamInterface<UnitCase> {};

// Writes the rows of the case first and then saves once, so a refusal can come from the entered
// values, the main unit and barcode of the target, or the rows just written.
TEST_P(UnitsAuxUnitTest, RefusesOrSaves)
{
    const UnitCase& c = GetParam();
    // Calling an empty std::function throws, hence the test before the call.
    const qint64 row = c.rows ? c.rows(*this) : 0;
    AuxUnitValues v;
    v.unit = QString::fromUtf8(c.unit);
    v.barcode = QString::fromUtf8(c.barcode);
    v.factor = c.factor;
    const SaveOutcome out = saveAuxUnit(db(), target(c.mode, row), v);
    EXPECT_EQ(out.refusal, QString::fromUtf8(c.refusal));
    // In this table a save without a refusal must have been written. The outcome that is neither,
    // a row that is gone, has its own test below.
    EXPECT_EQ(out.saved, out.refusal.isEmpty());
}

// The order of the checks shows in the first case: unit and factor are both wrong, and the message
// is about the unit. The main unit 个 gets its own message in Add, the general one in Add2 and
// Modify2, and passes in Modify. Staged units and barcodes collide within one operator, so B1
// staged by "other" does not stop "admin". For a saved goods the barcode must be free across
// goods, but the unit just within the goods: 箱 of G2 leaves 箱 free for G1. A row does not collide
// with itself.
INSTANTIATE_TEST_SUITE_P(Units, UnitsAuxUnitTest, ::testing::Values(
    UnitCase{"unit_missing_before_factor", UnitMode::Add, " ", "", 0, {}, "商品单位必须填写！"},
    UnitCase{"new_unit_item_is_no_unit", UnitMode::Add2, newUnitItem, "", 2, {}, "商品单位必须填写！"},
    UnitCase{"factor_zero", UnitMode::Add, "箱", "", 0, {}, "转换系数必须大于0！"},
    UnitCase{"add_main_unit", UnitMode::Add, "个", "", 2, {}, "辅助单位不能与主单位重复！"},
    UnitCase{"add2_main_unit", UnitMode::Add2, "个", "", 2, {}, "您添加的单位已经存在，不能重复添加！"},
    UnitCase{"modi2_main_unit", UnitMode::Modify2, " 个 ", "", 2, [](U& t) { return t.unitOf("G1", "箱", ""); },
             "您添加的单位已经存在，不能重复添加！"},
    UnitCase{"modi_main_unit_not_checked", UnitMode::Modify, "个", "", 2, [](U& t) { return t.stage("admin", "箱", ""); }, ""},
    UnitCase{"add_barcode_staged_by_me", UnitMode::Add, "箱", "B1", 2, [](U& t) { return t.stage("admin", "盒", "B1"); },
             "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"add_barcode_staged_by_another", UnitMode::Add, "箱", "B1", 2, [](U& t) { return t.stage("other", "盒", "B1"); }, ""},
    UnitCase{"add_unit_staged_by_me", UnitMode::Add, "箱", "", 2, [](U& t) { return t.stage("admin", "箱", "B1"); },
             "您添加的单位已经存在，不能重复添加！"},
    UnitCase{"modi_resave_own_barcode", UnitMode::Modify, "箱", " B1 ", 3, [](U& t) { return t.stage("admin", "箱", "B1"); }, ""},
    UnitCase{"modi_barcode_of_another_staged_unit", UnitMode::Modify, "箱", "B2",
             3, [](U& t) { t.stage("admin", "盒", "B2"); return t.stage("admin", "箱", "B1"); },
             "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"modi_unit_of_another_staged_unit", UnitMode::Modify, "盒", "",
             3, [](U& t) { t.stage("admin", "盒", ""); return t.stage("admin", "箱", ""); },
             "您添加的单位已经存在，不能重复添加！"},
    UnitCase{"add2_main_barcode_on_screen", UnitMode::Add2, "箱", "6901", 2, {}, "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"add2_main_barcode_of_other_goods", UnitMode::Add2, "箱", "6902", 2, {}, "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"add2_extra_barcode", UnitMode::Add2, "箱", "X1", 2, [](U& t) { return t.extra("G2", "X1"); },
             "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"add2_unit_barcode_of_other_goods", UnitMode::Add2, "箱", "D1", 2, [](U& t) { return t.unitOf("G2", "箱", "D1"); },
             "您添加的商品条码已经存在，不能重复添加！"},
    UnitCase{"add2_unit_of_other_goods_is_free", UnitMode::Add2, "箱", "", 2, [](U& t) { return t.unitOf("G2", "箱", "D1"); }, ""},
    UnitCase{"add2_existing_aux_unit", UnitMode::Add2, "箱", "", 2, [](U& t) { return t.unitOf("G1", "箱", ""); },
             "您添加的单位已经存在，不能重复添加！"},
    UnitCase{"modi2_resave_own", UnitMode::Modify2, "箱", "D1", 4, [](U& t) { return t.unitOf("G1", "箱", "D1"); }, ""},
    UnitCase{"modi2_unit_of_other_row", UnitMode::Modify2, "盒", "",
             4, [](U& t) { t.unitOf("G1", "盒", ""); return t.unitOf("G1", "箱", ""); }, "您添加的单位已经存在，不能重复添加！"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one staged unit from adding to modifying. The blanks around 箱 and B9 must be gone in the
// table.
TEST_F(UnitsTest, StagedUnitKeepsItsPricesAndOperator)
{
    AuxUnitValues v{.unit = QStringLiteral(" 箱 "), .barcode = QStringLiteral(" B9 "), .factor = 12, .jj = 30, .sj = 36,
                    .sj1 = 35, .sj2 = 34, .sj3 = 33, .sj4 = 32, .sj5 = 31, .lsj = 40};
    const SaveOutcome out = saveAuxUnit(db(), target(UnitMode::Add), v);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(row("SELECT g_sn||'|'||dw_name||'|'||g_sptm||'|'||g_zhxs||'|'||a_name FROM qvd_goodsdwtmp WHERE id=?", {out.rowId}),
              QStringLiteral("-1|箱|B9|12.0|admin"));
    // The purchase price 30 fills four columns: its own and the three derived ones. The selling
    // prices differ from one another, so a value written to the wrong column shows. SQLite prints
    // real numbers with a decimal, hence 30.0.
    EXPECT_EQ(row("SELECT g_jj||' '||g_cbj||' '||g_scjj||' '||g_pjjj||' '||g_sj||' '||g_sj1||' '||g_sj5||' '||g_lsj "
                  "FROM qvd_goodsdwtmp WHERE id=?", {out.rowId}),
              QStringLiteral("30.0 30.0 30.0 30.0 36.0 35.0 31.0 40.0"));

    // A change of the purchase price carries the three derived prices along.
    v.jj = 24;
    // The row id from the first save is what makes this a change of the same row instead of a
    // second one.
    UnitTarget modify = target(UnitMode::Modify, out.rowId);
    ASSERT_TRUE(saveAuxUnit(db(), modify, v).saved);
    EXPECT_EQ(row("SELECT g_cbj||' '||g_scjj||' '||g_pjjj||' '||a_name FROM qvd_goodsdwtmp WHERE id=?", {out.rowId}),
              QStringLiteral("24.0 24.0 24.0 admin"));
}

// The goods row repeats name and factor of its first auxiliary unit that has a factor, and this
// must be kept up with each save here. 包 has the lowest id but factor 0, so 箱 with 12 is taken.
// Adding 盒 with 6 later changes nothing.
TEST_F(UnitsTest, SavedGoodsFollowsItsFirstAuxUnit)
{
    goodsUnit("G1", "包", "", 0); // no factor: not the first auxiliary unit
    AuxUnitValues box{.unit = QStringLiteral("箱"), .factor = 12};
    const SaveOutcome first = saveAuxUnit(db(), target(UnitMode::Add2), box);
    ASSERT_TRUE(first.saved);
    EXPECT_EQ(row("SELECT dw_name2||' '||g_zhxs FROM qvd_goods WHERE g_sn='G1'"), QStringLiteral("箱 12.0"));

    ASSERT_TRUE(saveAuxUnit(db(), target(UnitMode::Add2), {.unit = QStringLiteral("盒"), .factor = 6}).saved);
    EXPECT_EQ(row("SELECT dw_name2||' '||g_zhxs FROM qvd_goods WHERE g_sn='G1'"), QStringLiteral("箱 12.0"));

    box.unit = QStringLiteral("大箱");
    box.factor = 24;
    // Changing the row of 箱 to 大箱 with 24 has to reach the goods too, since that row is still the
    // first one with a factor.
    ASSERT_TRUE(saveAuxUnit(db(), target(UnitMode::Modify2, first.rowId), box).saved);
    EXPECT_EQ(row("SELECT dw_name2||' '||g_zhxs FROM qvd_goods WHERE g_sn='G1'"), QStringLiteral("大箱 24.0"));
    // 包, 大箱 and 盒: the change rewrote its row and added none.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodsdw WHERE g_sn='G1'"), QStringLiteral("3"));
}

// No row has the id 999. The outcome is then neither saved nor refused, so a caller that looks at
// the refusal alone would take this for success.
TEST_F(UnitsTest, ModifyingARowThatIsGoneSavesNothing)
{
    const SaveOutcome out = saveAuxUnit(db(), target(UnitMode::Modify2, 999), {.unit = QStringLiteral("箱"), .factor = 2});
    EXPECT_FALSE(out.saved);
    EXPECT_TRUE(out.refusal.isEmpty());
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodsdw"), QStringLiteral("0"));
}

// One attempt to save an extra barcode, built like UnitCase but without unit and factor.
struct BarcodeCase {
    const char* name;
    UnitMode mode;
    const char* barcode;
    Rows rows;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(BarcodeCase)

class UnitsExtraBarcodeCases : public UnitsCaseBase, public ::testing::WithParamInterface<BarcodeCase> {};

// The remark is the same for the whole table, because the refusals tested here depend on the
// barcode and the existing rows.
TEST_P(UnitsExtraBarcodeCases, RefusesOrSaves)
{
    const BarcodeCase& c = GetParam();
    const qint64 row = c.rows ? c.rows(*this) : 0;
    const SaveOutcome out = saveExtraBarcode(db(), target(c.mode, row), {QString::fromUtf8(c.barcode), QStringLiteral("赠品")});
    EXPECT_EQ(out.refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(out.saved, out.refusal.isEmpty());
}

// Staged barcodes differ from staged units in one point: T1 staged by "other" is refused for
// "admin" as well. They are not compared with saved goods, so 6902 passes in Add although it is
// the main barcode of G2. In Add2 the same 6902 is refused, as are the main barcode on screen and
// a barcode of an auxiliary unit. Saving X1 again on its own row is allowed, but changing it to
// the X2 of another row is not.
INSTANTIATE_TEST_SUITE_P(Units, UnitsExtraBarcodeCases, ::testing::Values(
    BarcodeCase{"empty", UnitMode::Add, "  ", {}, "商品条码不能为空！"},
    BarcodeCase{"add_staged_by_another_operator", UnitMode::Add, "T1",
                [](U& t) { return t.staged("other", "T1"); }, "您添加的商品条码已经存在，不能重复添加！"},
    BarcodeCase{"add_staged_is_not_checked_against_goods", UnitMode::Add, "6902", {}, ""},
    BarcodeCase{"modi_resave_own", UnitMode::Modify, "T1", [](U& t) { return t.staged("admin", "T1"); }, ""},
    BarcodeCase{"modi_staged_by_another_row", UnitMode::Modify, "T2",
                [](U& t) { t.staged("other", "T2"); return t.staged("admin", "T1"); },
                "您添加的商品条码已经存在，不能重复添加！"},
    BarcodeCase{"add2_main_barcode_on_screen", UnitMode::Add2, "6901", {}, "您添加的商品条码已经存在，不能重复添加！"},
    BarcodeCase{"add2_other_goods_main_barcode", UnitMode::Add2, "6902", {}, "您添加的商品条码已经存在，不能重复添加！"},
    BarcodeCase{"add2_unit_barcode", UnitMode::Add2, "D1", [](U& t) { return t.unitOf("G2", "箱", "D1"); }, "您添加的商品条码已经存在，不能重复添加！"},
    BarcodeCase{"add2_new", UnitMode::Add2, "T9", {}, ""},
    BarcodeCase{"modi2_resave_own", UnitMode::Modify2, "X1", [](U& t) { return t.extra("G1", "X1"); }, ""},
    BarcodeCase{"modi2_other_extra_barcode", UnitMode::Modify2, "X2",
                [](U& t) { t.extra("G2", "X2"); return t.extra("G1", "X1"); }, "您添加的商品条码已经存在，不能重复添加！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A staged barcode is written under goods number -1 with its operator, one of a saved goods under
// the number of that goods. Barcode and remark both lose their outer blanks.
TEST_F(UnitsTest, ExtraBarcodesGoToTheirTables)
{
    const SaveOutcome staged = saveExtraBarcode(db(), target(UnitMode::Add), {QStringLiteral(" T1 "), QStringLiteral(" 赠品 ")});
    EXPECT_EQ(row("SELECT g_sn||'|'||g_sptm||'|'||g_tmbz||'|'||a_name FROM qvd_goodstmp WHERE id=?", {staged.rowId}),
              QStringLiteral("-1|T1|赠品|admin"));
    const SaveOutcome own = saveExtraBarcode(db(), target(UnitMode::Add2), {QStringLiteral("T2"), QStringLiteral("")});
    // T2 becomes T3 in the row that Add2 has just written, and its goods number G1 stays.
    ASSERT_TRUE(saveExtraBarcode(db(), target(UnitMode::Modify2, own.rowId), {QStringLiteral("T3"), QStringLiteral("箱码")}).saved);
    EXPECT_EQ(row("SELECT g_sn||'|'||g_sptm||'|'||g_tmbz FROM qvd_goodstm WHERE id=?", {own.rowId}), QStringLiteral("G1|T3|箱码"));
}

// The new goods shows purchase price 2.5: a factor of 12 proposes 30, and so for every price.
TEST_F(UnitsTest, FactorProposesPricesOfTheNewGoodsOnlyWhenAdding)
{
    // Both settings are switched on so that the dialog shows the retail price and the grade
    // prices, which the proposal is to fill too.
    s.retailPriceEnabled = QStringLiteral("1");
    s.gradePricesEnabled = QStringLiteral("1");
    GoodsEditorStandIn& add = editor("TF_Spxxgl_Add");
    double price = 2.5;
    // Gives the eight prices 2.5, 3.5 and so on up to 9.5. With different values a proposal that
    // lands in the wrong box is noticed.
    for (const char* column : unitPriceColumns) add.price(column)->setValue(price++);
    // The modify editor shows a price as well, so the zeros expected in the second round are not
    // just the result of an empty editor.
    editor("TF_Spxxgl_Modi").price("g_jj")->setValue(2.5);

    for (const char* mode : {"spxxgl_add", "spxxgl_add2"}) {
        SCOPED_TRACE(mode);
        const bool adding = QLatin1String(mode) == QLatin1String("spxxgl_add");
        QStringList proposed;
        // The callback runs while edit() holds the dialog open, so it has to be set before that
        // call. A reference cast throws if a different dialog appears.
        drive([&](QDialog& d) {
            auto& dw = dynamic_cast<TF_Spxxgl_Dw&>(d);
            // While the unit dialog is open it names itself as the caller, so that a list opened
            // from it knows which box to refill.
            EXPECT_EQ(s.formCaller, QStringLiteral("spxxgl_dw"));
            EXPECT_EQ(dw.ComDw->itemText(0), QString::fromUtf8(newUnitItem));
            EXPECT_EQ(dw.ComDw->itemText(1), QStringLiteral("瓶")); // the newest unit
            EXPECT_TRUE(dw.g_lsj->isVisible());
            // Selecting the old content lets the typed 12 replace it. Key events are used so that
            // the proposal is reached the way a user reaches it.
            dw.g_zhxs->setFocus();
            dw.g_zhxs->selectAll();
            QTest::keyClicks(dw.g_zhxs, QStringLiteral("12"));
            // The prices are read before saving, so they are the proposal on screen and not values
            // loaded from a row.
            for (const char* column : unitPriceColumns)
                proposed << QString::number(d.findChild<ui::CurrencyEdit*>(QString::fromLatin1(column))->value());
            dw.ComDw->setCurrentIndex(dw.ComDw->findText(QStringLiteral("箱")));
            QTest::keyClick(&dw, Qt::Key_F5);
        });
        // edit() takes its mode from the session, so the mode is set just before the call and
        // cleared after it.
        s.formMode = QString::fromLatin1(mode);
        EXPECT_TRUE(forms->form<TF_Spxxgl_Dw>(QStringLiteral("TF_Spxxgl_Dw"))->edit(adding ? QString() : QStringLiteral("G1"), 0));
        s.formMode.clear();
        // With factor 12 the price 2.5 becomes 30, 3.5 becomes 42, and the last one, 9.5, becomes
        // 114. For a saved goods the boxes stay at 0.
        EXPECT_EQ(proposed, adding ? QStringList({"30", "42", "54", "66", "78", "90", "102", "114"})
                                   : QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
    }
    // The staged row holds the proposal, with the cost price following the purchase price of 30.
    // The row of G1 has the factor but a purchase price of 0.
    EXPECT_EQ(row("SELECT g_jj||' '||g_cbj||' '||g_lsj||' '||g_zhxs FROM qvd_goodsdwtmp"), QStringLiteral("30.0 30.0 114.0 12.0"));
    EXPECT_EQ(row("SELECT g_jj||' '||g_zhxs FROM qvd_goodsdw WHERE g_sn='G1'"), QStringLiteral("0.0 12.0"));
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join(u'|').toStdString();
}

// Opens an existing unit of G1, gives it the main barcode of the same goods and expects the
// refusal to leave both dialog and row as they were.
TEST_F(UnitsTest, UnitDialogLoadsTheRowAndShowsTheRefusal)
{
    s.gradePricesEnabled = QStringLiteral("0");
    editor("TF_Spxxgl_Modi").g_sptm->setText(QStringLiteral("6901"));
    const qint64 id = goodsUnit("G1", "箱", "D1", 12);
    QString loaded;
    drive([&](QDialog& d) {
        auto& dw = dynamic_cast<TF_Spxxgl_Dw&>(d);
        loaded = dw.ComDw->currentText() + u'|' + dw.g_sptm->text() + u'|' + QString::number(dw.g_zhxs->value());
        EXPECT_FALSE(dw.g_sj1->isVisible());
        dw.g_sptm->setText(QStringLiteral("6901"));
        dw.btnSave->click();
        EXPECT_TRUE(dw.isVisible()); // refused: the entries stay
        // The refused save keeps the dialog open, so the test has to close it. Escape makes edit()
        // return false.
        QTest::keyClick(&dw, Qt::Key_Escape);
    });
    s.formMode = QStringLiteral("spxxgl_modi2");
    EXPECT_FALSE(forms->form<TF_Spxxgl_Dw>(QStringLiteral("TF_Spxxgl_Dw"))->edit(QStringLiteral("G1"), id));
    EXPECT_EQ(loaded, QStringLiteral("箱|D1|12"));
    EXPECT_EQ(messages.notices, QStringList{barcodeTaken});
    EXPECT_EQ(row("SELECT g_sptm FROM qvd_goodsdw WHERE id=?", {id}), QStringLiteral("D1"));
}

// Row id 0 means a new barcode, and the goods number passed to edit(), here G2, decides where it
// goes.
TEST_F(UnitsTest, BarcodeDialogAddsToTheGoods)
{
    drive([&](QDialog& d) {
        auto& tm = dynamic_cast<TF_Spxxgl_Tm&>(d);
        EXPECT_TRUE(tm.g_sptm->text().isEmpty());
        QTest::keyClicks(tm.g_sptm, QStringLiteral("T7"));
        tm.g_tmbz->setText(QStringLiteral("赠品"));
        QTest::keyClick(&tm, Qt::Key_F5);
    });
    s.formMode = QStringLiteral("spxxgl_add2");
    EXPECT_TRUE(forms->form<TF_Spxxgl_Tm>(QStringLiteral("TF_Spxxgl_Tm"))->edit(QStringLiteral("G2"), 0));
    EXPECT_EQ(row("SELECT g_sn||'|'||g_sptm||'|'||g_tmbz FROM qvd_goodstm"), QStringLiteral("G2|T7|赠品"));
}

// "增加新单位..." in the unit dialog opens the unit list; the unit added there is chosen.
TEST_F(UnitsTest, UnitAddedFromTheUnitDialogIsChosenThere)
{
    // The goods editor has a unit box of the same name. It is kept here to show that the refill
    // goes to the caller alone.
    QComboBox* notCaller = editor("TF_Spxxgl_Add").ComDw;
    QString chosen, callerInList;
    // Three dialogs open inside one another, and this callback serves each of them. Choosing the
    // first item in the unit dialog opens the list, whose add button opens the entry dialog, and a
    // call returns when the inner dialog is closed.
    drive([&](QDialog& d) {
        if (auto* add = dynamic_cast<TF_Dwgl_Add*>(&d)) {
            // The name is still empty, so this click gives the one notice expected below and the
            // dialog stays open.
            add->btnSave->click();
            add->tname->setText(QStringLiteral(" 件,打 "));
            QTest::keyClick(add, Qt::Key_F5);
        } else if (auto* list = dynamic_cast<TF_Dwgl*>(&d)) {
            callerInList = s.formCaller;
            list->btnAdd->click();
            // The new name is the current row at once. Its outer blanks are cut off and the ASCII
            // comma has become a full-width one.
            EXPECT_EQ(list->cxGrid1->currentValue(QStringLiteral("dw_name")).toString(), QStringLiteral("件，打"));
            // Leaving with the exit button is enough here, since the added unit is chosen without
            // being confirmed.
            list->btnExit->click();
        } else {
            auto& dw = dynamic_cast<TF_Spxxgl_Dw&>(d);
            dw.ComDw->setCurrentIndex(0);
            chosen = dw.ComDw->currentText();
        }
    });
    s.formMode = QStringLiteral("spxxgl_add");
    forms->form<TF_Spxxgl_Dw>(QStringLiteral("TF_Spxxgl_Dw"))->edit({}, 0);
    EXPECT_EQ(callerInList, QStringLiteral("spxxgl_dw"));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("单位名称必须填写！")});
    EXPECT_EQ(chosen, QStringLiteral("件，打"));
    // Five units come with the test database, so the new one gets the sixth number.
    EXPECT_EQ(row("SELECT dw_sn FROM qvd_dw WHERE dw_name='件，打'"), QStringLiteral("100006"));
    EXPECT_EQ(notCaller->count(), 2); // not the caller: untouched
}

// "增加新单位..." empties the box; left with 退出, the unit list refills nothing and the dialog
// says that there is no unit.
TEST_F(UnitsTest, LeavingTheUnitListWithoutAUnitLeavesTheUnitBoxEmpty)
{
    // Starts at -1 so that the 0 expected at the end proves that the line reading the count was
    // reached.
    int inList = -1;
    drive([&](QDialog& d) {
        if (auto* list = dynamic_cast<TF_Dwgl*>(&d)) {
            list->btnExit->click();
            return;
        }
        auto& dw = dynamic_cast<TF_Spxxgl_Dw&>(d);
        // The box must have units to begin with, otherwise finding it empty later would say
        // nothing.
        ASSERT_GT(dw.ComDw->count(), 1);
        // This line returns after the unit list has opened and closed again, so the checks below
        // see the final state.
        dw.ComDw->setCurrentIndex(0);
        inList = dw.ComDw->count();
        EXPECT_EQ(dw.ComDw->currentText(), "");
    });
    s.formMode = QStringLiteral("spxxgl_add");
    forms->form<TF_Spxxgl_Dw>(QStringLiteral("TF_Spxxgl_Dw"))->edit({}, 0);
    EXPECT_EQ(dialogs.shown, (QStringList{"TF_Spxxgl_Dw", "TF_Dwgl"}));
    EXPECT_EQ(inList, 0);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("请添加商品单位！")});
}

// The caller spxxgl_modi decides which editor is refilled. The colour box has three entries for
// three colours, with no item for adding a new one, and the box of the other editor stays empty.
TEST_F(UnitsTest, ColourAddedWhileModifyingGoodsIsChosenInItsColourBox)
{
    QComboBox* box = editor("TF_Spxxgl_Modi").comColor;
    drive([&](QDialog& d) {
        if (auto* add = dynamic_cast<TF_Color_Add*>(&d)) {
            EXPECT_EQ(add->tname->maxLength(), 16);
            add->tname->setText(QStringLiteral("红色"));
            add->btnSave->click();
        } else {
            auto& list = dynamic_cast<TF_Color&>(d);
            EXPECT_EQ(list.cxGrid1->rowCount(), 2);
            list.btnAdd->click();
            EXPECT_EQ(list.cxGrid1->rowCount(), 3);
        }
    });
    s.formCaller = QStringLiteral("spxxgl_modi");
    forms->exec(QStringLiteral("TF_Color"));
    // The same name twice is allowed; the one just added is chosen.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("红色"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(row("SELECT group_concat(color_sn||color_name, ' ') FROM qvd_color"), QStringLiteral("100001红色 100002蓝色 100003红色"));
    EXPECT_EQ(editor("TF_Spxxgl_Add").comColor->count(), 0);
}

TEST_F(UnitsTest, DeletingAUnitLeavesTheGoodsAndChoosesTheNextInTheBox)
{
    // G1 uses the unit that is about to be deleted, to show that the goods keeps the name.
    execSql(db(), "UPDATE qvd_goods SET dw_name='瓶' WHERE g_sn='G1'");
    QComboBox* box = editor("TF_Spxxgl_Add").ComDw;
    drive([&](QDialog& d) {
        auto& list = dynamic_cast<TF_Dwgl&>(d);
        // The list opens on its newest unit, 瓶, and that is the row the two clicks below are meant
        // for.
        ASSERT_EQ(list.cxGrid1->currentValue(QStringLiteral("dw_name")).toString(), QStringLiteral("瓶"));
        list.btnDele->click(); // answered No
        list.btnDele->click();
        EXPECT_TRUE(list.isVisible());
        list.btnExit->click();
    });
    // The answers are used up in this order: the first click on delete meets the No, the second
    // the Yes.
    messages.no().yes();
    s.formCaller = QStringLiteral("spxxgl_add");
    forms->exec(QStringLiteral("TF_Dwgl"));
    EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("您确定要删除该单位信息吗！")));
    EXPECT_EQ(row("SELECT group_concat(dw_name, '') FROM qvd_dw"), QStringLiteral("张盒袋箱"));
    EXPECT_EQ(row("SELECT dw_name FROM qvd_goods WHERE g_sn='G1'"), QStringLiteral("瓶"));
    // The four remaining units and the item for a new unit. The deletion refills the box even
    // though the list is left with the exit button.
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(0), QString::fromUtf8(newUnitItem));
    EXPECT_EQ(box->currentText(), QStringLiteral("箱")); // the list's row after the delete
}

TEST_F(UnitsTest, ConfirmingTheListChoosesTheCurrentNameAndExitTouchesNothing)
{
    QComboBox* box = editor("TF_Spxxgl_Modi").ComDw;
    // Leaving without a choice comes first, while the box still shows 个. In the other order it
    // would already show 袋.
    for (const bool confirm : {false, true}) {
        drive([&](QDialog& d) {
            auto& list = dynamic_cast<TF_Dwgl&>(d);
            list.cxGrid1->locate(QStringLiteral("dw_name"), QStringLiteral("袋"));
            (confirm ? list.btnOK : list.btnExit)->click();
        });
        s.formCaller = QStringLiteral("spxxgl_modi");
        forms->exec(QStringLiteral("TF_Dwgl"));
        EXPECT_EQ(box->currentText(), confirm ? QStringLiteral("袋") : QStringLiteral("个"));
    }
    // Confirming refilled the box: five units and the item for a new one, in place of the two
    // entries it started with.
    EXPECT_EQ(box->count(), 6);
}

// What one scanned barcode should find: the goods, the unit it is sold in, the factor of that unit
// and whether it is an auxiliary unit.
struct LookupCase {
    const char* name;
    const char* barcode;
    const char* goods; // empty: nothing found
    const char* unit;
    double factor;
    bool aux;
};
TARV_PRINTS_AS_NAME(LookupCase)

class UnitsBarcodeLookup : public UnitsTest, public ::testing::WithParamInterface<LookupCase> {};

// The same rows are written for each case, so a barcode also has to be told apart from those of
// the other kinds.
TEST_P(UnitsBarcodeLookup, FindsTheGoodsAndUnit)
{
    goodsUnit("G2", "箱", "D2", 24);
    goodsUnit("G1", "盒", "D0", 0);
    goodsBarcode("G1", "X1");
    // GONE has no row in the goods table. Its unit and its extra barcode are leftovers that must
    // not count as a hit.
    goodsUnit("GONE", "箱", "D9", 2);
    goodsBarcode("GONE", "X9");
    const LookupCase& c = GetParam();
    const std::optional<foundation::BarcodeHit> hit = foundation::findGoodsByBarcode(db(), QString::fromUtf8(c.barcode));
    if (!*c.goods) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->goods, QString::fromUtf8(c.goods));
    EXPECT_EQ(hit->unit, QString::fromUtf8(c.unit));
    EXPECT_DOUBLE_EQ(hit->factor, c.factor);
    EXPECT_EQ(hit->auxUnit, c.aux);
}

// A main or an extra barcode means the main unit with factor 1, and D2 means one 箱 with factor 24.
// D0 has the stored factor 0, which is returned as 1 while the unit still counts as auxiliary, so
// a quantity is not multiplied by zero.
INSTANTIATE_TEST_SUITE_P(Units, UnitsBarcodeLookup, ::testing::Values(
    LookupCase{"main", "6901", "G1", "个", 1, false},
    LookupCase{"main_of_another_goods", "6902", "G2", "个", 1, false},
    LookupCase{"aux_unit", "D2", "G2", "箱", 24, true},
    LookupCase{"aux_unit_without_factor", "D0", "G1", "盒", 1, true},
    LookupCase{"extra", "X1", "G1", "个", 1, false},
    LookupCase{"unit_of_goods_gone", "D9", "", "", 0, false},
    LookupCase{"extra_of_goods_gone", "X9", "", "", 0, false},
    LookupCase{"unknown", "0000", "", "", 0, false},
    LookupCase{"empty", "", "", "", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace tarv::test
