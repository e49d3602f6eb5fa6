#pragma once
// Copies of a live account set that can be trusted: taken page by page inside one read snapshot
// on a connection of their own (never a file copy of a database in use, which another writer can
// tear), written under a temporary name, checked, and only then given their name.

#include <QDateTime>
#include <QString>

#include <functional>

namespace tarv::foundation {

// Pages copied so far and in all; false stops the copy.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

struct BackupResult {
    bool ok = false;
    QString error; // what went wrong, for the operator
    explicit operator bool() const { return ok; }
};

// Copies the database file `source` (open or not, written to by others or not) into `target`,
// which must not exist yet. The copy is a single file (no write-ahead log) that passed SQLite's
// integrity check and holds an account set's tables. On failure nothing is left at `target`.
BackupResult backupDatabase(const QString& source, const QString& target, const BackupProgress& progress = {});

// Empty when `path` is a sound SQLite database holding an account set's tables, else the reason.
QString checkAccountSetFile(const QString& path);

class Db;

// `productTitle` + the time as "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QString& productTitle, const QDateTime& at);
// The folder joined to the file name; a folder ending in a separator (either slash) gives the
// same path as one without.
QString backupFilePath(const QString& folder, const QString& fileName);
// The secrets of a backup are sealed under the key of the folder it was taken in; the key
// travels beside it under the backup's name + ".key".
QString keyFileBeside(const QString& backupFile);

// An online copy of `source` at `target` (owner-only), replacing a file of that name, with the
// key file `keyFile` (when there is one) copied beside it. On failure an older file of that
// name is left as it was.
BackupResult backupAccountSet(const QString& source, const QString& keyFile, const QString& target,
                              const BackupProgress& progress = {});

// The clean-up after a backup: deletes, with their key files, the backups this program wrote
// into `folder` (named as backupFileName for `productTitle`) whose last write lies more than
// `days` days before the midnight that began `now`. Nothing else in the folder is touched;
// 0 days keeps everything. Files that cannot be deleted are skipped. Returns how many went.
int deleteBackupFiles(const QString& folder, int days, const QString& productTitle, const QDateTime& now);

// A restore is made ready where it cannot harm the live file, then swapped in.
struct PreparedRestore {
    bool ok = false;
    QString error;
    QString liveFile;   // the account set's file
    QString staging;    // the checked copy of the backup, in the live file's folder
    QString safetyCopy; // the live data as they were before the restore
    QString liveKeyFile;
    QString installKey; // the backup's key, to stand in for a missing live key; or empty
    explicit operator bool() const { return ok; }
};

// Checks `backupFile`, copies it beside `liveFile` under a temporary name (its secrets sealed
// again under `liveKeyFile` when the backup's key differs), and takes an online safety copy of
// the live file at `safetyCopy`. Touches no connection, so it may run on any thread; on failure
// the live file and key are untouched and nothing is left behind but a finished safety copy.
PreparedRestore prepareRestore(const QString& backupFile, const QString& liveFile, const QString& liveKeyFile,
                               const QString& safetyCopy, const BackupProgress& progress = {});

// Closes `db` (the connection to the prepared live file), makes sure no other program holds
// the file, renames the prepared copy over it and connects `db` again. On a refusal the live
// file stays and `db` is connected as before; the prepared copy is removed either way.
BackupResult swapInRestore(Db& db, const PreparedRestore& prepared);

// Both steps, for callers without a worker thread.
BackupResult restoreDatabase(Db& db, const QString& backupFile, const QString& liveKeyFile, const QString& safetyCopy,
                             const BackupProgress& progress = {});

} // namespace tarv::foundation
