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

#include <algorithm>
#include <iterator>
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

// A file that is there but cannot be opened is no damaged file: the user is told why and what
// to check, not that its format is unknown.
QString openFailureMessage(const QString& path, const QString& why, const QString& detail)
{
    return QStringLiteral("数据库文件 %1 无法打开：%2（%3）。\r\n\r\n请确认当前用户可以读写这个文件和它所在的文件夹。")
        .arg(path, why, detail);
}

QString openFailureReason(int code)
{
    switch (code & 0xff) {
    case SQLITE_READONLY: return QStringLiteral("文件或它所在的文件夹只能读不能写");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("没有访问权限");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("文件正被其他程序锁定");
    case SQLITE_FULL: return QStringLiteral("磁盘已满");
    case SQLITE_IOERR: return QStringLiteral("磁盘读写出错");
    default: return QStringLiteral("文件或它所在的文件夹不能读写");
    }
}

QString errnoReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("没有在文件夹中建立文件的权限");
    case EROFS: return QStringLiteral("磁盘只能读不能写");
    case ENOSPC: return QStringLiteral("磁盘已满");
    default: return QStringLiteral("文件无法建立");
    }
}

} // namespace

DbError::DbError(const QString& message, const QString& sql, int sqliteCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(sqliteCode)
{
}

Db::Db(const QString& name)
    : name_(name + QLatin1Char('#') + QString::number(++connectionSerial))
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
        if (fd < 0) {
            const int error = errno;
            throw DbError(openFailureMessage(path, errnoReason(error), QString::fromLocal8Bit(strerror(error))), {},
                          SQLITE_CANTOPEN);
        }
        ::close(fd);
    }

    if (!sql_.isValid()) sql_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    sql_.setDatabaseName(path);
    sql_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    path_ = path;
    if (!sql_.open()) {
        const QString reason = sql_.lastError().text();
        sql_.close();
        throw DbError(openFailureMessage(path, openFailureReason(SQLITE_CANTOPEN), reason), {}, SQLITE_CANTOPEN);
    }

    // The first statements read the file header and the schema: a file that is not a database,
    // or a damaged one, fails here and is reported by name.
    const char* const setup[] = {
        "PRAGMA busy_timeout=10000",
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "PRAGMA foreign_keys=OFF",
        // Deleted and overwritten values (a replaced password) are zeroed, not left in free space.
        "PRAGMA secure_delete=ON",
        // A year of ledger rows is far larger than SQLite's default page cache: postings would
        // otherwise read the same index pages from the file again and again.
        "PRAGMA cache_size=-65536",
        "PRAGMA mmap_size=268435456",
        // An import writes each row under its own savepoint: their journals stay in memory
        // instead of going to a temporary file row by row.
        "PRAGMA temp_store=MEMORY",
        "SELECT count(*) FROM sqlite_master",
    };
    for (const char* statement : setup) {
        QSqlQuery q(sql_);
        if (!q.exec(QString::fromLatin1(statement))) {
            const QSqlError e = q.lastError();
            q.finish();
            int code = e.nativeErrorCode().toInt();
            if (!code) code = SQLITE_NOTADB;
            sql_.close();
            const QString reason = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            const int primary = code & 0xff;
            throw DbError(primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT
                              ? fileFaultMessage(path, reason)
                              : openFailureMessage(path, openFailureReason(code), reason),
                          QString::fromLatin1(statement), code);
        }
    }

    if (sqlite3* h = handle())
        for (ConnectionHook hook : hooks()) hook(h);
    depth_ = 0;
    return created;
}

void Db::disconnect()
{
    afterCommit_.clear();
    statements_.clear();
    statementCount_ = 0;
    checkpointAfterTransaction_ = false;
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
    if (it != statements_.end())
        for (const auto& q : it->second)
            if (!q->isActive()) return *q;
    // Statements built from varying text would pile up; a cache that only grows is not one.
    if (statementCount_ > 500) {
        for (auto entry = statements_.begin(); entry != statements_.end();) {
            auto& list = entry->second;
            const auto idle = std::remove_if(list.begin(), list.end(), [](const auto& q) { return !q->isActive(); });
            statementCount_ -= static_cast<std::size_t>(list.end() - idle);
            list.erase(idle, list.end());
            entry = list.empty() ? statements_.erase(entry) : std::next(entry);
        }
        it = statements_.find(sql);
    }
    auto q = std::make_unique<QSqlQuery>(this->sql());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) raise(q->lastError(), sql);
    if (it == statements_.end()) it = statements_.emplace(sql, std::vector<std::unique_ptr<QSqlQuery>>{}).first;
    it->second.push_back(std::move(q));
    ++statementCount_;
    return *it->second.back();
}

void Db::resetCachedStatements()
{
    for (auto& [sql, list] : statements_)
        for (const auto& q : list) q->finish();
}

void Db::unbracketed(const char* step)
{
    throw std::logic_error(std::string("程序错误：") + step + " 只能在事务中执行");
}

void Db::afterCommit(std::function<void()> action)
{
    if (depth_ == 0) {
        action();
        return;
    }
    afterCommit_.push_back(std::move(action));
}

bool Db::forgetReplacedSecrets()
{
    if (inTransaction()) {
        checkpointAfterTransaction_ = true;
        return false;
    }
    return checkpointWal();
}

bool Db::checkpointWal()
{
    checkpointAfterTransaction_ = false;
    QSqlQuery q(sql());
    // The first column is 1 when a reader or writer of another program kept the log from being
    // copied whole; the log is then left as it is.
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next()) return false;
    return q.value(0).toInt() == 0;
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
    : db_(db), queuedBefore_(db.afterCommit_.size())
{
    if (db_.depth_ == 0) {
        begin();
    } else {
        savepoint_ = QStringLiteral("tarv_sp") + QString::number(++db_.savepoints_);
        run(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    ++db_.depth_;
}

Transaction::~Transaction()
{
    if (!open_) return;
    --db_.depth_;
    // What the rolled-back part queued never happened.
    if (db_.afterCommit_.size() > queuedBefore_)
        db_.afterCommit_.erase(db_.afterCommit_.begin() + std::ptrdiff_t(queuedBefore_), db_.afterCommit_.end());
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
    try {
        ended();
    } catch (...) {
    }
}

void Transaction::commit()
{
    if (!open_) return;
    run(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
    open_ = false;
    --db_.depth_;
    ended();
    if (db_.depth_ > 0 || db_.afterCommit_.empty()) return;
    const std::vector<std::function<void()>> committed = std::move(db_.afterCommit_);
    db_.afterCommit_.clear();
    for (const auto& action : committed) action();
}

void Transaction::begin()
{
    const QString statement = QStringLiteral("BEGIN IMMEDIATE");
    // A statement of this connection that was read from and not reset still reads the file as it
    // was; once another program has committed, the write lock cannot be had over that old
    // snapshot (SQLITE_BUSY_SNAPSHOT) and waiting does not help. Finishing our kept statements
    // lets go of it.
    for (int attempt = 1;; ++attempt) {
        QSqlQuery q(db_.sql());
        if (q.exec(statement)) return;
        const QSqlError e = q.lastError();
        sqlite3* h = db_.handle();
        const bool staleSnapshot = h && sqlite3_extended_errcode(h) == SQLITE_BUSY_SNAPSHOT;
        q.finish();
        if (!staleSnapshot || attempt == 3) db_.raise(e, statement);
        db_.resetCachedStatements();
    }
}

void Transaction::ended()
{
    if (db_.depth_ == 0 && db_.checkpointAfterTransaction_) db_.checkpointWal();
}

void Transaction::run(const QString& statement)
{
    QSqlQuery q(db_.sql());
    if (!q.exec(statement)) db_.raise(q.lastError(), statement);
}

} // namespace tarv::foundation
