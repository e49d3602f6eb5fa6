/*
 * Carries a stocktake's counts from the stock row through the operator's staged rows into the
 * document's lines. The stock and cost are frozen when a row is staged, and later changes of the
 * count work from those frozen figures, not from the current stock. Staged rows are told apart by
 * operator name alone, so they belong to no document until they are copied into one. Each change
 * to lines also brings the pending totals up to date in the same transaction.
 */
#include "foundation/documents/counts.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/rounding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarv::foundation {

namespace {

// A NULL status counts as 0, so as not audited; every other value than 0 counts as audited.
bool auditedDocument(Db& db, const DocumentKind& k, const QString& number)
{
    return !getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"), {number})
                .isEmpty();
}

// One JSON text lets a single bound parameter carry a list of any length; json_each unpacks it in
// SQL, its key being the position in the list.
QString goodsArray(const QStringList& goods)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(goods)).toJson(QJsonDocument::Compact));
}

} // namespace

StockFigures stockFigures(Db& db, const QString& goods, const QString& warehouse)
{
    const Record r = readRecord(db, QStringLiteral("SELECT coalesce(kc_sl,0) AS kc_sl, coalesce(kc_zsl,0) AS kc_zsl, coalesce(kc_cbj,0) AS kc_cbj "
                                                   "FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"),
                                {goods, warehouse});
    if (r.isEmpty()) return {};
    return {r.number(QStringLiteral("kc_sl")), r.number(QStringLiteral("kc_zsl")), r.number(QStringLiteral("kc_cbj"))};
}

// A shortage is negative: cost 2.5, count 7 and stock 10 give -7.5. The small addend lifts
// products that binary storage leaves just under a half: 1.005 at two decimals becomes 1.01. It is
// added to negative amounts too, which moves them towards zero, so -1.005 becomes -1.00.
double countDifference(const Session& s, double cost, double count, double stock)
{
    const double amount = cost * (count - stock);
    return isOn(s.roundTotalsSeparately) ? roundTo(amount + 0.000000001, s.totalDecimals.toInt()) : amount;
}

qint64 stageCount(Db& db, const Session& s, const QString& goods, const QString& warehouse, const StockFigures& f, double count)
{
    execSql(db, QStringLiteral("INSERT INTO qvd_tempspxf (g_sn, ts_dj, ts_sl, ts_dzl, ts_zje, a_name, ts_je, t_scrq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {goods, f.quantity, count, f.cost, countDifference(s, f.cost, count, f.quantity), s.operatorName, f.bookStock,
             getBatchDate(db, goods, warehouse, QStringLiteral("0"))});
    return posting::lastId(db);
}

int stageCountsAtStock(Db& db, const Session& s, const DocumentKind& k, const QString& number, const QString& warehouse,
                       const QStringList& goods)
{
    if (goods.isEmpty()) return 0;
    const QString picked = goodsArray(goods);
    // The repeated ones in one look over the staging and the lines, not one per goods.
    const QString taken = kindSql(k, "(SELECT g_sn FROM qvd_tempspxf WHERE a_name=? AND g_sn IS NOT NULL UNION "
                                     "SELECT g_sn FROM {lines} WHERE {lineNumber}=? AND g_sn IS NOT NULL)");
    Transaction t(db);
    // Counted before the insert, which puts the new goods into the same staging table and would
    // make them look repeated. The NULLs are kept out of the set because NOT IN is never true
    // against a set holding one, and nothing would then be staged.
    const int repeated = getScalar(db, QStringLiteral("SELECT count(*) FROM json_each(?) j WHERE j.value IN ") + taken,
                                   {picked, s.operatorName, number})
                             .toInt();
    // The newest batch as getBatchDate's mode "0" reads it, empty without batches.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_tempspxf (g_sn, ts_dj, ts_sl, ts_dzl, ts_zje, a_name, ts_je, t_scrq) "
                           "SELECT k.g_sn, coalesce(k.kc_sl,0), coalesce(k.kc_sl,0), coalesce(k.kc_cbj,0), 0, ?, coalesce(k.kc_zsl,0), "
                           "coalesce((SELECT max(b.t_scrq) FROM qvd_tkc b WHERE b.g_sn=k.g_sn AND b.ck_sn=k.ck_sn),'') "
                           "FROM json_each(?) j JOIN qvd_kcsp k ON k.g_sn=j.value AND k.ck_sn=? "
                           "WHERE j.value NOT IN ")
                + taken + QStringLiteral(" ORDER BY j.key"),
            {s.operatorName, picked, warehouse, s.operatorName, number});
    t.commit();
    return repeated;
}

// With a staged stock of 10 and cost of 2.5, changing the count from 7 to 12 turns the amount from
// -7.5 into 5. An id that is gone or belongs to another operator changes nothing.
void restageCount(Db& db, const Session& s, qint64 id, double count)
{
    const Record r = readRecord(db, QStringLiteral("SELECT coalesce(ts_dj,0) AS ts_dj, coalesce(ts_dzl,0) AS ts_dzl FROM qvd_tempspxf "
                                                   "WHERE id=? AND a_name=? LIMIT 1"),
                                {id, s.operatorName});
    if (r.isEmpty()) return;
    execSql(db, QStringLiteral("UPDATE qvd_tempspxf SET ts_sl=?, ts_zje=? WHERE id=? AND a_name=?"),
            {count, countDifference(s, r.number(QStringLiteral("ts_dzl")), count, r.number(QStringLiteral("ts_dj"))), id, s.operatorName});
}

int copyStagedCounts(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    Transaction t(db);
    // Checked inside the transaction that writes the lines, and before the first write.
    if (auditedDocument(db, k, number)) {
        t.commit();
        return 0;
    }
    // With A and B staged and A already a line of this operator, only B is written and 1 returned;
    // a line of A entered by somebody else does not hold it back. The staged rows themselves are
    // not removed here.
    const int n = execSql(db,
                          kindSql(k, "INSERT INTO {lines} ({lineNumber}, g_sn, {quantity}, {bookQuantity}, {unitCost}, {totalCost}, {bookStock}, {productionDate}, a_name) "
                                     "SELECT ?, t.g_sn, coalesce(t.ts_sl,0), coalesce(t.ts_dj,0), coalesce(t.ts_dzl,0), coalesce(t.ts_zje,0), "
                                     "coalesce(t.ts_je,0), coalesce(t.t_scrq,''), t.a_name FROM qvd_tempspxf t "
                                     "WHERE t.a_name=? AND t.g_sn NOT IN "
                                     "(SELECT g_sn FROM {lines} WHERE {lineNumber}=? AND a_name=? AND g_sn IS NOT NULL) ORDER BY t.id"),
                          {number, s.operatorName, number, s.operatorName});
    if (n > 0) updatePendingTotals(db, s, k, number);
    t.commit();
    return n;
}

// The document number is read from the line itself, so the caller needs only the line's id. An id
// without a line ends the call before anything is written.
void setLineCount(Db& db, const Session& s, const DocumentKind& k, qint64 lineId, double count, bool takeOver)
{
    Transaction t(db);
    const Record line = readRecord(db, kindSql(k, "SELECT {lineNumber} AS number, coalesce({unitCost},0) AS cost, coalesce({bookQuantity},0) AS stock "
                                                  "FROM {lines} WHERE id=? LIMIT 1"),
                                   {lineId});
    if (line.isEmpty()) return;
    const QString number = line.text(QStringLiteral("number"));
    const double amount = countDifference(s, line.number(QStringLiteral("cost")), count, line.number(QStringLiteral("stock")));
    // The name on the line matters beyond display: copyStagedCounts skips goods only where the
    // line carries the operator's own name, so taking a line over also keeps that operator's
    // staged row of the same goods from being added.
    if (takeOver)
        execSql(db, kindSql(k, "UPDATE {lines} SET {quantity}=?, {totalCost}=?, a_name=? WHERE id=?"), {count, amount, s.operatorName, lineId});
    else
        execSql(db, kindSql(k, "UPDATE {lines} SET {quantity}=?, {totalCost}=? WHERE id=?"), {count, amount, lineId});
    // Runs after the line's update and before the commit, so the totals are worked out with the
    // new count and stored together with it.
    updatePendingTotals(db, s, k, number);
    t.commit();
}

} // namespace tarv::foundation
