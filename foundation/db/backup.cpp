#include "foundation/db/backup.h"

#include "foundation/db/connection.h"
#include "foundation/schema/tabledefs.h"
#include "foundation/schema/upgrade.h"
#include "platform/secrets/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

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
bool column_of(sqlite3* h, const char* sql, QStringList& out)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// "ok", or what is wrong with the file as SQLite's check found it.
QString checkVerdict(sqlite3* h, const char* pragma)
{
    QStringList verdict;
    if (!column_of(h, pragma, verdict)) return QStringLiteral("不是有效的数据库文件：") + lastError(h);
    if (verdict != QStringList{QStringLiteral("ok")})
        return QStringLiteral("数据库文件已损坏：") + verdict.mid(0, 3).join(QStringLiteral("；"));
    return {};
}

QString checkTables(sqlite3* h)
{
    QStringList tables;
    if (!column_of(h, "SELECT name FROM sqlite_master WHERE type='table'", tables)) return lastError(h);
    for (const char* t : accountSetTables)
        if (!tables.contains(QLatin1String(t))) return QStringLiteral("该文件不是本系统的帐套数据库（缺少数据表 %1）。").arg(QLatin1String(t));
    return {};
}

// A file of unknown origin gets the full check.
QString checkOpen(sqlite3* h)
{
    if (const QString problem = checkVerdict(h, "PRAGMA integrity_check"); !problem.isEmpty()) return problem;
    return checkTables(h);
}

// Every table and column this release reads, unless the upgrade at the next login still makes
// it for a set of that stamp; and no stamp of a later release, whose data this one would misread.
QString checkShape(sqlite3* h)
{
    const auto unreadable = [](sqlite3* db) { return QStringLiteral("不能读取数据库文件：") + lastError(db); };
    QStringList stampColumn;
    if (!column_of(h, "SELECT name FROM pragma_table_info('qvd_xtcs') WHERE lower(name)='cs_employdate'", stampColumn)) return unreadable(h);
    if (stampColumn.isEmpty()) return QStringLiteral("该文件不是本系统的帐套数据库（数据表 qvd_xtcs 缺少字段 cs_employdate）。");
    QStringList stamps;
    if (!column_of(h, "SELECT coalesce(cs_employdate,'') FROM qvd_xtcs LIMIT 1", stamps)) return unreadable(h);
    const QString stamp = stamps.value(0);
    const QString newest = newestUpgradeStamp();
    if (stamp > newest)
        return QStringLiteral("该文件是较新版本程序的帐套数据库（升级标记 %1，本程序为 %2），本程序不能使用，请先升级本程序。")
            .arg(stamp, newest);

    const UpgradeAdditions later = upgradeAdditionsAfter(stamp);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT lower(name) FROM pragma_table_info(?)", -1, &st, nullptr) != SQLITE_OK) return unreadable(h);
    const auto closeStatement = qScopeGuard([&st] { sqlite3_finalize(st); });
    for (const schema::TableDef& t : schema::tableDefinitions()) {
        const QString table = QString::fromLatin1(t.name);
        if (later.tables.contains(table)) continue;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, t.name, -1, SQLITE_STATIC);
        QStringList columns;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) return unreadable(h);
        if (columns.isEmpty()) return QStringLiteral("该文件不是本系统的帐套数据库（缺少数据表 %1）。").arg(table);
        for (const schema::ColumnDef& c : t.columns) {
            const QString column = QString::fromLatin1(c.name);
            if (!columns.contains(column) && !later.columns.contains(table + QLatin1Char('.') + column))
                return QStringLiteral("该文件不是本系统的帐套数据库（数据表 %1 缺少字段 %2）。").arg(table, column);
        }
    }
    return {};
}

void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// What a backup killed midway leaves beside its name: the copy under way (".part"), a finished
// copy not yet renamed over an older one of the same second (".new"), a key file under way, and
// the journals SQLite kept beside them. Only names this program writes, nothing else.
void removeUnfinishedBackups(const QString& folder)
{
    static const QRegularExpression unfinished(QStringLiteral(
        "\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.DAT(\\.new|\\.new\\.part|\\.part|\\.key\\.part)(-journal|-wal|-shm)?$"));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        if (!file.isSymLink() && unfinished.match(file.fileName()).hasMatch()) QFile::remove(file.absoluteFilePath());
}

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Written data reach the disk before a rename makes them count.
bool syncPath(const QString& path, int flags = O_RDONLY)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool copyOwnerOnly(const QString& from, const QString& to)
{
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    QFile out(part);
    const QByteArray bytes = fileBytes(from);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || !out.setPermissions(ownerOnly) || out.write(bytes) != bytes.size()
        || !out.flush() || ::fsync(out.handle()) != 0) {
        out.close();
        QFile::remove(part);
        return false;
    }
    out.close();
    if (renameOver(part, to)) return true;
    QFile::remove(part);
    return false;
}

// Where the program keeps secrets it must send on (merchant key, mailbox code, SMS and FTP
// passwords).
const char* const secretColumns[][2] = {
    {"qvd_xtcs", "cs_key"}, {"qvd_email", "e_sqpwd"}, {"qvd_smscs", "sms_pwd"}, {"qvd_ftpcs", "ftp_pwd"}};

// The secrets of a restored copy, sealed under the backup's key, sealed again under the live one.
QString resealSecrets(const QString& copy, const QString& backupKey, const QString& liveKey)
{
    Handle h;
    if (!h.open(copy, SQLITE_OPEN_READWRITE)) return lastError(h.h);
    const platform::SecretBox from(backupKey), to(liveKey);
    if (!h.exec("BEGIN IMMEDIATE")) return lastError(h.h);
    for (const auto& [table, column] : secretColumns) {
        QStringList present;
        const QByteArray probe = QByteArray("SELECT name FROM pragma_table_info('") + table + "') WHERE name='" + column + "'";
        if (!column_of(h.h, probe.constData(), present)) return lastError(h.h);
        if (present.isEmpty()) continue;
        const QByteArray select = QByteArray("SELECT rowid, ") + column + " FROM " + table;
        const QByteArray update = QByteArray("UPDATE ") + table + " SET " + column + "=? WHERE rowid=?";
        sqlite3_stmt* sel = nullptr;
        sqlite3_stmt* upd = nullptr;
        if (sqlite3_prepare_v2(h.h, select.constData(), -1, &sel, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(h.h, update.constData(), -1, &upd, nullptr) != SQLITE_OK) {
            sqlite3_finalize(sel);
            return lastError(h.h);
        }
        QString failure;
        while (failure.isEmpty() && sqlite3_step(sel) == SQLITE_ROW) {
            const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 1)));
            if (!platform::SecretBox::isProtected(stored)) continue;
            const QByteArray sealed = to.protect(from.reveal(stored)).toUtf8();
            sqlite3_bind_text(upd, 1, sealed.constData(), int(sealed.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(upd, 2, sqlite3_column_int64(sel, 0));
            if (sqlite3_step(upd) != SQLITE_DONE) failure = lastError(h.h);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(sel);
        sqlite3_finalize(upd);
        if (!failure.isEmpty()) return failure;
    }
    return h.exec("COMMIT") ? QString() : lastError(h.h);
}

const QString stampPattern = QStringLiteral("yy_MM_dd_hh_mm_ss");

} // namespace

BackupResult backupDatabase(const QString& source, const QString& target, const BackupProgress& progress)
{
    if (!QFileInfo::exists(source)) return {false, QStringLiteral("找不到数据库文件：") + source};
    if (QFileInfo::exists(target)) return {false, QStringLiteral("备份文件已经存在：") + target};
    const QString part = target + QStringLiteral(".part");
    removeUnfinishedBackups(QFileInfo(target).absolutePath());
    removeWithCompanions(part);
    // Made owner-only before SQLite writes a page into it (SQLite would take the umask, and its
    // journal takes the file's mode): a backup holds the books and the sealed secrets.
    const int fd = ::open(QFile::encodeName(part).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return {false, QStringLiteral("不能创建备份文件：") + target};
    ::close(fd);

    QString error;
    {
        Handle src, checked, dst;
        if (!src.open(source, SQLITE_OPEN_READWRITE) || !checked.open(source, SQLITE_OPEN_READONLY))
            return {false, QStringLiteral("打不开数据库：") + lastError(src.h ? src.h : checked.h)};
        // Two readers of one snapshot: one copies its pages, the other checks them meanwhile (every
        // page and b-tree; matching each index against its table would cost most of the time on a
        // year of ledger rows). Writers go on (write-ahead log) and the copy holds exactly what was
        // committed when it began; the write lock held while both readers start keeps any commit
        // from falling between them.
        {
            Handle gate;
            QStringList probe;
            if (!gate.open(source, SQLITE_OPEN_READWRITE) || !gate.exec("BEGIN IMMEDIATE") || !src.exec("BEGIN")
                || !column_of(src.h, "SELECT count(*) FROM sqlite_master", probe) || !checked.exec("BEGIN")
                || !column_of(checked.h, "SELECT count(*) FROM sqlite_master", probe))
                return {false, QStringLiteral("打不开数据库：") + lastError(gate.h)};
            gate.exec("ROLLBACK");
        }
        QString damage;
        std::thread checker([&] { damage = checkVerdict(checked.h, "PRAGMA quick_check"); });
        const auto joinChecker = qScopeGuard([&] {
            if (!checker.joinable()) return;
            sqlite3_interrupt(checked.h);
            checker.join();
        });
        qint64 copiedPages = -1;
        // The copy is written unjournalled and synced once at the end: a killed backup leaves a
        // part file, which the next one removes.
        if (!dst.open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) || !dst.exec("PRAGMA synchronous=OFF")
            || !dst.exec("PRAGMA journal_mode=OFF")) {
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
            copiedPages = sqlite3_backup_pagecount(b);
            sqlite3_backup_finish(b);
            if (stopped)
                error = QStringLiteral("备份已取消。");
            else if (rc != SQLITE_DONE)
                error = QStringLiteral("备份失败：") + QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            error = QStringLiteral("备份失败：") + lastError(dst.h);
        }
        // A failed or stopped copy needs no verdict.
        if (!error.isEmpty()) sqlite3_interrupt(checked.h);
        checker.join();
        if (error.isEmpty()) error = damage;
        src.exec("COMMIT");
        checked.exec("COMMIT");
        // A backup is one file that opens anywhere, not a database waiting for its log; every
        // page of the snapshot is in it, and it names our tables.
        QStringList mode, pages;
        if (error.isEmpty() && (!column_of(dst.h, "PRAGMA journal_mode=DELETE", mode) || mode != QStringList{QStringLiteral("delete")}))
            error = QStringLiteral("备份失败：") + lastError(dst.h);
        if (error.isEmpty() && (!column_of(dst.h, "PRAGMA page_count", pages) || pages.value(0).toLongLong() != copiedPages))
            error = QStringLiteral("备份失败：备份文件不完整。");
        if (error.isEmpty()) error = checkTables(dst.h);
    }
    if (error.isEmpty() && !syncPath(part)) error = QStringLiteral("不能写入备份文件：") + target;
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
    if (const QString problem = checkOpen(h.h); !problem.isEmpty()) return problem;
    return checkShape(h.h);
}

QString backupFileName(const QString& productTitle, const QDateTime& at)
{
    return productTitle + at.toString(stampPattern) + QStringLiteral(".DAT");
}

QString backupFilePath(const QString& folder, const QString& fileName)
{
    QString f = folder.trimmed();
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))) f.chop(1);
    return f + QLatin1Char('/') + fileName;
}

QString keyFileBeside(const QString& backupFile)
{
    return backupFile + QStringLiteral(".key");
}

BackupResult backupAccountSet(const QString& source, const QString& keyFile, const QString& target, const BackupProgress& progress)
{
    // Two backups within one second share a name: the newer one replaces the older once it is whole.
    const bool replacing = QFileInfo::exists(target);
    const QString written = replacing ? target + QStringLiteral(".new") : target;
    if (replacing) removeWithCompanions(written);
    BackupResult r = backupDatabase(source, written, progress);
    if (!r) return r;
    syncPath(written);
    if (replacing && !renameOver(written, target)) {
        QFile::remove(written);
        return {false, QStringLiteral("不能写入备份文件：") + target};
    }
    const QString key = keyFileBeside(target);
    if (QFileInfo::exists(keyFile)) {
        if (!copyOwnerOnly(keyFile, key)) {
            QFile::remove(target);
            return {false, QStringLiteral("不能写入密钥文件：") + key};
        }
    } else {
        // A key left from an older backup of that name would not open this one's secrets.
        QFile::remove(key);
    }
    return {true, {}};
}

int deleteBackupFiles(const QString& folder, int days, const QString& productTitle, const QDateTime& now)
{
    if (days <= 0) return 0;
    // Only what this program wrote: a file of another program that happens to end in .DAT stays.
    const QRegularExpression ours(QStringLiteral("^") + QRegularExpression::escape(productTitle)
                                  + QStringLiteral("\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.DAT$"));
    const QDateTime midnight(now.date(), QTime(0, 0));
    QDir dir(backupFilePath(folder, QString()));
    int deleted = 0;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.DAT")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (!ours.match(file.fileName()).hasMatch() || file.isSymLink()) continue;
        const double age = double(file.lastModified().msecsTo(midnight)) / 86400000.0;
        if (age <= days) continue;
        if (QFile::remove(file.absoluteFilePath())) {
            ++deleted;
            QFile::remove(keyFileBeside(file.absoluteFilePath()));
        }
    }
    return deleted;
}

PreparedRestore prepareRestore(const QString& backupFile, const QString& liveFile, const QString& liveKeyFile,
                               const QString& safetyCopy, const BackupProgress& progress)
{
    PreparedRestore p;
    p.liveFile = liveFile;
    p.safetyCopy = safetyCopy;
    p.liveKeyFile = liveKeyFile;
    p.staging = liveFile + QStringLiteral(".restore");
    const auto fail = [&p](const QString& error) {
        removeWithCompanions(p.staging);
        p.ok = false;
        p.error = error;
        return p;
    };
    if (const QString problem = checkAccountSetFile(backupFile); !problem.isEmpty()) return fail(problem);
    removeWithCompanions(p.staging);
    // The two copies share one bar: the backup's pages first, then the live file's.
    const auto half = [&progress](int which) -> BackupProgress {
        if (!progress) return {};
        return [&progress, which](qint64 done, qint64 total) {
            return progress(which * total + done, 2 * total);
        };
    };
    if (BackupResult r = backupDatabase(backupFile, p.staging, half(0)); !r) return fail(r.error);

    const QString backupKey = keyFileBeside(backupFile);
    if (QFileInfo::exists(backupKey)) {
        if (!QFileInfo::exists(liveKeyFile)) {
            p.installKey = backupKey;
        } else if (fileBytes(backupKey) != fileBytes(liveKeyFile)) {
            // The live key also opens the other account sets of the folder: it stays, and the
            // restored secrets move over to it.
            try {
                if (const QString e = resealSecrets(p.staging, backupKey, liveKeyFile); !e.isEmpty())
                    return fail(QStringLiteral("恢复失败：") + e);
            } catch (const std::exception& e) {
                return fail(QString::fromUtf8(e.what()));
            }
        }
    }
    if (!syncPath(p.staging)) return fail(QStringLiteral("恢复失败：不能写入文件 ") + p.staging);

    removeWithCompanions(safetyCopy);
    if (BackupResult r = backupDatabase(liveFile, safetyCopy, half(1)); !r)
        return fail(QStringLiteral("不能保存恢复前的数据：") + r.error);
    p.ok = true;
    return p;
}

BackupResult swapInRestore(Db& db, const PreparedRestore& prepared)
{
    if (!prepared) return {false, prepared.error};
    const QString live = prepared.liveFile;
    const auto cleanUp = qScopeGuard([&] { removeWithCompanions(prepared.staging); });
    db.disconnect();
    QString error;
    {
        Handle h;
        QStringList mode;
        // Leaving the write-ahead log needs the file to itself: it fails while another program
        // (a till) has it open, and then the file must not change under it.
        if (!h.open(live, SQLITE_OPEN_READWRITE)) {
            error = QStringLiteral("恢复失败：") + lastError(h.h);
        } else {
            sqlite3_busy_timeout(h.h, 3000);
            if (!column_of(h.h, "PRAGMA journal_mode=DELETE", mode) || mode != QStringList{QStringLiteral("delete")}
                || !h.exec("PRAGMA locking_mode=EXCLUSIVE") || !h.exec("BEGIN EXCLUSIVE"))
                error = QStringLiteral("数据库正在被其他程序（如收银程序）使用，请关闭后再恢复。");
            else if (!renameOver(prepared.staging, live))
                error = QStringLiteral("恢复失败：不能替换数据库文件 ") + live;
            h.exec("ROLLBACK");
        }
    }
    if (error.isEmpty()) {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(live + QLatin1String(suffix));
        if (!prepared.installKey.isEmpty()) copyOwnerOnly(prepared.installKey, prepared.liveKeyFile);
    }
    try {
        db.connect(live);
    } catch (const DbError& e) {
        return {false, e.message() + QStringLiteral("\r\n恢复前的数据保存在 ") + prepared.safetyCopy};
    }
    if (!error.isEmpty()) return {false, error};
    return {true, {}};
}

BackupResult restoreDatabase(Db& db, const QString& backupFile, const QString& liveKeyFile, const QString& safetyCopy,
                             const BackupProgress& progress)
{
    const PreparedRestore p = prepareRestore(backupFile, db.path(), liveKeyFile, safetyCopy, progress);
    return swapInRestore(db, p);
}

} // namespace tarv::foundation
