#pragma once
// One SQLite connection, the error every database routine raises, and the transaction guard.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace tarv::foundation {

// Raised by every database routine. Only errors that make the file itself unusable (not a
// database, damaged, cannot be opened) name the file in their message: the application-wide
// handler ends the program on exactly those.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, int sqliteCode = 0);
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    int sqliteCode() const { return code_; }

private:
    QString message_;
    QString sql_;
    int code_;
};

// A named connection that keeps its identity across reconnects, so the queries and models bound
// to it stay valid when the account set is switched.
class Db {
public:
    explicit Db(const QString& name);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Closes any open file, then opens this one, creating it owner-only when it is missing.
    // Returns true when the file was created. Throws DbError naming the file when it is not a
    // usable database.
    bool connect(const QString& path);
    void disconnect();
    bool isConnected() const;

    QString path() const { return path_; }
    QString name() const { return name_; }
    QSqlDatabase& sql();
    sqlite3* handle();

    // Functions the SQL of the program relies on (rounding, date differences) are installed on
    // every connection by hooks registered once at start-up.
    using ConnectionHook = void (*)(sqlite3*);
    static void addConnectionHook(ConnectionHook hook);

    // Turns the driver's last error of a failed statement into a DbError.
    [[noreturn]] void raise(const class QSqlError& error, const QString& sql) const;

    // A prepared statement kept for reuse: postings run the same few statements for every line.
    // Only for statements that are run and finished before the caller returns. A text whose
    // statement is still running (a helper called from within another) gets a second one.
    QSqlQuery& cached(const QString& sql);
    // Finishes every kept statement. Between the helpers' calls none is in use, so none may hold
    // the snapshot it read from.
    void resetCachedStatements();

    bool inTransaction() const { return depth_ > 0; }
    // A writing step that relies on its caller's transaction asks first: without one, a failure
    // half-way would leave half its rows standing. Called so, it is a programming fault:
    // std::logic_error naming the step.
    void requireTransaction(const char* step) const
    {
        if (depth_ == 0) [[unlikely]] unbracketed(step);
    }
    // Runs `action` once the outermost transaction has committed, and never when it or the
    // savepoint it was queued under rolls back; outside a transaction at once.
    void afterCommit(std::function<void()> action);

    // Replaced values (a clear password rewritten as a hash, a new merchant key) linger in the
    // write-ahead log until it is checkpointed; freed space in the file is zeroed anyway
    // (secure_delete). Copies the log into the file and empties it, once the outermost
    // transaction has ended when one is open. Returns false when another program's reading kept
    // the log from being emptied now; the next checkpoint overwrites it.
    bool forgetReplacedSecrets();

private:
    friend class Transaction;
    [[noreturn]] static void unbracketed(const char* step);
    bool checkpointWal();
    QString name_;
    QString path_;
    QSqlDatabase sql_;
    int depth_ = 0;
    int savepoints_ = 0;
    bool checkpointAfterTransaction_ = false;
    std::vector<std::function<void()>> afterCommit_;
    std::unordered_map<QString, std::vector<std::unique_ptr<QSqlQuery>>> statements_;
    std::size_t statementCount_ = 0;
};

// Everything between construction and commit() is written, or nothing: the destructor rolls back.
// The outermost guard takes the write lock at once (BEGIN IMMEDIATE), so a second writer waits
// for the busy timeout instead of failing half-way; inner guards become savepoints.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void begin();
    void run(const QString& statement);
    void ended();
    Db& db_;
    QString savepoint_;
    std::size_t queuedBefore_ = 0; // what was waiting for the commit when this guard began
    bool open_ = true;
};

} // namespace tarv::foundation
