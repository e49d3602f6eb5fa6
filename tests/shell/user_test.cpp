/*
 * Exercises the shell's employee handling against a test database: picking an employee from a
 * document window, saving, renaming, deleting and searching. Rows go in by plain SQL or through
 * the functions under test, and results are read back mostly with scalar SQL. Modal dialogs are
 * scripted: a handler given to dialogs.drive runs while the dialog is open, so it has to be set
 * before the call that opens the dialog, and answers to questions are queued in messages
 * beforehand. The session object s carries the operator, the caller code and the customer number
 * between the tests and the forms.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "shell/mainform.h"
#include "shell/user.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tarv;
using foundation::execSql;
using shell::StaffChoice;

namespace {

// Helpers shared by all the employee tests. They write and read qvd_user directly, so a test can
// compare what the shell functions did with what the table really holds.
class UsersTest : public test::ShellFixture {
protected:
    // u_cg, u_xs, u_kc as given; every flag set for the disabled one.
    void addStaffRow(const char* sn, const char* name, int cg, int xs, int kc, int jy = 0)
    {
        // The counters u_cgpl and u_xspl start at 3 and 4 rather than 0, so that a later reset to
        // 0 shows. The pair '-1' and 所有仓库 is how a row says it belongs to no single warehouse.
        // u_jm stays unset; a test that searches by it fills it in itself.
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_cg, u_xs, u_kc, u_jy, u_cgpl, u_xspl, ck_sn, ck_name) "
                      "VALUES (?, ?, ?, ?, ?, ?, 3, 4, '-1', '所有仓库')",
                {sn, QString::fromUtf8(name), cg, xs, kc, jy});
    }
    QString comboTexts(const QComboBox& box)
    {
        // Order counts in the comparison: the texts are joined in list order with one space
        // between them, and an empty box gives an empty string.
        QStringList texts;
        for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
        return texts.join(u' ');
    }
    // Turns an employee number into the row id, because modifyStaff addresses the row by id while
    // the tests speak of numbers.
    qint64 idOf(const char* sn) { return scalar("SELECT id FROM qvd_user WHERE u_sn=?", {sn}).toLongLong(); }

    // What the picker's 确定 does with the row of `sn` focused; the caller seen while it was open.
    static const foundation::DocumentKind& kind(const char* prefix) { return *foundation::findKind(QLatin1String(prefix)); }

    // The picker opened from a window of the kind of `prefix`.
    std::optional<StaffChoice> pick(const char* prefix, const QString& sn, QComboBox& comUser, QString* seenCaller = nullptr)
    {
        // The handler runs inside pickStaff further down, so capturing locals by reference is
        // fine: they are all still alive then.
        dialogs.drive([&](QDialog& d) {
            auto& picker = dynamic_cast<shell::TF_User2&>(d);
            picker.show();
            // The caller code has to be read here, while the picker is open; the tests expect it
            // to be empty again once pickStaff has returned.
            if (seenCaller) *seenCaller = s.formCaller;
            EXPECT_TRUE(picker.cxGrid->locate(QStringLiteral("u_sn"), sn));
            QTest::keyClick(picker.cxGrid->view(), Qt::Key_F5);
            // F5 normally closes the picker with the row chosen. If it was still open, rejecting
            // it makes pickStaff come back without a choice, so the test fails on its expectation
            // rather than on a dialog left open.
            if (picker.isVisible()) picker.reject();
            return picker.result();
        });
        return shell::pickStaff(*forms, kind(prefix), comUser);
    }
};

// ---- the picker hands the employee back to each kind of document form ----

struct PickCase {
    // Ends up as the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* code; // formCaller while the picker is open
    const char* kind; // of the window that opens it
    const char* chosen;
    const char* offered;  // the opener's list afterwards
    const char* selected; // empty: nothing selected
};
TARV_PRINTS_AS_NAME(PickCase)

class UsersPickerTest : public UsersTest, public ::testing::WithParamInterface<PickCase> {
protected:
    void SetUp() override
    {
        // One employee per flag makes each filter visible: a purchase window must list 采购甲 but
        // neither 销售乙 nor 库管丙. 停用丁 has all three flags yet is disabled, so it would turn up in
        // every list if u_jy were ignored. 默认员工 comes with the base fixture.
        UsersTest::SetUp();
        addStaffRow("100002", "采购甲", 1, 0, 0);
        addStaffRow("100003", "销售乙", 0, 1, 0);
        addStaffRow("100004", "库管丙", 0, 0, 1);
        addStaffRow("100005", "停用丁", 1, 1, 1, 1);
    }
};

TEST_P(UsersPickerTest, ChoiceComesBackAndRefillsTheOpenersList)
{
    const PickCase& c = GetParam();
    QComboBox comUser;
    // A leftover item with a number no employee has. The expected lists do not contain it, which
    // proves that the box is cleared before it is refilled.
    comUser.addItem(QStringLiteral("旧内容"), QStringLiteral("999999"));
    QString seen;
    const std::optional<StaffChoice> choice = pick(c.kind, QString::fromLatin1(c.chosen), comUser, &seen);

    EXPECT_EQ(seen, QString::fromLatin1(c.code));
    EXPECT_TRUE(s.formCaller.isEmpty());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->number, QString::fromLatin1(c.chosen));
    // The name must come from the picked row itself. It holds even when the opener's list does not
    // offer that employee.
    EXPECT_EQ(choice->name, scalar("SELECT u_name FROM qvd_user WHERE u_sn=?", {c.chosen}));
    EXPECT_EQ(comboTexts(comUser), QString::fromUtf8(c.offered));
    EXPECT_EQ(comUser.currentText(), QString::fromUtf8(c.selected));
    // Ties the code seen at run time to the table of document kinds, so the two cannot drift
    // apart.
    EXPECT_EQ(QString::fromLatin1(kind(c.kind).staffPicker.caller), QString::fromLatin1(c.code));
}

// BS and BY are separate kinds sharing the code bsby. In the last case a purchase window gets the
// salesman 销售乙: the choice is returned all the same, but the refilled list holds just 默认员工 and
// 采购甲, so nothing is selected.
INSTANTIATE_TEST_SUITE_P(Users, UsersPickerTest, ::testing::Values(
    PickCase{"purchase_receipt", "jh", "CJ", "100002", "默认员工 采购甲", "采购甲"},
    PickCase{"purchase_return", "th", "CT", "100002", "默认员工 采购甲", "采购甲"},
    PickCase{"goods_receiving", "cgrk", "RK", "100002", "默认员工 采购甲", "采购甲"},
    PickCase{"purchase_order", "cgd", "CD", "100002", "默认员工 采购甲", "采购甲"},
    PickCase{"sales_document", "xs", "XS", "100003", "默认员工 销售乙", "销售乙"},
    PickCase{"customer_return", "xsth", "XT", "100003", "默认员工 销售乙", "销售乙"},
    PickCase{"sales_order", "spdd", "XD", "100003", "默认员工 销售乙", "销售乙"},
    PickCase{"goods_dispatch", "spck", "CK", "100003", "默认员工 销售乙", "销售乙"},
    PickCase{"stock_transfer", "kcdb", "DB", "100004", "默认员工 库管丙", "库管丙"},
    PickCase{"loss_and_overflow", "bsby", "BS", "100004", "默认员工 库管丙", "库管丙"},
    PickCase{"overflow_on_the_same_form", "bsby", "BY", "100004", "默认员工 库管丙", "库管丙"},
    PickCase{"stocktake", "kcpd", "PD", "100004", "默认员工 库管丙", "库管丙"},
    PickCase{"not_offered_on_the_form", "jh", "CJ", "100003", "默认员工 采购甲", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsersPickerTest, EveryCallerKindHasItsCode)
{
    // Eleven forms open the picker, loss and overflow from one; each code is one form's.
    QStringList kinds;
    QSet<QString> codes;
    for (const foundation::DocumentKind& k : foundation::documentKinds()) {
        // Kinds without a caller code have no picker and are left out of both collections.
        if (!k.staffPicker.caller) continue;
        kinds << QString::fromLatin1(k.prefix);
        codes << QString::fromLatin1(k.staffPicker.caller);
        EXPECT_NE(k.staffPicker.flag, nullptr) << k.prefix;
    }
    // The order is that of documentKinds(), so moving a kind or giving another one a picker means
    // changing this string as well.
    EXPECT_EQ(kinds.join(u' '), QStringLiteral("CJ CT XS XT CD XD RK CK DB BS BY PD"));
    // Twelve prefixes give eleven codes, since the set keeps the bsby of BS and BY once.
    EXPECT_EQ(codes.size(), 11);
    EXPECT_FALSE(codes.contains(QStringLiteral("fyjsr_add")));
}

TEST_F(UsersPickerTest, SalesmenBoundToCustomersListTheCustomersOwnFirstAndKeepTheFirstSelected)
{
    // Switches on the binding of salesmen to customers; the customer number set in the session
    // below then decides who comes first.
    setSetting(QStringLiteral("cs_xsyh=1"));
    // 采购甲 had only the purchase flag. With the sales flag added the employee belongs in the sales
    // lists too, beside 默认员工 and 销售乙.
    execSql(db(), "UPDATE qvd_user SET u_xs=1 WHERE u_sn='100002'");
    // kh_usn and kh_uname are lists in which each item, the last included, ends with a comma.
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_usn, kh_uname) VALUES ('100002', '老客户', '100003,', '销售乙,')");
    s.formCustomerNo = QStringLiteral("100002");
    for (const char* prefix : {"XS", "XT", "XD"}) {
        QComboBox comUser;
        const std::optional<StaffChoice> choice = pick(prefix, QStringLiteral("100002"), comUser);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->name, QStringLiteral("采购甲"));
        // The customer's own salesman 销售乙 leads and is not repeated among the others, who follow
        // as usual.
        EXPECT_EQ(comboTexts(comUser), QStringLiteral("销售乙 默认员工 采购甲"));
        // The box stays on its first entry although 采购甲 was picked; the pick reaches the caller
        // only through the return value.
        EXPECT_EQ(comUser.currentText(), QStringLiteral("销售乙"));
    }
    // The dispatch form is not bound to the customer.
    QComboBox comUser;
    // Same customer, same setting and same pick, but here the selection follows the pick.
    pick("CK", QStringLiteral("100002"), comUser);
    EXPECT_EQ(comUser.currentText(), QStringLiteral("采购甲"));
}

TEST_F(UsersPickerTest, ClosedWithoutChoiceLeavesTheOpenersListAlone)
{
    QComboBox comUser;
    comUser.addItem(QStringLiteral("旧内容"), QStringLiteral("999999"));
    dialogs.drive([&](QDialog& d) {
        auto& picker = dynamic_cast<shell::TF_User2&>(d);
        picker.show();
        // Four rows are 默认员工 and the three enabled employees from SetUp. The picker shows them
        // whatever their flags, although the opener here is a stocktake.
        EXPECT_EQ(picker.cxGrid->rowCount(), 4) << "the disabled employee is not offered";
        QTest::keyClick(picker.cxGrid->view(), Qt::Key_Escape);
        return picker.result();
    });
    EXPECT_EQ(shell::pickStaff(*forms, kind("PD"), comUser), std::nullopt);
    // Without a choice the box is not even refilled, so the old item survives.
    EXPECT_EQ(comboTexts(comUser), QStringLiteral("旧内容"));
    EXPECT_TRUE(s.formCaller.isEmpty());
}

TEST_F(UsersPickerTest, AddingAndModifyingNeedTheStaffRight)
{
    addOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("200001"), QStringLiteral("x"));
    // The session now acts as the clerk, whose role 200001 is the one given or denied the right in
    // the loop.
    s.operatorNo = QStringLiteral("100002");
    s.operatorName = QStringLiteral("clerk");
    s.operatorRoleNo = QStringLiteral("200001");
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        // Position 4 of qtcz is the only difference between the two rounds.
        setRole(QStringLiteral("200001"), QStringLiteral("qtcz"), right ? std::initializer_list<int>{4} : std::initializer_list<int>{});
        // Forgets the dialogs of the round before, so that the last check looks at this round
        // alone.
        dialogs.shown.clear();
        dialogs.drive([&](QDialog& d) {
            // The same handler serves both dialogs: when F8 opens the add dialog, this code is
            // entered a second time while the picker's own run is still waiting.
            if (d.objectName() != u"TF_User2") return int(QDialog::Rejected); // the add dialog: closed at once
            auto& picker = dynamic_cast<shell::TF_User2&>(d);
            picker.show();
            EXPECT_EQ(picker.btnAdd->isVisible(), right);
            EXPECT_EQ(picker.btnModi->isVisible(), right);
            // F8 is pressed in both rounds, because hiding the button is not enough: without the
            // right the key must not open the add dialog either.
            QTest::keyClick(picker.cxGrid->view(), Qt::Key_F8);
            picker.reject();
            return picker.result();
        });
        QComboBox comUser;
        shell::pickStaff(*forms, kind("CJ"), comUser);
        EXPECT_EQ(dialogs.shown.contains(QStringLiteral("TF_User_Add")), right);
    }
}

// ---- saving ----

TEST_F(UsersTest, SaveStoresTheTrimmedNamesTheRatePlainAndNoThresholdOnSales)
{
    // The blanks around the name and the threshold of 30 are there to be dropped: a commission on
    // sales has no threshold.
    shell::StaffInput in{.name = QStringLiteral(" 张三 "), .duty = QStringLiteral("店长"), .mode = shell::CommissionMode::OnSales,
                         .rate = 5, .threshold = 30, .purchase = true, .sales = false, .stock = true};
    const shell::StaffSaved r = shell::addStaff(db(), in);
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.number, QStringLiteral("100002"));
    // Read in order: trimmed name, its initials ZS, duty, rate 5.0 as entered, threshold 0.0, mode
    // 0 with its text, then 1010 for purchase yes, sales no, stock yes, not disabled. New
    // employees start with both counters at 0, and with no warehouse given they get -1 and 所有仓库.
    EXPECT_EQ(scalar("SELECT u_name||'|'||u_jm||'|'||u_duty||'|'||u_tc||'|'||u_zdlr||'|'||u_tcfs||'|'||u_tctxt||'|'||u_cg||u_xs||u_kc||u_jy"
                     "||'|'||u_cgpl||u_xspl||'|'||ck_sn||ck_name FROM qvd_user WHERE u_sn='100002'"),
              QStringLiteral("张三|ZS|店长|5.0|0.0|0|按销售额提成|1010|00|-1所有仓库"));

    // The same input with the other mode keeps its threshold of 30. The name has to change too,
    // since 张三 is now taken.
    in.mode = shell::CommissionMode::OnGrossProfit;
    in.name = QStringLiteral("李四");
    ASSERT_TRUE(shell::addStaff(db(), in).ok());
    EXPECT_EQ(scalar("SELECT u_zdlr||'|'||u_tctxt FROM qvd_user WHERE u_name='李四'"), QStringLiteral("30.0|按毛利提成"));

    // Both names are judged after trimming: two blanks become an empty name, and 张三 with trailing
    // blanks equals the one already stored.
    struct {
        const char* name;
        const char* refusal;
    } refused[] = {{"  ", shell::staffNameRequiredText}, {"张三  ", shell::staffNameTakenText}};
    for (const auto& c : refused) {
        in.name = QString::fromUtf8(c.name);
        EXPECT_EQ(shell::addStaff(db(), in).refusal, QString::fromUtf8(c.refusal)) << c.name;
    }
    // Another employee's name is refused on modifying too; the employee's own is not.
    in.name = QStringLiteral("张三");
    // 100003 is 李四, so taking the name 张三 is a clash, while 100002 already bears it. The check
    // must leave out the row being modified, or no employee could be saved without a new name.
    EXPECT_EQ(shell::modifyStaff(db(), idOf("100003"), in).refusal, QString::fromUtf8(shell::staffNameTakenText));
    EXPECT_TRUE(shell::modifyStaff(db(), idOf("100002"), in).ok());
    // The built-in employee and the two added ones; the refused calls inserted nothing.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_user"), QStringLiteral("3"));
}

TEST_F(UsersTest, ModifyingWithoutChangeResetsTheUsageCountersAndTheBuiltInKeepsItsWarehouse)
{
    addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    addStaffRow("100002", "张三", 1, 1, 1);
    shell::StaffInput in{.name = QStringLiteral("张三"), .warehouse = ui::ComboItem{QStringLiteral("二号库"), QStringLiteral("100002")}};
    ASSERT_TRUE(shell::modifyStaff(db(), idOf("100002"), in).ok());
    // The counters were 3 and 4 and read 00 now, although the name stayed the same. The warehouse
    // number 100002 merely happens to equal the employee's.
    EXPECT_EQ(scalar("SELECT u_cgpl||u_xspl||ck_sn||ck_name FROM qvd_user WHERE u_sn='100002'"), QStringLiteral("00100002二号库"));

    in.name = QStringLiteral("老板");
    ASSERT_TRUE(shell::modifyStaff(db(), idOf("100001"), in).ok());
    // The built-in employee accepts the new name, but the warehouse passed in the same input is
    // ignored and -1 with 所有仓库 stays.
    EXPECT_EQ(scalar("SELECT u_name||ck_sn||ck_name FROM qvd_user WHERE u_sn='100001'"), QStringLiteral("老板-1所有仓库"));
}

// ---- a rename ----

class UsersRenameTest : public UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // 张 is also the start of 张三. A plain text replacement would turn 张三 into 王三, which is what
        // these two names are meant to catch.
        addStaffRow("100002", "张", 1, 1, 1);
        addStaffRow("100003", "张三", 1, 1, 1);
        for (const char* table : {"qvd_goodslist", "qvd_xjyh", "qvd_zcmx"})
            for (const char* name : {"张", "张三"})
                execSql(db(), foundation::sqlWithNames("INSERT INTO {t} (u_name) VALUES (?)", {{"{t}", table}}), {QString::fromUtf8(name)});
        // 张 stands first in one list and last in another, and the middle list has only 张三, so each
        // position of a whole item is covered.
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_uname) VALUES ('100002', '甲', '张,张三,'), "
                      "('100003', '乙', '张三,默认员工,'), ('100004', '丙', '默认员工,张,')");
    }
    QString names(const char* table)
    {
        // A table name cannot be bound as a parameter, so it is put into the text. The inner ORDER
        // BY gives the joined names a fixed order, and rows without a name are skipped.
        return scalar(foundation::sqlWithNames("SELECT group_concat(u_name, ' ') FROM (SELECT u_name FROM {t} WHERE u_name<>'' ORDER BY id)", {{"{t}", table}}));
    }
    // Leaves out customers numbered up to 100001, so only the three rows inserted in SetUp are
    // compared.
    QString customerLists() { return scalar("SELECT group_concat(kh_uname, ' ') FROM (SELECT kh_uname FROM qvd_khxx WHERE kh_sn>'100001' ORDER BY id)"); }
};

TEST_F(UsersRenameTest, ReachesEveryTableAndOnlyWholeListItems)
{
    const shell::StaffInput in{.name = QStringLiteral("王")};
    ASSERT_TRUE(shell::modifyStaff(db(), idOf("100002"), in).ok());
    for (const char* table : {"qvd_goodslist", "qvd_xjyh", "qvd_zcmx"}) EXPECT_EQ(names(table), QStringLiteral("王 张三")) << table;
    // For example 张,张三, becomes 王,张三, while 张三,默认员工, stays as it was.
    EXPECT_EQ(customerLists(), QStringLiteral("王,张三, 张三,默认员工, 默认员工,王,"));
    // The initials are worked out anew from the new name.
    EXPECT_EQ(scalar("SELECT u_name||u_jm FROM qvd_user WHERE u_sn='100002'"), QStringLiteral("王W"));
}

TEST_F(UsersRenameTest, FailingHalfWayWritesNothing)
{
    // Makes the database itself refuse the update of the customer lists, which is one step of a
    // rename. Whatever the rename wrote before that step has to be undone with it.
    execSql(db(), "CREATE TRIGGER refuse_lists BEFORE UPDATE OF kh_uname ON qvd_khxx BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const shell::StaffInput in{.name = QStringLiteral("王")};
    // The error must reach the caller; swallowing it would make a failed rename look like a saved
    // one.
    EXPECT_THROW(shell::modifyStaff(db(), idOf("100002"), in), foundation::DbError);
    EXPECT_EQ(scalar("SELECT u_name FROM qvd_user WHERE u_sn='100002'"), QStringLiteral("张"));
    for (const char* table : {"qvd_goodslist", "qvd_xjyh", "qvd_zcmx"}) EXPECT_EQ(names(table), QStringLiteral("张 张三")) << table;
}

// ---- deleting ----

struct DeleteCase {
    const char* name;
    const char* staff;
    const char* business; // a statement naming employee 100002 (张三), or none
    // An empty string means the employee may be deleted.
    const char* refusal;
};
TARV_PRINTS_AS_NAME(DeleteCase)

class UsersDeleteTest : public UsersTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(UsersDeleteTest, RefusedOnlyForTheBuiltInAndAfterBusiness)
{
    const DeleteCase& c = GetParam();
    addStaffRow("100002", "张三", 1, 1, 1);
    addStaffRow("100003", "李四", 1, 1, 1);
    execSql(db(), "INSERT INTO qvd_goodslist (u_name) VALUES ('李四')"); // somebody else's business
    if (c.business) execSql(db(), QString::fromUtf8(c.business));
    // Only asks for the reason; no employee is deleted in this test.
    EXPECT_EQ(shell::staffDeleteRefusal(db(), QString::fromLatin1(c.staff)), QString::fromUtf8(c.refusal));
}

// The stock ledger, asset details and cash journal are matched by the employee's name, receivables
// and expenses by the number. A purchase document with j_status 0 does not count as business, and
// the built-in employee is refused without having any.
INSTANTIATE_TEST_SUITE_P(Users, UsersDeleteTest, ::testing::Values(
    DeleteCase{"built_in", "100001", nullptr, shell::staffBuiltInText},
    DeleteCase{"no_business", "100002", nullptr, ""},
    DeleteCase{"only_pending_documents", "100002",
               "INSERT INTO qvd_jhd (j_sn, u_sn, j_status) VALUES ('CJ26120110001', '100002', 0)", ""},
    DeleteCase{"stock_ledger", "100002", "INSERT INTO qvd_goodslist (u_name) VALUES ('张三')", shell::staffInUseText},
    DeleteCase{"asset_details", "100002", "INSERT INTO qvd_zcmx (u_name) VALUES ('张三')", shell::staffInUseText},
    DeleteCase{"cash_journal", "100002", "INSERT INTO qvd_xjyh (u_name) VALUES ('张三')", shell::staffInUseText},
    DeleteCase{"receivables", "100002", "INSERT INTO qvd_ysyfk (u_sn) VALUES ('100002')", shell::staffInUseText},
    DeleteCase{"expenses", "100002", "INSERT INTO qvd_yyfy (u_sn) VALUES ('100002')", shell::staffInUseText}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the manager from the main menu ----

TEST_F(UsersTest, MenuOpensTheManagerWhichAddsAndDeletes)
{
    shell::TF_MainForm main(*dm, s);
    main.FormActivate();
    bool opened = false;
    // Serves two dialogs: the manager opened from the menu, and the add dialog which opens inside
    // btnAdd->click() while the manager's run is waiting.
    dialogs.drive([&](QDialog& d) {
        if (d.objectName() == u"TF_User_Add") {
            auto& add = dynamic_cast<shell::TF_User_Add&>(d);
            add.show();
            EXPECT_FALSE(add.tzdlr->isEnabled());
            // The name is still empty, so F5 gives a notice and leaves the dialog open for the
            // steps that follow.
            QTest::keyClick(add.tname, Qt::Key_F5);
            EXPECT_EQ(messages.notices.value(0), QString::fromUtf8(shell::staffNameRequiredText));
            add.tname->setText(QStringLiteral(" 王五 "));
            // The threshold field follows the commission mode: locked for the mode shown at first,
            // open for this one.
            add.comTcfs->setCurrentIndex(1);
            EXPECT_TRUE(add.tzdlr->isEnabled());
            add.tzdlr->setValue(12);
            add.ttc->setValue(3);
            QTest::keyClick(add.tname, Qt::Key_F5);
            return add.result();
        }
        auto& user = dynamic_cast<shell::TF_User&>(d);
        opened = true;
        user.show();
        EXPECT_EQ(user.windowTitle(), QStringLiteral("员工信息"));
        EXPECT_EQ(user.cxGrid->rowCount(), 1);
        user.btnAdd->click();
        EXPECT_EQ(user.cxGrid->rowCount(), 2);
        // The new row is the focused one, which the delete below relies on, and its name was
        // trimmed on saving.
        EXPECT_EQ(user.cxGrid->currentValue(QStringLiteral("u_name")).toString(), QStringLiteral("王五"));
        EXPECT_EQ(user.cxGrid->footerText(QStringLiteral("u_name")), QStringLiteral("合计人数：2"));
        // The answer has to be waiting before the click, because the question is asked and
        // answered within it.
        messages.yes();
        user.btnDele->click();
        EXPECT_EQ(messages.questions, QStringList{QString::fromUtf8(shell::staffDeleteQuestion)});
        EXPECT_EQ(user.cxGrid->rowCount(), 1);
        QTest::keyClick(user.cxGrid->view(), Qt::Key_Escape);
        return user.result();
    });
    auto* button = main.findChild<QToolButton*>(QStringLiteral("btn_Menu6_Btn7"));
    ASSERT_TRUE(button);
    button->click();
    // Without this check the test could pass with the handler never run, since nearly all the
    // expectations stand inside it.
    EXPECT_TRUE(opened);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_user"), QStringLiteral("1"));
}


TEST_F(UsersTest, SearchLetsAnyFilledTextMatchAndAllShowsEveryoneAgain)
{
    addStaffRow("100002", "张三", 1, 1, 1);
    addStaffRow("100003", "李四", 1, 1, 1);
    execSql(db(), "UPDATE qvd_user SET u_jm='LS', u_tele='13900' WHERE u_sn='100003'");
    addStaffRow("100004", "王五", 1, 1, 1);
    execSql(db(), "UPDATE qvd_user SET u_address='Hangzhou' WHERE u_sn='100004'");
    // This form is shown without being run as a modal dialog, so no handler is needed and the test
    // works on it directly.
    auto* user = forms->form<shell::TF_User>(QStringLiteral("TF_User"));
    ASSERT_TRUE(user);
    user->show();
    const auto names = [&] {
        QStringList shown;
        for (int i = 0; i < user->cxGrid->rowCount(); ++i) shown << user->cxGrid->row(i).text(QStringLiteral("u_name"));
        return shown.join(u' ');
    };
    // Two texts that no single employee matches together: ls fits the initials LS of 李四 whatever
    // the letter case, hang fits the address of 王五. Both rows appear, so one matching text is
    // enough.
    user->strname = QStringLiteral("ls");
    user->straddress = QStringLiteral("hang");
    user->filterData();
    EXPECT_EQ(names(), QStringLiteral("李四 王五"));

    QTest::keyClicks(user->tkey, QStringLiteral("139"));
    // 139 is the start of 李四's telephone number. 王五 is gone from the list, so the texts of the
    // earlier search no longer take part.
    QTest::keyClick(user->tkey, Qt::Key_F2);
    EXPECT_EQ(names(), QStringLiteral("李四"));

    user->btnAll->click();
    EXPECT_EQ(names(), QStringLiteral("默认员工 张三 李四 王五"));
    EXPECT_TRUE(user->tkey->text().isEmpty());
    user->hide();
}

} // namespace
