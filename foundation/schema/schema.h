#pragma once
// Creating, seeding and clearing the tables of an account set.

#include "foundation/db/connection.h"
#include "foundation/schema/tabledefs.h"

#include <QStringList>

namespace tarv::foundation {

class TF_DataModule;
struct Session;

// nullptr for a name that is not one of the account-set tables (letter case ignored).
const schema::TableDef* findTable(const QString& name);

// The declared SQLite type of a column type, as PRAGMA table_info reports it.
QString sqlType(schema::ColumnType type);

// The statements that make the table: CREATE TABLE, then one CREATE INDEX per index.
QStringList createStatements(const schema::TableDef& table);

// Drops the table when it exists, creates it with its indexes and inserts its seed rows — all of
// it or, on an error, none of it. Throws DbError; std::invalid_argument for an unknown table.
void createTable(Db& db, const QString& table);
void createTable(Db& db, const schema::TableDef& table);

// The tables the settings form restores to their defaults.
void createTableXtcs(Db& db);
void createTableTarvtill(Db& db);
void createTableEmail(Db& db);

// Every table, dropped and created again with its seed rows, in one transaction.
void createAllTables(Db& db);
// Keeps master data and settings (and the stock per goods and warehouse), zeroes the goods'
// total stock and sets their supplier to the built-in one, recreates every other table.
void clearBusinessData(Db& db);
// clearBusinessData, and the stock per goods and warehouse emptied as well.
void clearDataIncludingStock(Db& db);

// The catalogue of account sets, `qvd_xtzt`, holding the built-in set.
const schema::TableDef& catalogTableDefinition();

// The catalogue data/codeinfo.db made when it is missing, and made again, with the built-in set,
// when the file is there without its table (emptied, cut short). Returns the notice for the
// user when a file was made again, after writing it to the operator log of the set in use
// under `s`; empty otherwise. Leaves the catalogue connected as it found it.
QString ensureCatalogDb(TF_DataModule& dm, const Session& s);

// A new program folder: the account set gets every table when it has none, and the catalogue
// is made (or made again) by ensureCatalogDb. Returns its notice.
QString prepareDatabases(TF_DataModule& dm);

inline constexpr auto catalogRebuiltText = "帐套目录文件 %1 中没有帐套列表（文件是空的或不完整），已重新建立，其中只有系统内置帐套。";

} // namespace tarv::foundation
