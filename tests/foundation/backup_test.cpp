#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "tests/support/program_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace tarv::foundation;

namespace {

class BackupTest : public tarv::test::ProgramFixture {
protected:
    QString target(const QString& name) const { return home() + "/" + name; }

    static QString scalarOf(const QString& path, const char* sql)
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QString v;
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
    execSql(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) INSERT INTO filler SELECT hex(randomblob(200)) FROM n");

    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db().path().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 5000);
        while (!stop) {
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
    const BackupResult r = backupDatabase(db().path(), target("copy.DAT"), [&](qint64, qint64) {
        ++steps;
        return true;
    });
    stop = true;
    writer.join();

    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_GT(steps, 1);
    EXPECT_EQ(checkAccountSetFile(target("copy.DAT")), "");
    const int rows = scalarOf(target("copy.DAT"), "SELECT count(*) FROM qvd_log WHERE a_name='w'").toInt();
    EXPECT_GT(rows, 0);
    EXPECT_EQ(rows % 10, 0) << "a transaction was copied in part";
    EXPECT_EQ(scalarOf(target("copy.DAT"), "PRAGMA journal_mode"), "delete");
    EXPECT_FALSE(QFileInfo::exists(target("copy.DAT.part")));
}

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
    EXPECT_EQ(QFileInfo(target("taken.DAT")).size(), 4);

    const BackupResult cancelled = backupDatabase(db().path(), target("cancelled.DAT"), [](qint64, qint64) { return false; });
    EXPECT_EQ(cancelled.error, "备份已取消。");
    EXPECT_FALSE(QFileInfo::exists(target("cancelled.DAT")));
    EXPECT_FALSE(QFileInfo::exists(target("cancelled.DAT.part")));
}

} // namespace
