/*
 * Keeps stock quantities per production date in qvd_tkc and stock totals per warehouse and month
 * in qvd_kcjs. Stock going in and out both passes through moveBatch, which adds a signed quantity
 * to one row. The monthly functions depend on order: ensureMonthlyStockRows creates a month's
 * rows, and updateMonthlyStockTotals only changes a row that already exists. The functions that
 * callers use for writing demand an open transaction.
 */
#include "foundation/posting/batches.h"

#include "foundation/db/dbo.h"
#include "foundation/schema/derived.h"

namespace tarv::foundation {

QString getBatchDate(Db& db, const QString& goods, const QString& warehouse, const QString& mode)
{
    if (mode == QLatin1String("0"))
        return getScalar(db, QStringLiteral("SELECT max(t_scrq) FROM qvd_tkc WHERE g_sn=? AND ck_sn=?"), {goods, warehouse});
    // Rows at or below zero are skipped here; moveBatch can leave a negative one when goods go out
    // before their batch came in.
    return getScalar(db, QStringLiteral("SELECT min(t_scrq) FROM qvd_tkc WHERE g_sn=? AND ck_sn=? AND t_sl>0"), {goods, warehouse});
}

namespace {

void moveBatch(Db& db, const QString& goods, const QString& warehouse, double delta, const QString& productionDate)
{
    if (productionDate.isEmpty()) return;
    const QString id = getScalar(db, QStringLiteral("SELECT id FROM qvd_tkc WHERE g_sn=? AND ck_sn=? AND t_scrq=? ORDER BY id LIMIT 1"),
                                 {goods, warehouse, productionDate});
    // The first movement of a date creates its row, even a negative one: taking 3 from a missing
    // batch stores -3, and a later receipt of 3 brings it to zero and removes it.
    if (id.isEmpty()) {
        execSql(db, QStringLiteral("INSERT INTO qvd_tkc (g_sn, t_jhrq, t_scrq, t_ph, t_sl, ck_sn) VALUES (?, ?, ?, '', ?, ?)"),
                {goods, productionDate, productionDate, delta, warehouse});
        return;
    }
    // Rounding to six places leaves either exactly zero or at least 0.000001, so the 1e-9 test
    // below removes nothing but empty batches.
    execSql(db, QStringLiteral("UPDATE qvd_tkc SET t_sl=tarv_round(coalesce(t_sl,0)+?,6) WHERE id=?"), {delta, id});
    // Only the row just moved can have come to zero.
    execSql(db, QStringLiteral("DELETE FROM qvd_tkc WHERE id=? AND abs(t_sl)<1e-9"), {id});
}

} // namespace

void batchStockIn(Db& db, const QString& goods, const QString& warehouse, double quantity, const QString& productionDate)
{
    db.requireTransaction("batchStockIn");
    moveBatch(db, goods, warehouse, quantity, productionDate);
}

void batchStockOut(Db& db, const QString& goods, const QString& warehouse, double quantity, const QString& productionDate)
{
    db.requireTransaction("batchStockOut");
    moveBatch(db, goods, warehouse, -quantity, productionDate);
}

void ensureMonthlyStockRows(Db& db, const QString& month)
{
    db.requireTransaction("ensureMonthlyStockRows");
    execSql(db, QStringLiteral("INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) "
                               "SELECT '00000000', ck_sn, 0, 0, 0, 0 FROM qvd_ckxx c WHERE NOT EXISTS "
                               "(SELECT 1 FROM qvd_kcsp k WHERE k.g_sn='00000000' AND k.ck_sn=c.ck_sn) ORDER BY ck_sn"));
    // The number of rows inserted tells whether the month is new for some warehouse; when it is
    // zero, the full rebuild below is skipped.
    const int created = execSql(db, QStringLiteral("INSERT INTO qvd_kcjs (js_rq, ck_sn, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, js_xslr, js_xscb) "
                                                   "SELECT ?, ck_sn, 0, 0, 0, 0, 0, 0, 0, 0 FROM qvd_ckxx c WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM qvd_kcjs j WHERE j.js_rq=? AND j.ck_sn=c.ck_sn) ORDER BY ck_sn"),
                                {month, month});
    if (created == 0) return;
    // Once a month every warehouse is summed in full; the running totals start again from there.
    rebuildStockTotals(db);
    execSql(db, QStringLiteral("UPDATE qvd_kcjs SET (js_sl, js_zje)="
                               "(SELECT tarv_round(st_sl,6), tarv_round(st_zje,6) FROM qvd_stock_totals t WHERE t.ck_sn=qvd_kcjs.ck_sn) "
                               "WHERE js_rq=? AND EXISTS (SELECT 1 FROM qvd_kcsp k WHERE k.ck_sn=qvd_kcjs.ck_sn)"),
            {month});
}

// max() without GROUP BY yields a row even when the warehouse has no totals, so the month's row
// then gets 0 and not NULL.
void updateMonthlyStockTotals(Db& db, const QString& warehouse, const QString& month)
{
    db.requireTransaction("updateMonthlyStockTotals");
    // The totals the stock rows keep of themselves: a posting costs what it moved, not the
    // warehouse's every row.
    execSql(db, QStringLiteral("UPDATE qvd_kcjs SET (js_sl, js_zje)="
                               "(SELECT tarv_round(coalesce(max(st_sl),0),6), tarv_round(coalesce(max(st_zje),0),6) FROM qvd_stock_totals WHERE ck_sn=?) "
                               "WHERE ck_sn=? AND js_rq=?"),
            {warehouse, warehouse, month});
}

} // namespace tarv::foundation
