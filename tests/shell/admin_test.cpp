/*
 * Checks the rules for operator accounts twice: through the functions that add, modify, copy,
 * paste and delete them, and at the end through the window. The functions answer with a refusal
 * text or a result, and the tests then read qvd_admin to see what was stored. Passwords are judged
 * by their stored form and by a real login match. A rename reaches further than the account row,
 * so the warehouse name lists, the skin table and the running session are checked too. The
 * database starts with one operator, admin, number 100001, who has rules of his own.
 */
#include "foundation/db/dbo.h"
#include "foundation/services/rights.h"
#include "platform/secrets/passwordhash.h"
#include "shell/admin.h"
#include "shell/passwords.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::shell;
using foundation::execSql;

namespace {

// The helpers take the operator number a_sn, which the tests know, and look up the row behind it.
// All read the database afresh, so a check sees what was stored and not what a function reported.
class AdminsTest : public test::ShellFixture {
protected:
    qint64 idOf(const QString& sn) { return scalar("SELECT id FROM qvd_admin WHERE a_sn=?", {sn}).toLongLong(); }
    QString storedOf(const QString& sn) { return scalar("SELECT a_pwd FROM qvd_admin WHERE a_sn=?", {sn}); }
    // Gives a_pos, a_jy and a_jyt in that order. A NULL is spelled out as 'null'; otherwise one
    // NULL would blank the whole string and hide which flag was not set.
    QString flagsOf(const QString& sn)
    {
        return scalar("SELECT coalesce(a_pos,'null')||'|'||coalesce(a_jy,'null')||'|'||coalesce(a_jyt,'null') FROM qvd_admin "
                      "WHERE a_sn=?",
                      {sn});
    }
    int operators() { return scalar("SELECT count(*) FROM qvd_admin").toInt(); }
    // Uses the matching function itself, so a test does not need to know how the hash is built.
    bool logsIn(const QString& name, const QString& password)
    {
        return shell::matchOperator(db(), name, password).has_value();
    }
    // Hands over the session s as well, because renaming the logged-in operator has to change the
    // name held there.
    OperatorSaved modify(const QString& sn, const OperatorInput& in) { return modifyOperator(db(), s, idOf(sn), in); }
};

// One refused input: the name becomes the test's suffix, and refusal is the exact text expected
// back.
struct AddCase {
    const char* name;
    OperatorInput in;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(AddCase)

class AdminsAddRefusal : public AdminsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AdminsAddRefusal, LeavesTheOperatorsAsTheyWere)
{
    const AddCase& c = GetParam();
    const OperatorSaved r = shell::addOperator(db(), c.in);
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    // Only admin exists at the start, so a count of 1 means the refused operator was not inserted.
    EXPECT_EQ(operators(), 1);
}

// The inputs are chosen to need trimming. Two blanks count as no name, and " Admin " collides with
// admin only if both the blanks and the case are ignored.
INSTANTIATE_TEST_SUITE_P(Admins, AdminsAddRefusal,
                         ::testing::Values(AddCase{"blank_name", {.name = "  ", .roleNo = "100001"}, operatorNameRequiredText},
                                           AddCase{"passwords_differ",
                                                   {.name = "lily", .password = "abc", .repeated = "abd", .roleNo = "100001"},
                                                   operatorPasswordsDifferText},
                                           AddCase{"name_taken_ignoring_case",
                                                   {.name = " Admin ", .password = "x", .repeated = "x", .roleNo = "100001"},
                                                   operatorNameTakenText}),
                         [](const auto& info) { return std::string(info.param.name); });

// Name and password are trimmed before use: " abc " equals the repeated "abc", and the login works
// with "abc". The number follows the highest one, so 100001 leads to 100002.
TEST_F(AdminsTest, AddedOperatorIsActiveAndHisPasswordOnlyAHash)
{
    const OperatorSaved r = shell::addOperator(db(), {.name = " lily ", .password = " abc ", .repeated = "abc", .roleNo = "100001",
                                               .zeroAmount = 1.5, .pos = true});
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.number, "100002");
    EXPECT_EQ(scalar("SELECT a_name||'|'||r_sn||'|'||a_zreoje FROM qvd_admin WHERE a_sn='100002'"), "lily|100001|1.5");
    EXPECT_EQ(flagsOf("100002"), "1|0|0");
    EXPECT_TRUE(platform::isPasswordHash(storedOf("100002")));
    EXPECT_FALSE(storedOf("100002").contains("abc"));
    EXPECT_TRUE(logsIn("lily", "abc"));

    // No password: stored empty, as the login expects of an operator who still has to set one.
    ASSERT_TRUE(shell::addOperator(db(), {.name = "tom", .roleNo = "100001"}).ok());
    EXPECT_EQ(storedOf("100003"), "");
}

// Three changes in a row on one operator: no password given keeps the hash, two different ones are
// refused and keep it too, and two equal ones replace it.
TEST_F(AdminsTest, EmptyPasswordBoxesKeepThePasswordAndEqualOnesReplaceIt)
{
    addOperator("100002", "lily", "100001", "abc");
    const QString before = storedOf("100002");

    ASSERT_TRUE(modify("100002", {.name = "lily", .roleNo = "100001", .zeroAmount = 2}).ok());
    EXPECT_EQ(storedOf("100002"), before);
    EXPECT_TRUE(logsIn("lily", "abc"));

    EXPECT_EQ(modify("100002", {.name = "lily", .password = "new", .repeated = "old", .roleNo = "100001"}).refusal,
              operatorPasswordsDifferText);
    EXPECT_EQ(storedOf("100002"), before);

    // The leading blank in the repetition does not count, so " new" and "new" are taken as equal.
    ASSERT_TRUE(modify("100002", {.name = "lily", .password = "new", .repeated = " new", .roleNo = "100001"}).ok());
    EXPECT_TRUE(platform::isPasswordHash(storedOf("100002")));
    EXPECT_TRUE(logsIn("lily", "new"));
    EXPECT_FALSE(logsIn("lily", "abc"));
}

TEST_F(AdminsTest, ModifyRefusesAnotherOperatorsNameButKeepsItsOwn)
{
    addOperator("100002", "lily", "100001", "abc");
    // The name check skips the operator's own row. Taking admin is refused, while saving lily
    // again as lily passes.
    EXPECT_EQ(modify("100002", {.name = "admin", .roleNo = "100001"}).refusal, operatorNameTakenText);
    EXPECT_TRUE(modify("100002", {.name = "lily", .roleNo = "100001", .disabled = true}).ok());
    // Disabling sets both a_jy and a_jyt to 1. The first flag is 0 because the input did not ask
    // for pos.
    EXPECT_EQ(flagsOf("100002"), "0|1|1");

    // Disabled operators stay listed, after the active ones.
    addOperator("100003", "tom", "100001", "");
    EXPECT_EQ(scalar("SELECT group_concat(a_name, ',') FROM (" + operatorListSql() + ")"), "admin,tom,lily");
}

// The lists are comma-terminated names, and the short name 张 also occurs inside 张三 and 小张. A plain
// text replacement would rename those as well, so each warehouse holds a different trap.
TEST_F(AdminsTest, RenameReplacesOnlyWholeEntriesOfTheWarehouseLists)
{
    addOperator("100002", "张", "100001", "");
    addOperator("100003", "张三", "100001", "");
    execSql(db(), "UPDATE qvd_ckxx SET ck_aname='admin,张,张三,' WHERE ck_sn='100001'");
    addWarehouse("100002", "二号库");
    execSql(db(), "UPDATE qvd_ckxx SET ck_aname='张三,小张,' WHERE ck_sn='100002'");
    addWarehouse("100003", "三号库");
    execSql(db(), "UPDATE qvd_ckxx SET ck_aname='张,' WHERE ck_sn='100003'");

    ASSERT_TRUE(modify("100002", {.name = "李", .roleNo = "100001"}).ok());
    // Read in warehouse order. Only the entries that are exactly 张 became 李, at the middle of the
    // first list and as the whole of the third.
    EXPECT_EQ(scalar("SELECT group_concat(ck_aname, ' ') FROM (SELECT ck_aname FROM qvd_ckxx ORDER BY ck_sn)"),
              "admin,李,张三, 张三,小张, 李,");
    EXPECT_EQ(scalar("SELECT a_name FROM qvd_admin WHERE a_sn='100003'"), "张三");
}

// The same rule without a database. A name listed twice is replaced in both places, and an empty
// list stays empty.
TEST_F(AdminsTest, RenameListEntryCases)
{
    EXPECT_EQ(renameListEntry("admin,张,张三,", "张", "李"), "admin,李,张三,");
    EXPECT_EQ(renameListEntry("张三,小张,", "张", "李"), "张三,小张,");
    EXPECT_EQ(renameListEntry("张,张,", "张", "李"), "李,李,");
    EXPECT_EQ(renameListEntry("", "张", "李"), "");
}

TEST_F(AdminsTest, BuiltInOperatorKeepsRoleAndStaysActiveButTakesANewNameAndPassword)
{
    // The role asked for below must exist, so that keeping the old one is due to the built-in
    // operator and not to an unknown role.
    setRole("100002", "qtcz", {1});
    // The call succeeds although two of its wishes are dropped. The new name and password are
    // stored, while the role stays 100001 and the disabling is ignored without a refusal.
    ASSERT_TRUE(modify("100001", {.name = "boss", .password = "pw", .repeated = "pw", .roleNo = "100002", .disabled = true}).ok());
    EXPECT_EQ(scalar("SELECT a_name||'|'||r_sn FROM qvd_admin WHERE a_sn='100001'"), "boss|100001");
    EXPECT_EQ(flagsOf("100001"), "0|0|0");
    EXPECT_TRUE(logsIn("boss", "pw"));
    EXPECT_EQ(operatorDeleteRefusal(db(), "100001"), operatorBuiltInText);
}

// One operator has a goods receipt, one a sale and one only a log entry. The entries are tied to
// the operator by name, since these tables carry a_name and not the number.
TEST_F(AdminsTest, DeleteRefusedOnlyForReceiptsAndSalesUnderTheName)
{
    addOperator("100002", "lily", "100001", "");
    addOperator("100003", "tom", "100001", "");
    addOperator("100004", "ann", "100001", "");
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, a_name) VALUES ('CJ1', 'lily')");
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, a_name) VALUES ('XS1', 'tom')");
    // Other documents and the log do not count.
    execSql(db(), "INSERT INTO qvd_log (a_name, log_note) VALUES ('ann', 'x')");
    EXPECT_EQ(operatorDeleteRefusal(db(), "100002"), operatorHasBusinessText);
    EXPECT_EQ(operatorDeleteRefusal(db(), "100003"), operatorHasBusinessText);
    EXPECT_EQ(operatorDeleteRefusal(db(), "100004"), "");
    // The refusal function only answers; the deletion is a separate call. Of admin, lily, tom and
    // ann, three remain.
    deleteOperator(db(), "100004");
    EXPECT_EQ(operators(), 3);
}

// The copy gets its own number, and that number is appended to its name, so "复制 admin" becomes "复制
// admin100002" and does not collide with an earlier copy. A password still stored in clear is
// hashed on the way, and the same password logs in afterwards.
TEST_F(AdminsTest, PastedOperatorIsActiveWithZeroFlagsAndThePasswordHashed)
{
    setClearPassword("admin", "secret"); // as an older release left it
    const auto copy = copyOperator(db(), idOf("100001"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(pasteOperator(db(), *copy), "100002");
    EXPECT_EQ(scalar("SELECT a_name||'|'||r_sn FROM qvd_admin WHERE a_sn='100002'"), "复制 admin100002|100001");
    EXPECT_EQ(flagsOf("100002"), "0|0|0");
    EXPECT_TRUE(platform::isPasswordHash(storedOf("100002")));
    EXPECT_TRUE(logsIn("复制 admin100002", "secret"));
    // Both the original and the copy are counted, so pasting left admin active as well.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_admin WHERE a_jyt=0"), "2");
}

// The session, the rights lookup, the password change and the skin all go by the operator's name.
// After a rename each must find him under the new one, or he would lose access in the middle of
// his work.
TEST_F(AdminsTest, RenamingTheLoggedInOperatorKeepsHisSession)
{
    setPassword("admin", "pw");
    execSql(db(), "INSERT INTO qvd_skin (skin_name, a_name) VALUES ('Blue', 'admin')");
    // The rename updates the session only for the operator logged in, so the test first makes sure
    // that this is number 100001.
    ASSERT_EQ(s.operatorNo, "100001");

    ASSERT_TRUE(modify("100001", {.name = "boss", .roleNo = "100001"}).ok());
    EXPECT_EQ(s.operatorName, "boss");
    EXPECT_EQ(s.operatorNo, "100001");
    EXPECT_TRUE(logsIn(s.operatorName, "pw")); // the screen lock
    EXPECT_TRUE(foundation::operatorHasRight(db(), "qtcz", 6, s.operatorName));
    EXPECT_EQ(changeOperatorPassword(db(), s.operatorName, "pw", "pw2", "pw2"), PasswordChange::Changed);
    EXPECT_EQ(scalar("SELECT a_name FROM qvd_skin WHERE skin_name='Blue'"), "boss");

    // Somebody else's rename leaves the session alone.
    addOperator("100002", "lily", "100001", "");
    ASSERT_TRUE(modify("100002", {.name = "lucy", .roleNo = "100001"}).ok());
    EXPECT_EQ(s.operatorName, "boss");
}

// ---- the window, opened as the menu opens it ------------------------------------------------

TEST_F(AdminsTest, WindowAddsCopiesPastesAndGuardsTheBuiltInOperator)
{
    auto* w = forms->form<TF_Admin>("TF_Admin");
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->cxGrid->footerText("a_sn"), "数量：1");
    auto* paste = w->PopupMenu1->findChild<QAction*>("mPaste");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());

    // Runs inside btn_AddClick. The first F5 is refused for the differing passwords and leaves the
    // dialog open, so the same dialog can be corrected and saved with the second F5.
    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<TF_Admin_Add&>(d);
        EXPECT_EQ(e.comRole->currentText(), "系统管理员");
        e.tname->setText("lily");
        e.tpwd->setText("abc");
        e.tpwd2->setText("abd");
        QTest::keyClick(e.tname, Qt::Key_F5);
        EXPECT_EQ(d.result(), 0); // refused, still open
        e.tpwd2->setText("abc");
        QTest::keyClick(e.tname, Qt::Key_F5);
        return d.result();
    });
    w->btn_AddClick();
    EXPECT_EQ(messages.notices, QStringList{operatorPasswordsDifferText});
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    // The new operator is selected after the add. The copy below relies on this, as it takes the
    // current row.
    EXPECT_EQ(w->cxGrid->currentKey().toString(), "100002");
    EXPECT_TRUE(logsIn("lily", "abc"));

    w->PopupMenu1->findChild<QAction*>("mCopy")->trigger();
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(w->cxGrid->currentValue("a_name").toString(), "复制 lily100003");

    // The paste left the copy selected, so the selection is moved to the built-in operator before
    // his restrictions are checked.
    ASSERT_TRUE(w->cxGrid->locate("a_sn", "100001"));
    // The password box opens empty, which on saving would mean keeping the password. Role and
    // disabling are locked here, matching what the modify function ignores.
    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<TF_Admin_Modi&>(d);
        EXPECT_EQ(e.tname->text(), "admin");
        EXPECT_TRUE(e.tpwd->text().isEmpty());
        EXPECT_FALSE(e.comRole->isEnabled());
        EXPECT_FALSE(e.chkJy->isEnabled());
        return int(QDialog::Rejected);
    });
    w->btn_ModiClick();
    w->btn_DeleClick();
    EXPECT_EQ(messages.notices.last(), operatorBuiltInText);

    // The key matches part of the name: of admin, lily and the copy, only "复制 lily100003" contains
    // it.
    w->tkey->setText("复制");
    QTest::keyClick(w->tkey, Qt::Key_F2);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);

    // Reopened, the copy is gone.
    w->hide();
    w->show();
    EXPECT_FALSE(paste->isEnabled());
}

} // namespace
