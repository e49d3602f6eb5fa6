#include "foundation/posting/balances.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/walk.h"
#include "foundation/services/rounding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>

#include <stdexcept>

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

// The rows from (date, id) on, or before it with "<", in the ledger's (date, id) order. SQLite
// seeks a row value only through the rowid an index ends with, not through an id column the index
// names, and only when the comparison carries a collation: the ledgers' indexes therefore end at
// the date, and the id's placeholder says BINARY. A run then starts where it starts, however many
// rows its day already holds.
QString fromRow(const Ledger& l, const char* comparison)
{
    return QStringLiteral("(%1, id) %2 (?, ? COLLATE BINARY)").arg(QLatin1String(l.dateColumn), QLatin1String(comparison));
}

// The balance after the last row when `withBalance`, else 0.
double recompute(Db& db, const Ledger& l, const SqlParams& keys, const QString& fromDate, qint64 fromId, bool withBalance)
{
    const QString table = QLatin1String(l.table), column = QLatin1String(l.balanceColumn), date = QLatin1String(l.dateColumn),
                  where = QLatin1String(l.where);
    // The balance before the run (that of the latest earlier row, else 0), read inside the
    // statement below: one statement per recompute.
    const QString before = QStringLiteral("coalesce((SELECT coalesce(%2,0) FROM %1 WHERE %3 AND %4 ORDER BY %5 DESC, id DESC LIMIT 1), 0)")
                               .arg(table, column, where, fromRow(l, "<"), date);

    // A row's balance is the one before plus the running sum of the deltas from there, kept to
    // the stored six places. The deltas are stored to six places too, so the sum lands on the same
    // balances a step-by-step walk would; rows whose balance stays are not written.
    const SqlParams start{fromDate, fromId};
    execSql(db,
            QStringLiteral("UPDATE %1 SET %2=w.b FROM (SELECT id AS wid, tarv_round(%6+sum(%3) OVER (ORDER BY %4, id ROWS UNBOUNDED PRECEDING),6) AS b "
                           "FROM %1 WHERE %5 AND %7) AS w WHERE %1.id=w.wid AND %1.%2 IS NOT w.b")
                .arg(table, column, QLatin1String(l.delta), date, where, before, fromRow(l, ">=")),
            keys + start + keys + start);
    if (!withBalance) return 0;
    const QString last = latest(db, l, keys, QStringLiteral("1=1"), {});
    return last.isEmpty() ? 0 : last.toDouble();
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

// The ledger's average of a pair's goods in its warehouse, on the latest (or the earliest) row
// the condition finds.
QString ledgerLookup(const char* condition, bool earliest = false)
{
    return QStringLiteral("(SELECT gl_pjjj FROM qvd_goodslist WHERE g_sn=p.g_sn AND ck_sn=p.ck_sn AND %1 ORDER BY gl_kdrq %2, id %2 LIMIT 1)")
        .arg(QLatin1String(condition), earliest ? QStringLiteral("ASC") : QStringLiteral("DESC"));
}

// The costs of the pairs with `ledger` (over the pair p) as the ledger's answer, its values bound
// first; tarv_cost settles each. Many pairs are read once each into tables of their own, in goods
// order, which walks the ledger's index forwards; the warehouse's average is only read where the
// ledger has none. A single pair is cheaper without the tables.
CostsAtDate costsFrom(const SystemParameters& s, const QString& ledger, const SqlParams& ledgerValues, const QString& pairs,
                      const SqlParams& pairParams, bool many)
{
    CostsAtDate c;
    c.with = QStringLiteral("cost_pairs AS %3 (SELECT p.k, p.g_sn, p.ck_sn, %1 AS ledger FROM (%2) p %4), "
                            "costs AS %3 (SELECT x.k, tarv_cost(g.g_gdcbj, g.g_jj, x.ledger, CASE WHEN coalesce(x.ledger+0,0)=0 THEN "
                            "(SELECT kc_cbj FROM qvd_kcsp WHERE g_sn=x.g_sn AND ck_sn=x.ck_sn ORDER BY id LIMIT 1) END, g.g_pjjj, ?) AS cost "
                            "FROM cost_pairs x LEFT JOIN qvd_goods g ON g.id=(SELECT id FROM qvd_goods WHERE g_sn=x.g_sn LIMIT 1))")
                 .arg(ledger, pairs, many ? QStringLiteral("MATERIALIZED") : QString(), many ? QStringLiteral("ORDER BY p.g_sn") : QString());
    c.values = ledgerValues + pairParams + SqlParams{s.amountDecimals};
    return c;
}

// The last average up to the date, else the first after it (coalesce stops at the first it
// finds); none while costs stay fixed.
CostsAtDate costsOnDate(const SystemParameters& s, const QString& pairs, const SqlParams& pairParams, const QString& date, bool many)
{
    if (isOn(s.fixedCostPrice)) return costsFrom(s, QStringLiteral("NULL"), {}, pairs, pairParams, many);
    return costsFrom(s, QStringLiteral("coalesce(%1, %2)").arg(ledgerLookup("gl_kdrq<=?"), ledgerLookup("gl_kdrq>?", true)), {date, date}, pairs,
                     pairParams, many);
}

// The pair of one goods and warehouse, bound in that order.
const char* const onePair = "SELECT ? AS g_sn, ? AS ck_sn, 0 AS k";

double onlyCost(Db& db, const CostsAtDate& c)
{
    return getScalar(db, QStringLiteral("WITH ") + c.with + QStringLiteral(" SELECT cost FROM costs"), c.values).toDouble();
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
    db.requireTransaction("recomputePartnerBalances");
    const double balance = recompute(db, partnerLedger, {party, kind}, fromDate, fromId, true);
    if (kind == QLatin1String(customerParty))
        execSql(db, QStringLiteral("UPDATE qvd_khxx SET kh_lwje=? WHERE kh_sn=?"), {balance, party});
    else if (kind == QLatin1String(supplierParty))
        execSql(db, QStringLiteral("UPDATE qvd_ghsxx SET ghs_lwje=? WHERE ghs_sn=?"), {balance, party});
}

void recomputeManyPartnerBalances(Db& db, const QStringList& parties, const QString& kind, const QString& fromDate,
                                  const std::function<bool(int done, int total)>& progress)
{
    db.requireTransaction("recomputeManyPartnerBalances");
    const bool customers = kind == QLatin1String(customerParty);
    if (!customers && kind != QLatin1String(supplierParty)) throw std::invalid_argument("unknown party kind");
    // Each partner's balance before the date, then its rows from there in (k_rq, id) order, which
    // is the index's: one read of each per batch, the same running sum as a single partner's.
    static const QString starts = QStringLiteral(
        "SELECT j.value, coalesce((SELECT b.k_ljje FROM qvd_ysyfk b WHERE b.k_type=? AND b.k_ghskh=j.value AND b.k_rq<? "
        "ORDER BY b.k_rq DESC, b.id DESC LIMIT 1), 0) FROM json_each(?) j");
    static const QString rows = QStringLiteral(
        "SELECT id, k_ghskh, coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0) FROM qvd_ysyfk "
        "WHERE k_type=? AND k_ghskh IN (SELECT value FROM json_each(?)) AND k_rq>=? ORDER BY k_ghskh, k_rq, id");
    const QString master = customers ? QStringLiteral("UPDATE qvd_khxx SET kh_lwje=? WHERE kh_sn=?")
                                     : QStringLiteral("UPDATE qvd_ghsxx SET ghs_lwje=? WHERE ghs_sn=?");
    constexpr int batchSize = 1000;
    const int total = int(parties.size());
    for (int first = 0; first < total; first += batchSize) {
        const QStringList batch = parties.mid(first, batchSize);
        const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(batch)).toJson(QJsonDocument::Compact));
        // Partner numbers compare without letter case, as the ledger's columns do.
        QHash<QString, double> balance;
        const auto before = RowStore::read(db, starts, {kind, fromDate, list}, int(batch.size()));
        for (int r = 0; r < before->rowCount(); ++r) balance.insert(before->value(r, 0).toString().toLower(), before->value(r, 1).toDouble());
        const auto moves = RowStore::read(db, rows, {kind, list, fromDate});
        std::vector<double> balances(std::size_t(moves->rowCount()));
        QString partner;
        double* running = nullptr;
        for (int r = 0; r < moves->rowCount(); ++r) {
            const QString number = moves->value(r, 1).toString();
            if (!running || number != partner) {
                partner = number;
                running = &balance[number.toLower()];
            }
            // Kept to the stored six places, so a long run of rows cannot drift.
            *running = roundTo(*running + moves->value(r, 2).toDouble(), 6);
            balances[std::size_t(r)] = *running;
        }
        execEach(db, QStringLiteral("UPDATE qvd_ysyfk SET k_ljje=? WHERE id=?"), moves->rowCount(),
                 [&](int r, SqlParams& v) { v << balances[std::size_t(r)] << moves->value(r, 0); });
        execEach(db, master, int(batch.size()), [&](int i, SqlParams& v) { v << balance.value(batch.at(i).toLower()) << batch.at(i); });
        if (progress && !progress(std::min(first + batchSize, total), total)) throw WalkStopped();
    }
}

QString getCashAccountBalance(Db& db, const QString& account)
{
    return orZero(latest(db, cashLedger, {account}, QStringLiteral("1=1"), {}));
}

void recomputeCashBalances(Db& db, const QString& account, const QString& fromDate, qint64 fromId)
{
    db.requireTransaction("recomputeCashBalances");
    recompute(db, cashLedger, {account}, fromDate, fromId, false);
}

QString getInvoiceBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date)
{
    return balanceAt(db, invoiceLedger, {party, kind}, idLimit, date);
}

void recomputeInvoiceBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId)
{
    db.requireTransaction("recomputeInvoiceBalances");
    recompute(db, invoiceLedger, {party, kind}, fromDate, fromId, false);
}

void recomputeInvoiceBalances(Db& db, const QString& kind, const std::vector<std::pair<QString, QString>>& fromDates)
{
    db.requireTransaction("recomputeInvoiceBalances");
    if (fromDates.empty()) return;
    QJsonArray runs;
    for (const auto& [party, date] : fromDates) runs.append(QJsonArray{party, date});
    // Each party's run starts from its latest ledger row before its date, as a single recompute does.
    execSql(db,
            QStringLiteral("UPDATE qvd_fpdjb SET fp_ljje=w.b FROM (SELECT f.id AS wid, tarv_round(t.b0+sum(%1) OVER "
                           "(PARTITION BY f.fp_ghskh ORDER BY f.fp_rq, f.id ROWS UNBOUNDED PRECEDING),6) AS b "
                           "FROM (SELECT p.party, p.d, coalesce((SELECT coalesce(g.fp_ljje,0) FROM qvd_fpdjb g WHERE g.fp_ghskh=p.party "
                           "AND g.fp_type=? AND g.fp_check<>0 AND g.fp_rq<p.d ORDER BY g.fp_rq DESC, g.id DESC LIMIT 1),0) AS b0 "
                           "FROM (SELECT json_extract(value,'$[0]') AS party, json_extract(value,'$[1]') AS d FROM json_each(?)) p) t "
                           "JOIN qvd_fpdjb f ON f.fp_ghskh=t.party AND f.fp_type=? AND f.fp_check<>0 AND f.fp_rq>=t.d) AS w "
                           "WHERE qvd_fpdjb.id=w.wid AND qvd_fpdjb.fp_ljje IS NOT w.b")
                .arg(QLatin1String(invoiceLedger.delta)),
            {kind, QString::fromUtf8(QJsonDocument(runs).toJson(QJsonDocument::Compact)), kind});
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
    return onlyCost(db, costsOnDate(s, QLatin1String(onePair), {goods, warehouse}, date, false));
}

CostsAtDate costsAtDate(const SystemParameters& s, const QString& pairs, const QVariantList& pairParams, const QString& date)
{
    return costsOnDate(s, pairs, pairParams, date, true);
}

double getLedgerAverageCost(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse,
                            const QString& date, const QString& idLimit)
{
    const QString ledger = QStringLiteral("coalesce(%1, %2, %3, %4, %5)")
                               .arg(ledgerLookup("gl_kdrq=? AND id<? AND gl_flag<>'qc'"), ledgerLookup("gl_kdrq<? AND gl_flag<>'qc'"),
                                    ledgerLookup("gl_kdrq<?"), ledgerLookup("gl_kdrq<=?"), ledgerLookup("gl_kdrq>?", true));
    return onlyCost(db, costsFrom(s, ledger, {date, orZero(idLimit).toLongLong(), date, date, date, date}, QLatin1String(onePair), {goods, warehouse}, false));
}

} // namespace tarv::foundation
