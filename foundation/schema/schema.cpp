/*
 * Turns table definitions into SQLite tables and brings the databases into working shape at start.
 * The creating and clearing functions go through recreate, which drops a table, makes it and its
 * indexes from createStatements, inserts its seed rows and restores the derived stores that went
 * with it. The public functions wrap that in a transaction, so a failure part way does not leave a
 * table dropped but not remade. prepareDatabases ties it together: tables for an empty database,
 * then missing indexes, then derived stores, then the catalogue.
 */
#include "foundation/schema/schema.h"

#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/product.h"
#include "foundation/schema/derived.h"
#include "foundation/schema/upgrade.h"
#include "foundation/services/oplog.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace tarv::foundation {

using namespace schema;

namespace {

// Text outside the known markers passes through unchanged, so a misspelt marker would end up in
// the database as written. The date is written year first, which makes dates sort correctly as
// text.
QString fill(const char* pattern)
{
    QString s = QString::fromUtf8(pattern);
    s.replace(QStringLiteral("{today}"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    s.replace(QStringLiteral("{brandName}"), QString::fromUtf8(product::brandName));
    s.replace(QStringLiteral("{makerFullName}"), QString::fromUtf8(product::makerFullName));
    s.replace(QStringLiteral("{makerCompanyShortName}"), QString::fromUtf8(product::makerCompanyShortName));
    s.replace(QStringLiteral("{makerPhone}"), QString::fromUtf8(product::makerPhone));
    s.replace(QStringLiteral("{productTitle}"), QString::fromUtf8(product::productTitle));
    return s;
}

// Computed text is filled here, when the row is inserted, not when the definition is built, so
// {today} is the day the table is made.
QVariant bound(const SeedValue& v)
{
    switch (v.kind) {
    case SeedValue::Kind::Text: return QString::fromUtf8(v.text);
    case SeedValue::Kind::Integer: return v.integer;
    case SeedValue::Kind::Real: return v.real;
    case SeedValue::Kind::Computed: return fill(v.text);
    }
    return {};
}

// A declared width, such as the 8 of zt_sn, does not reach the SQL: SQLite does not enforce text
// lengths. Text columns get NOCASE, so comparisons and indexes on them ignore the case of ASCII
// letters.
QString columnClause(const ColumnDef& c)
{
    QString s = QString::fromLatin1(c.name) + QLatin1Char(' ');
    switch (c.type) {
    // Returns at once because the key clause is complete. AUTOINCREMENT keeps ids of deleted rows
    // from being used again, though dropping the table, as recreate does, starts the count afresh.
    case ColumnType::Counter: return s + QStringLiteral("INTEGER CONSTRAINT StatePrimary PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Varchar:
    case ColumnType::Nvarchar:
    case ColumnType::Text: s += QStringLiteral("TEXT COLLATE NOCASE"); break;
    case ColumnType::Numeric: s += QStringLiteral("REAL"); break;
    case ColumnType::Int:
    case ColumnType::Bit: s += QStringLiteral("INTEGER"); break;
    }
    if (c.notNull) s += QStringLiteral(" NOT NULL");
    return s;
}

// Each seed row names its own columns, so rows of one table may fill different ones; those left
// out become NULL. Columns, marks and values grow together: two fields give "(a,b) VALUES (?,?)"
// with two bound values.
void seed(Db& db, const TableDef& t)
{
    for (const SeedRow& row : t.seeds) {
        QStringList columns, marks;
        SqlParams values;
        for (const SeedField& f : row) {
            columns << QString::fromLatin1(f.column);
            marks << QStringLiteral("?");
            values << bound(f.value);
        }
        execSql(db,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QString::fromLatin1(t.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
    }
}

// Creates without a transaction of its own; callers hold one.
void recreate(Db& db, const TableDef& t)
{
    // The drop has to come first, as createStatements writes CREATE TABLE without IF NOT EXISTS.
    // All rows of the old table are lost.
    dropTableIfExists(db, QString::fromLatin1(t.name));
    for (const QString& statement : createStatements(t)) execSql(db, statement);
    seed(db, t);
    // The stock totals' and the goods search's triggers went with the old table.
    if (QLatin1String(t.name) == QLatin1String("qvd_kcsp") || QLatin1String(t.name) == QLatin1String("qvd_goods")) ensureDerivedStores(db);
}

} // namespace

// The result points into the definitions themselves and is null for an unknown name, which callers
// must check unless the name is certain to be defined.
const TableDef* findTable(const QString& name)
{
    for (const TableDef& t : tableDefinitions())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The bare type, without the collation, key or NOT NULL that columnClause adds. Both switches must
// map a ColumnType to the same SQLite type.
QString sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Varchar:
    case ColumnType::Nvarchar:
    case ColumnType::Text: return QStringLiteral("TEXT");
    case ColumnType::Numeric: return QStringLiteral("REAL");
    case ColumnType::Counter:
    case ColumnType::Int:
    case ColumnType::Bit: return QStringLiteral("INTEGER");
    }
    return {};
}

namespace {

// The name is made of the table and the columns in order: fp_type, fp_ghskh, fp_rq on qvd_fpdjb
// gives ix_qvd_fpdjb_fp_type_fp_ghskh_fp_rq. An index whose columns change therefore gets a new
// name, and the old one stays in existing sets until ensureIndexes lists it as retired.
QString indexStatement(const QString& table, const IndexDef& ix, bool ifMissing)
{
    QStringList cols;
    for (const char* c : ix) cols << QString::fromLatin1(c);
    return QStringLiteral("CREATE INDEX %4ix_%1_%2 ON %1 (%3)")
        .arg(table, cols.join(QLatin1Char('_')), cols.join(QLatin1Char(',')), ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString());
}

// An account set made before an index was added gets it at the next start.
void ensureIndexes(Db& db)
{
    for (const TableDef& t : tableDefinitions()) {
        if (t.indexes.empty()) continue;
        const QString name = QString::fromLatin1(t.name);
        // A table the set does not have is passed over, since CREATE INDEX on it would fail.
        if (getScalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), {name}) == QLatin1String("0"))
            continue;
        // The set's names are lowered and then compared exactly, so index definitions must spell
        // their columns in lower case to be found.
        QStringList columns;
        RowSet rs = openSelect(db, QStringLiteral("PRAGMA table_info(") + name + QLatin1Char(')'));
        while (rs.next()) columns << rs.text(QStringLiteral("name")).toLower();
        // An older set still lacks columns its upgrade adds at login; their indexes come then.
        for (const IndexDef& ix : t.indexes)
            if (std::all_of(ix.begin(), ix.end(), [&](const char* c) { return columns.contains(QLatin1String(c)); }))
                execSql(db, indexStatement(name, ix, true));
    }
    // Indexes a wider one has replaced, and the running balances' indexes that named the id (those
    // ending at the date hold the same rows in the same order): every write would still pay for them.
    for (const char* retired : {"ix_qvd_goodslist_gl_flag_gl_kdrq", "ix_qvd_goodslist_gl_flag_gl_kdrq_gl_sl_gl_zje_gl_lr_g_sn",
                                "ix_qvd_ysyfk_k_type_k_ghskh_k_rq_id", "ix_qvd_xjyh_xj_kmmc_xj_rq_id", "ix_qvd_fpdjb_fp_type_fp_ghskh_fp_rq_id"})
        execSql(db, QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(retired));
}

} // namespace

// The table's statement precedes those of its indexes, and callers must run them in that order on
// a database where the table is absent.
QStringList createStatements(const TableDef& t)
{
    const QString name = QString::fromLatin1(t.name);
    QStringList columns;
    for (const ColumnDef& c : t.columns) columns << columnClause(c);
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))};
    for (const IndexDef& ix : t.indexes) statements << indexStatement(name, ix, false);
    return statements;
}

// Replaces the table if it exists: its rows are gone and only the seed rows remain.
void createTable(Db& db, const TableDef& table)
{
    Transaction t(db);
    recreate(db, table);
    t.commit();
}

// The name is looked up before anything is touched, so an unknown one throws and leaves the
// database as it was.
void createTable(Db& db, const QString& table)
{
    const TableDef* def = findTable(table);
    if (!def) throw std::invalid_argument("unknown table " + table.toStdString());
    createTable(db, *def);
}

void createTableXtcs(Db& db)
{
    createTable(db, QStringLiteral("qvd_xtcs"));
}

void createTableTarvtill(Db& db)
{
    createTable(db, QStringLiteral("qvd_tarvtill"));
}

void createTableEmail(Db& db)
{
    createTable(db, QStringLiteral("qvd_email"));
}

void createAllTables(Db& db)
{
    // One transaction spans every table, so a failure leaves no half-made set, which
    // prepareDatabases would take for a finished one because it already has tables.
    Transaction t(db);
    for (const TableDef& def : tableDefinitions()) recreate(db, def);
    // The tables are made in their current shape: an upgrade step run on them would change
    // data already right (a discount added into the payable a second time).
    execSql(db, QStringLiteral("UPDATE qvd_xtcs SET cs_employdate=?"), {newestUpgradeStamp()});
    t.commit();
}

namespace {
// Needs the caller's transaction. The goods rows are changed in place, without a WHERE, so each
// one loses its stock figure and gets supplier code 100001. Neither column is in the search index,
// so its update trigger does not fire.
void clearBusinessTables(Db& db)
{
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=0, ghs_sn='100001'"));
    for (const TableDef& def : tableDefinitions())
        if (!def.keptByClearing) recreate(db, def);
}
} // namespace

void clearBusinessData(Db& db)
{
    Transaction t(db);
    clearBusinessTables(db);
    t.commit();
}

void clearDataIncludingStock(Db& db)
{
    Transaction t(db);
    clearBusinessTables(db);
    // Empties qvd_kcsp whatever its keptByClearing says; recreate then reinstalls the totals'
    // triggers and sums them anew. The lookup is dereferenced unchecked, so the table must stay
    // among the definitions.
    recreate(db, *findTable(QStringLiteral("qvd_kcsp")));
    t.commit();
}

// Built at the first call and kept for the life of the program, so the reference stays valid. The
// title is stored as a marker and filled only when the row is seeded.
const TableDef& catalogTableDefinition()
{
    static const TableDef xtzt{
        "qvd_xtzt",
        {
            {"id", ColumnType::Counter, 0},
            {"zt_sn", ColumnType::Varchar, 8},
            {"zt_name", ColumnType::Nvarchar, 32},
            {"zt_default", ColumnType::Bit, 0},
            {"zt_forbid", ColumnType::Bit, 0},
            {"zt_note", ColumnType::Nvarchar, 32},
            {"zt_dbname", ColumnType::Varchar, 64},
            {"zt_dbpwd", ColumnType::Varchar, 64},
        },
        {
            // The built-in set is the main database file itself.
            {{"zt_sn", "100001"}, {"zt_name", SeedValue::computed("{productTitle}")}, {"zt_default", 1},
             {"zt_forbid", 0}, {"zt_note", ""}, {"zt_dbname", accountDbFile}, {"zt_dbpwd", ""}},
        },
        {},
        false,
    };
    return xtzt;
}

// Returns the notice to show when an existing catalogue had to be rebuilt, and an empty string
// otherwise, also when the file is newly made or cannot be read.
QString ensureCatalogDb(TF_DataModule& dm, const Session& s)
{
    const QString file = dm.folder().dataDir() + QLatin1Char('/') + QLatin1String(catalogDbFile);
    // Asked before connecting, because SQLite creates a missing file when it opens one; afterwards
    // a first start would look like a lost catalogue.
    const bool hadCatalog = QFileInfo::exists(file);
    // A connection the caller already had is used and left open; only one opened here is closed
    // again.
    const bool connected = dm.ADOConnZT.isConnected();
    bool rebuilt = false;
    try {
        if (!connected) dm.connectCatalogDb();
        // A file emptied or cut short (a full disk, a copy that went wrong) holds no catalogue:
        // the built-in set is all it can be made of again.
        if (!tableExists(dm.ADOConnZT, QString::fromLatin1(catalogTableDefinition().name))) {
            createTable(dm.ADOConnZT, catalogTableDefinition());
            // Set after createTable has succeeded, so a failed rebuild is not reported as done.
            rebuilt = hadCatalog;
        }
    } catch (const DbError&) {
        // A damaged file is named when the account-set manager opens it; the books still open.
    }
    if (!connected) dm.disconnectCatalogDb();
    if (!rebuilt) return {};
    const QString notice = QString::fromUtf8(catalogRebuiltText).arg(QDir::toNativeSeparators(file));
    // The notice holds a file path, so it is passed as an argument: a percent sign in it would
    // otherwise be read as a format.
    qWarning("%s", qPrintable(notice));
    if (dm.ADOConn.isConnected()) writeLog(dm.ADOConn, s, notice);
    return notice;
}

// The main connection must be open already. Tables are created only when the database has none at
// all; a set with even one table is left to the steps below, which add indexes and derived stores
// without replacing its data.
QString prepareDatabases(TF_DataModule& dm)
{
    if (getScalar(dm.ADOConn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")) == QLatin1String("0"))
        createAllTables(dm.ADOConn);
    ensureIndexes(dm.ADOConn);
    ensureDerivedStores(dm.ADOConn);
    // Nobody has logged in yet at this point, so the log entry of a rebuild gets an empty session.
    return ensureCatalogDb(dm, Session{});
}

} // namespace tarv::foundation
