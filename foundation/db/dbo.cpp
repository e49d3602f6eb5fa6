#include "foundation/db/dbo.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <stdexcept>

namespace tarv::foundation {

namespace {

// A lone surrogate would reach SQLite's UTF-16 conversion, which takes the next character with
// it: the stored key is no longer the one typed or imported.
QString validUtf16(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !text.at(i).isSurrogate()) ++i;
    if (i == n) return text;
    QString fixed = text;
    for (; i < n; ++i) {
        const QChar c = fixed.at(i);
        if (c.isHighSurrogate() && i + 1 < n && fixed.at(i + 1).isLowSurrogate()) ++i;
        else if (c.isSurrogate()) fixed[i] = QChar::ReplacementCharacter;
    }
    return fixed;
}

QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) return validUtf16(value.toString());
    return value;
}

int placeholderCount(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return -1;
    sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    return stmt ? sqlite3_bind_parameter_count(stmt) : 0;
}

// Binds every value of a prepared statement. A count that does not fit the statement is a fault
// of the caller: bound by position, the statement would run with a value left from its last run.
void bindAll(QSqlQuery& q, const QString& sql, const SqlParams& params)
{
    const int expected = placeholderCount(q);
    if (expected >= 0 && expected != params.size())
        throw DbError(QStringLiteral("语句需要 %1 个参数，给了 %2 个：%3")
                          .arg(QString::number(expected), QString::number(params.size()), sql),
                      sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindable(params.at(i)));
}

// Runs a statement from the connection's cache; the caller finishes it before returning.
QSqlQuery& runCached(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = db.cached(sql);
    bindAll(q, sql, params);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        db.raise(e, sql);
    }
    return q;
}

} // namespace

QSqlQuery runSql(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db.raise(q.lastError(), sql);
    bindAll(q, sql, params);
    if (!q.exec()) db.raise(q.lastError(), sql);
    return q;
}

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

bool RowSet::next()
{
    if (current_ >= rows_) return false;
    return ++current_ < rows_;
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
    if (i < 0) throw DbError(QStringLiteral("no such column: ") + field, sql_);
    return i;
}

QVariant RowSet::value(const QString& field) const
{
    return value(indexOf(field));
}

QVariant RowSet::value(int column) const
{
    // Like a query off its rows or out of its columns: an invalid value.
    if (current_ < 0 || current_ >= rows_ || column < 0 || column >= record_.count()) return {};
    return values_.at(current_ * record_.count() + column);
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
    values_.clear();
    current_ = rows_;
}

RowSet openSelect(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = runCached(db, sql, params);
    RowSet rs;
    rs.sql_ = sql;
    rs.record_ = q.record();
    const int columns = rs.record_.count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) rs.values_.append(q.value(c));
        ++rs.rows_;
    }
    const QSqlError e = q.lastError();
    q.finish();
    if (e.isValid()) db.raise(e, sql);
    return rs;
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
    bindAll(q, sql_, params_);
    if (!q.exec()) db_.raise(q.lastError(), sql_);
    setQuery(std::move(q));
    while (canFetchMore()) fetchMore();
    if (lastError().isValid()) {
        const QSqlError e = lastError();
        clear();
        db_.raise(e, sql_);
    }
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
