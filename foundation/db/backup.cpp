#include "foundation/db/backup.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tarv::foundation {

namespace {

// Tables without which a file is not one of our account sets.
const char* const accountSetTables[] = {"qvd_xtcs", "qvd_goods", "qvd_goodslist", "qvd_kcsp", "qvd_ckxx"};

QString lastError(sqlite3* h)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
}

struct Handle {
    sqlite3* h = nullptr;
    ~Handle() { sqlite3_close_v2(h); }
    bool open(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(h, 10000);
        return rc == SQLITE_OK;
    }
    bool exec(const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// The first column of every row of `sql`; false on an error.
bool column(sqlite3* h, const char* sql, QStringList& out)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

QString checkOpen(sqlite3* h)
{
    QStringList verdict;
    if (!column(h, "PRAGMA integrity_check", verdict)) return QStringLiteral("不是有效的数据库文件：") + lastError(h);
    if (verdict != QStringList{QStringLiteral("ok")})
        return QStringLiteral("数据库文件已损坏：") + verdict.mid(0, 3).join(QStringLiteral("；"));
    QStringList tables;
    if (!column(h, "SELECT name FROM sqlite_master WHERE type='table'", tables)) return lastError(h);
    for (const char* t : accountSetTables)
        if (!tables.contains(QLatin1String(t))) return QStringLiteral("该文件不是本系统的帐套数据库（缺少数据表 %1）。").arg(QLatin1String(t));
    return {};
}

void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

} // namespace

BackupResult backupDatabase(const QString& source, const QString& target, const BackupProgress& progress)
{
    if (!QFileInfo::exists(source)) return {false, QStringLiteral("找不到数据库文件：") + source};
    if (QFileInfo::exists(target)) return {false, QStringLiteral("备份文件已经存在：") + target};
    const QString part = target + QStringLiteral(".part");
    removeWithCompanions(part);

    QString error;
    {
        Handle src, dst;
        if (!src.open(source, SQLITE_OPEN_READWRITE)) return {false, QStringLiteral("打不开数据库：") + lastError(src.h)};
        // One read snapshot for the whole copy: writers go on (write-ahead log) and the copy
        // holds exactly what was committed when it began.
        QStringList probe;
        if (!src.exec("BEGIN") || !column(src.h, "SELECT count(*) FROM sqlite_master", probe))
            return {false, QStringLiteral("打不开数据库：") + lastError(src.h)};
        if (!dst.open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
            error = QStringLiteral("不能创建备份文件：") + lastError(dst.h);
        } else if (sqlite3_backup* b = sqlite3_backup_init(dst.h, "main", src.h, "main")) {
            int rc = SQLITE_OK;
            bool stopped = false;
            int waits = 0;
            // A locked destination (another program opened the half-written file) ends it after 30 s.
            while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waits < 1500) {
                rc = sqlite3_backup_step(b, 1024);
                const qint64 total = sqlite3_backup_pagecount(b);
                if (progress && !progress(total - sqlite3_backup_remaining(b), total)) {
                    stopped = true;
                    break;
                }
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    ++waits;
                    sqlite3_sleep(20);
                }
            }
            sqlite3_backup_finish(b);
            if (stopped)
                error = QStringLiteral("备份已取消。");
            else if (rc != SQLITE_DONE)
                error = QStringLiteral("备份失败：") + QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            error = QStringLiteral("备份失败：") + lastError(dst.h);
        }
        src.exec("COMMIT");
        // A backup is one file that opens anywhere, not a database waiting for its log.
        QStringList mode;
        if (error.isEmpty() && (!column(dst.h, "PRAGMA journal_mode=DELETE", mode) || mode != QStringList{QStringLiteral("delete")}))
            error = QStringLiteral("备份失败：") + lastError(dst.h);
        if (error.isEmpty()) error = checkOpen(dst.h);
    }
    if (error.isEmpty() && !QFile::rename(part, target)) error = QStringLiteral("不能写入备份文件：") + target;
    if (!error.isEmpty()) {
        removeWithCompanions(part);
        return {false, error};
    }
    return {true, {}};
}

QString checkAccountSetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("打不开文件：") + path;
    // Opening anything else read-only would still "succeed"; the header says what it is.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) return QStringLiteral("该文件不是有效的数据库备份文件。");
    f.close();
    Handle h;
    if (!h.open(path, SQLITE_OPEN_READONLY)) return QStringLiteral("不是有效的数据库文件：") + lastError(h.h);
    return checkOpen(h.h);
}

} // namespace tarv::foundation
