/*
 * Checks what the combo box fillers put in a box, what a form's change handler hears during a
 * refill, which record the default lookups return and what the supplier and customer lists hold.
 * Every test starts from the rows of addShop, which CombosTest writes on top of what the program
 * fixture set up. Case tables store the call itself as a function, and the test runs it against
 * its own database. The expected lists lean on the exact rows and on the order they were inserted,
 * so a row added to addShop can change many of them.
 */
#include "ui/listkit/combos.h"
#include "foundation/services/defaults.h"
#include "ui/listkit/records.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;
using foundation::Session;
using ui::ComboItems;

namespace {

// Warehouse 100002 lists operator 100011, whose number contains the clerk's 10001; 100003 lists
// the clerk himself.
void addShop(foundation::Db& db)
{
    // The operator lists end each number with a comma. A plain text search for 10001 would also
    // hit 100011 in the row of 100002; the cases for the bound clerk expect that warehouse to stay
    // out.
    execSql(db, "insert into qvd_ckxx (ck_sn, ck_name, ck_asn, ck_default) values"
                " ('100002', '二号仓库', '100011,', 0), ('100003', '三号仓库', '100002,10001,', 0)");
    // The operator with a_jyt 1 is expected in no list: 停用 is missing from the administrator's
    // items as well as from the clerk's.
    execSql(db, "insert into qvd_admin (a_sn, a_name, r_sn, a_jyt) values"
                " ('10001', '小王', '100002', 0), ('100003', '停用', '100002', 1)");
    // Inserted out of number order, so "by id" and "by u_sn" differ.
    execSql(db, "insert into qvd_user (u_sn, u_name, u_xs, u_cg, u_jy, ck_sn) values"
                " ('100003', '李四', 1, 0, 0, '100003'), ('100006', '钱七', 1, 0, 0, '-1'),"
                " ('100002', '张三', 1, 0, 0, '100002'), ('100004', '王五', 0, 1, 0, '-1'),"
                " ('100005', '赵六', 1, 1, 1, '-1')");
    // The list names 100003 before 100001, yet the salesman cases expect 默认员工 (100001) first. The
    // customer's own salesmen lead the box, sorted by number and not by their place in this list;
    // the others follow, again by number.
    execSql(db, "update qvd_khxx set kh_usn = '100003,100001,' where kh_sn = '100001'");
}

// The customer number is that of the row whose kh_usn addShop sets, so the salesman cases depend
// on both agreeing. The warehouse binding is on here too, but the cases still expect full lists:
// for the administrator it must not narrow anything.
Session admin()
{
    Session s;
    s.operatorNo = "100001";
    s.operatorRoleNo = "100001";
    s.partnersWarehouseBound = "1";
    s.formCustomerNo = "100001";
    return s;
}

// Starts from admin(), so the customer stays the same and just the operator, the role and the
// binding differ. With "1" the staff list drops 张三, whose warehouse 100002 does not list this
// clerk; with "0" he is back.
Session clerk(const char* bound = "1")
{
    Session s = admin();
    s.operatorNo = "10001";
    s.operatorRoleNo = "100002";
    s.partnersWarehouseBound = bound;
    return s;
}

// "text=key", or the bare text for an item without a key.
QStringList shown(const ComboItems& items)
{
    QStringList out;
    // The key is optional, so a missing key and an empty one print differently: 全部 against 全部=.
    // This is how the text-only fillers are told apart from those that give keys.
    for (const ui::ComboItem& i : items) out << (i.key ? i.text + "=" + *i.key : i.text);
    return out;
}

class CombosTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        // addShop works on the database of the base fixture, so the base set-up has to run first.
        ProgramFixture::SetUp();
        addShop(db());
    }
};

// The call is kept as a function because the case table is built before a fixture with a database
// exists.
struct FillCase {
    const char* name;
    std::function<ComboItems(foundation::Db&)> items;
    QStringList expected;
};
TARV_PRINTS_AS_NAME(FillCase)

class ComboItemsTest : public CombosTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ComboItemsTest, ItemsInOrder)
{
    // Compares whole lists, so a wrong order, an extra item or a lost key fails just as a wrong
    // text does.
    EXPECT_EQ(shown(GetParam().items(db())), GetParam().expected);
}

// In id order. 主仓库 is not inserted by addShop; it is there already and therefore precedes the
// other two.
const QStringList warehouses{"主仓库=100001", "二号仓库=100002", "三号仓库=100003"};

// Where the item with key -1 goes depends on the filler. warehouseComboItems and
// codeComboWhereAllItems put it first; codeComboWhereItems puts it last, and leaves it out when
// the condition is empty. For warehouseComboItems the caption decides too: 所有仓库 adds the item,
// 全部仓库 adds nothing. operatorComboItems and staffComboItems leave it out for the bound clerk,
// operatorComboItems for the unbound one as well, while salesmanComboItems keeps it for the bound
// clerk.
INSTANTIATE_TEST_SUITE_P(Combos, ComboItemsTest, ::testing::Values(
    FillCase{"warehouse_all_item_first",
             [](auto& db) { return ui::warehouseComboItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id", "", "所有仓库"); },
             QStringList{"所有仓库=-1"} + warehouses},
    FillCase{"warehouse_other_caption_adds_nothing",
             [](auto& db) { return ui::warehouseComboItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id", "", "全部仓库"); },
             warehouses},
    FillCase{"warehouse_all_item_also_for_bound_operator",
             [](auto& db) {
                 // The last argument supplies the operator to look for. Just 三号仓库 matches, since
                 // 10001 is a whole entry of '100002,10001,' but only part of one in '100011,'.
                 // The all item stays although the rows are narrowed.
                 return ui::warehouseComboItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id",
                                                "where " + ui::listHoldsCondition("ck_asn"), "所有仓库", {"10001"});
             },
             QStringList{"所有仓库=-1", "三号仓库=100003"}},
    FillCase{"where_without_condition_has_no_all_item",
             [](auto& db) { return ui::codeComboWhereItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id", "", "所有仓库"); },
             warehouses},
    FillCase{"where_puts_all_item_last",
             [](auto& db) {
                 // The condition removes 100001 and the descending id leaves 100003, then 100002.
                 // The extra item comes after them, so it is not part of the sorting.
                 return ui::codeComboWhereItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id desc", "where ck_sn <> ?", "其他",
                                                {"100001"});
             },
             QStringList{"三号仓库=100003", "二号仓库=100002", "其他=-1"}},
    FillCase{"where_all_puts_all_item_first",
             [](auto& db) { return ui::codeComboWhereAllItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id", "", "所有仓库"); },
             QStringList{"所有仓库=-1"} + warehouses},
    FillCase{"code_combo_without_caption",
             [](auto& db) { return ui::codeComboItems(db, "qvd_ckxx", "ck_name", "ck_sn", "id", ""); }, warehouses},
    FillCase{"cx_text_first_item_then_blank",
             [](auto& db) { return ui::cxTextComboItems(db, "qvd_ckxx", "ck_name", "id", true, "全部"); },
             QStringList{"全部", "", "主仓库", "二号仓库", "三号仓库"}},
    FillCase{"text_blank_then_first_item",
             [](auto& db) { return ui::textComboItems(db, "qvd_ckxx", "ck_name", "id", true, "全部"); },
             QStringList{"", "全部", "主仓库", "二号仓库", "三号仓库"}},
    FillCase{"operators_for_administrator",
             [](auto& db) { return ui::operatorComboItems(db, admin(), "所有操作员"); },
             QStringList{"所有操作员=-1", "admin=100001", "小王=10001"}},
    FillCase{"operators_for_bound_clerk_only_himself",
             [](auto& db) { return ui::operatorComboItems(db, clerk(), "所有操作员"); }, QStringList{"小王=10001"}},
    FillCase{"operators_for_unbound_clerk_without_all_item",
             [](auto& db) { return ui::operatorComboItems(db, clerk("0"), "所有操作员"); },
             QStringList{"admin=100001", "小王=10001"}},
    FillCase{"salesmen_staff_for_administrator",
             [](auto& db) { return ui::staffComboItems(db, admin(), "u_xs", "所有经办人"); },
             QStringList{"所有经办人=-1", "默认员工=100001", "李四=100003", "钱七=100006", "张三=100002"}},
    FillCase{"staff_of_bound_clerks_warehouses_by_whole_number",
             [](auto& db) { return ui::staffComboItems(db, clerk(), "u_xs", "所有经办人"); },
             QStringList{"默认员工=100001", "李四=100003", "钱七=100006"}},
    FillCase{"all_staff_for_unbound_clerk",
             [](auto& db) { return ui::staffComboItems(db, clerk("0"), "", "所有经办人"); },
             QStringList{"所有经办人=-1", "默认员工=100001", "李四=100003", "钱七=100006", "张三=100002", "王五=100004"}},
    FillCase{"customers_salesmen_first_in_key_order",
             [](auto& db) { return ui::salesmanComboItems(db, admin(), "u_name", "u_sn", ""); },
             QStringList{"默认员工=100001", "李四=100003", "张三=100002", "钱七=100006"}},
    FillCase{"salesmen_of_bound_clerk_with_all_item_last",
             [](auto& db) { return ui::salesmanComboItems(db, clerk(), "u_name", "u_sn", "所有业务员"); },
             QStringList{"默认员工=100001", "李四=100003", "钱七=100006", "所有业务员=-1"}},
    FillCase{"settlement_purchase", [](auto&) { return ui::settlementComboItems("cg"); },
             QStringList{"按实付款结算=1", "余款记入应付帐=2"}},
    FillCase{"settlement_sales", [](auto&) { return ui::settlementComboItems("xs"); },
             QStringList{"按实付款结算=1", "余款记入应收帐=2"}},
    FillCase{"settlement_other", [](auto&) { return ui::settlementComboItems(""); }, QStringList{"按实付款结算=1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombosTest, ChosenItemGivesItsKey)
{
    QComboBox box;
    ui::fillWarehouseCombo(box, db(), "qvd_ckxx", "ck_name", "ck_sn", "id", "", "所有仓库");
    EXPECT_EQ(box.currentIndex(), -1); // nothing chosen until the form chooses
    // Index 0 is the all item and 1 is 主仓库, so 2 picks 二号仓库 with key 100002.
    box.setCurrentIndex(2);
    EXPECT_EQ(ui::getCxComboCode(box, box.currentIndex()), "100002");
    EXPECT_EQ(ui::getComboCode(box, 0), "-1");
}

// ---- A refill as the form's change handler hears it ----

using BoxStep = std::function<void(QComboBox&, foundation::Db&)>;

// Leaves four items and no choice, so a refill with it can only report that an earlier choice was
// lost.
void fillWarehouses(QComboBox& box, foundation::Db& db)
{
    ui::fillWarehouseCombo(box, db, "qvd_ckxx", "ck_name", "ck_sn", "id", "", "所有仓库");
}

// Unlike fillWarehouses this ends with a choice, the first salesman, so a refill may have a new
// item to report.
void fillSalesmen(QComboBox& box, foundation::Db& db)
{
    ui::fillSalesmanCombo(box, db, admin());
}

// The heard list mixes both signals in the order they arrive, the index change before the text
// change. An empty list means that neither signal may come.
struct RefillCase {
    const char* name;
    BoxStep before; // what the box held and had chosen before
    BoxStep refill;
    QStringList heard;
};
TARV_PRINTS_AS_NAME(RefillCase)

class ComboRefillTest : public CombosTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(ComboRefillTest, HandlerHearsOneChangeOfTheFilledBox)
{
    const RefillCase& c = GetParam();
    QComboBox box;
    // Runs before the handlers are connected, so heard holds the signals of the refill alone.
    c.before(box, db());
    QStringList heard;
    QList<int> countsHeard;
    // The handler of a form: it reads the key of the chosen item, and nothing when none is chosen.
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, [&](int i) {
        // The count is taken at the moment of the signal, to be compared with the final one after
        // the refill.
        countsHeard << box.count();
        heard << (i < 0 ? QStringLiteral("none") : box.itemText(i) + "=" + ui::getCxComboCode(box, i));
    });
    // Losing the choice also empties the current text, which is recorded as "text " with nothing
    // after it.
    QObject::connect(&box, &QComboBox::currentTextChanged, &box, [&](const QString& text) { heard << "text " + text; });

    ASSERT_NO_THROW(c.refill(box, db()));
    EXPECT_EQ(heard, c.heard);
    // A signal sent right after clearing or while items were being added would have seen fewer
    // items, for instance 1 of the 4 that fillWarehouses leaves.
    for (int count : countsHeard) EXPECT_EQ(count, box.count()) << "heard while the box was half filled";
}

// What counts is whether the chosen item changed, not whether its index did. With 旧 at index 0 and
// 默认员工 then taking index 0, the handler must still hear the new salesman; with 默认员工 chosen before
// and after, it must hear nothing.
INSTANTIATE_TEST_SUITE_P(Combos, ComboRefillTest, ::testing::Values(
    RefillCase{"fresh_box_filled_says_nothing", [](auto&, auto&) {}, fillWarehouses, {}},
    RefillCase{"refill_that_drops_the_choice_says_none_once",
               [](auto& box, auto& db) {
                   fillWarehouses(box, db);
                   // The refill ends without a choice, so this one is lost: one index signal with
                   // -1 and one text signal with an empty text.
                   box.setCurrentIndex(2);
               },
               fillWarehouses, QStringList{"none", "text "}},
    RefillCase{"refill_of_a_box_without_choice_says_nothing", fillWarehouses, fillWarehouses, {}},
    RefillCase{"salesman_box_says_its_first_salesman_once", [](auto&, auto&) {}, fillSalesmen,
               QStringList{"默认员工=100001", "text 默认员工"}},
    RefillCase{"salesman_box_over_another_item_at_the_same_index",
               [](auto& box, auto&) { box.addItem("旧", "100009"); }, fillSalesmen,
               QStringList{"默认员工=100001", "text 默认员工"}},
    RefillCase{"salesman_box_refilled_on_the_same_salesman_says_nothing", fillSalesmen, fillSalesmen, {}},
    RefillCase{"box_the_caller_keeps_quiet_stays_quiet",
               [](auto& box, auto& db) {
                   fillWarehouses(box, db);
                   box.setCurrentIndex(1);
               },
               [](auto& box, auto& db) {
                   // The blocker lives until the end of the step. A fill that switched signals
                   // back on instead of restoring the state it found would be heard here, because
                   // the choice does change, from 主仓库 to 默认员工.
                   const QSignalBlocker quiet(box);
                   fillSalesmen(box, db);
               },
               {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombosTest, SalesmanBoxStartsOnTheCustomersFirstSalesman)
{
    QComboBox box;
    // The first item added to an empty box becomes the current one, so the box already stands on
    // index 0 when the fill starts.
    box.addItem("旧");
    ui::fillSalesmanCombo(box, db(), admin());
    EXPECT_EQ(box.currentText(), "默认员工");
    EXPECT_EQ(ui::getCxComboCode(box, box.currentIndex()), "100001");
}

TEST_F(CombosTest, GoodsUnitsFollowTheMultipleUnitSetting)
{
    foundation::execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, dw_name) VALUES ('G1', '苹果', '个')");
    // 箱 is stored twice, but the box is expected to offer it once.
    foundation::execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs) VALUES ('G1', '箱', 12), ('G1', '箱', 12), ('G1', '盒', 6)");
    foundation::Session s = admin();
    QComboBox box;
    // admin() does not turn multiple units on, so the box gets one item, although qvd_goodsdw has
    // rows for G1.
    ui::fillGoodsUnitCombo(box, db(), s, "G1");
    EXPECT_EQ(box.count(), 1);
    s.multiUnitEnabled = "1";
    // Refills the same box, so the earlier 个 has to be cleared or it would appear twice. The unit
    // from qvd_goods comes first, then 箱 and 盒 in the order of their rows.
    ui::fillGoodsUnitCombo(box, db(), s, "G1");
    QStringList units;
    for (int i = 0; i < box.count(); ++i) units << box.itemText(i);
    EXPECT_EQ(units, QStringList({"个", "箱", "盒"}));
}

TEST_F(CombosTest, ReadingAKeyThatIsNotThereThrows)
{
    QComboBox box;
    // Text fillers give items without keys. Reading one must throw rather than hand back an empty
    // key that a form could store or search by.
    ui::fillTextCombo(box, db(), "qvd_ckxx", "ck_name", "id", true, "");
    EXPECT_THROW(ui::getComboCode(box, 0), std::invalid_argument); // the blank item
    box.setCurrentIndex(-1);
    EXPECT_THROW(ui::getComboCode(box, box.currentIndex()), std::invalid_argument);
}

// Table and column names are part of the SQL text and cannot be passed as bound values, so the
// fillers check them and throw. This holds for the flag column of staffComboItems as well as for
// the table name.
TEST_F(CombosTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    EXPECT_THROW(ui::codeComboItems(db(), "qvd_ckxx; drop table qvd_ckxx", "ck_name", "ck_sn", "id", ""),
                 std::invalid_argument);
    EXPECT_THROW(ui::staffComboItems(db(), admin(), "u_xs or 1", ""), std::invalid_argument);
}

// An empty setup leaves the rows as SetUp made them, and an empty expected text means that no row
// qualifies.
struct DefaultCase {
    const char* name;
    const char* setup;
    QString (*routine)(foundation::Db&);
    const char* expected;
};
TARV_PRINTS_AS_NAME(DefaultCase)

class DefaultRecordTest : public CombosTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultRecordTest, FirstQualifyingRow)
{
    // Tests the first character, so an empty setup is not sent to the database as a statement.
    if (*GetParam().setup) execSql(db(), GetParam().setup);
    EXPECT_EQ(GetParam().routine(db()), QString::fromUtf8(GetParam().expected));
}

// A default flag wins over row order, as with warehouse 100003, but not over a forbidden flag:
// customer 100003 is the default yet forbidden, so 普通客户 is returned. With two defaults the earlier
// row wins, and with none the first row does. For staff a row with an empty name goes ahead of the
// named ones, so 100009 is chosen although it was inserted last.
INSTANTIATE_TEST_SUITE_P(Combos, DefaultRecordTest, ::testing::Values(
    DefaultCase{"customer_seeded", "", foundation::getDefaultCustomerNo, "100001"},
    DefaultCase{"customer_every_one_forbidden", "update qvd_khxx set kh_forbid = 1", foundation::getDefaultCustomerNo, ""},
    DefaultCase{"customer_default_forbidden",
                "insert into qvd_khxx (kh_sn, kh_name, kh_default, kh_forbid) values ('100002', '批发客户', 0, 0),"
                " ('100003', '停用客户', 1, 1)",
                foundation::getDefaultCustomerName, "普通客户"},
    DefaultCase{"supplier_first_of_two_defaults",
                "insert into qvd_ghsxx (ghs_sn, ghs_name, ghs_default, ghs_forbid) values ('100002', '新供货商', 1, 0)",
                foundation::getDefaultSupplierNo, "100001"},
    DefaultCase{"supplier_without_default",
                "update qvd_ghsxx set ghs_default = 0", foundation::getDefaultSupplierName, "普通供货商"},
    DefaultCase{"warehouse_default_not_first", "update qvd_ckxx set ck_default = (ck_sn = '100003')",
                foundation::getDefaultWarehouseName, "三号仓库"},
    DefaultCase{"warehouse_none_default", "update qvd_ckxx set ck_default = 0", foundation::getDefaultWarehouseNo, "100001"},
    DefaultCase{"staff_without_name_first", "insert into qvd_user (u_sn, u_name) values ('100009', '')",
                foundation::getDefaultStaffNo, "100009"},
    DefaultCase{"staff_all_named", "", foundation::getDefaultStaffName, "默认员工"},
    DefaultCase{"staff_table_empty", "delete from qvd_user", foundation::getDefaultStaffNo, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives one field of each row in row order, so comparing the result checks the sorting and the
// filter together.
QStringList column(const foundation::NamedQuery& q, const char* field)
{
    QStringList values;
    for (int r = 0; r < q.rowCount(); ++r) values << q.value(r, QString::fromLatin1(field)).toString();
    return values;
}

TEST_F(CombosTest, SupplierListOfBoundClerkNewestFirst)
{
    execSql(db(), "insert into qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid, ck_sn) values ('100002', '二号供货商', 0, '100002'),"
                  " ('100003', '三号供货商', 0, '100003'), ('100004', '停用供货商', 1, '-1')");
    foundation::NamedQuery Q_Ghsxx(db(), "Q_Ghsxx");
    // The "1" turns the order round. 100002 is missing because its warehouse does not list the
    // clerk, and 100004 because it is forbidden.
    ui::openSupplierListOrdered(Q_Ghsxx, clerk(), "1");
    EXPECT_EQ(column(Q_Ghsxx, "ghs_sn"), (QStringList{"100003", "100001"}));
    // Reopens the same query object under another session; the earlier filter and order must not
    // linger. The forbidden supplier stays out for the administrator too.
    ui::openSupplierListOrdered(Q_Ghsxx, admin(), "");
    EXPECT_EQ(column(Q_Ghsxx, "ghs_sn"), (QStringList{"100001", "100002", "100003"}));
}

TEST_F(CombosTest, CustomerListCarriesTheTypeName)
{
    foundation::NamedQuery Q_Khxx(db(), "Q_Khxx");
    ui::openCustomerListOrdered(Q_Khxx, admin(), "");
    EXPECT_EQ(column(Q_Khxx, "ktname"), QStringList{"零售客户"});
    ui::openCustomerList(Q_Khxx);
    EXPECT_EQ(column(Q_Khxx, "kh_name"), QStringList{"普通客户"});
}

} // namespace
