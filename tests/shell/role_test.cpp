/*
 * Checks roles and departments through the database and through their manager windows. It starts
 * with the catalogue of rights, whose positions fix which character of a role's text stands for
 * which right. The role and department fixtures then follow the same plan: openRoles and openDepts
 * install one callback that handles both the manager and the editing dialog it opens, record
 * formMode while editing, and close whatever a test left open. Table-driven suites cover naming,
 * deletion and, for departments, which expense list receives the choice; the results are read back
 * as one text of number=name pairs.
 */
#include "foundation/db/dbo.h"
#include "foundation/services/rights.h"
#include "shell/dept.h"
#include "shell/role.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

using namespace tarv;
using foundation::execSql;

namespace {

// ---------------------------------------------------------------------------------------------
// The catalogue

struct CatalogueCase {
    const char* name;
    const char* column;
    const char* caption;
    int positions;
    std::vector<std::pair<int, const char*>> samples;
};
TARV_PRINTS_AS_NAME(CatalogueCase)

class RolesCatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(RolesCatalogueTest, PositionsAndCaptionsOfEachModule)
{
    const CatalogueCase& c = GetParam();
    const foundation::RightsModule* m = foundation::rightsModule(QString::fromLatin1(c.column));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(m->rights.size(), c.positions);
    // value() gives an empty string for an index outside the list, so a wrong position fails the
    // comparison and does not crash.
    for (const auto& [position, caption] : c.samples) EXPECT_EQ(m->rights.value(position - 1), QString::fromUtf8(caption)) << position;
}

INSTANTIATE_TEST_SUITE_P(Roles, RolesCatalogueTest, ::testing::Values(
    CatalogueCase{"purchasing", "cggl", "采购管理", 18, {{1, "采购进货"}, {4, "进退货查询"}, {16, "允许在采购进货待审核界面添加商品"}, {18, "采购进货允许增加新商品"}}},
    CatalogueCase{"sales", "xsgl", "销售管理", 23, {{1, "商品销售"}, {10, "快递打印"}, {17, "允许修改销售成本价"}, {23, "允许POS销售"}}},
    CatalogueCase{"stock", "kcgl", "库存管理", 17, {{3, "库存报损报溢"}, {5, "拆分、捆绑"}, {17, "修改商品均价"}}},
    CatalogueCase{"accounts", "wlzk", "往来帐款", 15, {{1, "应收登记"}, {11, "修改收付款日期"}, {15, "销售发票审核"}}},
    CatalogueCase{"statistics", "tjgl", "统计报表", 20, {{9, "营业分析"}, {13, "Tarvane统计"}, {20, "POS销售提成"}}},
    CatalogueCase{"daily", "rcgl", "日常管理", 15, {{1, "供货商管理"}, {13, "库存变动查询"}, {15, "现金银行审核"}}},
    CatalogueCase{"other", "qtcz", "其它操作", 19, {{6, "操作员设置"}, {12, "备份/恢复数据库"}, {19, "允许设置商品提成"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The order is part of the check. qvd_role, the name of the table, must not pass for a module
// column.
TEST(RolesCatalogue, ModulesInTreeOrderAndNothingElse)
{
    QStringList columns;
    for (const foundation::RightsModule& m : foundation::rightsCatalogue()) columns << m.column;
    EXPECT_EQ(columns, (QStringList{"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"}));
    EXPECT_EQ(foundation::rightsModule(QStringLiteral("qvd_role")), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Roles

const QStringList modules = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};

class RolesTest : public test::ShellFixture {
protected:
    // Puts the same text into all seven module columns, past saveRole, so a test can plant texts
    // of a length or content the dialog would not write.
    void addRole(const char* sn, const char* name, const QString& texts)
    {
        execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {sn, QString::fromUtf8(name), texts, texts, texts, texts, texts, texts, texts});
    }
    QString rights(const QString& sn, const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM qvd_role WHERE r_sn=?").arg(column), {sn});
    }
    QString roles() { return scalar("SELECT group_concat(r_sn||'='||r_name, ' ') FROM (SELECT * FROM qvd_role ORDER BY id)"); }

    // Opens the manager as the maintenance hub does; `inside` works it, `editing` the role dialog
    // each time the manager opens it.
    void openRoles(std::function<void(shell::TF_Role&)> inside, std::function<void(shell::TF_Role_Add&)> editing = {})
    {
        // The editing dialog opens while the manager's callback is still inside a button click, so
        // this lambda is entered again for it.
        dialogs.drive([=, this](QDialog& d) {
            if (auto* add = dynamic_cast<shell::TF_Role_Add*>(&d)) {
                modeWhileEditing = s.formMode;
                add->show();
                if (editing) editing(*add);
                // A refused save leaves the dialog on screen, and this closes it so that it does
                // not stay open for the steps that follow.
                if (add->isVisible()) add->reject();
                return add->result();
            }
            auto& role = dynamic_cast<shell::TF_Role&>(d);
            role.show();
            inside(role);
            if (role.isVisible()) role.reject();
            return role.result();
        });
        forms->exec(QStringLiteral("TF_Role"));
        // The mode set for editing must be gone when the manager has closed, or the next form
        // would inherit it.
        EXPECT_TRUE(s.formMode.isEmpty());
    }
    // Row 0 is the built-in administrator role, so the first role added by a test is row 1.
    void modifyRow(int row, std::function<void(shell::TF_Role_Add&)> editing)
    {
        openRoles(
            [&](shell::TF_Role& r) {
                r.cxGrid1->setCurrentRow(row);
                r.btn_Modi->click();
            },
            std::move(editing));
    }

    QString modeWhileEditing;
};

// The positions ticked in the dialog are exactly the rights the role's operators hold.
TEST_F(RolesTest, SavedChecksAreExactlyTheRightsOfTheRole)
{
    // Includes first and last positions, such as cggl 1 and 18 of 18, where a shift by one would
    // show. wlzk and rcgl get no right, so their texts must come out as pure zeros of full length.
    const std::set<std::pair<QString, int>> chosen = {{"cggl", 1}, {"cggl", 18}, {"xsgl", 23}, {"kcgl", 5},
                                                      {"tjgl", 13}, {"qtcz", 6}, {"qtcz", 19}};
    QString listed;
    openRoles(
        [&](shell::TF_Role& r) {
            r.btn_Add->click();
            listed = r.cxGrid1->currentValue(QStringLiteral("r_name")).toString();
        },
        [&](shell::TF_Role_Add& add) {
            add.tname->setText(QStringLiteral("店员"));
            add.chkAll->click(); // a new role starts with every right
            for (const auto& [column, position] : chosen) add.rightNode(column, position)->setCheckState(0, Qt::Checked);
            QTest::keyClick(add.tname, Qt::Key_F5);
            EXPECT_FALSE(add.isVisible());
        });
    EXPECT_EQ(modeWhileEditing, QStringLiteral("add"));
    EXPECT_EQ(listed, QStringLiteral("店员"));
    EXPECT_EQ(roles(), QStringLiteral("100001=系统管理员 100002=店员"));
    addOperator("100002", "clerk", "100002", "1");
    for (const foundation::RightsModule& m : foundation::rightsCatalogue()) {
        EXPECT_EQ(rights("100002", m.column).size(), m.rights.size()) << m.column.toStdString();
        // Goes two positions past the end of the module, where the answer must be no because the
        // text has no character there.
        for (int p = 1; p <= m.rights.size() + 2; ++p)
            EXPECT_EQ(foundation::operatorHasRight(db(), m.column, p, QStringLiteral("clerk")), chosen.contains({m.column, p}))
                << m.column.toStdString() << " " << p;
    }
}

// Saved without touching the tree, the role gets a text of ones as long as each module, 18 for
// cggl and 23 for xsgl. The blanks around the typed name are cut before it is stored.
TEST_F(RolesTest, NewRoleHoldsEveryRightOfTheCatalogue)
{
    QString title;
    openRoles([&](shell::TF_Role& r) { r.btn_Add->click(); },
              [&](shell::TF_Role_Add& add) {
                  title = add.windowTitle();
                  EXPECT_TRUE(add.chkAll->isChecked());
                  add.tname->setText(QStringLiteral(" 收银 "));
                  add.btnOK->click();
              });
    EXPECT_EQ(title, QStringLiteral("增加角色"));
    EXPECT_EQ(roles(), QStringLiteral("100001=系统管理员 100002=收银"));
    for (const foundation::RightsModule& m : foundation::rightsCatalogue())
        EXPECT_EQ(rights("100002", m.column), QString(m.rights.size(), QLatin1Char('1'))) << m.column.toStdString();
}

// The text 10x1 reads position by position: 1 is ticked, 0 is not, x counts as not ticked, 1 is
// ticked, and position 5 has no character and is not ticked. Saving writes 1001 and fills with
// zeros to the module's length: 13 more for kcgl with 17 positions, 15 more for qtcz with 19. The
// x is lost, as it is replaced by 0.
TEST_F(RolesTest, ShortTextShowsTheMissingRightsUncheckedAndIsSavedAtFullLength)
{
    addRole("100002", "店员", QStringLiteral("10x1"));
    QString shownName;
    std::vector<Qt::CheckState> shown;
    // This and the flag below start at a value the test does not expect, so a dialog that failed
    // to open could not pass.
    Qt::CheckState branch = Qt::Unchecked;
    bool allTicked = true;
    modifyRow(1, [&](shell::TF_Role_Add& add) {
        shownName = add.tname->text();
        allTicked = add.chkAll->isChecked();
        for (int p = 1; p <= 5; ++p) shown.push_back(add.rightNode("kcgl", p)->checkState(0));
        branch = add.rightNode("kcgl", 1)->parent()->checkState(0);
        add.btnOK->click();
    });
    EXPECT_EQ(modeWhileEditing, QStringLiteral("modi"));
    EXPECT_EQ(shownName, QStringLiteral("店员"));
    EXPECT_FALSE(allTicked);
    EXPECT_EQ(shown, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    EXPECT_EQ(branch, Qt::PartiallyChecked);
    EXPECT_EQ(rights("100002", "kcgl"), QStringLiteral("1001") + QString(13, QLatin1Char('0')));
    EXPECT_EQ(rights("100002", "qtcz"), QStringLiteral("1001") + QString(15, QLatin1Char('0')));
}

// The stored text is 64 ones, longer than a module. Unticking the module node clears its children,
// giving 15 zeros for wlzk, and the untouched cggl is written back at 18 characters, without the
// surplus.
TEST_F(RolesTest, UntickingAModuleStoresZerosOfItsFullLength)
{
    addRole("100002", "店员", QString(64, QLatin1Char('1')));
    modifyRow(1, [&](shell::TF_Role_Add& add) {
        add.rightNode("wlzk", 1)->parent()->setCheckState(0, Qt::Unchecked);
        QTest::keyClick(add.chkTree, Qt::Key_F5);
    });
    EXPECT_EQ(rights("100002", "wlzk"), QString(15, QLatin1Char('0')));
    EXPECT_EQ(rights("100002", "cggl"), QString(18, QLatin1Char('1')));
}

// The stored text stays the single 1 it was. Had the rights been saved, the text would have been
// brought to 18 characters.
TEST_F(RolesTest, EscClosesTheDialogWithoutSaving)
{
    addRole("100002", "店员", QStringLiteral("1"));
    modifyRow(1, [&](shell::TF_Role_Add& add) {
        add.tname->setText(QStringLiteral("改名"));
        add.chkAll->click();
        QTest::keyClick(add.tname, Qt::Key_Escape);
        EXPECT_FALSE(add.isVisible());
    });
    EXPECT_EQ(roles(), QStringLiteral("100001=系统管理员 100002=店员"));
    EXPECT_EQ(rights("100002", "cggl"), QStringLiteral("1"));
}

// Both the button and the Return key are tried, and each gives a notice without opening
// TF_Role_Add. saveRole is then called directly to show that it refuses on its own, whatever the
// window does.
TEST_F(RolesTest, AdministratorRoleCannotBeModified)
{
    openRoles([&](shell::TF_Role& r) {
        r.cxGrid1->setCurrentRow(0);
        r.btn_Modi->click();
        QTest::keyClick(r.cxGrid1->view(), Qt::Key_Return); // the row's activation is 修改 too
    });
    EXPECT_EQ(messages.notices, (QStringList{"系统管理员不能修改！", "系统管理员不能修改！"}));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_Role")});

    const qint64 adminId = scalar("SELECT id FROM qvd_role WHERE r_sn='100001'").toLongLong();
    EXPECT_EQ(shell::saveRole(db(), "modi", adminId, "店员", {}).refusal, QStringLiteral("系统管理员不能修改！"));
    EXPECT_EQ(rights("100001", "cggl"), QString(60, QLatin1Char('1')));
}

// Opened on it anyway, the dialog shows every right and saves nothing.
TEST_F(RolesTest, AdministratorRoleIsShownWithEveryRightAndReadOnly)
{
    // Made through the form registry and shown without the manager, since the manager refuses this
    // role. The role and formMode are set before show(), so that the dialog has both when it
    // appears.
    auto* add = forms->form<shell::TF_Role_Add>(QStringLiteral("TF_Role_Add"));
    add->setRole(scalar("SELECT id FROM qvd_role WHERE r_sn='100001'").toLongLong());
    s.formMode = QStringLiteral("modi");
    add->show();
    for (const foundation::RightsModule& m : foundation::rightsCatalogue())
        for (int p = 1; p <= m.rights.size(); ++p) EXPECT_EQ(add->rightNode(m.column, p)->checkState(0), Qt::Checked);
    EXPECT_FALSE(add->chkTree->isEnabled());
    EXPECT_FALSE(add->btnOK->isEnabled());
    QTest::keyClick(add, Qt::Key_F5);
    EXPECT_TRUE(add->isVisible());
    EXPECT_TRUE(messages.texts.isEmpty());
    add->reject();
    s.formMode.clear();
    EXPECT_EQ(rights("100001", "xsgl"), QString(60, QLatin1Char('1')));
}

struct RoleNameCase {
    const char* name;
    const char* mode;
    int row; // modi: the role of that list row
    const char* typed;
    const char* notice; // empty: saved
    const char* roles;  // afterwards
};
TARV_PRINTS_AS_NAME(RoleNameCase)

class RolesNameTest : public RolesTest, public ::testing::WithParamInterface<RoleNameCase> {};

// A refused name keeps the dialog open with what was typed.
TEST_P(RolesNameTest, NameRules)
{
    const RoleNameCase& c = GetParam();
    addRole("100002", "店员", QStringLiteral("1"));
    addRole("100003", "收银(夜)", QStringLiteral("1"));
    bool open = false;
    QString kept;
    openRoles(
        [&](shell::TF_Role& r) {
            r.cxGrid1->setCurrentRow(c.row);
            if (QString::fromLatin1(c.mode) == QLatin1String("add")) r.btn_Add->click();
            else r.btn_Modi->click();
        },
        [&](shell::TF_Role_Add& add) {
            add.tname->setText(QString::fromUtf8(c.typed));
            add.btnOK->click();
            open = add.isVisible();
            kept = add.tname->text();
        });
    const QString notice = QString::fromUtf8(c.notice);
    EXPECT_EQ(messages.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    EXPECT_EQ(open, !notice.isEmpty());
    if (open) {
        EXPECT_EQ(kept, QString::fromUtf8(c.typed));
    }
    EXPECT_EQ(roles(), QString::fromUtf8(c.roles));
}

// Blanks are cut before the name is judged, so three blanks count as empty and ' 店员 ' as the
// existing 店员. Keeping its own name is allowed, so the search for duplicates has to leave out the
// role being edited. An ASCII comma is stored as the full-width one, while the parentheses of
// 收银(夜) stay as typed.
INSTANTIATE_TEST_SUITE_P(Roles, RolesNameTest, ::testing::Values(
    RoleNameCase{"add_empty", "add", 0, "", "角色名称必须填写！", "100001=系统管理员 100002=店员 100003=收银(夜)"},
    RoleNameCase{"add_blanks", "add", 0, "   ", "角色名称必须填写！", "100001=系统管理员 100002=店员 100003=收银(夜)"},
    RoleNameCase{"add_existing", "add", 0, " 店员 ", "角色名称已经存在，请重新输入！", "100001=系统管理员 100002=店员 100003=收银(夜)"},
    RoleNameCase{"add_stored_light", "add", 0, "采购,主管", "", "100001=系统管理员 100002=店员 100003=收银(夜) 100004=采购，主管"},
    RoleNameCase{"rename_to_another_role", "modi", 1, "收银(夜)", "角色名称已经存在，请重新输入！", "100001=系统管理员 100002=店员 100003=收银(夜)"},
    RoleNameCase{"keep_its_own_name", "modi", 2, "收银(夜)", "", "100001=系统管理员 100002=店员 100003=收银(夜)"},
    RoleNameCase{"rename", "modi", 1, "导购", "", "100001=系统管理员 100002=导购 100003=收银(夜)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoleDeleteCase {
    const char* name;
    int row;
    bool operatorsUseIt; // an operator of the role (admin always has 100001 unless removed)
    int answer;          // -1 no question expected, 0 No, 1 Yes
    const char* notice;
    const char* roles;
};
TARV_PRINTS_AS_NAME(RoleDeleteCase)

class RolesDeleteTest : public RolesTest, public ::testing::WithParamInterface<RoleDeleteCase> {};

TEST_P(RolesDeleteTest, DeleteRules)
{
    const RoleDeleteCase& c = GetParam();
    addRole("100002", "店员", QStringLiteral("1"));
    // The admin operator holds role 100001, so that role counts as unused only when the operators
    // are gone.
    if (c.row == 0 && !c.operatorsUseIt) execSql(db(), "DELETE FROM qvd_admin");
    if (c.row == 1 && c.operatorsUseIt) addOperator("100002", "clerk", "100002", "1");
    if (c.answer == 1) messages.yes();
    if (c.answer == 0) messages.no();
    openRoles([&](shell::TF_Role& r) {
        r.cxGrid1->setCurrentRow(c.row);
        r.btn_Dele->click();
    });
    const QString notice = QString::fromUtf8(c.notice);
    EXPECT_EQ(messages.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    // An answer of -1 expects an empty list: a refusal has to come before the user is asked.
    EXPECT_EQ(messages.questions, c.answer < 0 ? QStringList{} : QStringList{"您确定要删除选中的角色吗？"});
    EXPECT_EQ(roles(), QString::fromUtf8(c.roles));
}

// The in-use check comes before the administrator check. With an operator, role 100001 gives the
// in-use notice; once qvd_admin is empty the same row gives the administrator notice.
INSTANTIATE_TEST_SUITE_P(Roles, RolesDeleteTest, ::testing::Values(
    RoleDeleteCase{"administrator_in_use_stops_first", 0, true, -1, "该角色已在使用，不能删除！", "100001=系统管理员 100002=店员"},
    RoleDeleteCase{"administrator_unused", 0, false, -1, "系统管理员不能删除！", "100001=系统管理员 100002=店员"},
    RoleDeleteCase{"role_of_an_operator", 1, true, -1, "该角色已在使用，不能删除！", "100001=系统管理员 100002=店员"},
    RoleDeleteCase{"answered_no", 1, false, 0, "", "100001=系统管理员 100002=店员"},
    RoleDeleteCase{"answered_yes", 1, false, 1, "", "100001=系统管理员"}),
    [](const auto& info) { return std::string(info.param.name); });

// The count takes in the built-in role, so one added role makes 2. Esc pressed in the grid must
// close the window.
TEST_F(RolesTest, ListShowsNumberNameAndCount)
{
    addRole("100002", "店员", QStringLiteral("1"));
    QString footer, second;
    openRoles([&](shell::TF_Role& r) {
        footer = r.cxGrid1->footerText(QStringLiteral("r_sn"));
        second = r.cxGrid1->row(1).text(QStringLiteral("r_sn")) + r.cxGrid1->row(1).text(QStringLiteral("r_name"));
        QTest::keyClick(r.cxGrid1->view(), Qt::Key_Escape);
        EXPECT_FALSE(r.isVisible());
    });
    EXPECT_EQ(footer, QStringLiteral("记录数：2"));
    EXPECT_EQ(second, QStringLiteral("100002店员"));
}

// ---------------------------------------------------------------------------------------------
// Departments

// The expense entry as far as the manager sees it: its department list.
class ExpenseEntry : public QDialog {
public:
    explicit ExpenseEntry(const shell::FormContext& c)
        : QDialog(c.parent)
    {
        comDept = new QComboBox(this);
        // The manager's code cannot name this type, which is local to the tests, so the box
        // carries an object name under which it can be found.
        comDept->setObjectName(QStringLiteral("comDept"));
    }
    QComboBox* comDept;
};

class DeptsTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Registers the same class under both entry names; both forms are then created at once, so
        // that each has its own list and a hand-back to the wrong one is noticed.
        for (const char* entry : {"TF_Fyjsr_Add", "TF_Fyjsr_Add1"})
            shell::FormRegistry::add(QString::fromLatin1(entry), [](const shell::FormContext& c) -> QDialog* { return new ExpenseEntry(c); });
        expense = forms->form<ExpenseEntry>(QStringLiteral("TF_Fyjsr_Add"));
        income = forms->form<ExpenseEntry>(QStringLiteral("TF_Fyjsr_Add1"));
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // The registry is not a member of the fixture, so its entries would stay for later tests
        // if they were not removed.
        shell::FormRegistry::remove(QStringLiteral("TF_Fyjsr_Add"));
        shell::FormRegistry::remove(QStringLiteral("TF_Fyjsr_Add1"));
    }

    // Inserts the name as given, past saveDept and its character replacement.
    void addDept(const char* sn, const char* name)
    {
        execSql(db(), "INSERT INTO qvd_dept (de_sn, de_name) VALUES (?, ?)", {sn, QString::fromUtf8(name)});
    }
    QString depts() { return scalar("SELECT group_concat(de_sn||'='||de_name, ' ') FROM (SELECT * FROM qvd_dept ORDER BY id)"); }
    // Gives text=code for each entry, so a test sees the hidden code of an item beside its
    // caption.
    static QString items(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i) out << box.itemText(i) + "=" + ui::getComboCode(box, i);
        return out.join(' ');
    }

    // Opens the manager as the entry with `caller` does.
    void openDepts(const QString& caller, std::function<void(shell::TF_Dept&)> inside,
                   std::function<void(shell::TF_Dept_Sele&)> editing = {})
    {
        dialogs.drive([=, this](QDialog& d) {
            if (auto* sele = dynamic_cast<shell::TF_Dept_Sele*>(&d)) {
                modeWhileEditing = s.formMode;
                sele->show();
                if (editing) editing(*sele);
                if (sele->isVisible()) sele->reject();
                return sele->result();
            }
            auto& dept = dynamic_cast<shell::TF_Dept&>(d);
            dept.show();
            inside(dept);
            if (dept.isVisible()) dept.reject();
            return dept.result();
        });
        // formCaller tells the manager which entry opened it and so which list to fill. It must be
        // set before exec and is cleared afterwards, so that the next form does not see it.
        s.formCaller = caller;
        forms->exec(QStringLiteral("TF_Dept"));
        s.formCaller.clear();
        EXPECT_TRUE(s.formMode.isEmpty());
    }

    ExpenseEntry* expense = nullptr;
    ExpenseEntry* income = nullptr;
    QString modeWhileEditing;
};

// After btnAdd no row is chosen by hand, yet btnOK hands back 财务部, so the manager's list has to
// stand on the new record. The expense list then holds the two departments and the entry for
// adding one, whose code is -1; the income list stays empty.
TEST_F(DeptsTest, NewDepartmentIsHandedBackSelected)
{
    QString title;
    openDepts(
        "fyjsr_add",
        [&](shell::TF_Dept& d) {
            d.btnAdd->click();
            d.btnOK->click();
            EXPECT_FALSE(d.isVisible());
        },
        [&](shell::TF_Dept_Sele& sele) {
            title = sele.windowTitle();
            EXPECT_TRUE(sele.tname->text().isEmpty());
            sele.tname->setText(QStringLiteral("财务部"));
            QTest::keyClick(sele.tname, Qt::Key_F5);
        });
    EXPECT_EQ(title, QStringLiteral("部门信息"));
    EXPECT_EQ(modeWhileEditing, QStringLiteral("add"));
    EXPECT_EQ(depts(), QStringLiteral("100001=默认部门 100002=财务部"));
    EXPECT_EQ(items(*expense->comDept), QStringLiteral("默认部门=100001 财务部=100002 添加新部门...=-1"));
    EXPECT_EQ(expense->comDept->currentText(), QStringLiteral("财务部"));
    EXPECT_EQ(income->comDept->count(), 0);
}

struct DeptHandBackCase {
    const char* name;
    const char* caller;
    bool confirm; // 确定, else 退出
    // A count of 4 is the built-in department, the two added by the test and the entry for adding
    // a new one.
    int expenseItems, incomeItems;
    const char* selected; // in the list that got it
};
TARV_PRINTS_AS_NAME(DeptHandBackCase)

class DeptsHandBackTest : public DeptsTest, public ::testing::WithParamInterface<DeptHandBackCase> {};

// Two departments of one name: the first one in the list is selected.
TEST_P(DeptsHandBackTest, WhichListReceivesTheDepartment)
{
    const DeptHandBackCase& c = GetParam();
    addDept("100002", "销售部");
    addDept("100003", "销售部");
    openDepts(c.caller, [&](shell::TF_Dept& d) {
        // Row 2 is 100003, but the filled list is expected on 100002: the hand-back goes by name
        // and stops at the first match.
        d.cxGrid1->setCurrentRow(2);
        if (c.confirm) d.btnOK->click();
        else d.btnExit->click();
    });
    EXPECT_EQ(expense->comDept->count(), c.expenseItems);
    EXPECT_EQ(income->comDept->count(), c.incomeItems);
    QComboBox* got = c.expenseItems ? expense->comDept : income->comDept;
    if (c.expenseItems || c.incomeItems) {
        EXPECT_EQ(got->currentText(), QString::fromUtf8(c.selected));
        EXPECT_EQ(ui::getComboCode(*got, got->currentIndex()), QStringLiteral("100002"));
    }
}

// The caller fyjsr is close to the two known ones but not the same, so the name must match in full
// for a list to be filled.
INSTANTIATE_TEST_SUITE_P(Depts, DeptsHandBackTest, ::testing::Values(
    DeptHandBackCase{"expense", "fyjsr_add", true, 4, 0, "销售部"},
    DeptHandBackCase{"income", "fyjsr_add1", true, 0, 4, "销售部"},
    DeptHandBackCase{"exit_hands_nothing_back", "fyjsr_add", false, 0, 0, ""},
    DeptHandBackCase{"other_caller", "fyjsr", true, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// No row is chosen first: the built-in department is the single one and current when the window
// opens. The blanks are cut and the ASCII parentheses stored as full-width ones, unlike in role
// names.
TEST_F(DeptsTest, BuiltInDepartmentCanBeRenamed)
{
    QString shown;
    openDepts("", [&](shell::TF_Dept& d) { d.btnModi->click(); },
              [&](shell::TF_Dept_Sele& sele) {
                  shown = sele.tname->text();
                  sele.tname->setText(QStringLiteral(" 总部(本部) "));
                  sele.btnSave->click();
              });
    EXPECT_EQ(modeWhileEditing, QStringLiteral("modi"));
    EXPECT_EQ(shown, QStringLiteral("默认部门"));
    EXPECT_EQ(depts(), QStringLiteral("100001=总部（本部）"));
}

struct DeptSaveCase {
    const char* name;
    const char* mode;
    const char* typed;
    const char* notice;
    const char* depts;
};
TARV_PRINTS_AS_NAME(DeptSaveCase)

class DeptsSaveTest : public DeptsTest, public ::testing::WithParamInterface<DeptSaveCase> {};

// Calls saveDept without a window. The id of 销售部 is passed in both modes; the add rows expect
// 100002 unchanged, so it must have no effect there.
TEST_P(DeptsSaveTest, SaveRules)
{
    const DeptSaveCase& c = GetParam();
    addDept("100002", "销售部");
    const qint64 id = scalar("SELECT id FROM qvd_dept WHERE de_sn='100002'").toLongLong();
    const shell::DeptSave r = shell::saveDept(db(), QString::fromLatin1(c.mode), id, QString::fromUtf8(c.typed));
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.notice));
    EXPECT_EQ(depts(), QString::fromUtf8(c.depts));
}

// Unlike roles, departments may share a name: adding 销售部 again gives 100003 beside 100002. A
// modification changes the name and keeps the number.
INSTANTIATE_TEST_SUITE_P(Depts, DeptsSaveTest, ::testing::Values(
    DeptSaveCase{"add_empty", "add", "  ", "部门名称必须填写！", "100001=默认部门 100002=销售部"},
    DeptSaveCase{"add_same_name", "add", "销售部", "", "100001=默认部门 100002=销售部 100003=销售部"},
    DeptSaveCase{"add_sanitised", "add", " 仓储/物流 ", "", "100001=默认部门 100002=销售部 100003=仓储／物流"},
    DeptSaveCase{"modify_empty", "modi", "", "部门名称必须填写！", "100001=默认部门 100002=销售部"},
    DeptSaveCase{"modify_keeps_the_number", "modi", "市场部", "", "100001=默认部门 100002=市场部"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name field is empty for a new department, so pressing btnSave at once is enough for the
// refusal. open is read inside the callback, since openDepts closes the dialog afterwards.
TEST_F(DeptsTest, RefusedNameKeepsTheDialogOpen)
{
    bool open = false;
    openDepts("", [&](shell::TF_Dept& d) { d.btnAdd->click(); },
              [&](shell::TF_Dept_Sele& sele) {
                  sele.btnSave->click();
                  open = sele.isVisible();
              });
    EXPECT_TRUE(open);
    EXPECT_EQ(messages.notices, QStringList{"部门名称必须填写！"});
}

struct DeptDeleteCase {
    const char* name;
    int row;
    bool booked; // an expense or income row uses it
    int answer;  // -1 no question expected, 0 No, 1 Yes
    const char* notice;
    const char* depts;
};
TARV_PRINTS_AS_NAME(DeptDeleteCase)

class DeptsDeleteTest : public DeptsTest, public ::testing::WithParamInterface<DeptDeleteCase> {};

TEST_P(DeptsDeleteTest, DeleteRules)
{
    const DeptDeleteCase& c = GetParam();
    addDept("100002", "销售部");
    // One row in qvd_yyfy with the department's number is what makes it count as used.
    if (c.booked) execSql(db(), "INSERT INTO qvd_yyfy (de_sn) VALUES (?)", {c.row == 0 ? "100001" : "100002"});
    if (c.answer == 1) messages.yes();
    if (c.answer == 0) messages.no();
    openDepts("", [&](shell::TF_Dept& d) {
        d.cxGrid1->setCurrentRow(c.row);
        d.btnDel->click();
    });
    const QString notice = QString::fromUtf8(c.notice);
    EXPECT_EQ(messages.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    EXPECT_EQ(messages.questions, c.answer < 0 ? QStringList{} : QStringList{"您确定要删除该部门信息吗！"});
    EXPECT_EQ(depts(), QString::fromUtf8(c.depts));
}

// Here the built-in check comes first, the reverse of roles: 100001 is booked and still gets the
// built-in notice. The used and built-in refusals come without a question.
INSTANTIATE_TEST_SUITE_P(Depts, DeptsDeleteTest, ::testing::Values(
    DeptDeleteCase{"built_in_even_when_used", 0, true, -1, "该部门是系统内置部门，不能删除！", "100001=默认部门 100002=销售部"},
    DeptDeleteCase{"used_by_an_expense", 1, true, -1, "该部门已经在使用，不能删除！", "100001=默认部门 100002=销售部"},
    DeptDeleteCase{"answered_no", 1, false, 0, "", "100001=默认部门 100002=销售部"},
    DeptDeleteCase{"answered_yes", 1, false, 1, "", "100001=默认部门"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
