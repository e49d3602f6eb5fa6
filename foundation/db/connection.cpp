#include "foundation/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <vector>

namespace tarv::foundation {

namespace {

std::vector<Db::ConnectionHook>& hooks()
{
    static std::vector<Db::ConnectionHook> list;
    return list;
}

int connectionSerial = 0;

// Errors after which the file cannot be used at all; these are the ones that name it.
bool isFileFault(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN;
}

QString fileFaultMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("数据库文件 %1 无法使用：%2").arg(path, reason);
}

} // namespace

DbError::DbError(const QString& message, const QString& sql, int sqliteCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(sqliteCode)
{
}

Db::Db(const QString& name)
    : name_(QStringLiteral("%1#%2").arg(name).arg(++connectionSerial))
{
}

Db::~Db()
{
    disconnect();
    sql_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void Db::addConnectionHook(ConnectionHook hook)
{
    for (ConnectionHook h : hooks())
        if (h == hook) return;
    hooks().push_back(hook);
}

bool Db::connect(const QString& path)
{
    disconnect();
    const bool created = !QFileInfo::exists(path);
    if (created) {
        // SQLite would create the file with the process umask; the books are the owner's alone.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0) throw DbError(fileFaultMessage(path, QString::fromLocal8Bit(strerror(errno))), {}, SQLITE_CANTOPEN);
        ::close(fd);
    }

    if (!sql_.isValid()) sql_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    sql_.setDatabaseName(path);
    sql_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    path_ = path;
    if (!sql_.open()) {
        const QString reason = sql_.lastError().text();
        sql_.close();
        throw DbError(fileFaultMessage(path, reason), {}, SQLITE_CANTOPEN);
    }

    // The first statements read the file header and the schema: a file that is not a database,
    // or a damaged one, fails here and is reported by name.
    const char* const setup[] = {
        "PRAGMA busy_timeout=10000",
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "PRAGMA foreign_keys=OFF",
        // A year of ledger rows is far larger than SQLite's default page cache: postings would
        // otherwise read the same index pages from the file again and again.
        "PRAGMA cache_size=-65536",
        "PRAGMA mmap_size=268435456",
        "SELECT count(*) FROM sqlite_master",
    };
    for (const char* statement : setup) {
        QSqlQuery q(sql_);
        if (!q.exec(QString::fromLatin1(statement))) {
            const QSqlError e = q.lastError();
            q.finish();
            const int code = e.nativeErrorCode().toInt();
            sql_.close();
            throw DbError(fileFaultMessage(path, e.databaseText().isEmpty() ? e.text() : e.databaseText()),
                          QString::fromLatin1(statement), code ? code : SQLITE_NOTADB);
        }
    }

    if (sqlite3* h = handle())
        for (ConnectionHook hook : hooks()) hook(h);
    depth_ = 0;
    return created;
}

void Db::disconnect()
{
    statements_.clear();
    if (sql_.isValid() && sql_.isOpen()) sql_.close();
    depth_ = 0;
}

bool Db::isConnected() const
{
    return sql_.isValid() && sql_.isOpen();
}

QSqlDatabase& Db::sql()
{
    if (!isConnected()) throw DbError(QStringLiteral("数据库连接未打开"));
    return sql_;
}

sqlite3* Db::handle()
{
    const QVariant v = sql().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

QSqlQuery& Db::cached(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it != statements_.end()) return *it;
    // Statements built from varying text would pile up; a cache that only grows is not one.
    if (statements_.size() > 500) statements_.clear();
    QSqlQuery q(this->sql());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) raise(q.lastError(), sql);
    return *statements_.insert(sql, std::move(q));
}

void Db::raise(const QSqlError& error, const QString& sql) const
{
    const int code = error.nativeErrorCode().toInt();
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.text();
    if (isFileFault(code)) text = fileFaultMessage(path_, text);
    throw DbError(text, sql, code);
}

Transaction::Transaction(Db& db)
    : db_(db)
{
    if (db_.depth_ == 0) {
        run(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("tarv_sp%1").arg(++db_.savepoints_);
        run(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    ++db_.depth_;
}

Transaction::~Transaction()
{
    if (!open_) return;
    --db_.depth_;
    try {
        if (savepoint_.isEmpty()) {
            run(QStringLiteral("ROLLBACK"));
        } else {
            run(QStringLiteral("ROLLBACK TO ") + savepoint_);
            run(QStringLiteral("RELEASE ") + savepoint_);
        }
    } catch (...) {
        // Nothing more can be done here; SQLite rolls back an unfinished transaction when the
        // connection closes.
    }
}

void Transaction::commit()
{
    if (!open_) return;
    run(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
    open_ = false;
    --db_.depth_;
}

void Transaction::run(const QString& statement)
{
    QSqlQuery q(db_.sql());
    if (!q.exec(statement)) db_.raise(q.lastError(), statement);
}

} // namespace tarv::foundation
