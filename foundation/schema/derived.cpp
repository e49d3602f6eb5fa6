#include "foundation/schema/derived.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

namespace {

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

const char* const ledgerColumns[] = {"gl_phys_delta", "gl_book_delta", "gl_sold_delta"};

bool hasColumn(Db& db, const QString& table, const QString& column)
{
    RowSet rs = openSelect(db, QStringLiteral("PRAGMA table_info(") + plainName(table) + QLatin1Char(')'));
    while (rs.next())
        if (rs.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

void rebuildStockTotals(Db& db)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_stock_totals"));
    execSql(db, QStringLiteral("INSERT INTO qvd_stock_totals (ck_sn, st_sl, st_zje) SELECT coalesce(ck_sn,''), "
                               "coalesce(sum(kc_sl),0), coalesce(sum(kc_sl*kc_cbj),0) FROM qvd_kcsp GROUP BY coalesce(ck_sn,'')"));
    t.commit();
}

void ensureDerivedStores(Db& db)
{
    if (!tableExists(db, QStringLiteral("qvd_kcsp"))) return;
    const int installed = getScalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name LIKE 'qvd_kcsp_totals_%'")).toInt();
    const bool columnsThere = !tableExists(db, QStringLiteral("qvd_goodslist")) || hasColumn(db, QStringLiteral("qvd_goodslist"), QLatin1String(ledgerColumns[0]));
    if (installed == int(std::size(triggers)) && tableExists(db, QStringLiteral("qvd_stock_totals")) && columnsThere) return;

    Transaction t(db);
    execSql(db, QString::fromLatin1(totalsTable));
    for (const char* trigger : triggers) execSql(db, QString::fromLatin1(trigger));
    if (tableExists(db, QStringLiteral("qvd_goodslist")))
        for (const char* column : ledgerColumns)
            if (!hasColumn(db, QStringLiteral("qvd_goodslist"), QLatin1String(column)))
                execSql(db, QStringLiteral("ALTER TABLE qvd_goodslist ADD COLUMN ") + QLatin1String(column) + QStringLiteral(" REAL"));
    rebuildStockTotals(db);
    t.commit();
}

} // namespace tarv::foundation
