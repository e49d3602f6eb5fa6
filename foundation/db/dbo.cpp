#include "foundation/db/dbo.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <stdexcept>

namespace tarv::foundation {

QSqlQuery runSql(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db.raise(q.lastError(), sql);
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) db.raise(q.lastError(), sql);
    return q;
}

namespace {

// Runs a statement from the connection's cache; the caller finishes it before returning.
QSqlQuery& runCached(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = db.cached(sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        db.raise(e, sql);
    }
    return q;
}

} // namespace

QString getScalar(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = runCached(db, sql, params);
    const bool hasRow = q.next();
    const QVariant v = hasRow ? q.value(0) : QVariant();
    const QSqlError e = q.lastError();
    q.finish();
    if (!hasRow && e.isValid()) db.raise(e, sql);
    return v.isNull() ? QString() : v.toString();
}

int execSql(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = runCached(db, sql, params);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString plainName(const QString& name)
{
    if (!isPlainName(name)) throw std::invalid_argument("not a table or column name: " + name.toStdString());
    return name;
}

QString sqlWithNames(const char* pattern, SqlNames names)
{
    QString sql = QString::fromLatin1(pattern);
    for (const auto& [key, name] : names) sql.replace(QLatin1String(key), plainName(QString::fromLatin1(name)));
    return sql;
}

bool tableExists(Db& db, const QString& table)
{
    return !getScalar(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                      {table})
                .isEmpty();
}

void dropTableIfExists(Db& db, const QString& table)
{
    // A table name cannot be bound; anything but a plain name is not one of ours.
    if (!isPlainName(table)) return;
    try {
        if (tableExists(db, table)) execSql(db, QStringLiteral("DROP TABLE ") + table);
    } catch (const DbError&) {
    }
}

RowSet::RowSet(QSqlQuery&& query)
    : query_(std::move(query)), record_(query_.record())
{
}

RowSet::~RowSet()
{
    // Frees the statement for the next caller of the same text.
    query_.finish();
}

bool RowSet::next()
{
    return query_.isActive() && query_.next();
}

int RowSet::columnCount() const
{
    return record_.count();
}

QString RowSet::fieldName(int column) const
{
    return record_.fieldName(column);
}

int RowSet::indexOf(const QString& field) const
{
    const int i = record_.indexOf(field);
    if (i < 0) throw DbError(QStringLiteral("no such column: ") + field, query_.lastQuery());
    return i;
}

QVariant RowSet::value(const QString& field) const
{
    return query_.value(indexOf(field));
}

QVariant RowSet::value(int column) const
{
    return query_.value(column);
}

QString RowSet::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double RowSet::number(const QString& field) const
{
    return value(field).toDouble();
}

qint64 RowSet::integer(const QString& field) const
{
    return value(field).toLongLong();
}

bool RowSet::isNull(const QString& field) const
{
    return value(field).isNull();
}

void RowSet::close()
{
    query_.finish();
}

RowSet openSelect(Db& db, const QString& sql, const SqlParams& params)
{
    // The prepared statement of this text, unless a row set still walks it (a routine that
    // opens the same select while its caller iterates one).
    QSqlQuery& cached = db.cached(sql);
    if (cached.isActive()) return RowSet(runSql(db, sql, params));
    QSqlQuery& q = runCached(db, sql, params);
    return RowSet(QSqlQuery(q));
}

NamedQuery::NamedQuery(Db& db, const QString& name, QObject* parent)
    : QSqlQueryModel(parent), db_(db)
{
    setObjectName(name);
}

void NamedQuery::setSql(const QString& sql, const SqlParams& params)
{
    close();
    sql_ = sql;
    params_ = params;
}

void NamedQuery::open()
{
    QSqlQuery q(db_.sql());
    if (!q.prepare(sql_)) db_.raise(q.lastError(), sql_);
    for (const QVariant& v : params_) q.addBindValue(v);
    if (!q.exec()) db_.raise(q.lastError(), sql_);
    setQuery(std::move(q));
    if (lastError().isValid()) db_.raise(lastError(), sql_);
    open_ = true;
}

void NamedQuery::close()
{
    if (!open_) return;
    clear();
    open_ = false;
}

void setQuerySql(NamedQuery& query, const QString& sql, const SqlParams& params)
{
    query.setSql(sql, params);
}

void openQuery(NamedQuery& query, const QString& sql, const SqlParams& params)
{
    query.setSql(sql, params);
    query.open();
}

} // namespace tarv::foundation
