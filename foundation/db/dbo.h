#pragma once
// The SQL helpers every form and routine goes through. Values are always bound ('?' in the text,
// one entry of `params` each, no more and no fewer), never spliced into the statement.

#include "foundation/db/connection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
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

// Runs one statement `count` times, prepared once and straight through SQLite, with the values
// `fill` puts for each run into the list it is handed (the same list every time, so a long run
// allocates nothing): rewriting a hundred thousand rows costs a fraction of as many execSql calls.
// Throws DbError at the first failure; what was written before stays to the caller's transaction.
//     execEach(db, "UPDATE qvd_ysyfk SET k_ljje=? WHERE id=?", n, [&](int i, SqlParams& v) { v << balance[i] << id[i]; });
void execEach(Db& db, const QString& sql, int count, const std::function<void(int run, SqlParams& values)>& fill);

// Drops the table when it exists; never fails (a table in use simply stays).
void dropTableIfExists(Db& db, const QString& table);

// Whether the text may stand as a table or column name in a statement: letters, digits and
// underscores, not beginning with a digit. Names cannot be bound, so routines that take them
// refuse anything else.
bool isPlainName(const QString& name);
// The name itself when it is plain; std::invalid_argument otherwise.
QString plainName(const QString& name);

// A statement written once for several tables: every "{key}" of the pattern is replaced by the
// table or column name given for it. The names come from the program's code and must be plain;
// a key the pattern does not hold may go without a name (nullptr).
using SqlNames = std::initializer_list<std::pair<const char*, const char*>>;
QString sqlWithNames(const char* pattern, SqlNames names);

// A search matches at most this many characters of the text it is given and drops the rest: far
// more than any code, name or note a user looks for, and far below the length at which SQLite
// refuses a LIKE pattern as too complex.
inline constexpr int kSearchTextLimit = 200;

// The part of a text a search matches: its first kSearchTextLimit characters, never half of one.
QString searchedText(const QString& text);

// The text for a LIKE pattern written with ESCAPE '\': cut to kSearchTextLimit, and its own
// \, % and _ escaped so that they match only themselves. Every LIKE built from what a user typed
// binds its text through this.
QString likeLiteral(const QString& text);

// "(a LIKE ? ESCAPE '\' OR b LIKE ? ESCAPE '\')": any of the fields (columns the code names)
// contains the text literally; bound once per field as "%text%" through likeLiteral.
QString anyFieldLike(const QStringList& fields, const QString& text, SqlParams& values);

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

// The rows of a statement, column by column. A list that reopens makes a new store, so whoever
// still holds the old one (a row the user chose) keeps reading the records it had.
class RowStore {
public:
    // Runs the statement and reads every row at once; room is made for `expectedRows` first (a
    // list read again is about as long as it was).
    static std::shared_ptr<RowStore> read(Db& db, const QString& sql, const SqlParams& params, int expectedRows = 0);

    int rowCount() const { return rows_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    QString fieldName(int column) const { return fields_.value(column); }
    // -1 for a field the statement does not return; letter case is ignored, the first of two
    // equal names wins, as a query's field lookup does.
    int columnOf(const QString& field) const { return index_.value(field.toLower(), -1); }
    const QVariant& value(int row, int column) const { return columns_[column][row]; }

    // Kept by models that take their rows from elsewhere.
    void setFields(const QStringList& fields);
    void resize(int rows);
    void setValue(int row, int column, const QVariant& value) { columns_[column][row] = value; }

private:
    QStringList fields_;
    QHash<QString, int> index_;
    std::vector<std::vector<QVariant>> columns_;
    int rows_ = 0;
};

// A list screen's query: its statement and values are kept, so the list can be rerun (another
// sort order, a refresh) without its form building the text again. Its rows are read whole when
// it opens: a statement left unfinished would hold its read snapshot, and this connection could
// write no more once another program has committed.
class NamedQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    NamedQuery(Db& db, const QString& name, QObject* parent = nullptr);

    QString sqlText() const { return sql_; }
    SqlParams params() const { return params_; }
    Db& db() const { return db_; }

    // Closes the query and sets the new text; does not run it.
    void setSql(const QString& sql, const SqlParams& params = {});
    void open();
    void close();
    bool isOpen() const { return open_; }

    std::shared_ptr<const RowStore> rows() const { return store_; }
    // NULL for a row or field the list does not have.
    QVariant value(int row, const QString& field) const;
    // The statement's columns by name.
    QSqlRecord record() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The field names.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Db& db_;
    QString sql_;
    SqlParams params_;
    bool open_ = false;
    std::shared_ptr<const RowStore> store_;
    int lastRows_ = 0; // rows at the last open
};

void setQuerySql(NamedQuery& query, const QString& sql, const SqlParams& params = {});
void openQuery(NamedQuery& query, const QString& sql, const SqlParams& params = {});

} // namespace tarv::foundation
