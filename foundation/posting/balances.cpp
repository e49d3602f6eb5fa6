#include "foundation/posting/balances.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/walk.h"
#include "foundation/services/rounding.h"

#include <QSqlError>

namespace tarv::foundation {

namespace {

QString orZero(const QString& v)
{
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// One running balance: rows selected by `where` (with `keys` bound first), ordered by
// (dateColumn, id); each row adds `delta` to the balance written into `balanceColumn`.
struct Ledger {
    const char* table;
    const char* dateColumn;
    const char* balanceColumn;
    const char* where;
    const char* delta;
};

const Ledger partnerLedger{"qvd_ysyfk", "k_rq", "k_ljje", "k_ghskh=? AND k_type=?",
                           "coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)"};
const Ledger cashLedger{"qvd_xjyh", "xj_rq", "xj_ljje", "xj_kmmc=? AND xj_chk='1'", "coalesce(xj_je,0)"};
const Ledger invoiceLedger{"qvd_fpdjb", "fp_rq", "fp_ljje", "fp_ghskh=? AND fp_type=? AND fp_check<>0",
                           "coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0)"};

QString latest(Db& db, const Ledger& l, const SqlParams& keys, const QString& condition, const SqlParams& extra)
{
    return getScalar(db,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 DESC, id DESC LIMIT 1")
                         .arg(QLatin1String(l.balanceColumn), QLatin1String(l.table), QLatin1String(l.where), condition,
                              QLatin1String(l.dateColumn)),
                     keys + extra);
}

// The balance up to and including `date`, optionally only rows with an id below the limit.
QString balanceAt(Db& db, const Ledger& l, const SqlParams& keys, const QString& idLimit, const QString& date)
{
    const QString limit = orZero(idLimit);
    if (limit == QLatin1String("0"))
        return orZero(latest(db, l, keys, QStringLiteral("%1<=?").arg(QLatin1String(l.dateColumn)), {date}));
    return orZero(latest(db, l, keys, QStringLiteral("%1<=? AND id<?").arg(QLatin1String(l.dateColumn)), {date, limit.toLongLong()}));
}

double recompute(Db& db, const Ledger& l, const SqlParams& keys, const QString& fromDate, qint64 fromId)
{
    const OrderedLedger walk{l.table, l.dateColumn, {QLatin1String(l.where), keys}};
    const QString table = QLatin1String(l.table), column = QLatin1String(l.balanceColumn);
    const Record before = rowBeforeWith(db, walk, column, fromDate, fromId);
    double balance = before.isEmpty() ? 0 : before.number(column);

    const QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE id=?").arg(table, column);
    forEachRowFrom(db, walk, QStringLiteral("id, %1 AS delta").arg(QLatin1String(l.delta)), fromDate, fromId, true, [&](RowSet& rows) {
        // Kept to the stored six places, so a long run of rows cannot drift.
        balance = roundTo(balance + rows.value(1).toDouble(), 6);
        execSql(db, sql, {balance, rows.value(0)});
    });
    return balance;
}

double roundedCost(const SystemParameters& s, const QString& value)
{
    return roundTo(value.toDouble(), s.amountDecimals);
}

bool usesFixedCost(Db& db, const QString& goods)
{
    return isOn(getScalar(db, QStringLiteral("SELECT g_gdcbj FROM qvd_goods WHERE g_sn=?"), {goods}));
}

QString goodsColumn(Db& db, const char* column, const QString& goods)
{
    return getScalar(db, QStringLiteral("SELECT %1 FROM qvd_goods WHERE g_sn=?").arg(QLatin1String(column)), {goods});
}

QString stockCost(Db& db, const QString& goods, const QString& warehouse)
{
    return getScalar(db, QStringLiteral("SELECT kc_cbj FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1"), {goods, warehouse});
}

QString ledgerCost(Db& db, const QString& goods, const QString& warehouse, const QString& condition, const SqlParams& extra,
                   bool earliest = false)
{
    return getScalar(db,
                     QStringLiteral("SELECT gl_pjjj FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? AND %1 ORDER BY gl_kdrq %2, id %2 LIMIT 1")
                         .arg(condition, earliest ? QStringLiteral("ASC") : QStringLiteral("DESC")),
                     SqlParams{goods, warehouse} + extra);
}

// The last resorts of every lookup: the warehouse's average, then the goods'.
QString fallBack(Db& db, const QString& found, const QString& goods, const QString& warehouse)
{
    QString v = found;
    if (v.isEmpty() || v.toDouble() == 0) v = stockCost(db, goods, warehouse);
    if (v.isEmpty()) v = goodsColumn(db, "g_pjjj", goods);
    return v;
}

} // namespace

QString getPartnerBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date)
{
    return balanceAt(db, partnerLedger, {party, kind}, idLimit, date);
}

QString getPartnerBalance(Db& db, const SystemParameters& s, const QString& party, const QString& kind)
{
    const QString last = latest(db, partnerLedger, {party, kind}, QStringLiteral("1=1"), {});
    if (last.isEmpty()) return QStringLiteral("0");
    return roundedText(last.toDouble(), s.totalDecimals.toInt());
}

void recomputePartnerBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId)
{
    const double balance = recompute(db, partnerLedger, {party, kind}, fromDate, fromId);
    if (kind == QLatin1String(customerParty))
        execSql(db, QStringLiteral("UPDATE qvd_khxx SET kh_lwje=? WHERE kh_sn=?"), {balance, party});
    else if (kind == QLatin1String(supplierParty))
        execSql(db, QStringLiteral("UPDATE qvd_ghsxx SET ghs_lwje=? WHERE ghs_sn=?"), {balance, party});
}

QString getCashAccountBalance(Db& db, const QString& account)
{
    return orZero(latest(db, cashLedger, {account}, QStringLiteral("1=1"), {}));
}

void recomputeCashBalances(Db& db, const QString& account, const QString& fromDate, qint64 fromId)
{
    recompute(db, cashLedger, {account}, fromDate, fromId);
}

QString getInvoiceBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date)
{
    return balanceAt(db, invoiceLedger, {party, kind}, idLimit, date);
}

void recomputeInvoiceBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId)
{
    recompute(db, invoiceLedger, {party, kind}, fromDate, fromId);
}

double getExchangeCostPrice(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse)
{
    if (usesFixedCost(db, goods)) return roundedCost(s, goodsColumn(db, "g_jj", goods));
    QString v = stockCost(db, goods, warehouse);
    const bool hasStockRow = !getScalar(db, QStringLiteral("SELECT id FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"), {goods, warehouse}).isEmpty();
    if (!hasStockRow) v = goodsColumn(db, "g_pjjj", goods);
    return roundedCost(s, v);
}

double getCostPriceAt(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse, const QString& date)
{
    if (usesFixedCost(db, goods)) return roundedCost(s, goodsColumn(db, "g_jj", goods));
    QString v;
    if (!isOn(s.fixedCostPrice)) {
        v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq<=?"), {date});
        if (v.isEmpty()) v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq>?"), {date}, true);
    }
    return roundedCost(s, fallBack(db, v, goods, warehouse));
}

double getLedgerAverageCost(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse,
                            const QString& date, const QString& idLimit)
{
    if (usesFixedCost(db, goods)) return roundedCost(s, goodsColumn(db, "g_jj", goods));
    QString v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq=? AND id<? AND gl_flag<>'qc'"), {date, orZero(idLimit).toLongLong()});
    if (v.isEmpty()) v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq<? AND gl_flag<>'qc'"), {date});
    if (v.isEmpty()) v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq<?"), {date});
    if (v.isEmpty()) v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq<=?"), {date});
    if (v.isEmpty()) v = ledgerCost(db, goods, warehouse, QStringLiteral("gl_kdrq>?"), {date}, true);
    return roundedCost(s, fallBack(db, v, goods, warehouse));
}

} // namespace tarv::foundation
