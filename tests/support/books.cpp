/*
 * Recomputes the running columns and stock figures from the database rows and reports each
 * disagreement as a line of text. The constructor reads stock and takes the ledger rows' deltas
 * back out of it, so opening_ holds what stood before the first ledger row. check() later adds the
 * deltas of the rows then present and compares the sums with stock read afresh. The ledger and
 * balance walks don't use opening_: they carry a running value along the rows in a fixed order.
 * The checks only read, so check() may be called again after each booking.
 */
#include "tests/support/books.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/ledger.h"

#include <cmath>

namespace tarv::test {

using namespace foundation;

namespace {

// Absolute tolerance, because sums of doubles depend on their order: 0.1+0.2 against 0.3 passes,
// while 1.00 against 1.01 is reported. A NaN on either side compares false and so counts as a
// mismatch.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

QString mismatch(const QString& what, double stored, double expected)
{
    // Twelve significant digits, because the default of six would print 1234567.5 as 1.23457e+06
    // and hide the difference. The three texts go in with one call, so a percent sign inside a key
    // is not taken for a placeholder.
    return QStringLiteral("%1: stored %2, expected %3").arg(what, QString::number(stored, 'g', 12), QString::number(expected, 'g', 12));
}

// Stock quantities keyed by the rows' natural keys.
std::map<QString, double> stockPicture(Db& db)
{
    std::map<QString, double> out;
    RowSet k = openSelect(db, "SELECT g_sn, ck_sn, coalesce(kc_sl,0) AS a, coalesce(kc_zsl,0) AS b, coalesce(kc_xssl,0) AS c FROM qvd_kcsp");
    while (k.next()) {
        const QString key = k.text("g_sn") + '|' + k.text("ck_sn");
        // The column name leads the key, which lets figures of different tables share one map.
        // Rows with the same key add up: two rows of 3 and 4 for one goods and warehouse count as
        // 7.
        out["kc_sl|" + key] += k.number("a");
        out["kc_zsl|" + key] += k.number("b");
        out["kc_xssl|" + key] += k.number("c");
    }
    // Goods stock has no warehouse in its key; it is the figure over all warehouses.
    RowSet g = openSelect(db, "SELECT g_sn, coalesce(g_kc,0) AS a FROM qvd_goods");
    while (g.next()) out["g_kc|" + g.text("g_sn")] += g.number("a");
    RowSet t = openSelect(db, "SELECT g_sn, ck_sn, t_scrq, coalesce(t_sl,0) AS a FROM qvd_tkc");
    while (t.next()) out["t_sl|" + t.text("g_sn") + '|' + t.text("ck_sn") + '|' + t.text("t_scrq")] += t.number("a");
    return out;
}

} // namespace

// Keeps references to db and s, so both must outlive the checker. Example: stock 10 with one
// earlier ledger row of +10 gives an opening of 0; after a sale of 3 the ledger says 0+10-3 = 7,
// which stock must match. Because earlier rows are taken out here and added again in checkStock(),
// a later change to one of them, or its removal, must show in stock as well.
BooksChecker::BooksChecker(Db& db, const SystemParameters& s)
    : db_(db), s_(s), opening_(stockPicture(db))
{
    // Movements booked before the picture are part of it.
    RowSet r = openSelect(db, "SELECT g_sn, ck_sn, t_scrq, coalesce(gl_phys_delta,0) AS p, coalesce(gl_book_delta,0) AS b, "
                              "coalesce(gl_sold_delta,0) AS s FROM qvd_goodslist");
    while (r.next()) {
        const QString key = r.text("g_sn") + '|' + r.text("ck_sn");
        opening_["kc_sl|" + key] -= r.number("p");
        opening_["kc_zsl|" + key] -= r.number("b");
        opening_["kc_xssl|" + key] -= r.number("s");
        opening_["g_kc|" + r.text("g_sn")] -= r.number("p");
        // A row without a batch date moves no batch; only its other figures count.
        if (!r.text("t_scrq").isEmpty()) opening_["t_sl|" + key + '|' + r.text("t_scrq")] -= r.number("p");
    }
}

QStringList BooksChecker::check() const
{
    // Each part runs to its end and adds its own lines, so one failure doesn't hide the others.
    return checkGoodsLedger() + checkStock() + checkBalances();
}

// The moving average and running stock of every goods and warehouse, from its first row on.
QStringList BooksChecker::checkGoodsLedger() const
{
    QStringList out;
    // The order is part of the rule: goods and warehouse first, so that each pair forms one
    // unbroken run, then date, then id, so that a back-dated row is recomputed at its date and not
    // where it was inserted. The left join keeps rows whose goods are missing; they start from 0.
    RowSet r = openSelect(db_, "SELECT l.id, l.g_sn, l.ck_sn, l.gl_flag, coalesce(l.gl_sl,0) AS q, coalesce(l.gl_je,0) AS j, "
                               "coalesce(l.gl_dj,0) AS p, l.gl_sqsl, l.gl_sqje, l.gl_pjjj, l.gl_kc, l.gl_kczje, coalesce(g.g_pjjj,0) AS start "
                               "FROM qvd_goodslist l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.g_sn<>'00000000' "
                               "ORDER BY l.g_sn, l.ck_sn, l.gl_kdrq, l.id");
    QString current;
    LedgerStep step(s_);
    while (r.next()) {
        const QString key = r.text("g_sn") + '|' + r.text("ck_sn");
        // The key contains a '|' even when both parts are empty, so it differs from the empty
        // start value and the first row resets the step too.
        if (key != current) {
            current = key;
            step.Q = 0;
            step.V = 0;
            step.A = r.number("start");
        }
        const QString where = "ledger row " + r.text("id") + " (" + key + ")";
        // gl_sqsl and gl_sqje hold the state before the row, so they are compared before apply();
        // the other three hold the state after it. Moving apply() would shift the comparison by
        // one row.
        if (!near(r.number("gl_sqsl"), step.Q)) out << mismatch(where + " gl_sqsl", r.number("gl_sqsl"), step.Q);
        if (!near(r.number("gl_sqje"), step.V)) out << mismatch(where + " gl_sqje", r.number("gl_sqje"), step.V);
        // The walk goes on from its own values and not from the stored ones, so a wrong figure
        // carried forward is reported at every row it reached.
        step.apply(r.text("gl_flag"), r.number("q"), r.number("j"), r.number("p"));
        if (!near(r.number("gl_pjjj"), step.A)) out << mismatch(where + " gl_pjjj", r.number("gl_pjjj"), step.A);
        if (!near(r.number("gl_kc"), step.Q)) out << mismatch(where + " gl_kc", r.number("gl_kc"), step.Q);
        if (!near(r.number("gl_kczje"), step.V)) out << mismatch(where + " gl_kczje", r.number("gl_kczje"), step.V);
    }
    return out;
}

// Stock, goods stock and batches: the opening picture plus what the ledger rows say they did.
QStringList BooksChecker::checkStock() const
{
    QStringList out;
    // A copy, so that opening_ stays as it was for the next check().
    std::map<QString, double> expected = opening_;
    RowSet r = openSelect(db_, "SELECT g_sn, ck_sn, t_scrq, coalesce(gl_phys_delta,0) AS p, coalesce(gl_book_delta,0) AS b, "
                               "coalesce(gl_sold_delta,0) AS s FROM qvd_goodslist");
    while (r.next()) {
        const QString key = r.text("g_sn") + '|' + r.text("ck_sn");
        expected["kc_sl|" + key] += r.number("p");
        expected["kc_zsl|" + key] += r.number("b");
        expected["kc_xssl|" + key] += r.number("s");
        expected["g_kc|" + r.text("g_sn")] += r.number("p");
        if (!r.text("t_scrq").isEmpty()) expected["t_sl|" + key + '|' + r.text("t_scrq")] += r.number("p");
    }
    std::map<QString, double> stored = stockPicture(db_);
    // Indexing stored adds a missing key as 0. A batch of 5 that was used up and deleted is
    // expected at 0 and therefore agrees.
    for (const auto& [key, value] : expected)
        if (!near(stored[key], value)) out << mismatch(key, stored[key], value);
    // Finds stock under keys that neither the opening nor a ledger row knows. The keys added by
    // the loop above are all in expected and are passed over here.
    for (const auto& [key, value] : stored)
        if (!expected.count(key) && !near(value, 0)) out << mismatch(key, value, 0);

    // The totals the monthly rows copy.
    RowSet t = openSelect(db_, "SELECT t.ck_sn, t.st_sl, t.st_zje, (SELECT coalesce(sum(kc_sl),0) FROM qvd_kcsp k WHERE k.ck_sn=t.ck_sn) AS sl, "
                               "(SELECT coalesce(sum(kc_sl*kc_cbj),0) FROM qvd_kcsp k WHERE k.ck_sn=t.ck_sn) AS zje FROM qvd_stock_totals t");
    while (t.next()) {
        if (!near(t.number("st_sl"), t.number("sl"))) out << mismatch("stock total " + t.text("ck_sn"), t.number("st_sl"), t.number("sl"));
        // A sum of products gets a wider tolerance than a plain quantity: 100.00005 against 100
        // passes.
        if (std::fabs(t.number("st_zje") - t.number("zje")) > 1e-4)
            out << mismatch("stock value total " + t.text("ck_sn"), t.number("st_zje"), t.number("zje"));
    }
    // No batch of nothing is left behind.
    if (const QString empty = getScalar(db_, "SELECT count(*) FROM qvd_tkc WHERE abs(t_sl)<1e-9"); empty != "0")
        out << "empty batch rows: " + empty;
    return out;
}

// The receivable/payable, cash and invoice balances, each summed again in (date, id) order.
QStringList BooksChecker::checkBalances() const
{
    struct Ledger {
        const char* name;
        const char* sql;
    };
    // Each statement yields id, k, d and b, so one loop serves all three. A partner row with 100
    // brought forward, 50 due and 30 settled gives d = 120. Cash and invoice rows that are not
    // checked are left out of the sum, and their stored balance is not looked at.
    const Ledger ledgers[] = {
        {"partner", "SELECT id, k_ghskh||'|'||k_type AS k, coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0) AS d, k_ljje AS b "
                    "FROM qvd_ysyfk ORDER BY k_ghskh, k_type, k_rq, id"},
        {"cash", "SELECT id, xj_kmmc AS k, coalesce(xj_je,0) AS d, xj_ljje AS b FROM qvd_xjyh WHERE xj_chk='1' ORDER BY xj_kmmc, xj_rq, id"},
        {"invoice", "SELECT id, fp_ghskh||'|'||fp_type AS k, coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0) AS d, fp_ljje AS b "
                    "FROM qvd_fpdjb WHERE fp_check<>0 ORDER BY fp_ghskh, fp_type, fp_rq, id"},
    };
    QStringList out;
    std::map<QString, double> partnerEnd;
    for (const Ledger& l : ledgers) {
        RowSet r = openSelect(db_, QString::fromLatin1(l.sql));
        QString current;
        double B = 0;
        while (r.next()) {
            if (r.text("k") != current) {
                current = r.text("k");
                B = 0;
            }
            B += r.number("d");
            if (!near(r.number("b"), B)) out << mismatch(QString::fromLatin1(l.name) + " row " + r.text("id") + " (" + current + ")", r.number("b"), B);
            // Overwritten at each row, so the value left is the one after the partner's last row.
            if (QLatin1String(l.name) == QLatin1String("partner")) partnerEnd[current] = B;
        }
    }
    const struct {
        const char* sql;
        const char* kind;
    } masters[] = {{"SELECT kh_sn AS k, coalesce(kh_lwje,0) AS b FROM qvd_khxx", "kh"}, {"SELECT ghs_sn AS k, coalesce(ghs_lwje,0) AS b FROM qvd_ghsxx", "ghs"}};
    for (const auto& m : masters) {
        RowSet r = openSelect(db_, QString::fromLatin1(m.sql));
        while (r.next()) {
            const QString key = r.text("k") + '|' + QLatin1String(m.kind);
            // The kind appended to the key matches k_type in the partner rows. A partner without
            // any rows must have a balance of 0.
            const double expected = partnerEnd.count(key) ? partnerEnd[key] : 0;
            if (!near(r.number("b"), expected)) out << mismatch(QStringLiteral("balance of ") + key, r.number("b"), expected);
        }
    }
    return out;
}

} // namespace tarv::test
