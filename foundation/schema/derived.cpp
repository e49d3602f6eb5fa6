/*
 * Keeps three stores derived from the account-set tables: stock totals per warehouse, three delta
 * columns on the stock ledger, and a trigram index over the goods. Triggers carry later writes
 * into the totals and the index, so a full sum or rebuild is needed only when they are first
 * installed or were missing. ensureDerivedStores is the way in: it tries the search index first,
 * then leaves early if the stock parts are complete, else installs them and sums the totals.
 * Searches ask goodsSearchIndexed before relying on the index, because an SQLite without FTS5 has
 * to work without it.
 */
#include "foundation/schema/derived.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

namespace {

// The primary key on ck_sn is what the triggers' ON CONFLICT(ck_sn) needs to add to an existing
// total instead of failing. Stock without a warehouse is totalled under '', since NULL keys would
// never conflict. As a worked case, a row going from 10 at cost 2 to 7 at cost 3 changes st_sl by
// 7-10=-3 and st_zje by 21-20=+1.
const char* const totalsTable =
    "CREATE TABLE IF NOT EXISTS qvd_stock_totals (ck_sn TEXT COLLATE NOCASE PRIMARY KEY, st_sl REAL NOT NULL DEFAULT 0, "
    "st_zje REAL NOT NULL DEFAULT 0)";

// Each trigger adds what a stock row now holds and takes off what it held.
const char* const triggers[] = {
    "CREATE TRIGGER IF NOT EXISTS qvd_kcsp_totals_insert AFTER INSERT ON qvd_kcsp BEGIN "
    "INSERT INTO qvd_stock_totals (ck_sn, st_sl, st_zje) VALUES (coalesce(NEW.ck_sn,''), coalesce(NEW.kc_sl,0), "
    "coalesce(NEW.kc_sl,0)*coalesce(NEW.kc_cbj,0)) ON CONFLICT(ck_sn) DO UPDATE SET st_sl=st_sl+excluded.st_sl, "
    "st_zje=st_zje+excluded.st_zje; END",
    "CREATE TRIGGER IF NOT EXISTS qvd_kcsp_totals_delete AFTER DELETE ON qvd_kcsp BEGIN "
    "UPDATE qvd_stock_totals SET st_sl=st_sl-coalesce(OLD.kc_sl,0), st_zje=st_zje-coalesce(OLD.kc_sl,0)*coalesce(OLD.kc_cbj,0) "
    "WHERE ck_sn=coalesce(OLD.ck_sn,''); END",
    // A posting moves a row within its warehouse: one statement then.
    "CREATE TRIGGER IF NOT EXISTS qvd_kcsp_totals_update AFTER UPDATE OF kc_sl, kc_cbj ON qvd_kcsp WHEN OLD.ck_sn IS NEW.ck_sn BEGIN "
    "UPDATE qvd_stock_totals SET st_sl=st_sl+coalesce(NEW.kc_sl,0)-coalesce(OLD.kc_sl,0), "
    "st_zje=st_zje+coalesce(NEW.kc_sl,0)*coalesce(NEW.kc_cbj,0)-coalesce(OLD.kc_sl,0)*coalesce(OLD.kc_cbj,0) "
    "WHERE ck_sn=coalesce(NEW.ck_sn,''); END",
    "CREATE TRIGGER IF NOT EXISTS qvd_kcsp_totals_move AFTER UPDATE OF kc_sl, kc_cbj, ck_sn ON qvd_kcsp WHEN OLD.ck_sn IS NOT NEW.ck_sn BEGIN "
    "UPDATE qvd_stock_totals SET st_sl=st_sl-coalesce(OLD.kc_sl,0), st_zje=st_zje-coalesce(OLD.kc_sl,0)*coalesce(OLD.kc_cbj,0) "
    "WHERE ck_sn=coalesce(OLD.ck_sn,''); "
    "INSERT INTO qvd_stock_totals (ck_sn, st_sl, st_zje) VALUES (coalesce(NEW.ck_sn,''), coalesce(NEW.kc_sl,0), "
    "coalesce(NEW.kc_sl,0)*coalesce(NEW.kc_cbj,0)) ON CONFLICT(ck_sn) DO UPDATE SET st_sl=st_sl+excluded.st_sl, "
    "st_zje=st_zje+excluded.st_zje; END",
};

// ensureDerivedStores looks only for the first of these to decide whether all are there; that
// holds because they are added together in one transaction.
const char* const ledgerColumns[] = {"gl_phys_delta", "gl_book_delta", "gl_sold_delta"};

// Letter case is ignored, as SQLite does with column names. A table that does not exist yields no
// rows and so answers false.
bool hasColumn(Db& db, const QString& table, const QString& column)
{
    RowSet rs = openSelect(db, QStringLiteral("PRAGMA table_info(") + plainName(table) + QLatin1Char(')'));
    while (rs.next())
        if (rs.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---- the goods search's index ----------------------------------------------------------------

const QStringList searchTriggers{QStringLiteral("tarv_goods_search_insert"), QStringLiteral("tarv_goods_search_delete"),
                                 QStringLiteral("tarv_goods_search_update")};

// "rowid, g_sn, …" and "X.id, X.g_sn, …" of the index's insert and delete commands.
QString indexedValues(const char* row)
{
    // The id goes first because the statements name rowid first; the rest follow
    // goodsSearchIndexColumns, the same list that names the columns, so values and columns cannot
    // drift apart. "NEW" gives "NEW.id, NEW.g_sn, NEW.g_name, ...".
    QStringList values{QLatin1String(row) + QStringLiteral(".id")};
    for (const QString& c : goodsSearchIndexColumns) values << QLatin1String(row) + QLatin1Char('.') + c;
    return values.join(QStringLiteral(", "));
}

// The table comes first, so an SQLite that refuses it stops the run before a trigger is made. The
// update trigger removes the old values before inserting the new ones, both under the goods id.
QStringList searchIndexStatements()
{
    const QString index = QLatin1String(goodsSearchIndex);
    const QString columns = goodsSearchIndexColumns.join(QStringLiteral(", "));
    // The text stays in qvd_goods alone; a removal names the values the index took in, which
    // the triggers hand it exactly as they were.
    const QString insert = QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (rowid, ") + columns + QStringLiteral(") VALUES (") +
                           indexedValues("NEW") + QStringLiteral("); ");
    // FTS5 takes a command through a column named like the table itself: 'delete' there removes
    // the entries of the given rowid. It works from the values passed, not from qvd_goods, so OLD
    // must be used; other values would leave stale entries behind.
    const QString remove = QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (") + index + QStringLiteral(", rowid, ") + columns +
                           QStringLiteral(") VALUES ('delete', ") + indexedValues("OLD") + QStringLiteral("); ");
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS ") + index + QStringLiteral(" USING fts5(") + columns +
            QStringLiteral(", content='qvd_goods', content_rowid='id', tokenize='trigram', columnsize=0)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + searchTriggers[0] + QStringLiteral(" AFTER INSERT ON qvd_goods BEGIN ") + insert +
            QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + searchTriggers[1] + QStringLiteral(" AFTER DELETE ON qvd_goods BEGIN ") + remove +
            QStringLiteral("END"),
        // Any other column may change without the index hearing of it.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + searchTriggers[2] + QStringLiteral(" AFTER UPDATE OF id, ") + columns +
            QStringLiteral(" ON qvd_goods BEGIN ") + remove + insert + QStringLiteral("END"),
    };
}

// Failure is not passed on: the caller goes on to the stock totals, and goodsSearchIndexed keeps
// answering false.
void ensureGoodsSearchIndex(Db& db)
{
    if (!tableExists(db, QStringLiteral("qvd_goods")) || goodsSearchIndexed(db)) return;
    try {
        // Table, triggers and first fill are committed together, so a set never keeps triggers
        // over an index that was not filled.
        Transaction t(db);
        for (const QString& statement : searchIndexStatements()) execSql(db, statement);
        // What the goods held while no trigger kept the index.
        execSql(db, QStringLiteral("INSERT INTO ") + QLatin1String(goodsSearchIndex) + QStringLiteral(" (") +
                        QLatin1String(goodsSearchIndex) + QStringLiteral(") VALUES ('rebuild')"));
        t.commit();
    } catch (const DbError&) {
        // This SQLite cannot keep the index: its triggers would refuse every write of goods, and
        // the search looks at every goods instead.
        for (const QString& trigger : searchTriggers) execSql(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    }
}

} // namespace

// The index table, its triggers and the values they pass are all built from this list. An index
// already installed keeps the columns it was made with, as its statements say IF NOT EXISTS.
const QStringList goodsSearchIndexColumns{QStringLiteral("g_sn"),   QStringLiteral("g_name"),  QStringLiteral("g_jm"),
                                          QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("color_name")};

bool goodsSearchIndexed(Db& db)
{
    // One table and three triggers make 4. If an SQLite without FTS5 dropped the triggers, the
    // count falls short, and the next start with FTS5 installs them again and rebuilds, taking in
    // goods changed meanwhile.
    const QString installed =
        getScalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type='table' AND name=?) OR (type='trigger' AND name IN (?,?,?))"),
                  {QLatin1String(goodsSearchIndex), searchTriggers[0], searchTriggers[1], searchTriggers[2]});
    if (installed != QLatin1String("4")) return false;
    try {
        // Whether a row is found does not matter: preparing the query makes SQLite load the FTS5
        // module, and that throws when it is absent.
        getScalar(db, QStringLiteral("SELECT rowid FROM ") + QLatin1String(goodsSearchIndex) + QStringLiteral(" WHERE rowid=0"));
        return true;
    } catch (const DbError&) {
        return false; // made by an SQLite with FTS5, read by one without
    }
}

void rebuildStockTotals(Db& db)
{
    Transaction t(db);
    // Clearing first drops totals of warehouses that no longer have stock rows and keeps the
    // insert from meeting existing keys.
    execSql(db, QStringLiteral("DELETE FROM qvd_stock_totals"));
    // A NULL quantity or cost makes the product NULL, which sum() skips, so it counts as 0 just as
    // in the triggers' coalesce.
    execSql(db, QStringLiteral("INSERT INTO qvd_stock_totals (ck_sn, st_sl, st_zje) SELECT coalesce(ck_sn,''), "
                               "coalesce(sum(kc_sl),0), coalesce(sum(kc_sl*kc_cbj),0) FROM qvd_kcsp GROUP BY coalesce(ck_sn,'')"));
    t.commit();
}

void ensureDerivedStores(Db& db)
{
    // Stands before the qvd_kcsp check, so a set with goods but no stock table yet still gets its
    // index.
    ensureGoodsSearchIndex(db);
    if (!tableExists(db, QStringLiteral("qvd_kcsp"))) return;
    const int installed = getScalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name LIKE 'qvd_kcsp_totals_%'")).toInt();
    const bool columnsThere = !tableExists(db, QStringLiteral("qvd_goodslist")) || hasColumn(db, QStringLiteral("qvd_goodslist"), QLatin1String(ledgerColumns[0]));
    // A missing trigger may have let stock change uncounted, so anything short of complete leads
    // to a full sum below rather than only to adding the missing part.
    if (installed == int(std::size(triggers)) && tableExists(db, QStringLiteral("qvd_stock_totals")) && columnsThere) return;

    Transaction t(db);
    execSql(db, QString::fromLatin1(totalsTable));
    for (const char* trigger : triggers) execSql(db, QString::fromLatin1(trigger));
    if (tableExists(db, QStringLiteral("qvd_goodslist")))
        for (const char* column : ledgerColumns)
            if (!hasColumn(db, QStringLiteral("qvd_goodslist"), QLatin1String(column)))
                execSql(db, QStringLiteral("ALTER TABLE qvd_goodslist ADD COLUMN ") + QLatin1String(column) + QStringLiteral(" REAL"));
    // Runs inside the transaction that made the triggers, so no stock write can fall between the
    // sum and the moment they start counting.
    rebuildStockTotals(db);
    t.commit();
}

} // namespace tarv::foundation
