/*
 * Closes a period by summing its documents into qvd_nj, deleting them and shrinking the stock,
 * invoice, cash and partner ledgers to carry-forward rows. The tables and columns come from
 * documentKinds() and a few local arrays, from which the SQL is assembled. Each ledger goes
 * through the same path: mark the last row per key in temp.settle_keep, delete the unmarked rows
 * up to the cutoff, then rewrite the survivors so that their balance becomes their movement.
 * settlePeriod fixes the order, since the summaries must read documents that later steps delete.
 * The text and date left on the carried rows, together with qvd_nj, let lastSettlementDate and the
 * refusal functions recognise a settled period afterwards.
 */
#include "foundation/posting/periodsettle.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/batches.h"
#include "foundation/services/rounding.h"

#include <algorithm>
#include <vector>

namespace tarv::foundation {

namespace {

// Where a summary row's or a deletion's documents are: a kind's, or tables no kind describes.
struct SettledTables {
    const char* header;
    const char* number;
    const char* date;
    // May stay null only where the summary row has anyStatus set, as headerCondition otherwise
    // puts this name into the SQL.
    const char* status = nullptr;
    const char* lines = nullptr; // null: the header has none
    const char* lineNumber = "gl_djh";
};

SettledTables tablesOf(const DocumentKind& k)
{
    return {k.header, k.number, k.date, k.status, k.lines, k.lineNumber};
}

// The income and expense register's two rows: its documents are no kind's.
struct OwnSummaryRow {
    SettlementRow row;
    SettledTables tables;
    const char* filter; // further condition on the header
};
// Both rows read the same header table, and only the filter separates expense from income. The
// table is missing from ownDeletedTables because settlePeriod deletes from it directly.
const OwnSummaryRow ownSummaryRows[] = {
    {{.place = 16, .name = "费用及收入--费用", .amount = "h.fy_je", .anyStatus = true}, {"qvd_yyfy", "gl_djh", "fy_rq"}, "h.fy_flag='1'"},
    {{.place = 17, .name = "费用及收入--收入", .amount = "h.fy_je", .anyStatus = true}, {"qvd_yyfy", "gl_djh", "fy_rq"}, "h.fy_flag='2'"},
};

// Documents no kind describes, deleted beside the kinds' own, lines before their headers.
const SettledTables ownDeletedTables[] = {
    {"qvd_jhgl", "gl_djh", "jh_rq"},
    {"qvd_kcjs", "gl_djh", "js_rq"},
    {"qvd_posxsd", "gl_djh", "pos_xsrq", nullptr, "qvd_posxssp"},
    {"qvd_tempspbd", "gl_djh", "t_rq"},
    {"qvd_crk", "gl_djh", "crk_rq"},
    {"qvd_kdd", "gl_djh", "kd_rq"},
};

// One summary row: the documents counted and where its quantity and amount come from.
struct SummaryItem {
    QString name;
    // Points into the kinds' table or ownSummaryRows and owns nothing, so those must outlive the
    // item.
    const SettlementRow* row;
    SettledTables tables;
    const char* filter = nullptr;
};

// The kinds' rows and the register's, in their places.
std::vector<SummaryItem> summaryItems()
{
    std::vector<SummaryItem> items;
    // A place of 0 marks an unused slot. A row without a name of its own takes the kind's.
    for (const DocumentKind& k : documentKinds())
        for (const SettlementRow& r : k.settled)
            if (r.place) items.push_back({QString::fromUtf8(r.name ? r.name : k.name), &r, tablesOf(k)});
    for (const OwnSummaryRow& own : ownSummaryRows) items.push_back({QString::fromUtf8(own.row.name), &own.row, own.tables, own.filter});
    // The order is more than presentation: writeSummaries lets a row reuse the count of the one
    // before it, so rows sharing a count need neighbouring places. Places should be distinct, as
    // std::sort does not keep the order of equal ones.
    std::sort(items.begin(), items.end(), [](const SummaryItem& a, const SummaryItem& b) { return a.row->place < b.row->place; });
    return items;
}

QString L(const char* s)
{
    return QString::fromLatin1(s);
}

QString headerCondition(const SummaryItem& it)
{
    const SettledTables& t = it.tables;
    // The cutoff is the only placeholder, so callers bind exactly one value. For the expense row
    // the result reads h.fy_rq<=? AND h.fy_flag='1'.
    QString c = QStringLiteral("h.%1<=?").arg(L(t.date));
    if (!it.row->anyStatus) c += QStringLiteral(" AND coalesce(h.%1,0)=1").arg(L(t.status));
    if (it.filter) c += QStringLiteral(" AND ") + L(it.filter);
    return c;
}

double sumOf(Db& db, const SummaryItem& it, const char* expr, bool fromLines, const QString& cutoff)
{
    // A row without an expression for quantity or amount contributes 0 and runs no query.
    if (!expr) return 0;
    const SettledTables& t = it.tables;
    const QString where = headerCondition(it);
    // An expression over lines must use the alias l, one over headers the alias h. Lines are
    // chosen with IN and not by a join, so each line counts once even if a document number occurs
    // in two headers.
    const QString sql = fromLines
        ? QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 l WHERE l.%3 IN (SELECT h.%4 FROM %5 h WHERE %6)")
              .arg(L(expr), L(t.lines), L(t.lineNumber), L(t.number), L(t.header), where)
        : QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 h WHERE %3").arg(L(expr), L(t.header), where);
    return roundTo(getScalar(db, sql, {cutoff}).toDouble(), 6);
}

void writeSummaries(Db& db, const Session& s, const QString& date, const QString& cutoff)
{
    // Lives outside the loop on purpose: a row without ownCount writes the count of the last row
    // that had one. If a row counts 12 documents and the next has no count of its own, both store
    // 12.
    int count = 0;
    for (const SummaryItem& it : summaryItems()) {
        const SettlementRow& r = *it.row;
        if (r.ownCount)
            count = getScalar(db, QStringLiteral("SELECT count(*) FROM %1 h WHERE %2").arg(L(it.tables.header), headerCondition(it)), {cutoff}).toInt();
        // nj_jsrq takes the day the settlement is run and nj_year the date settled up to; the
        // latter is what lastSettlementDate reads back.
        execSql(db, QStringLiteral("INSERT INTO qvd_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) VALUES (?,?,?,?,?,?)"),
                {s.clock.today(), date, it.name, count, sumOf(db, it, r.quantity, r.quantityFromLines, cutoff),
                 sumOf(db, it, r.amount, r.amountFromLines, cutoff)});
    }
}

void deleteDocuments(Db& db, const SettledTables& t, const QString& cutoff)
{
    // Lines are found through their headers, so they must go first; once the headers were deleted
    // the subquery would find nothing and the lines would remain.
    if (t.lines)
        execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5<=?)")
                        .arg(L(t.lines), L(t.lineNumber), L(t.number), L(t.header), L(t.date)),
                {cutoff});
    execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2<=?").arg(L(t.header), L(t.date)), {cutoff});
}

// The documents of every kind summed, whatever their status, and those no kind describes.
void deleteDocuments(Db& db, const QString& cutoff)
{
    // Only the first slot is tested, so a kind has to fill its slots from the front. One whose
    // first place is 0 keeps its documents.
    for (const DocumentKind& k : documentKinds())
        if (k.settled[0].place) deleteDocuments(db, tablesOf(k), cutoff);
    for (const SettledTables& t : ownDeletedTables) deleteDocuments(db, t, cutoff);
}

// The ids of the rows each ledger keeps, one per key: the last up to the cutoff in (date, id)
// order, among the rows `among` admits.
void markKeptRows(Db& db, const QString& table, const QString& keys, const QString& dateColumn, const QString& among,
                  const QString& cutoff)
{
    // The table is shared by the ledgers one after another, so the marks of the previous one must
    // be cleared first.
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    // Rank 1 is the latest date, and the higher id on equal dates: of ids 4 and 9 on the same last
    // day, 9 is kept. Rows that `among` does not admit get no mark, so deleteUnkept removes them
    // along with the older ones.
    execSql(db, QStringLiteral("INSERT INTO temp.settle_keep (id) SELECT id FROM (SELECT id, row_number() OVER "
                               "(PARTITION BY %1 ORDER BY %2 DESC, id DESC) AS rn FROM %3 WHERE %2<=? AND %4) WHERE rn=1")
                    .arg(keys, dateColumn, table, among),
            {cutoff});
}

void deleteUnkept(Db& db, const QString& table, const QString& dateColumn, const QString& cutoff)
{
    // NOT IN would match nothing if the list held a NULL; the marks are an integer primary key, so
    // it cannot.
    execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2<=? AND id NOT IN (SELECT id FROM temp.settle_keep)").arg(table, dateColumn), {cutoff});
}

void carryStockLedger(Db& db, const QString& cutoff, const QString& dated)
{
    // The kept row also takes over what the deleted rows did to stock, so its deltas still add
    // up to the stock it stands for.
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    // The window p has no ORDER BY, so each sum spans all rows of the goods and warehouse up to
    // the cutoff, and the filter to rank 1 applies only afterwards. Movements of +10, -3 and +2
    // leave 9 on the kept row. This has to run before the deletion, while those rows still exist.
    execSql(db, QStringLiteral(
        "INSERT INTO temp.settle_keep (id, phys, book, sold) SELECT id, phys, book, sold FROM ("
        "SELECT id, row_number() OVER (PARTITION BY g_sn, ck_sn ORDER BY gl_kdrq DESC, id DESC) AS rn, "
        "sum(coalesce(gl_phys_delta,0)) OVER p AS phys, sum(coalesce(gl_book_delta,0)) OVER p AS book, "
        "sum(coalesce(gl_sold_delta,0)) OVER p AS sold "
        "FROM qvd_goodslist WHERE gl_kdrq<=? WINDOW p AS (PARTITION BY g_sn, ck_sn)) WHERE rn=1"),
        {cutoff});
    deleteUnkept(db, QStringLiteral("qvd_goodslist"), QStringLiteral("gl_kdrq"), cutoff);
    // The right-hand sides read the row as it was before the update, so quantity and amounts all
    // come from the old running figures. The result looks like an opening row, being of kind qc
    // without a number; the party name sets it apart and the note lets lastSettlementDate find it.
    // An opening entry kept as the last row is converted too and can no longer be modified.
    execSql(db, QStringLiteral(
        "UPDATE qvd_goodslist SET gl_sl=gl_kc, gl_dj=gl_pjjj, gl_zje=gl_kczje, gl_je=gl_kczje, gl_sqje=gl_kczje, gl_sqsl=gl_kc, "
        "gl_djh='', gl_djh2='', id2=0, gl_flag='qc', ghs_name=?, gl_note=?, gl_kdrq=?, gl_phys_delta=round(k.phys,6), gl_book_delta=round(k.book,6), "
        "gl_sold_delta=round(k.sold,6) FROM temp.settle_keep k WHERE qvd_goodslist.id=k.id"),
        {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated});
}

void carryInvoices(Db& db, const QString& cutoff, const QString& dated)
{
    const QString table = QStringLiteral("qvd_fpdjb");
    markKeptRows(db, table, QStringLiteral("fp_type, fp_ghskh"), QStringLiteral("fp_rq"),
                 QStringLiteral("fp_type IN ('ghs','kh') AND coalesce(fp_check,0)<>0"), cutoff);
    deleteUnkept(db, table, QStringLiteral("fp_rq"), cutoff);
    // A party whose balance is zero needs no row to start from. This comes after deleteUnkept, so
    // it tests only the kept rows; earlier rows with a zero balance are already gone.
    execSql(db, QStringLiteral("DELETE FROM qvd_fpdjb WHERE fp_rq<=? AND coalesce(fp_ljje,0)=0"), {cutoff});
    // The opening column is emptied too: the balance alone is the row's movement.
    execSql(db, QStringLiteral("UPDATE qvd_fpdjb SET gl_djh='', fp_yfje=fp_ljje, fp_sfje=0, fp_kpje=0, fp_qcje=0, fp_djtxt=?, fp_note=?, "
                               "fp_rq=? WHERE fp_rq<=?"),
            {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated, cutoff});
}

void carryCash(Db& db, const QString& cutoff, const QString& dated)
{
    const QString table = QStringLiteral("qvd_xjyh");
    markKeptRows(db, table, QStringLiteral("xj_kmmc"), QStringLiteral("xj_rq"), QStringLiteral("xj_chk='1'"), cutoff);
    deleteUnkept(db, table, QStringLiteral("xj_rq"), cutoff);
    // Selecting by date alone is enough, because after deleteUnkept only the kept rows lie at or
    // before the cutoff. An account with a zero balance keeps its row, unlike invoices and
    // partners.
    execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_je=xj_ljje, gl_djh='', xj_note=?, xj_dlx=?, xj_rq=?, ghs_name='' WHERE xj_rq<=?"),
            {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated, cutoff});
}

void carryPartners(Db& db, const QString& cutoff, const QString& dated)
{
    const QString table = QStringLiteral("qvd_ysyfk");
    markKeptRows(db, table, QStringLiteral("k_type, k_ghskh"), QStringLiteral("k_rq"), QStringLiteral("k_type IN ('ghs','kh')"), cutoff);
    deleteUnkept(db, table, QStringLiteral("k_rq"), cutoff);
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE k_rq<=? AND coalesce(k_ljje,0)=0"), {cutoff});
    // The balance moves into k_yfje while the paid, discount and opening columns are cleared, so
    // adding up the row from nothing gives k_ljje again.
    execSql(db, QStringLiteral("UPDATE qvd_ysyfk SET gl_djh='', gl_djh2='', k_yfje=k_ljje, k_sfje=0, k_yhje=0, k_qcje=0, k_djtxt=?, k_note=?, k_rq=? "
                               "WHERE k_rq<=?"),
            {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated, cutoff});
}

} // namespace

QString settlementCutoff(const QString& date)
{
    // Dates are compared as text, where a longer text sorts after its own beginning. Against the
    // bare 2024-06-30, a row stamped 2024-06-30 14:05:00 would count as later and be left out.
    return date + QStringLiteral(" 23:59:59");
}

bool isPeriodSettled(Db& db, const QString& date)
{
    // Text order equals date order in this form, and the empty text of a set never settled sorts
    // before any date.
    return lastSettlementDate(db) >= date;
}

QString lastSettlementDate(Db& db)
{
    // A settlement with nothing to sum leaves no summary row, but its carry-forward rows.
    const QString carry = QString::fromUtf8(carryForwardText);
    QString last = getScalar(db, QStringLiteral("SELECT max(nj_year) FROM qvd_nj"));
    // Each ledger is asked for its latest carry-forward row, and the greatest date wins. Cutting
    // to ten characters drops a time of day; an empty answer loses against any date.
    for (const QString& sql : {QStringLiteral("SELECT max(gl_kdrq) FROM qvd_goodslist WHERE gl_flag='qc' AND gl_note=?"),
                               QStringLiteral("SELECT max(k_rq) FROM qvd_ysyfk WHERE k_note=?"),
                               QStringLiteral("SELECT max(xj_rq) FROM qvd_xjyh WHERE xj_note=?"),
                               QStringLiteral("SELECT max(fp_rq) FROM qvd_fpdjb WHERE fp_note=?")})
        last = std::max(last, getScalar(db, sql, {carry}).left(10));
    return last;
}

namespace {

QString settledRefusal(Db& db, const QString& number, const QString& documentDate, const QString& ending)
{
    const QString last = lastSettlementDate(db);
    // The settlement day itself is closed to its last second: with 2024-06-30 settled, a document
    // of that day at 15:00 is refused and one of 2024-07-01 passes. A document without a date is
    // let through.
    if (last.isEmpty() || documentDate.isEmpty() || documentDate > settlementCutoff(last)) return {};
    return QStringLiteral("单据：") + number + QStringLiteral("的日期在已结算的期间内（结算日期：") + last + QStringLiteral("），")
        + QStringLiteral("\r\n\r\n") + ending;
}

} // namespace

QString settledPeriodRefusal(Db& db, const QString& number, const QString& documentDate)
{
    return settledRefusal(db, number, documentDate, QStringLiteral("不能取消审核！"));
}

QString settledPeriodAuditRefusal(Db& db, const QString& number, const QString& documentDate)
{
    return settledRefusal(db, number, documentDate, QStringLiteral("不能审核！"));
}

QString settledPeriodSaveRefusal(Db& db, const QString& number, const QString& documentDate)
{
    return settledRefusal(db, number, documentDate, QStringLiteral("不能保存！"));
}

QString settlementBackupName(const QString& productTitle, const QDateTime& at)
{
    return productTitle + QStringLiteral("(数据结算)") + at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

void settlePeriod(Db& db, const Session& s, const QString& date, const SettlementProgress& progress)
{
    const QString cutoff = settlementCutoff(date);
    // Must equal the number of stepDone calls below, or the progress ends short of or beyond the
    // total.
    const int steps = 9;
    int done = 0;
    const auto stepDone = [&] {
        if (progress) progress(++done, steps);
    };

    Transaction t(db);
    // A temporary table lasts as long as the connection, so a second settlement on it finds the
    // table already there.
    execSql(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS settle_keep (id INTEGER PRIMARY KEY, phys REAL, book REAL, sold REAL)"));
    // Has to come before any deletion, since the sums are read from the documents themselves.
    writeSummaries(db, s, date, cutoff);
    stepDone();
    deleteDocuments(db, cutoff);
    stepDone();
    // The carry-forward rows bear the plain date: every other row of that day is gone, and a
    // balance asked for "up to the date" finds them.
    carryStockLedger(db, cutoff, date);
    stepDone();
    carryInvoices(db, cutoff, date);
    stepDone();
    carryCash(db, cutoff, date);
    stepDone();
    carryPartners(db, cutoff, date);
    stepDone();
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk_dj WHERE k_rq<=?"), {cutoff});
    // The register's documents go only now, after writeSummaries has summed them.
    execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE fy_rq<=?"), {cutoff});
    execSql(db, QStringLiteral("DELETE FROM qvd_log WHERE log_time<=?"), {cutoff});
    stepDone();
    execSql(db, QStringLiteral("DELETE FROM qvd_nj WHERE nj_sl=0 AND nj_ds=0"));
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    // A date inside the running month takes that month's totals row with it; postings keep
    // their totals there, so it comes back from the stock rows.
    ensureMonthlyStockRows(db, s.clock.date().toString(QStringLiteral("yyyy-MM")));
    stepDone();
    // The last step is reported after the commit, so 9 of 9 means the settlement is stored; the
    // earlier calls run while the transaction is still open.
    t.commit();
    stepDone();
}

} // namespace tarv::foundation
