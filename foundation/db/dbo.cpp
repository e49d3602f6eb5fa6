/*
 * Runs SQL along two routes. The small helpers and openSelect use Qt's driver on statements cached
 * by the connection and finish them before returning, while runSql hands its own live query to the
 * caller. RowStore::read and execEach work on the raw SQLite handle and finalize what they
 * prepare. Both routes compare the number of values with the placeholders and repair text before
 * binding it. NamedQuery presents a RowStore as a Qt table model, whose statement is set with
 * setSql and run with open.
 */
#include "foundation/db/dbo.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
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
    // Text without surrogates, the usual case, goes back without a copy being changed.
    if (i == n) return text;
    QString fixed = text;
    for (; i < n; ++i) {
        const QChar c = fixed.at(i);
        // A proper pair is stepped over whole by the extra increment. A lone half between "A" and
        // "B" becomes one replacement character, so the length stays 3.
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

// Returns -1 when the driver's handle is not an SQLite statement; bindAll then skips its count
// check.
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
        // The error is copied before finish(), which can clear it. Finishing comes before raise so
        // that the cached statement is not left active when the exception leaves.
        const QSqlError e = q.lastError();
        q.finish();
        db.raise(e, sql);
    }
    return q;
}

} // namespace

QSqlQuery runSql(Db& db, const QString& sql, const SqlParams& params)
{
    // This query is not taken from the cache, so its rows can be walked while the same text runs
    // elsewhere. Forward-only keeps Qt from storing rows already passed, so the caller can only
    // step ahead. The statement stays active until the query is finished, exhausted or destroyed.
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
    // The value and the error are both taken before finish(), which gives up the row. next() is
    // false for an empty result and for a failed step alike, and only the error tells them apart.
    const QVariant v = hasRow ? q.value(0) : QVariant();
    const QSqlError e = q.lastError();
    q.finish();
    if (!hasRow && e.isValid()) db.raise(e, sql);
    return v.isNull() ? QString() : v.toString();
}

int execSql(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = runCached(db, sql, params);
    // Has to be read before finish(): an inactive query reports -1.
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

QString searchedText(const QString& text)
{
    // With 250 characters of which the 200th is the first half of a pair, length drops from 200 to
    // 199. Text within the limit is returned whole.
    qsizetype length = std::min<qsizetype>(text.size(), kSearchTextLimit);
    // Never half a character: a pair cut apart would match nothing.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()) --length;
    return text.left(length);
}

QString likeLiteral(const QString& text)
{
    // Cutting comes before escaping, so the limit counts the user's own characters and no
    // backslash is parted from the character it escapes. The result can be twice as long, hence
    // the reserve. For example, 50%_a becomes 50\%\_a.
    const QString searched = searchedText(text);
    QString literal;
    literal.reserve(2 * searched.size());
    for (const QChar c : searched) {
        if (c == u'\\' || c == u'%' || c == u'_') literal += u'\\';
        literal += c;
    }
    return literal;
}

QString anyFieldLike(const QStringList& fields, const QString& text, SqlParams& values)
{
    QStringList parts;
    // An empty text gives "%%", which matches every value except NULL.
    const QString contained = QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
    for (const QString& f : fields) {
        parts << f + QStringLiteral(" LIKE ? ESCAPE '\\'");
        // Values are appended, so the caller must already have added those for placeholders
        // standing earlier in the statement. The field list must not be empty, as "()" is no
        // condition.
        values << contained;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString sqlWithNames(const char* pattern, SqlNames names)
{
    QString sql = QString::fromLatin1(pattern);
    for (const auto& [key, name] : names) {
        // A kind lacks some columns (nullptr); a statement that does not name them still works.
        if (!name && !sql.contains(QLatin1String(key))) continue;
        // The key is matched exactly as given, so its braces are part of it. A nullptr name whose
        // key does occur in the pattern becomes empty text here, and plainName throws.
        sql.replace(QLatin1String(key), plainName(QString::fromLatin1(name)));
    }
    return sql;
}

bool tableExists(Db& db, const QString& table)
{
    // NOCASE because SQLite itself ignores ASCII letter case in table names. Views are not
    // counted.
    return !getScalar(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                      {table})
                .isEmpty();
}

void dropTableIfExists(Db& db, const QString& table)
{
    // A table name cannot be bound; anything but a plain name is not one of ours.
    if (!isPlainName(table)) return;
    try {
        // The lookup has finished its statement by the time DROP runs; SQLite refuses to drop a
        // table while a read is pending on the same connection.
        if (tableExists(db, table)) execSql(db, QStringLiteral("DROP TABLE ") + table);
    } catch (const DbError&) {
    }
}

bool RowSet::next()
{
    // The position starts at -1, before the first row. With two rows it goes 0, 1, then 2 with a
    // false result, and this guard keeps it at 2 on further calls.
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
    // Throwing keeps a misspelt column from being read as NULL.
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
    // Values lie row after row: with three columns, column 1 of row 2 is at 2 * 3 + 1 = 7.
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
    // Standing past the last row makes next() false and lets the bounds check in value() keep
    // reads off the emptied list.
    current_ = rows_;
}

RowSet openSelect(Db& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = runCached(db, sql, params);
    RowSet rs;
    rs.sql_ = sql;
    // Taken before the walk, so the column names are known even when no row comes back.
    rs.record_ = q.record();
    const int columns = rs.record_.count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) rs.values_.append(q.value(c));
        ++rs.rows_;
    }
    // A failed step also ends the loop above. Checking the error keeps a partly read result from
    // passing for a complete one.
    const QSqlError e = q.lastError();
    q.finish();
    if (e.isValid()) db.raise(e, sql);
    return rs;
}

namespace {

// Binds one value the way Qt's driver would, through SQLite itself.
int bindDirect(sqlite3_stmt* stmt, int position, const QVariant& value)
{
    // Positions count from 1 here, unlike Qt's bindValue, so callers pass i + 1.
    if (value.isNull()) return sqlite3_bind_null(stmt, position);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        return sqlite3_bind_int64(stmt, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone when this
        // function returns. The text case below relies on the same.
        return sqlite3_bind_blob(stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Other types, dates and unsigned 64-bit integers included, are bound as their toString()
    // text.
    default: {
        const QByteArray text = validUtf16(value.toString()).toUtf8();
        return sqlite3_bind_text(stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// Straight through SQLite: a list of a hundred thousand goods opens in a fraction of the time the
// driver's row-by-row copies take.
std::shared_ptr<RowStore> RowStore::read(Db& db, const QString& sql, const SqlParams& params, int expectedRows)
{
    sqlite3* h = db.handle();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Always throws, so the code after each check can count on success. The message is copied
    // first because later calls on the handle may overwrite SQLite's buffer.
    auto fail = [&](int code) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(h));
        if (stmt) sqlite3_finalize(stmt);
        throw DbError(message, sql, sqlite3_extended_errcode(h) ? sqlite3_extended_errcode(h) : code);
    };
    if (const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr); rc != SQLITE_OK) fail(rc);
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("语句需要 ") + QString::number(expected) + QStringLiteral(" 个参数，给了 ") + QString::number(params.size())
                          + QStringLiteral(" 个：") + sql,
                      sql);
    }
    for (int i = 0; i < params.size(); ++i)
        if (const int rc = bindDirect(stmt, i + 1, params.at(i)); rc != SQLITE_OK) fail(rc);

    auto store = std::make_shared<RowStore>();
    const int columns = sqlite3_column_count(stmt);
    QStringList fields;
    for (int c = 0; c < columns; ++c) fields << QString::fromUtf8(sqlite3_column_name(stmt, c));
    store->setFields(fields);
    // An eighth is added so that a list that grew a little does not reallocate: 800 rows last time
    // reserve 900. With no estimate, 64 are reserved.
    for (auto& column : store->columns_) column.reserve(expectedRows > 0 ? expectedRows + expectedRows / 8 : 64);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            auto& column = store->columns_[c];
            // Asked for every cell, since in SQLite the type belongs to the value and one column
            // may mix several.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: column.emplace_back(qlonglong(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: column.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: column.emplace_back(); break;
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                column.emplace_back(QByteArray(bytes, sqlite3_column_bytes(stmt, c)));
                break;
            }
            default: {
                // The text is fetched before its byte count, so the count is that of the UTF-8
                // form. fromUtf8 copies it before the next step invalidates the pointer.
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                column.emplace_back(QString::fromUtf8(chars, sqlite3_column_bytes(stmt, c)));
                break;
            }
            }
        }
        ++store->rows_;
    }
    // The loop ends on any code other than a row; only SQLITE_DONE means that all rows were read.
    if (rc != SQLITE_DONE) fail(rc);
    sqlite3_finalize(stmt);
    return store;
}

void execEach(Db& db, const QString& sql, int count, const std::function<void(int run, SqlParams& values)>& fill)
{
    sqlite3* h = db.handle();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    auto fail = [&](int code) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(h));
        // Read before finalizing, which can change the handle's error state.
        const int extended = sqlite3_extended_errcode(h);
        if (stmt) sqlite3_finalize(stmt);
        throw DbError(message, sql, extended ? extended : code);
    };
    // Prepared even when count is 0, so a faulty statement is reported without a single run.
    if (const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr); rc != SQLITE_OK) fail(rc);
    const int expected = sqlite3_bind_parameter_count(stmt);
    SqlParams values;
    values.reserve(expected);
    for (int run = 0; run < count; ++run) {
        values.clear();
        fill(run, values);
        if (values.size() != expected) {
            sqlite3_finalize(stmt);
            throw DbError(QStringLiteral("语句需要 ") + QString::number(expected) + QStringLiteral(" 个参数，给了 ") +
                              QString::number(values.size()) + QStringLiteral(" 个：") + sql,
                          sql);
        }
        for (int i = 0; i < expected; ++i)
            if (const int rc = bindDirect(stmt, i + 1, values.at(i)); rc != SQLITE_OK) fail(rc);
        // A statement that answers with a row counts as run, and the row is ignored.
        if (const int rc = sqlite3_step(stmt); rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc);
        // SQLite rejects new bindings on a statement that has been stepped and not reset. Old
        // values survive the reset, but the count check ensures that the next run replaces them
        // all.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void RowStore::setFields(const QStringList& fields)
{
    fields_ = fields;
    index_.clear();
    // Fields "ID", "Name" and "id" index as id at 0 and name at 1; the third is reachable by its
    // column number only.
    for (int c = 0; c < fields.size(); ++c)
        if (!index_.contains(fields[c].toLower())) index_.insert(fields[c].toLower(), c);
    columns_.resize(fields.size());
    for (auto& column : columns_) column.resize(rows_);
}

void RowStore::resize(int rows)
{
    rows_ = rows;
    for (auto& column : columns_) {
        // Grows in steps, as rows are read one by one.
        if (column.capacity() < static_cast<size_t>(rows)) column.reserve(std::max<size_t>(64, column.capacity() * 2));
        column.resize(rows);
    }
}

NamedQuery::NamedQuery(Db& db, const QString& name, QObject* parent)
    : QAbstractTableModel(parent), db_(db), store_(std::make_shared<RowStore>())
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
    // Read before the model is touched: if this throws, the views keep the old rows and open_ is
    // unchanged.
    std::shared_ptr<const RowStore> rows = RowStore::read(db_, sql_, params_, lastRows_);
    lastRows_ = rows->rowCount();
    beginResetModel();
    store_ = std::move(rows);
    open_ = true;
    endResetModel();
}

void NamedQuery::close()
{
    if (!open_) return;
    beginResetModel();
    // A fresh empty store rather than nullptr, because the accessors use store_ without checking
    // it.
    store_ = std::make_shared<RowStore>();
    open_ = false;
    endResetModel();
}

QVariant NamedQuery::value(int row, const QString& field) const
{
    const int column = store_->columnOf(field);
    // RowStore::value does not check its arguments, so the bounds are checked here.
    if (column < 0 || row < 0 || row >= store_->rowCount()) return {};
    return store_->value(row, column);
}

QSqlRecord NamedQuery::record() const
{
    QSqlRecord r;
    // The fields carry names but no types. A closed query gives an empty record.
    for (int c = 0; c < store_->columnCount(); ++c) r.append(QSqlField(store_->fieldName(c)));
    return r;
}

int NamedQuery::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent reports none.
    return parent.isValid() ? 0 : store_->rowCount();
}

int NamedQuery::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : store_->columnCount();
}

QVariant NamedQuery::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= store_->rowCount()) return {};
    return store_->value(index.row(), index.column());
}

QVariant NamedQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= store_->columnCount()) return {};
    return store_->fieldName(section);
}

void setQuerySql(NamedQuery& query, const QString& sql, const SqlParams& params)
{
    query.setSql(sql, params);
}

void openQuery(NamedQuery& query, const QString& sql, const SqlParams& params)
{
    // setSql closes the list first, so if open() then throws, the list is empty and holds the new
    // statement, whereas a plain open() that fails keeps its rows.
    query.setSql(sql, params);
    query.open();
}

} // namespace tarv::foundation
