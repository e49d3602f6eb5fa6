#pragma once
// Creating, seeding and clearing the tables of an account set.

#include "foundation/db/connection.h"
#include "foundation/schema/tabledefs.h"

#include <QStringList>

namespace tarv::foundation {

class TF_DataModule;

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

// A new program folder: the account set gets every table when it has none, and the catalogue
// is made when it is missing.
void prepareDatabases(TF_DataModule& dm);

} // namespace tarv::foundation
