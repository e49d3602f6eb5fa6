#include "foundation/posting/ledger.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/walk.h"
#include "foundation/services/rounding.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarv::foundation {

namespace {

// Ledger rows that belong to no document kind: the opening stock (and a settlement's carried-forward
// rows), a lending's return.
struct OtherLedgerFlag {
    const char* flag;
    LedgerRole role;
};
const OtherLedgerFlag otherLedgerFlags[] = {
    {"qc", {LedgerCount::Added, CostMove::Always}},
    {"hh", {LedgerCount::Added}},
};

// Read for every row a recompute walks: looked up, not searched.
LedgerRole ledgerRoleOf(const QString& flag)
{
    static const QHash<QString, LedgerRole> roles = [] {
        QHash<QString, LedgerRole> r;
        for (const DocumentKind& k : documentKinds())
            if (k.ledgerKind) r.insert(QLatin1String(k.ledgerKind), k.ledger);
        for (const OtherLedgerFlag& o : otherLedgerFlags) r.insert(QLatin1String(o.flag), o.role);
        return r;
    }();
    return roles.value(flag);
}

// Kinds whose entry row sets the warehouse's average cost; transfers and splits whatever their sign.
bool setsStockCost(const QString& kind)
{
    return ledgerRoleOf(kind).cost != CostMove::None;
}

const QString runningUpdateSql =
    QStringLiteral("UPDATE qvd_goodslist SET gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? WHERE id=?");

// One row of a walk, whose first columns are id, gl_flag, gl_sl, gl_je, gl_dj: its running columns
// after the step. Read by position: a walk may pass millions of rows. When the row also brings its
// stored gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje from column `stored` on, a row that already
// holds its figures is not written again: a repair of books that mostly agree writes little.
void stepAndWrite(Db& db, LedgerStep& step, const RowSet& rows, int stored = -1)
{
    const double beforeQ = step.Q, beforeV = step.V;
    step.apply(rows.value(1).toString(), rows.value(2).toDouble(), rows.value(3).toDouble(), rows.value(4).toDouble());
    const double figures[] = {beforeQ, beforeV, step.A, step.Q, step.V};
    if (stored >= 0) {
        bool same = true;
        for (int i = 0; i < 5 && same; ++i) {
            const QVariant v = rows.value(stored + i);
            same = !v.isNull() && v.toDouble() == figures[i];
        }
        if (same) return;
    }
    execSql(db, runningUpdateSql, {figures[0], figures[1], figures[2], figures[3], figures[4], rows.value(0)});
}

} // namespace

bool isStockKind(const QString& kind)
{
    return ledgerRoleOf(kind).count == LedgerCount::Added;
}

bool isIssueKind(const QString& kind)
{
    return ledgerRoleOf(kind).count == LedgerCount::Taken;
}

bool movesAverageCost(const QString& kind, double quantity)
{
    const CostMove cost = ledgerRoleOf(kind).cost;
    return cost == CostMove::Always || (cost == CostMove::Incoming && quantity > 0);
}

LedgerStep::LedgerStep(const SystemParameters& s)
    : quantityDecimals(s.quantityDecimals), averageDecimals(s.amountDecimals),
      valueDecimals(isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : s.amountDecimals)
{
}

void LedgerStep::apply(const QString& kind, double q, double j, double p)
{
    double BQ = 0, BV = 0;
    if (isStockKind(kind)) {
        // Into negative stock or out of positive stock the average is taken over both sides.
        if ((q > 0 && Q < 0) || (q < 0 && Q > 0)) {
            BQ = std::fabs(Q) + std::fabs(q);
            BV = std::fabs(V) + std::fabs(j);
        } else {
            BQ = Q + q;
            BV = V + j;
        }
        Q += q;
    } else if (isIssueKind(kind)) {
        Q -= q;
    }
    if (movesAverageCost(kind, q)) {
        if (Q != 0 && BQ != 0) {
            Q = roundQuantity(Q, quantityDecimals);
            if (Q != 0) A = std::fabs(BV / BQ);
        }
        // A receipt that brings the stock to exactly zero leaves its own price as the cost.
        if (kind != QLatin1String("qc") && Q == 0 && BQ != 0) A = p;
    }
    A = roundTo(A, averageDecimals);
    Q = roundQuantity(Q, quantityDecimals);
    V = Q == 0 ? 0 : roundTo(A * Q, valueDecimals);
}

void recomputeGoodsLedger(Db& db, const SystemParameters& s, qint64 entryId, const QString& mode)
{
    db.requireTransaction("recomputeGoodsLedger");
    const Record entry = readRecord(db, QStringLiteral("SELECT g_sn, ck_sn, gl_kdrq, gl_flag FROM qvd_goodslist WHERE id=?"), {entryId});
    if (entry.isEmpty()) return;
    recomputeGoodsLedger(db, s,
                         {entryId, entry.text(QStringLiteral("g_sn")), entry.text(QStringLiteral("ck_sn")), entry.text(QStringLiteral("gl_kdrq")),
                          entry.text(QStringLiteral("gl_flag"))},
                         mode == QLatin1String("1"));
}

void recomputeGoodsLedger(Db& db, const SystemParameters& s, const LedgerEntry& e, bool leaveOut)
{
    db.requireTransaction("recomputeGoodsLedger");
    const qint64 entryId = e.id;
    const QString& goods = e.goods;
    const QString& warehouse = e.warehouse;
    const QString& date = e.date;
    const QString& entryKind = e.kind;

    // The state after the row just before the entry row; rows before it are never rewritten.
    const OrderedLedger ledger{"qvd_goodslist", "gl_kdrq", {QStringLiteral("g_sn=? AND ck_sn=?"), {goods, warehouse}}};
    LedgerStep step(s);
    if (const Record r = rowBeforeWith(db, ledger, QStringLiteral("gl_kc, gl_pjjj, gl_kczje"), date, entryId); !r.isEmpty()) {
        step.Q = r.number(QStringLiteral("gl_kc"));
        step.A = r.number(QStringLiteral("gl_pjjj"));
        step.V = r.number(QStringLiteral("gl_kczje"));
    } else {
        step.A = getScalar(db, QStringLiteral("SELECT g_pjjj FROM qvd_goods WHERE g_sn=?"), {goods}).toDouble();
    }

    const bool includeEntry = !leaveOut;
    forEachRowFrom(db, ledger, QStringLiteral("id, gl_flag, gl_sl, gl_je, gl_dj"), date, entryId, includeEntry,
                   [&](RowSet& rows) { stepAndWrite(db, step, rows); });

    if (!isOn(s.fixedCostPrice) && setsStockCost(entryKind))
        execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?"), {step.A, goods, warehouse});
}

void recomputeGoodsLedgersFrom(Db& db, const SystemParameters& s, const QString& fromDate, const QString& pairs,
                               const QVariantList& pairParams, const std::function<bool(int, int)>& progress)
{
    db.requireTransaction("recomputeGoodsLedgersFrom");
    execSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.ledger_walked"));
    execSql(db, QStringLiteral("CREATE TEMP TABLE ledger_walked (n INTEGER PRIMARY KEY, g_sn TEXT COLLATE NOCASE, ck_sn TEXT COLLATE NOCASE, cost REAL)"));
    execSql(db,
            QStringLiteral("INSERT INTO temp.ledger_walked (g_sn, ck_sn) SELECT DISTINCT k.g_sn, k.ck_sn FROM qvd_kcsp k WHERE %1 "
                           "AND EXISTS (SELECT 1 FROM qvd_goodslist l WHERE l.g_sn=k.g_sn AND l.ck_sn=k.ck_sn AND l.gl_kdrq>=?) "
                           "ORDER BY k.g_sn, k.ck_sn")
                .arg(pairs.isEmpty() ? QStringLiteral("1") : pairs),
            pairParams + QVariantList{fromDate});
    const int total = getScalar(db, QStringLiteral("SELECT count(*) FROM temp.ledger_walked")).toInt();
    if (progress && !progress(0, total)) throw WalkStopped();

    // The state before the first row on or after the date is that of the pair's last row before
    // it, as the single-pair recompute starts from the row before its entry row.
    const QString basesSql = QStringLiteral(
        "SELECT w.n, b.id AS base, coalesce(b.gl_kc,0) AS q, coalesce(b.gl_pjjj,0) AS a, coalesce(b.gl_kczje,0) AS v, "
        "coalesce((SELECT g.g_pjjj FROM qvd_goods g WHERE g.g_sn=w.g_sn),0) AS start FROM temp.ledger_walked w "
        "LEFT JOIN qvd_goodslist b ON b.id=(SELECT l.id FROM qvd_goodslist l WHERE l.g_sn=w.g_sn AND l.ck_sn=w.ck_sn AND l.gl_kdrq<? "
        "ORDER BY l.gl_kdrq DESC, l.id DESC LIMIT 1) WHERE w.n BETWEEN ? AND ? ORDER BY w.n");
    const QString rowsSql = QStringLiteral(
        "SELECT l.id, l.gl_flag, l.gl_sl, l.gl_je, l.gl_dj, w.n, l.gl_sqsl, l.gl_sqje, l.gl_pjjj, l.gl_kc, l.gl_kczje "
        "FROM temp.ledger_walked w JOIN qvd_goodslist l "
        "ON l.g_sn=w.g_sn AND l.ck_sn=w.ck_sn AND l.gl_kdrq>=? WHERE w.n BETWEEN ? AND ? ORDER BY w.n, l.gl_kdrq, l.id");
    // Pairs per statement: enough to make the statements' own cost small, few enough that the
    // rows read at once stay a modest amount of memory even for a year's history.
    constexpr int chunk = 2000;
    for (int first = 1; first <= total; first += chunk) {
        const int last = std::min(total, first + chunk - 1);
        std::vector<LedgerStep> steps(last - first + 1, LedgerStep(s));
        RowSet bases = openSelect(db, basesSql, {fromDate, first, last});
        while (bases.next()) {
            LedgerStep& st = steps[bases.integer(QStringLiteral("n")) - first];
            if (bases.isNull(QStringLiteral("base"))) {
                st.A = bases.number(QStringLiteral("start"));
            } else {
                st.Q = bases.number(QStringLiteral("q"));
                st.A = bases.number(QStringLiteral("a"));
                st.V = bases.number(QStringLiteral("v"));
            }
        }
        RowSet rows = openSelect(db, rowsSql, {fromDate, first, last});
        qint64 current = first;
        while (rows.next()) {
            const qint64 n = rows.value(5).toLongLong();
            if (n != current) {
                if (progress && !progress(int(n - 1), total)) throw WalkStopped();
                current = n;
            }
            stepAndWrite(db, steps[n - first], rows, 6);
        }
        for (int n = first; n <= last; ++n)
            execSql(db, QStringLiteral("UPDATE temp.ledger_walked SET cost=? WHERE n=?"), {steps[n - first].A, n});
        if (progress && !progress(last, total)) throw WalkStopped();
    }
}

} // namespace tarv::foundation
