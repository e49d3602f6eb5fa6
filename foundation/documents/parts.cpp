/*
 * Writes the part lines of splits and bundles and the working rows around them. Staged rows are
 * kept per operator until copyStagedParts turns them into document lines; setPartLine changes one
 * line, and the preview, the totals and the templates are made from the lines. The kind passed in
 * supplies table and column names through kindSql, so both kinds share one set of statements.
 * copyStagedParts, writePartPreview and savePartTemplate each remove and insert rows in one
 * transaction.
 */
#include "foundation/documents/parts.h"

#include "foundation/documents/entry.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindsql.h"
#include "foundation/services/lookups.h"
#include "foundation/services/rounding.h"

namespace tarv::foundation {

namespace {

bool isSplit(const DocumentKind& k)
{
    // Compared by address, so callers must pass the very object kinds::split() returns; a copy of
    // it would count as a bundle.
    return &k == &kinds::split();
}

// The line columns under the names the grids of both kinds share.
const char* const partLineColumns = "SELECT l.id, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.{unitCost} AS dj, l.{quantity} AS sl, "
                                    "l.{totalCost} AS zje, l.ck_sn, c.ck_name, l.t_scrq, l.a_name FROM {lines} l "
                                    "LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=l.ck_sn ";

double stockOf(Db& db, const QString& warehouse, const QString& goods)
{
    return getStockQty(db, warehouse, goods).toDouble();
}

} // namespace

double partAmount(const SystemParameters& s, double quantity, double cost)
{
    // Example: 3 at 0.333 gives 0.999, stored as 1.00 when totals are rounded separately to two
    // decimals. Staged rows and edited lines both take their amount from here, so they agree.
    const double amount = quantity * cost;
    return isOn(s.roundTotalsSeparately) ? roundTo(amount, s.totalDecimals.toInt()) : amount;
}

// ---- staging --------------------------------------------------------------------------------

qint64 stagePart(Db& db, const Session& s, const StagedPart& p)
{
    // ts_dzl is fixed at 1 and the quantity goes into both ts_sl and ts_zsl; restagePart keeps the
    // two equal. A null batch is stored as empty text.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zsl, ts_zje, ts_dzl, a_name, ghs_sn, t_scrq) "
                           "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
            {p.goods, p.cost, p.quantity, p.quantity, partAmount(s, p.quantity, p.cost), s.operatorName, p.warehouse,
             p.batch.isNull() ? QStringLiteral("") : p.batch});
    return getScalar(db, QStringLiteral("SELECT max(id) FROM qvd_tempspxf2 WHERE a_name=?"), {s.operatorName}).toLongLong();
}

void restagePart(Db& db, const Session& s, qint64 id, double cost, double quantity, const QString& warehouse)
{
    // The warehouse is bound twice, for the CASE test and as the new value. The operator in the
    // WHERE keeps a wrong id from changing somebody else's staged row.
    execSql(db,
            QStringLiteral("UPDATE qvd_tempspxf2 SET ts_dj=?, ts_sl=?, ts_zsl=?, ts_zje=?, ghs_sn=CASE WHEN ?='' THEN ghs_sn ELSE ? END "
                           "WHERE id=? AND a_name=?"),
            {cost, quantity, quantity, partAmount(s, quantity, cost), warehouse, warehouse, id, s.operatorName});
}

QString stagedPartsStatement()
{
    return QStringLiteral("SELECT t.id, t.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, t.ts_dj, t.ts_dj*t.ts_dzl AS g_sj, "
                          "t.ts_sl, t.ts_zje, t.ghs_sn, c.ck_name, t.t_scrq FROM qvd_tempspxf2 t "
                          "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=t.ghs_sn "
                          "WHERE t.a_name=? ORDER BY t.id DESC");
}

int copyStagedParts(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    Transaction t(db);
    // Once a header under the number has a status other than 0, no lines are added, because its
    // booking was made from the lines it had. The result is then 0, yet the staging is cleared all
    // the same.
    const bool done = !getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"), {number})
                           .isEmpty();
    int n = 0;
    if (!done)
        n = execSql(db,
                    kindSql(k, "INSERT INTO {lines} ({lineNumber}, g_sn, {unitCost}, {quantity}, {totalCost}, ck_sn, t_scrq, a_name) "
                               "SELECT ?, g_sn, coalesce(ts_dj,0), coalesce(ts_sl,0), coalesce(ts_zje,0), coalesce(ghs_sn,''), "
                               "coalesce(t_scrq,''), a_name FROM qvd_tempspxf2 WHERE a_name=? AND coalesce(g_sn,'')<>'' ORDER BY id"),
                    {number, s.operatorName});
    // Cleared in the transaction of the copy, so staged rows are neither lost nor copied twice
    // when one of the two fails.
    clearTempLines(db, s);
    t.commit();
    return n;
}

// ---- lines ----------------------------------------------------------------------------------

void setPartLine(Db& db, const Session& s, const DocumentKind& k, qint64 id, double cost, double quantity, const QString& warehouse,
                 bool takeOver)
{
    // Built clause by clause, with the values appended in the order of their question marks and
    // the id last: six values with a warehouse and takeOver, four with neither. The row is found
    // by id alone, so the caller must know that this line may be changed.
    QString sql = kindSql(k, "UPDATE {lines} SET {unitCost}=?, {quantity}=?, {totalCost}=?");
    SqlParams values{cost, quantity, partAmount(s, quantity, cost)};
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(", ck_sn=?");
        values << warehouse;
    }
    if (takeOver) {
        sql += QStringLiteral(", a_name=?");
        values << s.operatorName;
    }
    execSql(db, sql + QStringLiteral(" WHERE id=?"), values << id);
}

QString partLinesStatement(const DocumentKind& k)
{
    // By the goods' order, as the page lists them, not by entry.
    return kindSql(k, partLineColumns) + kindSql(k, "WHERE l.{lineNumber}=? AND l.a_name=? ORDER BY g.id, l.id");
}

QString allPartLinesStatement(const DocumentKind& k)
{
    return kindSql(k, partLineColumns) + kindSql(k, "WHERE l.{lineNumber}=? ORDER BY l.id");
}

double partLinesTotal(Db& db, const DocumentKind& k, const QString& number)
{
    return getScalar(db, kindSql(k, "SELECT coalesce(sum({totalCost}),0) FROM {lines} WHERE {lineNumber}=?"), {number}).toDouble();
}

void updateBundleCost(Db& db, const QString& number)
{
    const DocumentKind& k = kinds::bundle();
    const double total = partLinesTotal(db, k, number);
    // No row or no quantity reads as 0, and the division then uses 1. Example: lines of 10 and 20
    // give 30, so a quantity of 4 costs 7.5 a unit and a quantity of 0 costs 30.
    const double quantity = getScalar(db, QStringLiteral("SELECT coalesce(kb_sl,0) FROM qvd_kbd WHERE gl_djh=? ORDER BY id LIMIT 1"),
                                      {number})
                                .toDouble();
    const double cost = total / (quantity == 0 ? 1 : quantity);
    // Only rows with status 0 are written, so an audited bundle keeps its unit cost.
    execSql(db, QStringLiteral("UPDATE qvd_kbd SET kb_cbj=? WHERE gl_djh=? AND kb_status=0"), {cost, number});
}

// ---- preview --------------------------------------------------------------------------------

void writePartPreview(Db& db, const Session& s, const DocumentKind& k, const QString& number, const PartHeader& h)
{
    Transaction t(db);
    // An operator has one preview at a time: the rows of the last one go, whichever document they
    // were for.
    execSql(db, QStringLiteral("DELETE FROM qvd_cfsptmp WHERE a_name=?"), {s.operatorName});
    const bool split = isSplit(k);
    // The values below follow this order: quantity and amount out, quantity and amount in, stock
    // now, stock after. A split of 2 from a stock of 10 writes 2 out and 8 after; its part of 12
    // with 5 in stock writes 12 in and 17 after.
    const QString row = QStringLiteral("INSERT INTO qvd_cfsptmp (g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc, a_name) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The header goods leaves a split, enters a bundle.
    if (split)
        execSql(db, row, {h.goods, h.name, h.quantity, h.total, 0, 0, h.stock, h.stock - h.quantity, s.operatorName});
    else
        execSql(db, row, {h.goods, h.name, 0, 0, h.quantity, h.cost * h.quantity, h.stock, h.stock + h.quantity, s.operatorName});
    RowSet lines = openSelect(db, partLinesStatement(k), {number, s.operatorName});
    while (lines.next()) {
        const RowSet& l = lines;
        // The stock is not carried from row to row: two lines of the same goods and warehouse
        // start from the same figure.
        const double stock = stockOf(db, l.text(QStringLiteral("ck_sn")), l.text(QStringLiteral("g_sn")));
        const double quantity = l.number(QStringLiteral("sl"));
        const double amount = l.number(QStringLiteral("zje"));
        if (split)
            execSql(db, row, {l.text(QStringLiteral("g_sn")), l.text(QStringLiteral("g_name")), 0, 0, quantity, amount, stock, stock + quantity,
                              s.operatorName});
        else
            execSql(db, row, {l.text(QStringLiteral("g_sn")), l.text(QStringLiteral("g_name")), quantity, amount, 0, 0, stock, stock - quantity,
                              s.operatorName});
    }
    t.commit();
}

QString partPreviewStatement()
{
    return QStringLiteral("SELECT * FROM qvd_cfsptmp WHERE a_name=? ORDER BY id");
}

// ---- templates ------------------------------------------------------------------------------

QString templateFlag(const DocumentKind& k)
{
    // Stored in the template rows and matched on reading, so another value would no longer find
    // rows already saved. Every kind but the split gets kb.
    return isSplit(k) ? QStringLiteral("cf") : QStringLiteral("kb");
}

void savePartTemplate(Db& db, const DocumentKind& k, const QString& goods, const QString& number)
{
    Transaction t(db);
    const QString flag = templateFlag(k);
    // The old template goes first, so a number without lines leaves the goods with no template.
    // Quantities are copied as they stand in the lines, not divided by the header's quantity.
    execSql(db, QStringLiteral("DELETE FROM qvd_cfkbmb WHERE pl_flag=? AND g_sn=?"), {flag, goods});
    execSql(db,
            kindSql(k, "INSERT INTO qvd_cfkbmb (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) "
                       "SELECT ?, g_sn, ck_sn, {quantity}, '', ? FROM {lines} WHERE {lineNumber}=? ORDER BY id"),
            {goods, flag, number});
    t.commit();
}

QString templateGoodsStatement()
{
    // IN and not a join, so goods with several template rows appear once.
    return QStringLiteral("SELECT g.* FROM qvd_goods g WHERE g.g_sn IN (SELECT g_sn FROM qvd_cfkbmb WHERE pl_flag=?) ORDER BY g.g_sn");
}

QString templateRowsStatement()
{
    return QStringLiteral("SELECT m.id, m.pl_gsn, g.g_name, g.gg_name, g.color_name, m.pl_sl, m.ck_sn, c.ck_name, m.pl_note "
                          "FROM qvd_cfkbmb m LEFT JOIN qvd_goods g ON g.g_sn=m.pl_gsn LEFT JOIN qvd_ckxx c ON c.ck_sn=m.ck_sn "
                          "WHERE m.g_sn=? AND m.pl_flag=? ORDER BY m.id");
}

int applyPartTemplate(Db& db, const Session& s, DocumentEntry& entry, const QString& goods, double quantity)
{
    const DocumentKind& k = entry.kind();
    // The operator's own lines go; another operator's under the number stay his, and the entry
    // moves to a free number before it writes.
    entry.deleteOwnLines();
    return entry
        .writeOwnLines([&](const QString& number) {
            // Writes under the number handed in, as the entry may have moved. The quantity is
            // bound twice, for quantity and amount: a template row of 3 applied for 4 units at a
            // g_pjjj of 2.5 gives 12 and 30. Goods without a record or price come in at cost 0.
            return execSql(db,
                           kindSql(k, "INSERT INTO {lines} ({lineNumber}, g_sn, {quantity}, {unitCost}, {totalCost}, ck_sn, t_scrq, a_name) "
                                      "SELECT ?, m.pl_gsn, m.pl_sl*?, coalesce(g.g_pjjj,0), coalesce(g.g_pjjj,0)*m.pl_sl*?, m.ck_sn, '', ? "
                                      "FROM qvd_cfkbmb m LEFT JOIN qvd_goods g ON g.g_sn=m.pl_gsn WHERE m.g_sn=? AND m.pl_flag=? ORDER BY m.id"),
                           {number, quantity, quantity, s.operatorName, goods, templateFlag(k)});
        })
        .lines;
}

} // namespace tarv::foundation
