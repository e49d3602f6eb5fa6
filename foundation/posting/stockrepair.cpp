/*
 * Compares the stock kept per goods and warehouse with the running balance of the latest ledger
 * row, and repairs whichever side is chosen. A search stores the latest ledger row ids under the
 * operator's name and returns a query; reading that query yields the rows which the
 * synchronisation takes, together with a mode number. The full recompute instead walks the ledger
 * from a date and derives costs, goods totals and sold quantities from it, in that order. Average
 * cost and batch quantity can also be set directly. Each repair runs in one transaction, and where
 * a warehouse is asked for, "-1" means all of them.
 */
#include "foundation/posting/stockrepair.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/openingstock.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/rounding.h"

#include <cmath>

namespace tarv::foundation {

namespace {

// A callback that returns false ends the work by exception, so the caller's commit is not reached.
// Without a callback the work cannot be stopped here.
void report(const RepairProgress& progress, int done, int total)
{
    if (progress && !progress(done, total)) throw WalkStopped();
}

// Stock rows of one goods and warehouse become one: the first keeps its cost and takes the
// others' quantities, so no stock disappears with the rows dropped.
void mergeDuplicateStockRows(Db& db, const QString& warehouse)
{
    const bool all = warehouse == QLatin1String("-1");
    // The constant 1 is a condition that is true for each row, so the statements keep one shape
    // and bind no value when all warehouses are meant.
    const QString scope = all ? QStringLiteral("1") : QStringLiteral("ck_sn=?");
    const QVariantList scopeParams = all ? QVariantList{} : QVariantList{warehouse};
    // Asked of the pair index alone first: a shop seldom has any.
    if (getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kcsp WHERE %1 GROUP BY g_sn, ck_sn HAVING count(*)>1 LIMIT 1").arg(scope), scopeParams).isEmpty())
        return;
    // A table left on this connection by an earlier run would make the CREATE fail.
    execSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.stock_dups"));
    // The sums are fixed here, before any row goes. For example, rows 4 and 9 of one pair with
    // kc_sl 3 and 5 give keep=4 and sl=8; row 9 is then deleted and row 4 set to 8.
    execSql(db, QStringLiteral("CREATE TEMP TABLE stock_dups AS SELECT min(id) AS keep, g_sn, ck_sn, sum(coalesce(kc_sl,0)) AS sl, "
                               "sum(coalesce(kc_zsl,0)) AS zsl, sum(coalesce(kc_xssl,0)) AS xssl FROM qvd_kcsp WHERE %1 "
                               "GROUP BY g_sn, ck_sn HAVING count(*)>1")
                    .arg(scope),
            scopeParams);
    execSql(db, QStringLiteral("DELETE FROM qvd_kcsp WHERE id IN (SELECT k.id FROM qvd_kcsp k JOIN temp.stock_dups d "
                               "ON d.g_sn=k.g_sn AND d.ck_sn=k.ck_sn AND k.id<>d.keep)"));
    execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_sl=d.sl, kc_zsl=d.zsl, kc_xssl=d.xssl FROM temp.stock_dups d WHERE qvd_kcsp.id=d.keep"));
    execSql(db, QStringLiteral("DROP TABLE temp.stock_dups"));
}

void sumGoodsStock(Db& db, const QString& goods)
{
    // The goods total adds up the physical stock only, not the book stock. With no stock row the
    // sum is NULL and becomes 0.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=coalesce((SELECT sum(kc_sl) FROM qvd_kcsp WHERE g_sn=?),0) WHERE g_sn=?"), {goods, goods});
}

// The stock's total after a synchronising row: what the ledger now says, with its cost.
void appendAdjustmentRow(Db& db, const Session& s, const StockCheckRow& r, double target, bool physical)
{
    // Signed: a balance of 10 with a target of 12 gives 2, with a target of 7 it gives -3. A
    // difference that rounds to zero at the quantity decimals writes no row.
    const double d = target - r.balance;
    if (roundQuantity(d, s.quantityDecimals) == 0) return;
    const QString today = s.clock.today();
    const double cost = getCostPriceAt(db, s, r.goods, r.warehouse, today);
    const int decimals = openingAmountDecimals(s);
    const double amount = roundTo(cost * d, decimals);
    using posting::bound;
    const posting::LedgerValue price = bound(cost), moved = bound(d), value = bound(amount);
    // With a balance of 10, a target of 12 and a cost of 5, the row moves 2 worth 10 and ends at a
    // stock of 12 worth 60. The physical delta is recorded only when asked for, while the book
    // delta always is.
    posting::insertLedgerRows(
        db, s,
        {.source = QStringLiteral("FROM qvd_goods d WHERE d.g_sn=? ORDER BY d.id LIMIT 1"), .sourceValues = {r.goods}, .flag = "'qc'",
         .number = "''", .date = bound(today), .goods = "d.g_sn", .price = price, .quantity = moved, .shown = moved, .total = value,
         .amount = value, .taxPrice = price, .staff = "''", .author = bound(s.operatorName), .warehouse = bound(r.warehouse),
         .warehouseName = posting::warehouseNameOf(r.warehouse), .partyName = "'同步'", .cost = price, .before = bound(r.balance),
         .beforeValue = bound(r.balanceValue), .stock = bound(target), .stockValue = bound(roundTo(cost * target, decimals)),
         .checker = "''", .note = "'库存同步'", .physical = bound(physical ? d : 0.0), .book = moved});
    // Dated today, the row may sort before rows dated later; the running columns follow it.
    recomputeGoodsLedger(db, s, posting::lastId(db));
}

} // namespace

// Either switch is enough. The answer decides which stock figure the search compares and which set
// of modes applies, so the search, the mode list and the synchronisation must run under the same
// settings.
bool checksBookStock(const SystemParameters& s)
{
    return isOn(s.stockInEnabled) || isOn(s.stockOutEnabled);
}

// The returned query reads the ids stored here, so it has to be run before the same operator
// searches again: the next search replaces them.
StockCheckQuery searchStockCheck(Db& db, const Session& s, const QString& key, const QString& warehouse)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_qvdhz WHERE a_name=?"), {s.operatorName});
    // The same condition on the rows grouped and on the row picked as the latest.
    const auto condition = [&](const QString& alias, QVariantList& values) {
        // Starts as a true condition so that each further part can be appended with AND. Values
        // are added in the order of their placeholders, the warehouse first and then the key.
        QString where = QStringLiteral("1");
        if (warehouse != QLatin1String("-1")) {
            where += QStringLiteral(" AND %1.ck_sn=?").arg(alias);
            values << warehouse;
        }
        if (!key.isEmpty()) {
            QStringList fields;
            for (const char* f : {"g_sn", "g_name", "g_jm", "gg_name", "color_name", "ck_name"}) fields << alias + QLatin1Char('.') + QLatin1String(f);
            where += QStringLiteral(" AND ") + anyFieldLike(fields, key, values);
        }
        return where;
    };
    QVariantList values, pickValues;
    const QString where = condition(QStringLiteral("l"), values);
    const QString inner = condition(QStringLiteral("x"), pickValues);
    // The latest row is the one with the highest date and, within a date, the highest id. The
    // inner condition stands in the select list, ahead of the operator and the outer condition, so
    // the values are bound in that order and not in the order of the arg() call.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_qvdhz (hz_kc, a_name) SELECT (SELECT x.id FROM qvd_goodslist x WHERE x.g_sn=p.g_sn AND "
                           "x.ck_sn=p.ck_sn AND %2 ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1), ? FROM "
                           "(SELECT DISTINCT l.g_sn, l.ck_sn FROM qvd_goodslist l WHERE %1) p")
                .arg(where, inner),
            pickValues + QVariantList{s.operatorName} + values);
    const QString compared = checksBookStock(s) ? QStringLiteral("k.kc_zsl") : QStringLiteral("k.kc_sl");
    // Both sides are rounded to six places, so 5 against 5.0000001 is no difference, and NULL
    // counts as 0. A goods and warehouse pair without a stock row drops out through the join.
    return {QStringLiteral("SELECT g.g_sn, g.g_name, g.g_jm, g.dw_name, g.g_pjjj, g.gg_name, g.color_name, k.kc_sl, k.kc_zsl, l.ck_sn, "
                           "coalesce((SELECT c.ck_name FROM qvd_ckxx c WHERE c.ck_sn=l.ck_sn ORDER BY c.id LIMIT 1), l.ck_name) AS ck_name, "
                           "l.gl_kc, l.gl_kczje FROM qvd_qvdhz h JOIN qvd_goodslist l ON l.id=h.hz_kc JOIN qvd_goods g ON g.g_sn=l.g_sn "
                           "JOIN qvd_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=l.ck_sn WHERE h.a_name=? AND "
                           "round(coalesce(%1,0),6)<>round(coalesce(l.gl_kc,0),6) AND %2 ORDER BY g.g_sn, l.ck_sn")
                .arg(compared, where),
            QVariantList{s.operatorName} + values};
}

// Both stock figures are carried along although the search compared only one, because some modes
// copy one into the other.
std::vector<StockCheckRow> readStockCheck(Db& db, const StockCheckQuery& q)
{
    std::vector<StockCheckRow> out;
    RowSet r = openSelect(db, q.sql, q.params);
    while (r.next())
        out.push_back({r.text(QStringLiteral("g_sn")), r.text(QStringLiteral("ck_sn")), r.number(QStringLiteral("kc_sl")),
                       r.number(QStringLiteral("kc_zsl")), r.number(QStringLiteral("gl_kc")), r.number(QStringLiteral("gl_kczje"))});
    return out;
}

// Duplicates are merged first because the later updates match stock rows by goods and warehouse
// and expect one row per pair. A walk stopped through progress leaves by exception before the
// commit.
void recomputeStockFigures(Db& db, const Session& s, const QString& startDate, const QString& warehouse, const RepairProgress& progress)
{
    Transaction t(db);
    const bool all = warehouse == QLatin1String("-1");
    mergeDuplicateStockRows(db, warehouse);
    // The balancing goods is left out of the walk. The walk's result stays in temp.ledger_walked,
    // which the cost updates below read, so it is dropped only at the end.
    recomputeGoodsLedgersFrom(db, s, startDate, all ? QStringLiteral("k.g_sn<>'00000000'") : QStringLiteral("k.g_sn<>'00000000' AND k.ck_sn=?"),
                              all ? QVariantList{} : QVariantList{warehouse}, progress);

    // With a fixed cost price the costs stay untouched. Otherwise the stock costs are written
    // first, since the goods average is built from them: 10 pieces at 4 and 30 at 6 give 220/40 =
    // 5.5. Goods whose book stock sums to zero keep their average, as there is nothing to divide
    // by. IS NOT also replaces a NULL cost and skips rows that already agree.
    if (!isOn(s.fixedCostPrice)) {
        // The stock's cost is the walk's last cost, the goods' the mean over its warehouses.
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=w.cost FROM temp.ledger_walked w WHERE qvd_kcsp.g_sn=w.g_sn "
                                   "AND qvd_kcsp.ck_sn=w.ck_sn AND qvd_kcsp.kc_cbj IS NOT w.cost"));
        // goodsAverage for every goods walked, in one statement.
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=a.avg FROM (SELECT g_sn, tarv_round(abs(coalesce(sum(kc_cbj*kc_zsl),0)/sum(kc_zsl)),?) AS avg "
                                   "FROM qvd_kcsp WHERE g_sn IN (SELECT g_sn FROM temp.ledger_walked) GROUP BY g_sn HAVING sum(kc_zsl)<>0) a "
                                   "WHERE qvd_goods.g_sn=a.g_sn AND qvd_goods.g_pjjj IS NOT a.avg"),
                {s.amountDecimals});
    }
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=t.sl FROM (SELECT g_sn, sum(coalesce(kc_sl,0)) AS sl FROM qvd_kcsp GROUP BY g_sn) t "
                               "WHERE qvd_goods.g_sn=t.g_sn AND round(coalesce(qvd_goods.g_kc,0),6)<>round(t.sl,6)"));
    // Goods without any stock row are absent from the grouped sums above, so an old total would
    // survive without this step.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=0 WHERE coalesce(g_kc,0)<>0 AND NOT EXISTS (SELECT 1 FROM qvd_kcsp k WHERE k.g_sn=qvd_goods.g_sn)"));
    // The sold quantity is what the ledger rows say they sold, settled history included. Rows
    // that sold nothing are passed over in the scan, not grouped.
    execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_xssl=t.sold FROM (SELECT g_sn, ck_sn, sum(gl_sold_delta) AS sold "
                               "FROM qvd_goodslist WHERE gl_sold_delta<>0 GROUP BY g_sn, ck_sn) t WHERE qvd_kcsp.g_sn=t.g_sn "
                               "AND qvd_kcsp.ck_sn=t.ck_sn AND round(coalesce(qvd_kcsp.kc_xssl,0),6)<>round(t.sold,6)"));
    // The counterpart for pairs whose ledger has no row that sold anything: the grouped update
    // above cannot reach them.
    execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_xssl=0 WHERE coalesce(kc_xssl,0)<>0 AND NOT EXISTS (SELECT 1 FROM qvd_goodslist l "
                               "WHERE l.g_sn=qvd_kcsp.g_sn AND l.ck_sn=qvd_kcsp.ck_sn AND l.gl_sold_delta<>0)"));
    execSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.ledger_walked"));
    t.commit();
}

// The position of a text in the list is the mode number synchroniseStock expects, so the order
// here and the branches there must change together.
QStringList synchronisationModes(const SystemParameters& s)
{
    if (!checksBookStock(s)) return {QStringLiteral("用结存数量替换当前库存数量"), QStringLiteral("用当前库存数量替换结存数量")};
    return {QStringLiteral("用结存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换结存数量"),
            QStringLiteral("用当前库存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换当前库存数量")};
}

// Works from the figures in the rows as they were read, not from fresh ones, so the rows should
// come from a search made just before. A mode outside the list for the current settings changes
// nothing but still reports progress.
void synchroniseStock(Db& db, const Session& s, const std::vector<StockCheckRow>& rows, int mode, const RepairProgress& progress)
{
    const bool book = checksBookStock(s);
    const QString setStock = QStringLiteral("UPDATE qvd_kcsp SET kc_sl=? WHERE g_sn=? AND ck_sn=?");
    const QString setBook = QStringLiteral("UPDATE qvd_kcsp SET kc_zsl=? WHERE g_sn=? AND ck_sn=?");
    Transaction t(db);
    const int total = int(rows.size());
    // Reported before the first write, so the caller can show the total or stop with nothing
    // changed.
    report(progress, 0, total);
    for (int i = 0; i < total; ++i) {
        const StockCheckRow& r = rows[i];
        const QVariantList pair{r.goods, r.warehouse};
        if (!book && mode == 0) {
            // Without separate book stock both figures take the ledger's balance, so they cannot
            // drift apart.
            execSql(db, setStock, QVariantList{r.balance} + pair);
            execSql(db, setBook, QVariantList{r.balance} + pair);
            sumGoodsStock(db, r.goods);
        } else if (!book && mode == 1) {
            execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_zsl=kc_sl WHERE g_sn=? AND ck_sn=?"), pair);
            // Both figures move together while nothing moves on paper.
            appendAdjustmentRow(db, s, r, r.stock, true);
        } else if (book && mode == 0) {
            execSql(db, setBook, QVariantList{r.balance} + pair);
            sumGoodsStock(db, r.goods);
        } else if (book && mode == 1) {
            // The ledger follows the book stock; the physical stock stays as it is.
            appendAdjustmentRow(db, s, r, r.bookStock, false);
        } else if (book && mode == 2) {
            // The goods total sums physical stock only, so a change of the book figure alone needs
            // no new total.
            execSql(db, setBook, QVariantList{r.stock} + pair);
        } else if (book && mode == 3) {
            // The physical figure changes here, so the goods total has to follow. With a physical
            // stock of 5 and a book stock of 8 it becomes 8; no ledger row is written.
            execSql(db, setStock, QVariantList{r.bookStock} + pair);
            sumGoodsStock(db, r.goods);
        }
        report(progress, i + 1, total);
    }
    t.commit();
}

// Returns an empty text on success and the refusal for a negative cost, before anything is
// written. A cost of zero is accepted.
QString changeAverageCost(Db& db, const Session& s, const QString& goods, const QString& warehouse, double cost)
{
    if (cost < 0) return QString::fromUtf8(negativeAverageText);
    const int valueDecimals = openingAmountDecimals(s);
    const auto latestRow = [&](const QString& ck) {
        // Only the newest ledger row of the warehouse is revalued; older rows keep the cost they
        // were booked with. A warehouse where the goods never moved has no row and is passed over.
        const QString id = getScalar(db, QStringLiteral("SELECT id FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY gl_kdrq DESC, id DESC LIMIT 1"),
                                     {goods, ck});
        if (id.isEmpty()) return;
        const double stock = getScalar(db, QStringLiteral("SELECT coalesce(gl_kc,0) FROM qvd_goodslist WHERE id=?"), {id}).toDouble();
        // The balance value must follow the cost: a stock of 12 at a new cost of 2.5 is worth 30.
        execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_pjjj=?, gl_kczje=? WHERE id=?"), {cost, roundTo(stock * cost, valueDecimals), id});
    };
    Transaction t(db);
    if (warehouse != QLatin1String("-1")) {
        // Written before goodsAverage is called, which averages over the stock rows and would
        // otherwise still see the old cost.
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?"), {cost, goods, warehouse});
        latestRow(warehouse);
        // Without book stock anywhere the goods keeps the average it had.
        if (const double avg = posting::goodsAverage(db, s, goods); avg != -1 && avg != 0)
            execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=?, g_cbj=? WHERE g_sn=?"), {avg, avg, goods});
    } else {
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=? WHERE g_sn=?"), {cost, goods});
        // With the same cost in each warehouse the average is that cost, so it is set directly and
        // also holds for goods without book stock.
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=?, g_cbj=? WHERE g_sn=?"), {cost, cost, goods});
        RowSet w = openSelect(db, QStringLiteral("SELECT ck_sn FROM qvd_ckxx ORDER BY ck_sn"));
        while (w.next()) latestRow(w.text(QStringLiteral("ck_sn")));
    }
    t.commit();
    return {};
}

// Sets the batch to the given quantity rather than adding to it. Warehouse stock, goods total and
// ledger are not adjusted, and an unknown id changes no row.
void correctBatchQuantity(Db& db, qint64 batchId, double quantity)
{
    Transaction t(db);
    execSql(db, QStringLiteral("UPDATE qvd_tkc SET t_sl=? WHERE id=?"), {quantity, batchId});
    t.commit();
}

} // namespace tarv::foundation
