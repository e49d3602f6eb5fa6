/*
 * Runs the data clearing form against a small used shop and compares the tables with what each
 * clearing level should leave. SetUp fills the tables, a test queues its answers to the questions
 * about backup and clearing, presses the button or F6, and then reads the results through the
 * shared list of checks. The answers have to be queued before the click, because the questions are
 * asked while it is handled. A failing run is provoked as well, to show that the clearing is all
 * or nothing.
 */
#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "shell/sjql.h"
#include "tests/shell/shell_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::shell;

namespace {

// What a shop has after some use; each check reads what the clearing levels keep or empty.
struct Check {
    // Yields a single value, compared as text; a query that finds no row is expected to read as
    // "".
    const char* sql;
    const char* keepBasic; // 保留基本信息
    const char* deleteAll; // 删除所有数据
};

// Both columns start from the same SetUp. The goods row, for example, begins with stock 25 and
// supplier 100002: keeping basic data leaves the goods but resets these to 0.0 and 100001, while
// deleting everything removes the row.
const Check checks[] = {
    {"SELECT g_name||'|'||g_kc||'|'||ghs_sn FROM qvd_goods WHERE g_sn='10000001'", "苹果|0.0|100001", ""},
    {"SELECT count(*) FROM qvd_ghsxx WHERE ghs_sn='100002'", "1", "0"},
    {"SELECT count(*) FROM qvd_ckxx WHERE ck_sn='100002'", "1", "0"},
    {"SELECT group_concat(a_name) FROM qvd_admin", "admin,店员甲", "admin"},
    {"SELECT cs_xsws FROM qvd_xtcs", "3", "2"},
    {"SELECT count(*) FROM qvd_backup", "1", "0"},
    {"SELECT count(*) FROM qvd_kcsp", "0", "0"},
    {"SELECT count(*) FROM qvd_goodslist", "0", "0"},
    {"SELECT count(*) FROM qvd_goodsdw", "0", "0"},
    {"SELECT count(*) FROM qvd_log", "0", "0"},
    // Set-up tables that return to their seed rows at either level, and the hot keys kept by one.
    {"SELECT count(*)||'|'||coalesce(max(e_email),'') FROM qvd_email", "1|", "1|"},
    {"SELECT count(*) FROM qvd_xjyh", "3", "3"},
    {"SELECT count(*) FROM qvd_gnb", "11", "12"},
};

class SjqlTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The backup's file name is made from this moment, down to the seconds, so backupFile()
        // can spell it out.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
        addGoods("10000001", "苹果");
        addWarehouse("100002", "二号库");
        addStockRow("10000001", "100002", 25, 3);
        addOperator("100002", "店员甲", "100002", "pw");
        using foundation::execSql;
        execSql(db(), "UPDATE qvd_goods SET g_kc=25, ghs_sn='100002' WHERE g_sn='10000001'");
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name) VALUES ('100002', '果园')");
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name) VALUES ('10000001', '箱')");
        execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_djh) VALUES ('10000001', '100002', 'CJ26121510001')");
        execSql(db(), "INSERT INTO qvd_log (a_name, log_note) VALUES ('admin', '审核')");
        execSql(db(), "INSERT INTO qvd_backup (back_auto, back_path) VALUES (1, '/tmp')");
        execSql(db(), "UPDATE qvd_email SET e_email='shop@example.com'");
        execSql(db(), "UPDATE qvd_xtcs SET cs_xsws=3");
        // With one row taken out, the hot keys tell the levels apart: 11 rows mean the table was
        // left alone, 12 that it was seeded again.
        execSql(db(), "DELETE FROM qvd_gnb WHERE gn_jz=123");
        form = forms->form<TF_Sjql>("TF_Sjql");
        form->show();
    }

    QString backupFile() const { return home() + "/超市Tarvane26_12_15_09_30_05.DAT"; }

    TF_Sjql* form = nullptr;
};

TEST_F(SjqlTest, KeepingBasicDataFromThePreselectedChoiceAfterABackup)
{
    ASSERT_EQ(form->pages->currentIndex(), 0);
    // The first yes accepts the backup, the second the clearing.
    messages.yes().yes();
    // F6 on the first page clears at the level the second page preselects.
    QTest::keyClick(form, Qt::Key_F6);

    EXPECT_EQ(messages.questions, (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？", "是否要删除所有营业数据？"}));
    EXPECT_EQ(messages.notices, (QStringList{"备份成功！备份文件保存在" + backupFile(), "删除完成！"}));
    for (const Check& c : checks) EXPECT_EQ(scalar(c.sql), c.keepBasic) << c.sql;

    // The backup holds what was cleared.
    EXPECT_EQ(foundation::checkAccountSetFile(backupFile()), "");
    // The backup is opened as a database of its own, beside the cleared one, and must still have
    // the goodslist row from SetUp.
    foundation::Db copy("sjql_copy");
    copy.connect(backupFile());
    EXPECT_EQ(foundation::getScalar(copy, "SELECT count(*) FROM qvd_goodslist"), "1");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SjqlTest, DeletingEverythingLeavesOnlyTheSeedRows)
{
    form->btnOk->click(); // the guide is preselected on the first page
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Guide"});
    form->show();
    form->rbManual->setChecked(true);
    form->btnOk->click();
    ASSERT_EQ(form->pages->currentIndex(), 1);
    form->rbDeleteAll->setChecked(true);
    // Here the backup is declined and the clearing accepted, so the only notice is the final one
    // and no backup file may appear.
    messages.no().yes();
    form->btnOK2->click();

    EXPECT_EQ(messages.notices, QStringList{"删除完成！"});
    EXPECT_FALSE(QFile::exists(backupFile()));
    for (const Check& c : checks) EXPECT_EQ(scalar(c.sql), c.deleteAll) << c.sql;
    EXPECT_EQ(scalar("SELECT a_pwd FROM qvd_admin"), "");
}

TEST_F(SjqlTest, NoToTheClearingQuestionClearsNothing)
{
    messages.no().no();
    form->btnOK2->click();
    // Declining the backup does not end the run: the clearing question still follows, and it is
    // the second no that stops everything.
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "1");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SjqlTest, AFailingClearingChangesNothing)
{
    // The last table of the run cannot be made again: a view has its name.
    foundation::dropTableIfExists(db(), "qvd_cfkbmb");
    foundation::execSql(db(), "CREATE VIEW qvd_cfkbmb AS SELECT 1 AS x");
    // Each level must reach the blocked table and throw. The row counts after the loop show that
    // the tables emptied earlier in the run got their rows back.
    for (ClearingLevel level : {ClearingLevel::AllData, ClearingLevel::BusinessDataAndStock, ClearingLevel::BusinessData})
        EXPECT_THROW(runClearing(db(), level), foundation::DbError);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp"), "1");

    messages.no().yes();
    form->btnOK2->click();
    ASSERT_EQ(messages.notices.size(), 1);
    // Only the fixed beginning is compared, so the notice may go on with further text.
    EXPECT_TRUE(messages.notices.first().startsWith("数据清理没有完成，数据没有任何改变。"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log"), "1");
}

} // namespace
