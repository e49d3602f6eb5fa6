/*
 * Runs account set operations against real SQLite files and checks what they leave in the
 * catalogue, on disk and in the session. The fixture keeps two connections open side by side: the
 * program's own set, read through scalar(), and the catalogue, read through catalog(). Tests call
 * the free functions directly or click through the manager, backup and restore windows, with
 * scripted answers queued before the click that needs them. New sets are numbered upwards from the
 * seeded 100001, so the numbers in a test follow the order of its create() calls.
 */
#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "shell/ztgl.h"
#include "shell/ztgl_backup.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::shell;

namespace {

class ZtglTest : public test::ShellFixture {
protected:
    // The goods row goes into the set the program starts on and marks it: finding 苹果 under
    // 10000001 later means the program is on qvd.db, while a count of 0 means another set is being
    // read.
    void SetUp() override
    {
        ShellFixture::SetUp();
        dm->connectCatalogDb();
        addGoods("10000001", "苹果");
    }
    void TearDown() override
    {
        // The catalogue is closed before the base fixture takes down the data module's
        // surroundings, the reverse of the order in SetUp.
        dm->disconnectCatalogDb();
        ShellFixture::TearDown();
    }

    foundation::Db& catalog() { return dm->ADOConnZT; }
    QString catalogScalar(const QString& sql, const foundation::SqlParams& p = {}) { return foundation::getScalar(catalog(), sql, p); }
    QString dataFile(const QString& name) const { return home() + "/data/" + name; }
    // The number must exist in the catalogue, because the lookup result is dereferenced unchecked.
    // It is looked up again on each call, so a test sees the row as the last change left it.
    AccountSet set(const QString& sn) { return *findAccountSetBySn(catalog(), sn); }
    // Joins the numbers of the rows that carry the default mark. Comparing with a single number
    // therefore also proves there is exactly one default; two would read like "100001,100002".
    QString defaults() { return catalogScalar("SELECT group_concat(zt_sn) FROM qvd_xtzt WHERE zt_default<>0"); }

    // The note is passed with a space on both sides, so a stored value of 备注 shows that creation
    // trims it.
    AccountSetOutcome create(const QString& name, bool isDefault = false, bool forbidden = false)
    {
        return createAccountSet(*dm, {name, " 备注 ", isDefault, forbidden});
    }
};

TEST_F(ZtglTest, CreationBuildsAFreshSetBesideTheOneInUse)
{
    // A name of blanks counts as no name. The refusal uses up no number: the next set still
    // becomes 100002.
    EXPECT_EQ(create("  ").refusal, "帐套名称必须填写！");

    const AccountSetOutcome first = create(" 分店一 ", true);
    ASSERT_TRUE(first.ok()) << first.refusal.toStdString();
    EXPECT_EQ(first.sn, "100002");
    EXPECT_EQ(first.dbName, "qvd_100002.db");
    EXPECT_EQ(foundation::checkAccountSetFile(dataFile("qvd_100002.db")), "");
    // In SQLite one NULL operand makes a whole || chain NULL, so this match also shows that none
    // of the four columns was left NULL.
    EXPECT_EQ(catalogScalar("SELECT zt_name||'|'||zt_note||'|'||zt_dbname||'|'||zt_dbpwd FROM qvd_xtzt WHERE zt_sn='100002'"),
              "分店一|备注|qvd_100002.db|");
    EXPECT_EQ(defaults(), "100002");

    // Created without the default mark, so the mark must stay where the first set put it.
    ASSERT_TRUE(create("分店二").ok());
    EXPECT_EQ(defaults(), "100002");
    EXPECT_EQ(catalogScalar("SELECT group_concat(zt_sn) FROM qvd_xtzt"), "100001,100002,100003");

    // The program never left its own set, and the new one holds only seed rows.
    EXPECT_EQ(dm->currentDbFile(), "qvd.db");
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='10000001'"), "苹果");
    // A separate connection under its own name reads the new file while the program's connection
    // stays on qvd.db.
    foundation::Db fresh("ztgl_fresh");
    fresh.connect(dataFile("qvd_100002.db"));
    EXPECT_EQ(foundation::getScalar(fresh, "SELECT count(*) FROM qvd_goods WHERE g_sn='10000001'"), "0");
    EXPECT_EQ(foundation::getScalar(fresh, "SELECT a_name FROM qvd_admin"), "admin");
    // Nothing may remain under the .new name after a success; the failing creation below is held
    // to the same rule.
    EXPECT_FALSE(QFile::exists(dataFile("qvd_100002.db.new")));
}

TEST_F(ZtglTest, FailedCreationLeavesTheSessionAndTheCatalogueAsTheyWere)
{
    // Something that is no file holds the new set's name and cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(dataFile("qvd_100002.db/inside")));
    // The set is requested as default, so the check on defaults() below would notice a mark that
    // moved before the failure.
    const AccountSetOutcome r = create("分店一", true);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.refusal.startsWith("建立新帐套失败，帐套没有建立。")) << r.refusal.toStdString();
    EXPECT_EQ(catalogScalar("SELECT count(*) FROM qvd_xtzt"), "1");
    EXPECT_EQ(defaults(), "100001");
    EXPECT_EQ(dm->currentDbFile(), "qvd.db");
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='10000001'"), "苹果");
    EXPECT_FALSE(QFile::exists(dataFile("qvd_100002.db.new")));
}

TEST_F(ZtglTest, ModifyingKeepsOneDefaultAndTheBuiltInSetEnabled)
{
    ASSERT_TRUE(create("分店一").ok());
    const qint64 id = set("100002").id;
    EXPECT_EQ(modifyAccountSet(catalog(), id, {"", "", false, false}), "帐套名称必须填写！");

    // Giving the mark to 100002 has to take it from 100001 in the same call, otherwise defaults()
    // would list both.
    EXPECT_EQ(modifyAccountSet(catalog(), id, {"分店一号", "新备注", true, false}), "");
    EXPECT_EQ(defaults(), "100002");
    EXPECT_EQ(set("100002").name, "分店一号");

    // The default set disabled: no default is left, so the built-in set takes the mark back.
    EXPECT_EQ(modifyAccountSet(catalog(), id, {"分店一号", "", false, true}), "");
    EXPECT_EQ(defaults(), "100001");
    EXPECT_TRUE(set("100002").forbidden);

    // Disabling the built-in set is not reported as an error: the call succeeds with an empty
    // refusal, and the forbidden flag is dropped.
    EXPECT_EQ(modifyAccountSet(catalog(), set("100001").id, {"总店", "", false, true}), "");
    EXPECT_FALSE(set("100001").forbidden);
}

TEST_F(ZtglTest, DeletionIsRefusedForTheDefaultTheBuiltInAndTheSetInUse)
{
    // The three calls yield 100002 as default, 100003, which is switched to below, and 100004,
    // which stays free to delete.
    ASSERT_TRUE(create("默认", true).ok());
    ASSERT_TRUE(create("在用").ok());
    ASSERT_TRUE(create("另一个").ok());
    EXPECT_EQ(modifyAccountSet(catalog(), set("100001").id, {"总店", "", false, false}), "");
    // After this switch 100001 is neither the default nor in use, so its refusal below can come
    // only from being the built-in set.
    ASSERT_EQ(switchAccountSet(*dm, s, set("100003")), "");

    // Pairs a set number with the expected refusal; an empty text means the set may be deleted.
    struct Case { const char* sn; const char* refusal; };
    for (const Case& c : {Case{"100002", "默认帐套不能删除！"}, Case{"100001", "系统内置帐套不能删除！"},
                          Case{"100003", "该帐套为当前正在使用帐套，不能删除！"}, Case{"100004", ""}})
        EXPECT_EQ(deleteAccountSetRefusal(*dm, set(c.sn)), c.refusal) << c.sn;

    // Deletion has to remove both the catalogue row and the database file, and leave the
    // neighbouring set's file alone.
    deleteAccountSet(*dm, set("100004"));
    EXPECT_EQ(catalogScalar("SELECT group_concat(zt_sn) FROM qvd_xtzt"), "100001,100002,100003");
    EXPECT_FALSE(QFile::exists(dataFile("qvd_100004.db")));
    EXPECT_TRUE(QFile::exists(dataFile("qvd_100003.db")));
}

TEST_F(ZtglTest, SwitchingMovesTheProgramOnlyToASoundEnabledSet)
{
    ASSERT_TRUE(create("分店一").ok());
    ASSERT_TRUE(create("停用", false, true).ok());
    ASSERT_TRUE(create("坏文件").ok());
    // The catalogue row of 100004 stays valid and enabled; just the content of its file is
    // replaced, so the refusal must come from inspecting the file.
    QFile broken(dataFile("qvd_100004.db"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a database at all, only text");
    broken.close();

    EXPECT_EQ(switchAccountSet(*dm, s, set("100003")), "该帐套已禁用，不能切换！");
    // Only the beginning is compared, since the reason the file was rejected follows the colon.
    EXPECT_TRUE(switchAccountSet(*dm, s, set("100004")).startsWith("帐套数据库文件不能使用："));
    EXPECT_EQ(switchAccountSet(*dm, s, set("100001")), "该帐套为当前正在使用帐套！");
    // Checked after three refused switches: neither the file name nor the open connection may have
    // moved.
    EXPECT_EQ(dm->currentDbFile(), "qvd.db");
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='10000001'"), "苹果");

    EXPECT_EQ(switchAccountSet(*dm, s, set("100002")), "");
    EXPECT_EQ(dm->currentDbFile(), "qvd_100002.db");
    // The session holds its own copy of the file name, which has to move together with the data
    // module's.
    EXPECT_EQ(s.currentDbFile, "qvd_100002.db");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_sn='10000001'"), "0");

    EXPECT_EQ(switchAccountSet(*dm, s, set("100001")), "");
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='10000001'"), "苹果");
}

TEST_F(ZtglTest, TheManagerAddsThroughItsDialogAndStaysWithoutALogin)
{
    auto* form = forms->form<TF_Ztgl>("TF_Ztgl");
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(form->windowTitle(), "帐套管理");
    EXPECT_EQ(form->cxGrid1->rowCount(), 1);

    // The callback is registered before the click on btn_Add, because that click opens the dialog
    // and returns after it has been answered.
    dialogs.drive([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "建立新帐套");
        d.findChild<QLineEdit*>("tname")->setText("分店一");
        d.findChild<QRadioButton*>("rbDefault")->setChecked(true);
        d.findChild<QPushButton*>("btnOK")->click();
        return d.result();
    });
    form->btn_Add->click();
    EXPECT_EQ(form->cxGrid1->rowCount(), 2);
    // The new set becomes the current row. The switch and delete buttons further down act on that
    // row, so both refer to 100002.
    EXPECT_EQ(form->cxGrid1->currentValue("zt_sn").toString(), "100002");
    EXPECT_EQ(form->cxGrid1->currentValue("default_text").toString(), "是");

    // A switch whose login is abandoned goes back to the set in use.
    messages.yes();
    dialogs.drive([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "TF_Login");
        return int(QDialog::Rejected);
    });
    form->btnSwitch->click();
    EXPECT_EQ(dm->currentDbFile(), "qvd.db");
    EXPECT_EQ(s.currentDbFile, "qvd.db");
    EXPECT_EQ(messages.notices.last(), "没有登录新帐套，仍使用原来的帐套。");

    // The row still stands on 100002, which was created as default, so the refusal also shows that
    // the abandoned switch left that mark in place.
    form->btn_Dele->click();
    EXPECT_EQ(messages.notices.last(), "默认帐套不能删除！");
    form->close();
}

// The catalogue file is there but holds no catalogue.
struct HollowCatalogue {
    const char* name;
    const char* statement; // run on the file made empty; none leaves it without a byte
};
TARV_PRINTS_AS_NAME(HollowCatalogue)

class ZtglHollowCatalogue : public ZtglTest, public ::testing::WithParamInterface<HollowCatalogue> {};

TEST_P(ZtglHollowCatalogue, TheManagerMakesItAgainAndSaysWhichFile)
{
    // The connection must be closed before its file is removed and replaced underneath it.
    dm->disconnectCatalogDb();
    const QString file = dataFile("codeinfo.db");
    // SQLite may keep -wal and -shm files beside a database. Left behind, they would belong to the
    // old catalogue and not to the file made next.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + suffix);
    {
        // Opening for writing and closing at once leaves a file of zero bytes, which SQLite
        // accepts as an empty database, so opening it raises no error by itself.
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    if (GetParam().statement) {
        foundation::Db other("ZtglHollow");
        other.connect(file);
        foundation::execSql(other, GetParam().statement);
        other.disconnect();
    }

    auto* form = forms->form<TF_Ztgl>("TF_Ztgl");
    form->show();

    // The text is a template whose %1 takes the file path. The same finished string is then
    // expected both on screen and in the log.
    const QString notice = QString::fromUtf8(foundation::catalogRebuiltText).arg(QDir::toNativeSeparators(file));
    EXPECT_EQ(messages.notices, QStringList{notice});
    EXPECT_EQ(form->cxGrid1->rowCount(), 1);
    EXPECT_EQ(catalogScalar("SELECT zt_sn||'|'||zt_default||'|'||zt_dbname FROM qvd_xtzt"), "100001|1|qvd.db");
    // scalar() reads the set in use, so the rebuild is logged there and not in the catalogue that
    // was just made.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log WHERE log_note=?", {notice}), "1");
    form->close();

    // Made once: the next opening finds it whole.
    form->show();
    EXPECT_EQ(messages.notices.size(), 1);
    form->close();
}

INSTANTIATE_TEST_SUITE_P(Ztgl, ZtglHollowCatalogue,
                         ::testing::Values(HollowCatalogue{"Empty", nullptr},
                                           HollowCatalogue{"WithoutItsTable", "CREATE TABLE notes (t TEXT)"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class ZtglBackupTest : public ZtglTest {
protected:
    // The fixed clock gives backup names a known ending: 2026-03-04 05:06:07 becomes
    // 26_03_04_05_06_07. The set created here is 100002, and the note "before" marks the state a
    // restore must bring back.
    void SetUp() override
    {
        ZtglTest::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        QDir().mkpath(folder());
        ASSERT_TRUE(create("分店一").ok());
        note("before");
    }
    QString folder() const { return home() + "/bak"; }
    QString branchFile() const { return dataFile("qvd_100002.db"); }
    // The notes of the branch set, read and written on a connection of their own.
    QString notes()
    {
        foundation::Db branch("ZtglTestBranch");
        branch.connect(branchFile());
        // The filter on 'tester' keeps log rows written by the program out of the result. The
        // connection is closed before returning, so no test connection holds the file while a
        // restore works on it.
        const QString n = foundation::getScalar(branch, "SELECT group_concat(log_note) FROM qvd_log WHERE a_name='tester'");
        branch.disconnect();
        return n;
    }
    void note(const char* text)
    {
        foundation::Db branch("ZtglTestBranch");
        branch.connect(branchFile());
        foundation::execSql(branch, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-03-01 10:00:00', 'tester', ?)", {text});
        branch.disconnect();
    }
    // The set is handed over before show(), so the window opens with its target known.
    template <class T>
    T* form(const char* name)
    {
        auto* f = forms->form<T>(name);
        f->setAccountSet(set("100002"));
        f->show();
        return f;
    }
};

TEST_F(ZtglBackupTest, BackupOfASetNotInUseIsNamedByTheSet)
{
    auto* f = form<TF_Ztgl_BackUp>("TF_Ztgl_BackUp");
    EXPECT_EQ(f->tname->text(), "分店一");
    f->btnOKClick();
    // The trailing slash is deliberate input: the file must still land directly in the folder
    // under the expected name.
    f->tpath->setText(folder() + "/");
    f->btnOKClick();
    EXPECT_EQ(messages.notices, (QStringList{"备份路径必须填写！", "备份完成！"}));
    const QString written = folder() + "/分店一26_03_04_05_06_07.DAT";
    // A single entry also proves that the first click, refused for lack of a path, wrote nothing
    // and that no working file stayed behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"分店一26_03_04_05_06_07.DAT"});
    EXPECT_EQ(foundation::checkAccountSetFile(written), "");
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ZtglBackupTest, RestoreRefusesGarbageAndBringsAGoodBackupBackWithASafetyCopy)
{
    const QString good = folder() + "/good.DAT";
    // Taken between the two notes, so a correct restore has to lose "after" and keep "before".
    ASSERT_TRUE(backupAccountSetFile(*dm, set("100002"), good));
    note("after");
    const QString garbage = folder() + "/garbage.DAT";
    {
        QFile g(garbage);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // 4096 bytes of x have a plausible size for a database but lack the SQLite header, so the
        // content has to be examined.
        g.write(QByteArray(4096, 'x'));
    }

    auto* f = form<TF_Ztgl_Restore>("TF_Ztgl_Restore");
    f->tpath->setText(garbage);
    f->btnOKClick();
    EXPECT_EQ(messages.notices, QStringList{"该文件不是有效的数据库备份文件。"});
    // The garbage is turned away before the confirmation question, so no answer needs to be queued
    // for the first click.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(notes(), "before,after");

    f->tpath->setText(good);
    messages.yes();
    f->btnOKClick();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains("“分店一”"));
    EXPECT_TRUE(messages.questions[0].contains(QDir::toNativeSeparators(good)));
    EXPECT_EQ(messages.notices.last(), "恢复完成！");
    EXPECT_EQ(notes(), "before");
    // The state before the restore is saved beside the sets, named from the set, the marker (恢复前)
    // and the fixed time.
    const QString safety = dataFile("分店一(恢复前)26_03_04_05_06_07.DAT");
    EXPECT_EQ(foundation::checkAccountSetFile(safety), "");
    // Restoring another set must leave the program's own connection on its file.
    EXPECT_EQ(db().path(), dataFile(dm->currentDbFile()));

    // The set in use is restored only in the maintenance window.
    EXPECT_EQ(restoreAccountSet(*dm, set("100001"), good, s.clock.now()).error, restoreInUseText);
}

} // namespace

