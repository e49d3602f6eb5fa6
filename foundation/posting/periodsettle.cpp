#include "foundation/posting/periodsettle.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/batches.h"
#include "foundation/services/rounding.h"

namespace tarv::foundation {

namespace {

// Where a summary item's or a deletion's documents are; a document kind's are its descriptor's.
struct SettledTables {
    const char* header;
    const char* number;
    const char* date;
    const char* status = nullptr;
    const char* lines = nullptr; // null: the header has none
    const char* lineNumber = "gl_djh";
};

// The documents of a kind (`kind`, its prefix) or of tables no kind describes (`tables`).
struct SettledDocuments {
    const char* kind = nullptr;
    SettledTables tables{};
};

SettledTables settledTablesOf(const SettledDocuments& d)
{
    if (!d.kind) return d.tables;
    const DocumentKind& k = *findKind(QLatin1String(d.kind));
    return {k.header, k.number, k.date, k.status, k.lines, k.lineNumber};
}

// One summary item: the documents counted (audited ones unless `anyStatus`) and where its
// quantity and amount come from. A false `ownCount` takes the count of the item before it.
struct SummaryItem {
    const char* name;
    SettledDocuments documents;
    bool anyStatus;
    const char* filter;   // further condition on the header, or null
    const char* quantity; // expression over h (header) or l (lines); null: 0
    bool quantityFromLines;
    const char* amount;   // expression; null: 0
    bool amountFromLines;
    bool ownCount = true;
};

const SummaryItem summaryItems[] = {
    {"采购进货单", {"CJ"}, false, nullptr, "l.jh_sl", true, "h.j_yfje", false},
    {"采购退货单", {"CT"}, false, nullptr, "l.th_sl", true, "-h.th_yfje", false},
    {"商品销售单", {"XS"}, false, nullptr, "l.ls_sl", true, "h.ls_yfje", false},
    {"顾客退货单", {"XT"}, false, nullptr, "l.th_sl", true, "-h.th_yfje", false},
    {"商品入库单", {"RK"}, false, nullptr, "l.rk_sl", true, nullptr, false},
    {"商品出库单", {.tables = {"qvd_ckd", "gl_djh", "ck_rq", "ck_status", "qvd_cksp"}}, false, nullptr, "l.ck_sl", true, nullptr, false},
    {"库存调拨单", {"DB"}, false, nullptr, "l.db_sl", true, nullptr, false},
    {"商品报损单", {"BS"}, false, nullptr, "l.bs_sl", true, "l.bs_zje", true},
    {"商品报溢单", {"BY"}, false, nullptr, "l.by_sl", true, "l.by_zje", true},
    {"被拆分商品", {"CF"}, false, nullptr, "h.cf_sl", false, "h.cf_sl*h.cf_cbj", false},
    {"拆分成的商品", {"CF"}, false, nullptr, "l.cf_sl", true, "l.cf_zje", true, false},
    {"捆绑成的商品", {"KB"}, false, nullptr, "h.kb_sl", false, "h.kb_sl*h.kb_cbj", false},
    {"被捆绑的商品", {"KB"}, false, nullptr, "l.kb_sl", true, "l.kb_zje", true, false},
    {"库存盘点单", {"PD"}, false, nullptr, "h.pd_sl", false, "h.kc_sl", false},
    {"客户借货单", {"JH"}, true, nullptr, "l.jh_sl", true, "l.jh_zje", true},
    {"费用及收入--费用", {.tables = {"qvd_yyfy", "gl_djh", "fy_rq"}}, true, "h.fy_flag='1'", nullptr, false, "h.fy_je", false},
    {"费用及收入--收入", {.tables = {"qvd_yyfy", "gl_djh", "fy_rq"}}, true, "h.fy_flag='2'", nullptr, false, "h.fy_je", false},
    {"赠品兑换单", {.tables = {"qvd_dhd", "gl_djh", "dh_dhrq"}}, true, nullptr, "h.dh_sl", false, nullptr, false},
    {"采购订单", {"CD"}, false, nullptr, "l.jh_sl", true, "h.j_yfje", false},
    {"销售订单", {.tables = {"qvd_xsd", "gl_djh", "ls_xsrq", "ls_status", "qvd_xssp"}}, false, nullptr, "l.ls_sl", true, "h.ls_yfje", false},
};

// Documents deleted, lines before their headers.
const SettledDocuments deletedDocuments[] = {
    {"CJ"},
    {"CT"},
    {"XS"},
    {"XT"},
    {"RK"},
    {.tables = {"qvd_ckd", "gl_djh", "ck_rq", nullptr, "qvd_cksp"}},
    {"DB"},
    {"BS"},
    {"BY"},
    {"CF"},
    {"KB"},
    {.tables = {"qvd_jhgl", "gl_djh", "jh_rq"}},
    {"PD"},
    {.tables = {"qvd_kcjs", "gl_djh", "js_rq"}},
    {.tables = {"qvd_posxsd", "gl_djh", "pos_xsrq", nullptr, "qvd_posxssp"}},
    {"CD"},
    {.tables = {"qvd_xsd", "gl_djh", "ls_xsrq", nullptr, "qvd_xssp"}},
    {.tables = {"qvd_tempspbd", "gl_djh", "t_rq"}},
    {.tables = {"qvd_dhd", "gl_djh", "dh_dhrq", nullptr, "qvd_dhzp"}},
    {"JH"},
    {.tables = {"qvd_crk", "gl_djh", "crk_rq"}},
    {.tables = {"qvd_kdd", "gl_djh", "kd_rq"}},
};

QString L(const char* s)
{
    return QString::fromLatin1(s);
}

QString headerCondition(const SummaryItem& it, const SettledTables& t)
{
    QString c = QStringLiteral("h.%1<=?").arg(L(t.date));
    if (!it.anyStatus) c += QStringLiteral(" AND coalesce(h.%1,0)=1").arg(L(t.status));
    if (it.filter) c += QStringLiteral(" AND ") + L(it.filter);
    return c;
}

double sumOf(Db& db, const SummaryItem& it, const char* expr, bool fromLines, const QString& cutoff)
{
    if (!expr) return 0;
    const SettledTables t = settledTablesOf(it.documents);
    const QString where = headerCondition(it, t);
    const QString sql = fromLines
        ? QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 l WHERE l.%3 IN (SELECT h.%4 FROM %5 h WHERE %6)")
              .arg(L(expr), L(t.lines), L(t.lineNumber), L(t.number), L(t.header), where)
        : QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 h WHERE %3").arg(L(expr), L(t.header), where);
    return roundTo(getScalar(db, sql, {cutoff}).toDouble(), 6);
}

void writeSummaries(Db& db, const Session& s, const QString& date, const QString& cutoff)
{
    int count = 0;
    for (const SummaryItem& it : summaryItems) {
        const SettledTables t = settledTablesOf(it.documents);
        if (it.ownCount)
            count = getScalar(db, QStringLiteral("SELECT count(*) FROM %1 h WHERE %2").arg(L(t.header), headerCondition(it, t)), {cutoff}).toInt();
        execSql(db, QStringLiteral("INSERT INTO qvd_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) VALUES (?,?,?,?,?,?)"),
                {s.clock.today(), date, QString::fromUtf8(it.name), count, sumOf(db, it, it.quantity, it.quantityFromLines, cutoff),
                 sumOf(db, it, it.amount, it.amountFromLines, cutoff)});
    }
}

void deleteDocuments(Db& db, const QString& cutoff)
{
    for (const SettledDocuments& d : deletedDocuments) {
        const SettledTables t = settledTablesOf(d);
        if (t.lines)
            execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5<=?)")
                            .arg(L(t.lines), L(t.lineNumber), L(t.number), L(t.header), L(t.date)),
                    {cutoff});
        execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2<=?").arg(L(t.header), L(t.date)), {cutoff});
    }
}

// The ids of the rows each ledger keeps, one per key: the last up to the cutoff in (date, id)
// order, among the rows `among` admits.
void markKeptRows(Db& db, const QString& table, const QString& keys, const QString& dateColumn, const QString& among,
                  const QString& cutoff)
{
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    execSql(db, QStringLiteral("INSERT INTO temp.settle_keep (id) SELECT id FROM (SELECT id, row_number() OVER "
                               "(PARTITION BY %1 ORDER BY %2 DESC, id DESC) AS rn FROM %3 WHERE %2<=? AND %4) WHERE rn=1")
                    .arg(keys, dateColumn, table, among),
            {cutoff});
}

void deleteUnkept(Db& db, const QString& table, const QString& dateColumn, const QString& cutoff)
{
    execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2<=? AND id NOT IN (SELECT id FROM temp.settle_keep)").arg(table, dateColumn), {cutoff});
}

void carryStockLedger(Db& db, const QString& cutoff, const QString& dated)
{
    // The kept row also takes over what the deleted rows did to stock, so its deltas still add
    // up to the stock it stands for.
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    execSql(db, QStringLiteral(
        "INSERT INTO temp.settle_keep (id, phys, book, sold) SELECT id, phys, book, sold FROM ("
        "SELECT id, row_number() OVER (PARTITION BY g_sn, ck_sn ORDER BY gl_kdrq DESC, id DESC) AS rn, "
        "sum(coalesce(gl_phys_delta,0)) OVER p AS phys, sum(coalesce(gl_book_delta,0)) OVER p AS book, "
        "sum(coalesce(gl_sold_delta,0)) OVER p AS sold "
        "FROM qvd_goodslist WHERE gl_kdrq<=? WINDOW p AS (PARTITION BY g_sn, ck_sn)) WHERE rn=1"),
        {cutoff});
    deleteUnkept(db, QStringLiteral("qvd_goodslist"), QStringLiteral("gl_kdrq"), cutoff);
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
    execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_je=xj_ljje, gl_djh='', xj_note=?, xj_dlx=?, xj_rq=?, ghs_name='' WHERE xj_rq<=?"),
            {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated, cutoff});
}

void carryPartners(Db& db, const QString& cutoff, const QString& dated)
{
    const QString table = QStringLiteral("qvd_ysyfk");
    markKeptRows(db, table, QStringLiteral("k_type, k_ghskh"), QStringLiteral("k_rq"), QStringLiteral("k_type IN ('ghs','kh')"), cutoff);
    deleteUnkept(db, table, QStringLiteral("k_rq"), cutoff);
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE k_rq<=? AND coalesce(k_ljje,0)=0"), {cutoff});
    execSql(db, QStringLiteral("UPDATE qvd_ysyfk SET gl_djh='', gl_djh2='', k_yfje=k_ljje, k_sfje=0, k_yhje=0, k_qcje=0, k_djtxt=?, k_note=?, k_rq=? "
                               "WHERE k_rq<=?"),
            {QString::fromUtf8(carryForwardText), QString::fromUtf8(carryForwardText), dated, cutoff});
}

} // namespace

QString settlementCutoff(const QString& date)
{
    return date + QStringLiteral(" 23:59:59");
}

bool isPeriodSettled(Db& db, const QString& date)
{
    return lastSettlementDate(db) >= date;
}

QString lastSettlementDate(Db& db)
{
    // A settlement with nothing to sum leaves no summary row, but its carry-forward rows.
    const QString carry = QString::fromUtf8(carryForwardText);
    QString last = getScalar(db, QStringLiteral("SELECT max(nj_year) FROM qvd_nj"));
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
    const int steps = 9;
    int done = 0;
    const auto stepDone = [&] {
        if (progress) progress(++done, steps);
    };

    Transaction t(db);
    execSql(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS settle_keep (id INTEGER PRIMARY KEY, phys REAL, book REAL, sold REAL)"));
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
    execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE fy_rq<=?"), {cutoff});
    execSql(db, QStringLiteral("DELETE FROM qvd_log WHERE log_time<=?"), {cutoff});
    stepDone();
    execSql(db, QStringLiteral("DELETE FROM qvd_nj WHERE nj_sl=0 AND nj_ds=0"));
    execSql(db, QStringLiteral("DELETE FROM temp.settle_keep"));
    // A date inside the running month takes that month's totals row with it; postings keep
    // their totals there, so it comes back from the stock rows.
    ensureMonthlyStockRows(db, s.clock.date().toString(QStringLiteral("yyyy-MM")));
    stepDone();
    t.commit();
    stepDone();
}

} // namespace tarv::foundation
