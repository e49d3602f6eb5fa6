/*
 * Checks backup and restore of the account set through the forms, the main window's timer and its
 * exit. Settings live in one row of qvd_backup, and a reload carries them into the session that
 * the main window works from. A backup is a .DAT file with its secret key beside it; a restore
 * first examines the file, then asks, then keeps a copy of the present data before replacing it.
 * Log notes by a made-up operator mark the state of the data, so reading them tells whether it was
 * replaced.
 */
#include "shell/backup.h"

#include "foundation/db/dbo.h"
#include "foundation/schema/upgrade.h"
#include "foundation/services/settings.h"
#include "platform/secrets/secrets.h"
#include "shell/mainform.h"
#include "tests/shell/shell_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

// Gives each test its own backup folder under home() and leaves main empty. Only the tests that
// need the main window create it.
class BackupFormTest : public test::ShellFixture {
protected:
    // The backup's file name contains the time down to the second. With the clock held still,
    // backupName() gives the same name before and after the backup is made. The password is there
    // for the login that follows a restore.
    void SetUp() override
    {
        ShellFixture::SetUp();
        s.clock.fixed = QDateTime::currentDateTime();
        QDir().mkpath(folder());
        setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    }
    // The main window was built on the fixture's data module and session, so it has to go before
    // the base class takes those down.
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }

    QString folder() const { return home() + "/bak"; }
    QString backupName() const
    {
        return foundation::backupFileName(QStringLiteral("超市Tarvane"), s.clock.now());
    }
    // Lists only the .DAT files, so the key file written beside each backup does not disturb the
    // count. Sorting by name makes the list comparable.
    QStringList backups() const { return QDir(folder()).entryList({"*.DAT"}, QDir::Files, QDir::Name); }
    // The old row is deleted first so that there is one row to read. The reload is needed because
    // the forms and the timer look at the session, which does not see a direct change of the
    // table.
    void storeSettings(int autoBackup, int hours, int days, const QString& path, int onExit)
    {
        execSql(db(), "DELETE FROM qvd_backup");
        execSql(db(), "INSERT INTO qvd_backup (back_auto, back_sj, back_days, back_path, back_exit) VALUES (?, ?, ?, ?, ?)",
                {autoBackup, hours, days, path, onExit});
        reloadSettings();
    }
    shell::TF_Backup* form()
    {
        auto* f = forms->form<shell::TF_Backup>("TF_Backup");
        f->show();
        return f;
    }
    // Joins the notes written by note(). "before,after" means the present data is untouched;
    // "before" alone means the backup has taken its place.
    QString notes() { return scalar("SELECT group_concat(log_note) FROM qvd_log WHERE a_name='tester'"); }
    void note(const char* text)
    {
        execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-15 10:00:00', 'tester', ?)", {text});
    }

    std::unique_ptr<shell::TF_MainForm> main;
};

// F5 acts on the tab in front, so the same key complains about the backup path first and the
// restore path next. Escape closes the help panel while it is open, and the form only when it is
// not.
TEST_F(BackupFormTest, KeysOfTheForm)
{
    shell::TF_Backup* f = form();
    EXPECT_EQ(f->windowTitle(), "备份/恢复数据库");
    QTest::keyClick(f, Qt::Key_F5);
    f->RzPageControl1->setCurrentWidget(f->TabSheet2);
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(messages.notices, (QStringList{"备份路径必须填写！", "恢复路径必须填写！"}));

    f->imgHelp->click();
    EXPECT_TRUE(f->panHelp->isVisible());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->panHelp->isVisible());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

// The stored 30 days is not among the choices and falls back to 7. The hours box can be used only
// while automatic backup is ticked.
TEST_F(BackupFormTest, ShowsTheStoredSettingsAndAnUnknownDaysAsSeven)
{
    storeSettings(1, 3, 30, folder(), 1);
    shell::TF_Backup* f = form();
    EXPECT_EQ(f->tpath->text(), folder());
    EXPECT_TRUE(f->chkAuto->isChecked());
    EXPECT_TRUE(f->spinHours->isEnabled());
    EXPECT_EQ(f->spinHours->value(), 3);
    EXPECT_EQ(f->comDays->currentText(), "7");
    EXPECT_TRUE(f->chkExit->isChecked());
    f->chkAuto->setChecked(false);
    EXPECT_FALSE(f->spinHours->isEnabled());
}

// One backup by hand with everything it touches: the settings row, the session, the file, its key
// and the cleaning of old files.
TEST_F(BackupFormTest, BackupByHandStoresTheSettingsCopiesWithTheKeyAndCleansOnlyOurOldFiles)
{
    // A value protected with the account set's key file is stored, so that the set depends on that
    // key and the backup has to bring it along.
    const QString secret = platform::SecretBox(foundation::secretKeyFileFor(db())).protect("Merchant-42");
    execSql(db(), "UPDATE qvd_xtcs SET cs_key=?", {secret});
    const QString old = folder() + "/超市Tarvane20_01_01_09_00_00.DAT";
    const QString foreign = folder() + "/别的程序20_01_01_09_00_00.DAT";
    // Both files are equally old at 30 days, and only the name before the date differs. With a
    // limit of 10 days, age alone would remove both; the one from another program must stay.
    for (const QString& path : {old, foreign}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Flushed before the time is set, since a write still in the buffer would reach the disk
        // at closing and make the file new again.
        f.flush();
        f.setFileTime(s.clock.now().addDays(-30), QFileDevice::FileModificationTime);
    }

    shell::TF_Backup* f = form();
    // The trailing slash must neither break the file name nor be removed from the setting, which
    // is stored as typed.
    f->tpath->setText(folder() + "/");
    f->chkAuto->setChecked(true);
    f->spinHours->setValue(2);
    f->comDays->setCurrentText("10");
    f->chkExit->setChecked(true);
    QTest::keyClick(f, Qt::Key_F5);

    EXPECT_EQ(messages.notices, QStringList{"备份完成！"});
    // The old file of this account set is gone, the foreign one is still there and the new backup
    // has joined it.
    EXPECT_EQ(backups(), (QStringList{"别的程序20_01_01_09_00_00.DAT", backupName()}));
    const QString written = folder() + "/" + backupName();
    EXPECT_EQ(foundation::checkAccountSetFile(written), "");
    EXPECT_TRUE(QFile::exists(written + ".key"));
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    EXPECT_EQ(scalar("SELECT back_auto || ',' || back_sj || ',' || back_days || ',' || back_path || ',' || back_exit FROM qvd_backup"),
              "1,2,10," + folder() + "/,1");
    // The session must match without a further reload, because the main window takes its timer and
    // exit settings from there.
    EXPECT_EQ(s.autoBackupEnabled, "1");
    EXPECT_EQ(s.backupOnExit, "1");
}

// Tries a folder that does not exist, then a target that cannot be written. Each gives one notice
// naming the trouble, and "备份完成！" does not appear.
TEST_F(BackupFormTest, FailuresSayWhatWentWrongAndNeverThatTheBackupIsDone)
{
    shell::TF_Backup* f = form();
    f->tpath->setText(home() + "/nowhere");
    f->btnOKClick();
    // The name of the backup is taken by a folder: the copy cannot be put there.
    QDir().mkpath(folder() + "/" + backupName());
    f->tpath->setText(folder());
    f->btnOKClick();

    ASSERT_EQ(messages.notices.size(), 2);
    EXPECT_EQ(messages.notices[0], "备份失败，文件夹不存在！");
    EXPECT_EQ(messages.notices[1], "不能写入备份文件：" + folder() + "/" + backupName());
    // The folder is stored even though the copying failed.
    EXPECT_EQ(scalar("SELECT back_path FROM qvd_backup"), folder());
    // Neither a partly written backup nor a key file may be left after the failure.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{});
}

TEST_F(BackupFormTest, FolderLongerThanTheColumnIsUsedButNotStored)
{
    QString deep = folder() + "/";
    // Pads the path to exactly 129 characters. If folder() were already longer, the assert below
    // would end the test before it measured something else.
    deep += QString(129 - deep.size(), QLatin1Char('d'));
    ASSERT_EQ(deep.size(), 129);
    ASSERT_TRUE(QDir().mkpath(deep));
    shell::TF_Backup* f = form();
    f->tpath->setText(deep);
    f->btnOKClick();
    EXPECT_EQ(messages.notices, QStringList{"备份完成！"});
    EXPECT_TRUE(QFile::exists(deep + "/" + backupName()));
    // The setting is left empty and not cut to fit, because a shortened path would name a
    // different folder.
    EXPECT_EQ(scalar("SELECT back_path FROM qvd_backup"), "");
}

TEST_F(BackupFormTest, RestoreRefusesWhatIsNoBackupAndAsksBeforeReplacingTheData)
{
    // The inner block closes the file before the form reads it, so that all 4096 bytes are on
    // disk.
    const QString garbage = folder() + "/garbage.DAT";
    {
        QFile g(garbage);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray(4096, 'x'));
    }
    note("before");
    ASSERT_TRUE(foundation::backupAccountSet(db().path(), foundation::secretKeyFileFor(db()), folder() + "/good.DAT"));
    note("after");

    shell::TF_Backup* f = form();
    f->RzPageControl1->setCurrentWidget(f->TabSheet2);
    f->tfile->setText(garbage);
    f->btnOKClick();
    EXPECT_EQ(messages.notices, QStringList{"该文件不是有效的数据库备份文件。"});
    // The file is judged before the question, so the user is not asked about something that cannot
    // be restored.
    EXPECT_TRUE(messages.questions.isEmpty());

    f->tfile->setText(folder() + "/good.DAT");
    // After a no, the data is unchanged and no copy marked (恢复前) exists, so that copy is made only
    // after the answer.
    messages.no();
    f->btnOKClick();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains("“超市Tarvane”"));
    EXPECT_TRUE(messages.questions[0].contains(QFileInfo(folder() + "/good.DAT").lastModified().toString("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(notes(), "before,after");
    EXPECT_EQ(QDir(home() + "/data").entryList({"*(恢复前)*"}), QStringList{});
}

// Both files are real databases, so they pass the check that stopped the garbage file. Each must
// be refused for its own reason and without a question.
TEST_F(BackupFormTest, RestoreRefusesASetOfALaterReleaseOrWithoutItsColumnsByName)
{
    note("before");
    const QString later = folder() + "/later.DAT";
    ASSERT_TRUE(foundation::backupAccountSet(db().path(), foundation::secretKeyFileFor(db()), later));
    {
        foundation::Db copy("BackupFormLater");
        copy.connect(later);
        // The stamp is what marks the file as coming from a later release: 2099-01-01 lies after
        // the newest one this program knows. Disconnecting afterwards closes the file before the
        // form opens it.
        execSql(copy, "UPDATE qvd_xtcs SET cs_employdate='2099-01-01'");
        execSql(copy, "ALTER TABLE qvd_goods ADD COLUMN g_future TEXT");
        copy.disconnect();
    }
    const QString hollow = folder() + "/hollow.DAT";
    {
        foundation::Db copy("BackupFormHollow");
        copy.connect(hollow);
        // The tables exist by name but hold only a column x. The refusal therefore has to come
        // from the columns, and it names the first one missed.
        for (const char* t : {"qvd_xtcs", "qvd_goods", "qvd_goodslist", "qvd_kcsp", "qvd_ckxx"})
            execSql(copy, QStringLiteral("CREATE TABLE %1 (x)").arg(QLatin1String(t)));
        copy.disconnect();
    }
    note("after");

    shell::TF_Backup* f = form();
    f->RzPageControl1->setCurrentWidget(f->TabSheet2);
    for (const QString& file : {later, hollow}) {
        f->tfile->setText(file);
        f->btnOKClick();
    }
    EXPECT_EQ(messages.notices, (QStringList{"该文件是较新版本程序的帐套数据库（升级标记 2099-01-01，本程序为 " +
                                                 foundation::newestUpgradeStamp() + "），本程序不能使用，请先升级本程序。",
                                             "该文件不是本系统的帐套数据库（数据表 qvd_xtcs 缺少字段 cs_employdate）。"}));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(notes(), "before,after");
}

// The backup is taken between the two notes, so a successful restore loses "after". The main
// window is needed here because the restore ends with a new login and an updated status bar.
TEST_F(BackupFormTest, RestoreBringsTheBackupBackAndTheOperatorLogsInAgain)
{
    note("before");
    ASSERT_TRUE(foundation::backupAccountSet(db().path(), foundation::secretKeyFileFor(db()), folder() + "/good.DAT"));
    note("after");
    main = std::make_unique<shell::TF_MainForm>(*dm, s);
    auto* f = main->forms().form<shell::TF_Backup>("TF_Backup");
    f->show();
    f->RzPageControl1->setCurrentWidget(f->TabSheet2);
    f->tfile->setText(folder() + "/good.DAT");
    messages.yes();
    answerLoginsWith("pw");
    // Set to a wrong name on purpose, so that "admin" afterwards can only have come from the new
    // login.
    s.operatorName = QStringLiteral("nobody");
    f->btnOKClick();

    EXPECT_EQ(messages.notices, QStringList{"恢复完成！"});
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Login"});
    EXPECT_EQ(s.operatorName, "admin");
    EXPECT_EQ(main->RzStatusPane_Admin->text(), "操作员：admin");
    EXPECT_EQ(notes(), "before");
    // The data from before the restore is kept in the data folder under a name of its own, and
    // that copy must itself be a valid account set.
    const QStringList safety = QDir(home() + "/data").entryList({"超市Tarvane(恢复前)*.DAT"});
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(foundation::checkAccountSetFile(home() + "/data/" + safety[0]), "");
}

TEST_F(BackupFormTest, UntickingAutomaticBackupStopsTheRunningTimer)
{
    storeSettings(1, 2, 7, folder(), 0);
    main = std::make_unique<shell::TF_MainForm>(*dm, s);
    main->FormActivate();
    ASSERT_TRUE(main->TimerBackUp->isActive());
    // The stored 2 hours become 7,200,000 milliseconds.
    EXPECT_EQ(main->TimerBackUp->interval(), 2 * 3600000);

    auto* f = main->forms().form<shell::TF_Backup>("TF_Backup");
    f->show();
    f->chkAuto->setChecked(false);
    f->btnOKClick();
    // Saving the form stops the timer at once. Activating the main window again must not bring it
    // back, which shows that the unticked setting reached the session as well.
    EXPECT_FALSE(main->TimerBackUp->isActive());
    main->FormActivate();
    EXPECT_FALSE(main->TimerBackUp->isActive());
}

// Walks through the unattended backups in turn: no timer at 0 hours, a timer run, a backup on
// exit, and no backup without a folder.
TEST_F(BackupFormTest, TimerAndExitBackUpIntoTheStoredFolder)
{
    storeSettings(1, 0, 7, folder(), 0);
    main = std::make_unique<shell::TF_MainForm>(*dm, s);
    main->FormActivate();
    EXPECT_FALSE(main->TimerBackUp->isActive()) << "0 hours never fires";

    storeSettings(1, 1, 7, folder(), 0);
    main->FormActivate();
    ASSERT_TRUE(main->TimerBackUp->isActive());
    EXPECT_EQ(main->TimerBackUp->interval(), 3600000);
    // Restarted at 10 milliseconds so that the test need not wait the hour. Further ticks do no
    // harm to the count, since the fixed clock gives them the same file name.
    main->TimerBackUp->start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !backups().isEmpty(); }));
    // Stopped before the file is removed, or another tick could write it again and pass for the
    // exit backup.
    main->TimerBackUp->stop();
    EXPECT_EQ(backups(), QStringList{backupName()});
    // A backup by the timer is silent, as nobody may be at the screen to close a notice.
    EXPECT_EQ(messages.notices, QStringList{});

    QFile::remove(folder() + "/" + backupName());
    // Automatic backup is now off and exit backup on, so the file that appears next comes from
    // closing the window.
    storeSettings(0, 1, 7, folder(), 1);
    main->FormActivate();
    messages.yes();
    EXPECT_TRUE(main->FormClose());
    EXPECT_EQ(backups(), QStringList{backupName()});

    // Without a stored folder nothing is written anywhere.
    QFile::remove(folder() + "/" + backupName());
    storeSettings(0, 1, 7, QString(), 1);
    main->backupDatabase();
    EXPECT_EQ(backups(), QStringList{});
}

// The guide's form has no boxes for the automatic backup. Saving it turns back_auto off and
// back_days to 0, leaves the 2 hours as they were, and stores the folder and the exit choice.
TEST_F(BackupFormTest, GuideBackupStoresOnlyFolderAndExitAndKeepsEveryFile)
{
    storeSettings(1, 2, 7, folder(), 0);
    auto* f = forms->form<shell::TF_Backup2>("TF_Backup2");
    f->show();
    EXPECT_EQ(f->windowTitle(), "备份当前数据库");
    EXPECT_EQ(f->tpath->text(), folder());
    EXPECT_FALSE(f->chkExit->isChecked());

    f->chkExit->setChecked(true);
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(messages.notices, QStringList{"备份完成！"});
    EXPECT_EQ(scalar("SELECT back_auto||'|'||back_sj||'|'||back_days||'|'||back_exit||'|'||back_path FROM qvd_backup"),
              "0|2|0|1|" + folder());
    // The existing row was changed or replaced; a second one would make it unclear which settings
    // apply.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_backup"), "1");
    EXPECT_EQ(backups(), QStringList{backupName()});
    EXPECT_EQ(foundation::checkAccountSetFile(folder() + "/" + backupName()), "");
    // The form stays open after a backup, so the next F5 reaches the same form with the path
    // cleared.
    EXPECT_TRUE(f->isVisible());

    f->tpath->clear();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(messages.notices.last(), "备份路径必须填写！");
}

} // namespace
