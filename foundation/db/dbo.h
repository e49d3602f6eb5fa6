#pragma once
// The SQL helpers every form and routine goes through. Values are always bound ('?' in the text,
// one entry of `params` each, no more and no fewer), never spliced into the statement.

#include "foundation/db/connection.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVariantList>

#include <initializer_list>
#include <utility>

namespace tarv::foundation {

using SqlParams = QVariantList;

// A condition written in the program's code together with the values it binds. Helpers that let
// a caller narrow their statement take this, never a text alone, so a value always travels as a
// value and cannot be spliced into the statement.
struct SqlCondition {
    QString text;       // e.g. "length(gc_sn)=?"; empty: no condition
    SqlParams values{}; // one for each '?' of the text
};

// Prepares and runs one statement; throws DbError on any failure.
QSqlQuery runSql(Db& db, const QString& sql, const SqlParams& params = {});

// The first column of the first row as text; empty when there is no row or the value is NULL.
QString getScalar(Db& db, const QString& sql, const SqlParams& params = {});

// Runs one statement and returns the number of rows it changed.
int execSql(Db& db, const QString& sql, const SqlParams& params = {});

// Drops the table when it exists; never fails (a table in use simply stays).
void dropTableIfExists(Db& db, const QString& table);

// Whether the text may stand as a table or column name in a statement: letters, digits and
// underscores, not beginning with a digit. Names cannot be bound, so routines that take them
// refuse anything else.
bool isPlainName(const QString& name);
// The name itself when it is plain; std::invalid_argument otherwise.
QString plainName(const QString& name);

// A statement written once for several tables: every "{key}" of the pattern is replaced by the
// table or column name given for it. The names come from the program's code and must be plain.
using SqlNames = std::initializer_list<std::pair<const char*, const char*>>;
QString sqlWithNames(const char* pattern, SqlNames names);

// Whether the table exists; the probe routines of the upgrade use this as well.
bool tableExists(Db& db, const QString& table);

// The rows of one select, read whole when it ran: the statement is finished before openSelect
// returns, so walking the rows may run any other statement (the same text included), and no read
// snapshot is held while the caller writes.
class RowSet {
public:
    RowSet() = default;
    bool next();
    int columnCount() const;
    QString fieldName(int column) const;
    // Throws DbError for a field the statement does not return.
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    // NULL reads as empty text, 0 and false.
    QString text(const QString& field) const;
    double number(const QString& field) const;
    qint64 integer(const QString& field) const;
    bool isNull(const QString& field) const;
    // Ends the walk: next() is false from now on.
    void close();

private:
    friend RowSet openSelect(Db& db, const QString& sql, const SqlParams& params);
    int indexOf(const QString& field) const;
    QString sql_;
    QSqlRecord record_;
    QVariantList values_; // row after row, columnCount() values each
    qsizetype rows_ = 0;
    qsizetype current_ = -1;
};

RowSet openSelect(Db& db, const QString& sql, const SqlParams& params = {});

// A list screen's query: its statement and values are kept, so the list can be rerun (another
// sort order, a refresh) without its form building the text again.
class NamedQuery : public QSqlQueryModel {
    Q_OBJECT
public:
    NamedQuery(Db& db, const QString& name, QObject* parent = nullptr);

    QString sqlText() const { return sql_; }
    SqlParams params() const { return params_; }
    Db& db() const { return db_; }

    // Closes the query and sets the new text; does not run it.
    void setSql(const QString& sql, const SqlParams& params = {});
    // Runs the current text and fetches every row: a statement left unfinished would hold its read
    // snapshot, and this connection could write no more once another program has committed.
    void open();
    void close();
    bool isOpen() const { return open_; }

private:
    Db& db_;
    QString sql_;
    SqlParams params_;
    bool open_ = false;
};

void setQuerySql(NamedQuery& query, const QString& sql, const SqlParams& params = {});
void openQuery(NamedQuery& query, const QString& sql, const SqlParams& params = {});

} // namespace tarv::foundation
