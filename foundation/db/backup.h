#pragma once
// Copies of a live account set that can be trusted: taken page by page inside one read snapshot
// on a connection of their own (never a file copy of a database in use, which another writer can
// tear), written under a temporary name, checked, and only then given their name.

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

} // namespace tarv::foundation
