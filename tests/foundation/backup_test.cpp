/*
 * Tests copying an account set to a backup file, checking such a file, restoring it over the live
 * database and clearing out old backups. BackupTest gives the paths and looks at results through
 * SQLite connections of its own, apart from the program's; RestoreTest adds a marked log row that
 * tells which state of the data is live. Restore tests take the backup first, change the live data
 * or the file next, and then restore. Failures are checked from two sides: the message returned,
 * and that no half-written file or changed data stays behind.
 */
#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/upgrade.h"
#include "foundation/services/settings.h"
#include "platform/secrets/secrets.h"
#include "tests/support/named.h"
#include "tests/support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tarv::foundation;

namespace {

// Statements run on a file apart from the program's connection, creating it when missing.
void execOn(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The texts after << are evaluated just when the check fails, so the null pointer of a
    // successful run is never streamed. The message belongs to SQLite's allocator and goes back
    // through sqlite3_free.
    EXPECT_EQ(error, nullptr) << error << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(h);
}

class BackupTest : public tarv::test::ProgramFixture {
protected:
    QString target(const QString& name) const { return home() + "/" + name; }

    // The permission bits alone, without the file type. A file that cannot be read gives 0, so a
    // missing backup fails a comparison with 0600 instead of passing unnoticed.
    static unsigned modeOf(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

    // First column of the first row, read over a read-only connection so that looking at a backup
    // cannot create or alter it. A file that does not open, a statement that fails and a result
    // without rows each give an empty string, which toInt and toLongLong turn into 0.
    static QString scalarOf(const QString& path, const char* sql)
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QString v;
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into the QString first.
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(h);
        return v;
    }
};

TEST_F(BackupTest, CopyTakenWhileAnotherConnectionWritesHoldsWholeTransactions)
{
    // Enough pages that the copy takes several steps while the writer goes on.
    execSql(db(), "CREATE TABLE filler (t TEXT)");
    // 200 random bytes become 400 hex digits, and 20000 such rows come to about 8 MB.
    execSql(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) INSERT INTO filler SELECT hex(randomblob(200)) FROM n");

    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db().path().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // The writer may find the database locked by the program or the backup. It then waits up
        // to 5000 ms instead of failing at once.
        sqlite3_busy_timeout(h, 5000);
        while (!stop) {
            // Ten rows go into each transaction, which makes a partly copied one visible: the
            // number of rows in the copy would no longer divide by ten.
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < 10; ++i)
                sqlite3_exec(h, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-15 10:00:00', 'w', 'batch')", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            ++batches;
        }
        sqlite3_close(h);
    });
    while (batches < 5) std::this_thread::yield();

    int steps = 0;
    // The progress callback is called between steps, and its result decides whether the copy goes
    // on. Here it counts and always returns true.
    const BackupResult r = backupDatabase(db().path(), target("copy.DAT"), [&](qint64, qint64) {
        ++steps;
        return true;
    });
    // The writer is stopped and joined before the first ASSERT. A failing ASSERT returns from the
    // test, and destroying a thread that is still joinable ends the whole program.
    stop = true;
    writer.join();

    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_GT(steps, 1);
    EXPECT_EQ(checkAccountSetFile(target("copy.DAT")), "");
    const int rows = scalarOf(target("copy.DAT"), "SELECT count(*) FROM qvd_log WHERE a_name='w'").toInt();
    // Without this check an empty count would satisfy the division below, since 0 % 10 is 0.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(rows % 10, 0) << "a transaction was copied in part";
    // The live database runs in WAL mode. The copy must not, so that it is complete in one file
    // and needs no -wal file beside it.
    EXPECT_EQ(scalarOf(target("copy.DAT"), "PRAGMA journal_mode"), "delete");
    EXPECT_FALSE(QFileInfo::exists(target("copy.DAT.part")));
}

// Three kinds of wrong file get three different messages: not a database, a database without the
// expected tables, and a path that cannot be opened. The user sees these texts, so they are
// compared word for word.
TEST_F(BackupTest, FilesThatAreNoAccountSetAreNamed)
{
    QFile garbage(target("garbage.DAT"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_EQ(checkAccountSetFile(target("garbage.DAT")), "该文件不是有效的数据库备份文件。");

    sqlite3* h = nullptr;
    sqlite3_open(target("other.db").toUtf8().constData(), &h);
    sqlite3_exec(h, "CREATE TABLE notes (t TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(checkAccountSetFile(target("other.db")), "该文件不是本系统的帐套数据库（缺少数据表 qvd_xtcs）。");
    EXPECT_EQ(checkAccountSetFile(target("missing.db")), "打不开文件：" + target("missing.db"));
}

TEST_F(BackupTest, RefusesToOverwriteAndLeavesNothingOnFailure)
{
    QFile existing(target("taken.DAT"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    EXPECT_FALSE(backupDatabase(db().path(), target("taken.DAT")));
    // Four bytes are the length of "keep": the file that was there is still the old one.
    EXPECT_EQ(QFileInfo(target("taken.DAT")).size(), 4);

    // Returning false at the first progress call ends the backup early. Neither the target nor its
    // .part file may remain.
    const BackupResult cancelled = backupDatabase(db().path(), target("cancelled.DAT"), [](qint64, qint64) { return false; });
    EXPECT_EQ(cancelled.error, "备份已取消。");
    EXPECT_FALSE(QFileInfo::exists(target("cancelled.DAT")));
    EXPECT_FALSE(QFileInfo::exists(target("cancelled.DAT.part")));
}

// The pages are checked while they are copied: a source whose b-tree is damaged gives no backup.
TEST_F(BackupTest, ADamagedSetGivesNoBackup)
{
    const QString damaged = target("damaged.db");
    ASSERT_TRUE(backupDatabase(db().path(), damaged));
    // 3000 rows of 100 characters spread over many leaf pages, so that one in the middle can be
    // damaged while the header and the schema stay readable.
    execOn(damaged, "CREATE TABLE filler (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                    "INSERT INTO filler SELECT printf('%0100d', i) FROM n");
    // dbstat is a virtual table that SQLite offers when built with it; it names the pages each
    // table uses. Without it the query fails, page becomes 0 and the check below stops the test.
    const qint64 page = scalarOf(damaged, "SELECT pageno FROM dbstat WHERE name='filler' AND pagetype='leaf' LIMIT 1 OFFSET 3").toLongLong();
    const qint64 size = scalarOf(damaged, "PRAGMA page_size").toLongLong();
    // Page 1 holds the database header and the schema. Damage there would make the file unreadable
    // as a whole, which is a different case.
    ASSERT_GT(page, 1);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page 5 at 4096 bytes a page starts at 4 x 4096 = 16384. The
    // first 8 bytes are the header of a leaf page and are left alone; the page still looks like a
    // leaf, but its cell pointers and contents are rubbish.
    ASSERT_TRUE(f.seek((page - 1) * size + 8));
    f.write(QByteArray(int(size) - 8, '\xA5'));
    f.close();

    const BackupResult r = backupDatabase(damaged, target("fromdamaged.DAT"));
    EXPECT_FALSE(r);
    // Either wording will do. The test is about the damage being reported and no file being left.
    EXPECT_TRUE(r.error.startsWith("数据库文件已损坏：") || r.error.startsWith("不是有效的数据库文件：")) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target("fromdamaged.DAT")));
    EXPECT_FALSE(QFileInfo::exists(target("fromdamaged.DAT.part")));
}

TEST_F(BackupTest, EveryBackupFileIsTheOwnersAlone)
{
    // The umask most desktops run with: files would be readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    // These checks are EXPECT and not ASSERT, because leaving the test here would keep the changed
    // umask for the rest of the process.
    EXPECT_TRUE(backupDatabase(db().path(), target("plain.DAT")));
    EXPECT_TRUE(backupAccountSet(db().path(), secretKeyFileFor(db()), target("set.DAT")));
    // The second run replaces a file that already exists, so the mode is checked for that way of
    // writing too.
    EXPECT_TRUE(backupAccountSet(db().path(), secretKeyFileFor(db()), target("set.DAT")));
    ::umask(umaskBefore);
    for (const char* file : {"plain.DAT", "set.DAT"}) EXPECT_EQ(modeOf(target(QString::fromLatin1(file))), 0600u) << file;
}

TEST_F(BackupTest, LeftoversOfAKilledBackupGoAtTheNextBackup)
{
    const QString folder = target("bak");
    QDir().mkpath(folder);
    // Interrupted backups leave names with a time stamp, .DAT and a temporary ending, also for a
    // key file and for SQLite's journal. The title before the stamp differs, so leftovers of
    // another shop in the same folder go as well.
    const QStringList leftovers = {"超市Tarvane26_12_15_09_00_00.DAT.part", "超市Tarvane26_12_15_09_00_00.DAT.part-journal",
                                   "分店一26_12_15_09_00_01.DAT.new", "分店一26_12_15_09_00_01.DAT.new.part",
                                   "超市Tarvane(数据结算)26_12_14_08_00_00.DAT.part", "超市Tarvane26_12_15_09_00_02.DAT.key.part"};
    // Near misses that must stay: finished backups and keys, .part files without a time stamp in
    // the name, and a name that merely contains .part further in.
    const QStringList others = {"超市Tarvane26_12_15_09_00_00.DAT", "超市Tarvane26_12_15_09_00_00.DAT.key", "notes.part",
                                "other.DAT.part", "超市Tarvane26_12_15_09_00_00.DAT.part.txt"};
    for (const QString& name : leftovers + others) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    ASSERT_TRUE(backupAccountSet(db().path(), secretKeyFileFor(db()), folder + "/超市Tarvane26_12_15_10_00_00.DAT"));

    // The new backup is expected without a .key file, since this test protects no secret.
    QStringList expected = others + QStringList{"超市Tarvane26_12_15_10_00_00.DAT"};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
}

// The stamp is year, month, day, hour, minute and second in two digits each, so 2026-03-04
// 05:06:07 becomes 26_03_04_05_06_07. A slash, a backslash or blanks around the folder typed by
// the user must not lead to a second path.
TEST(BackupNames, FolderWithOrWithoutTrailingSeparatorGivesOnePath)
{
    const QString name = backupFileName(QStringLiteral("超市Tarvane"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(name, "超市Tarvane26_03_04_05_06_07.DAT");
    for (const char* folder : {"/srv/backup", "/srv/backup/", "/srv/backup\\", " /srv/backup "})
        EXPECT_EQ(backupFilePath(QString::fromUtf8(folder), name), "/srv/backup/" + name) << folder;
}

// Works with two marks in the log: "before" is written at set-up and ends up in the backup,
// "after" is added by a test once the backup exists. What notes() returns then tells whether the
// live or the restored data is in place.
class RestoreTest : public BackupTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, as it provides the database the next line writes to.
        BackupTest::SetUp();
        execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-15 10:00:00', 'admin', 'before')");
    }
    QString keyFile() { return secretKeyFileFor(db()); }
    // Holds the data as it is at the time of the call, so a test must take it before adding what
    // the restore should undo.
    QString backup()
    {
        const QString path = target("shop.DAT");
        const BackupResult r = backupAccountSet(db().path(), keyFile(), path);
        EXPECT_TRUE(r) << r.error.toStdString();
        return path;
    }
    // Limited to the operator admin, so that log rows written under other names do not disturb the
    // comparison.
    QString notes() { return getScalar(db(), "SELECT group_concat(log_note) FROM qvd_log WHERE a_name='admin'"); }
    QString safety() const { return home() + "/data/before-restore.DAT"; }
    // The safety copy goes into this folder too, so an unchanged list also proves that a refused
    // restore did not make one.
    QStringList dataFiles() const { return QDir(home() + "/data").entryList(QDir::Files); }
};

TEST_F(RestoreTest, FilesThatAreNoBackupTouchNothing)
{
    QFile garbage(target("garbage.DAT"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    sqlite3* h = nullptr;
    sqlite3_open(target("other.db").toUtf8().constData(), &h);
    sqlite3_exec(h, "CREATE TABLE notes (t TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    const QStringList before = dataFiles();

    for (const char* file : {"garbage.DAT", "other.db", "missing.DAT"}) {
        const BackupResult r = restoreDatabase(db(), target(QString::fromLatin1(file)), keyFile(), safety());
        EXPECT_FALSE(r) << file;
        // The restore must refuse with the same text the file check gives, so that the user reads
        // one explanation for one file.
        EXPECT_EQ(r.error, checkAccountSetFile(target(QString::fromLatin1(file)))) << file;
        EXPECT_TRUE(db().isConnected());
        EXPECT_EQ(notes(), "before");
        EXPECT_EQ(dataFiles(), before) << file;
    }
}

TEST_F(RestoreTest, GoodBackupBringsTheDataBackAndKeepsTheLiveDataAsSafetyCopy)
{
    const QString file = backup();
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-16 10:00:00', 'admin', 'after')");

    const BackupResult r = restoreDatabase(db(), file, keyFile(), safety());
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_TRUE(db().isConnected());
    EXPECT_EQ(notes(), "before");
    // The backup itself is not in WAL mode, so the mode has to be set again after the restore.
    EXPECT_EQ(getScalar(db(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(checkAccountSetFile(safety()), "");
    // The safety copy holds what was live just before the restore, including the row the restore
    // took away.
    EXPECT_EQ(scalarOf(safety(), "SELECT group_concat(log_note) FROM qvd_log WHERE a_name='admin'"), "before,after");
    EXPECT_FALSE(QFileInfo::exists(db().path() + ".restore"));
    // Restoring replaces the live file. The new one must again be closed to group and others.
    EXPECT_EQ(QFileInfo(db().path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions{});
}

TEST_F(RestoreTest, RefusesWhileAnotherProgramHasTheFileOpen)
{
    const QString file = backup();
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-16 10:00:00', 'admin', 'after')");
    sqlite3* till = nullptr;
    sqlite3_open_v2(db().path().toUtf8().constData(), &till, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite opens a file lazily. Until a first statement has read from it, the second connection
    // would not show as a user of the database.
    sqlite3_exec(till, "SELECT count(*) FROM qvd_log", nullptr, nullptr, nullptr);

    const BackupResult r = restoreDatabase(db(), file, keyFile(), safety());
    sqlite3_close(till);
    EXPECT_EQ(r.error, "数据库正在被其他程序（如收银程序）使用，请关闭后再恢复。");
    // A refusal must leave the program's connection usable and its data untouched; this query goes
    // through that connection.
    EXPECT_EQ(notes(), "before,after");
    EXPECT_FALSE(QFileInfo::exists(db().path() + ".restore"));
}

// Files that are SQLite databases but not account sets this release can take.
struct ForeignSet {
    const char* name;
    std::function<void(const QString& path)> make; // on a fresh backup of the live set, or an empty file
    bool fromBackup;
    QString message;
};
TARV_PRINTS_AS_NAME(ForeignSet)

class RestoreForeignTest : public RestoreTest, public ::testing::WithParamInterface<ForeignSet> {};

TEST_P(RestoreForeignTest, IsRefusedByWhatIsWrongAndTouchesNothing)
{
    const ForeignSet& c = GetParam();
    QString file = target("foreign.DAT");
    if (c.fromBackup) file = backup();
    c.make(file);
    // Listed after the foreign file has been made, so that just the effects of the restore are
    // compared.
    const QStringList before = dataFiles();

    EXPECT_EQ(checkAccountSetFile(file), c.message);
    const BackupResult r = restoreDatabase(db(), file, keyFile(), safety());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, c.message);
    EXPECT_TRUE(db().isConnected());
    EXPECT_EQ(notes(), "before");
    EXPECT_EQ(dataFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(Restore, RestoreForeignTest, ::testing::Values(
    ForeignSet{"OurTableNamesWithoutTheirColumns",
               [](const QString& path) {
                   // The right table names with a single column x. The check must look past the
                   // names, and it reports the first column it misses.
                   for (const char* t : {"qvd_xtcs", "qvd_goods", "qvd_goodslist", "qvd_kcsp", "qvd_ckxx"})
                       execOn(path, QStringLiteral("CREATE TABLE %1 (x)").arg(QLatin1String(t)));
               },
               false, "该文件不是本系统的帐套数据库（数据表 qvd_xtcs 缺少字段 cs_employdate）。"},
    ForeignSet{"StampedByALaterRelease",
               [](const QString& path) {
                   // The stamp is compared with the newest one this program knows. The file has
                   // its tables and columns and one more, so the later stamp is the reason for the
                   // refusal.
                   execOn(path, "UPDATE qvd_xtcs SET cs_employdate='2099-01-01'; ALTER TABLE qvd_goods ADD COLUMN g_future TEXT");
               },
               true, "该文件是较新版本程序的帐套数据库（升级标记 2099-01-01，本程序为 " + newestUpgradeStamp() + "），本程序不能使用，请先升级本程序。"},
    ForeignSet{"CurrentStampWithoutATable",
               [](const QString& path) { execOn(path, "DROP TABLE qvd_nj"); },
               true, "该文件不是本系统的帐套数据库（缺少数据表 qvd_nj）。"},
    ForeignSet{"CurrentStampWithoutAColumn",
               [](const QString& path) { execOn(path, "ALTER TABLE qvd_goods DROP COLUMN g_tclr"); },
               true, "该文件不是本系统的帐套数据库（数据表 qvd_goods 缺少字段 g_tclr）。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart to the refused set without g_tclr: the same column is missing, but the older stamp
// says that an upgrade still has to add it. The restore accepts the file as it is, and
// upgradeSchema then brings the column and the stamp up to date.
TEST_F(RestoreTest, AnOlderSetLackingWhatItsUpgradeAddsIsRestoredAndUpgraded)
{
    const QString file = backup();
    // The release before the last step: its column comes with the upgrade at the next login.
    execOn(file, "UPDATE qvd_xtcs SET cs_employdate='2021-07-05'; ALTER TABLE qvd_goods DROP COLUMN g_tclr");
    ASSERT_EQ(checkAccountSetFile(file), "");

    const BackupResult r = restoreDatabase(db(), file, keyFile(), safety());
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM pragma_table_info('qvd_goods') WHERE name='g_tclr'"), "0");
    Session s;
    upgradeSchema(db(), s);
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM pragma_table_info('qvd_goods') WHERE name='g_tclr'"), "1");
    EXPECT_EQ(storedUpgradeStamp(db()), newestUpgradeStamp());
}

// The key of the folder may be the backup's own, gone, or a new one (the folder was set up again).
enum class LiveKey { Same, Missing, Other };

class RestoreSecretsTest : public RestoreTest, public ::testing::WithParamInterface<LiveKey> {};

// Secrets are stored encrypted with a key file that lies outside the database. A restore must
// therefore bring them into a form the key now in the folder can read, whichever of the three
// states that key is in.
TEST_P(RestoreSecretsTest, RestoredSecretsStayReadable)
{
    const tarv::platform::SecretBox box(keyFile());
    execSql(db(), "UPDATE qvd_xtcs SET cs_key=?", {box.protect("Merchant-42")});
    execSql(db(), "UPDATE qvd_email SET e_sqpwd=?", {box.protect("Code-7")});
    const QString file = backup();
    EXPECT_EQ(QFileInfo(keyFileBeside(file)).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions{});
    // The live value is emptied after the backup, so the text read at the end can come just from
    // the restored data.
    execSql(db(), "UPDATE qvd_xtcs SET cs_key=''");

    QString otherSecret;
    if (GetParam() != LiveKey::Same) QFile::remove(keyFile());
    // With the key file gone, protecting a new secret creates another key. This secret stands for
    // other account sets that share the folder.
    if (GetParam() == LiveKey::Other) otherSecret = box.protect("another set's secret");
    // Read at this point to hold the new key in the Other case. With the key missing the result is
    // empty, and it is not used.
    const QByteArray liveKey = [&] {
        QFile f(keyFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const BackupResult r = restoreDatabase(db(), file, keyFile(), safety());
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_EQ(box.reveal(getScalar(db(), "SELECT cs_key FROM qvd_xtcs")), "Merchant-42");
    EXPECT_EQ(box.reveal(getScalar(db(), "SELECT e_sqpwd FROM qvd_email")), "Code-7");
    if (GetParam() == LiveKey::Other) {
        QFile f(keyFile());
        f.open(QIODevice::ReadOnly);
        // The live key must stay as it was, and yet both restored secrets were readable above. So
        // they have to be encrypted anew with the live key; copying the backup's key over it would
        // lose the other sets' secrets.
        EXPECT_EQ(f.readAll(), liveKey) << "the key of the other account sets was replaced";
        EXPECT_EQ(box.reveal(otherSecret), "another set's secret");
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, RestoreSecretsTest, ::testing::Values(LiveKey::Same, LiveKey::Missing, LiveKey::Other));

class RetentionTest : public BackupTest {
protected:
    QString folder() const { return home() + "/backups"; }
    void write(const QString& name, const QDateTime& modified)
    {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The data has to reach the file before its time is set, as a write at closing would put
        // the current time back.
        f.flush();
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QStringList left() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(RetentionTest, DeletesOnlyOurOwnBackupsOlderThanTheDaysKept)
{
    const QDateTime now(QDate(2026, 12, 15), QTime(15, 0));
    const QDate today = now.date();
    const QString title = QStringLiteral("超市Tarvane");
    struct File { QString name; QDateTime modified; bool kept; };
    // For the stamped names, stamp and file time agree. Besides the days around the limit, the
    // list has names that are old enough but not ours to delete: another shop's title, no stamp,
    // an addition after the title, and the ending in small letters.
    const std::vector<File> files = {
        {title + "26_12_07_09_00_00.DAT", QDateTime(today.addDays(-8), QTime(9, 0)), false},
        {title + "26_12_07_09_00_00.DAT.key", QDateTime(today.addDays(-8), QTime(9, 0)), false},
        {title + "26_12_08_00_00_00.DAT", QDateTime(today.addDays(-7), QTime(0, 0)), true},
        {title + "26_12_08_10_00_00.DAT", QDateTime(today.addDays(-7), QTime(10, 0)), true},
        {title + "26_12_09_23_59_00.DAT", QDateTime(today.addDays(-6), QTime(23, 59)), true},
        {title + "26_12_15_14_00_00.DAT", QDateTime(today, QTime(14, 0)), true},
        {"店铺26_12_01_09_00_00.DAT", QDateTime(today.addDays(-14), QTime(9, 0)), true},
        {"notes.DAT", QDateTime(today.addDays(-30), QTime(9, 0)), true},
        {title + "(数据结算)26_12_01_09_00_00.DAT", QDateTime(today.addDays(-14), QTime(9, 0)), true},
        {title + "26_12_01_09_00_00.dat", QDateTime(today.addDays(-14), QTime(9, 0)), true},
    };
    for (const File& f : files) write(f.name, f.modified);

    // Zero days kept means that nothing is deleted, not that everything is.
    EXPECT_EQ(deleteBackupFiles(folder(), 0, title, now), 0);
    EXPECT_EQ(left().size(), files.size());

    // The limit goes by calendar days: 15 December less 7 is the 8th, and a file from its very
    // first minute stays although it is older than 7 x 24 hours at 15:00. The file of the 7th goes
    // together with its key, and the pair counts as one.
    EXPECT_EQ(deleteBackupFiles(folder() + "/", 7, title, now), 1);
    QStringList kept;
    for (const File& f : files)
        if (f.kept) kept << f.name;
    kept.sort();
    EXPECT_EQ(left(), kept);
}

TEST_F(BackupTest, SecondBackupUnderTheSameNameReplacesTheFirst)
{
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-15 10:00:00', 'admin', 'one')");
    ASSERT_TRUE(backupAccountSet(db().path(), secretKeyFileFor(db()), target("same.DAT")));
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-12-15 10:00:01', 'admin', 'two')");
    ASSERT_TRUE(backupAccountSet(db().path(), secretKeyFileFor(db()), target("same.DAT")));
    // Both rows in the file show that the second backup took the place of the first, which held
    // just "one".
    EXPECT_EQ(scalarOf(target("same.DAT"), "SELECT count(*) FROM qvd_log WHERE a_name='admin' AND log_note IN ('one','two')"), "2");
    // The replacement is written under .new first; the name must be gone once it has taken the
    // final place.
    EXPECT_FALSE(QFileInfo::exists(target("same.DAT.new")));
}

} // namespace
