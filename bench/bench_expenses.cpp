// Expenses and income in the busy shop (about 18,000 audited journal rows on 现金) with 20,000
// audited expense and income rows over the year. 审核全部 of 1,000 pending expenses spread over
// the year against plain inserts of their journal rows and one recompute of the account from
// the earliest date; the year's summary against a plain GROUP BY of the same rows; the notes
// pad's 1 MB page opened, stored and searched.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "finance/bqjl.h"
#include "finance/expenses.h"
#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"

#include <QSqlQuery>
#include <QTextDocument>
#include <QTextEdit>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::Shop;

namespace {

// Both audit benchmarks use this count, so the two sides of their ratio cover the same number of
// documents.
constexpr int pendingCount = 1000;
constexpr int yearRows = 20000;
const char* const types[] = {"费用", "运费", "包装费", "应付工资"};

// Adds the year's rows to the shared busy shop. The static reference runs the lambda on the first
// call and later calls return the same shop, so the rows go in once however often the library
// calls the benchmarks.
Shop& expenseShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        QSqlQuery row(db.sql());
        tarv::bench::prepare(row, db, "INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_sc, fy_chk, fy_kmmc, u_sn, de_sn, fy_note, a_name)"
                                      " VALUES (?, ?, ?, ?, ?, ?, '1', '现金', '100001', '100001', '', 'admin')");
        // A row with i divisible by 5 is income of 30, which gives 4,000 incomes and 16,000
        // expenses of -20. For example, i = 7 is an expense of type types[3] on day 7. The days go
        // round the year, so a day receives 54 or 55 rows.
        for (int i = 0; i < yearRows; ++i) {
            const bool income = i % 5 == 0;
            tarv::bench::run(row, db, {QStringLiteral("FY%1").arg(i), dayOfYear(i % 364), income ? QStringLiteral("收入") : QString::fromUtf8(types[i % 4]),
                                       income ? 30.0 : -20.0, income ? "2" : "1", income ? QStringLiteral("收入") : QStringLiteral("费用")});
        }
        t.commit();
        // Gathers the planner's statistics once the rows are committed, so the timed queries are
        // planned for the table as it now stands.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// 1,000 pending expenses, one every third day or so, numbered as entered.
QStringList enterPending(Db& db)
{
    QStringList numbers;
    Transaction t(db);
    QSqlQuery row(db.sql());
    tarv::bench::prepare(row, db, "INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_sc, fy_chk, fy_kmmc, u_sn, de_sn, fy_note, a_name)"
                                  " VALUES (?, ?, '费用', -10, '1', '费用', '0', '现金', '100001', '100001', '', 'admin')");
    // Since 37 and 364 have no common factor, the days 0, 37, 74 and so on visit all 364 days
    // before one repeats, which leaves two or three expenses on a day. The first falls on day 0,
    // so a recompute that covers the whole set has to start there. The prefix FYB keeps these
    // numbers apart from the seeded FY0 to FY19999.
    for (int i = 0; i < pendingCount; ++i) {
        const QString number = QStringLiteral("FYB%1").arg(10000 + i);
        tarv::bench::run(row, db, {number, dayOfYear((i * 37) % 364)});
        numbers << number;
    }
    t.commit();
    return numbers;
}

// Puts the shop back between passes for both audit benchmarks by deleting the FYB rows from the
// expense table and the journal. The balances are recomputed after the deletes and from day 0, the
// date of the earliest deleted row, because the running totals behind it still include the removed
// amounts.
void removeBenchRows(Db& db)
{
    Transaction t(db);
    execSql(db, "DELETE FROM qvd_yyfy WHERE gl_djh LIKE 'FYB%'");
    execSql(db, "DELETE FROM qvd_xjyh WHERE gl_djh LIKE 'FYB%'");
    recomputeCashBalances(db, QStringLiteral("现金"), dayOfYear(0));
    t.commit();
}

void BM_ExpenseAuditAll1000(benchmark::State& state)
{
    Shop& shop = expenseShop();
    // Each pass needs expenses that are not yet audited, so they are entered and removed again
    // with the clock paused and only auditExpenses is timed.
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList numbers = enterPending(shop.db());
        state.ResumeTiming();
        benchmark::DoNotOptimize(tarv::finance::auditExpenses(shop.db(), shop.s, numbers).ok());
        state.PauseTiming();
        removeBenchRows(shop.db());
        state.ResumeTiming();
    }
}
// A fixed count stops the library from choosing one by measured time, which would also multiply
// the untimed entering and removing.
BENCHMARK(BM_ExpenseAuditAll1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes the journal rows directly under the numbers and dates enterPending uses, so
// removeBenchRows finds them as well. The running column goes in as 0 and the one recompute fills
// it before the commit, all inside the timed part.
void BM_ExpenseAuditPlainWrites(benchmark::State& state)
{
    Shop& shop = expenseShop();
    Db& db = shop.db();
    for (auto _ : state) {
        Transaction t(db);
        QSqlQuery row(db.sql());
        tarv::bench::prepare(row, db, "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, ghs_name, xj_note, a_name)"
                                      " VALUES (?, ?, '1', '费用付款', '默认员工', -10, 0, '现金', '默认部门', '', 'admin')");
        for (int i = 0; i < pendingCount; ++i) tarv::bench::run(row, db, {QStringLiteral("FYB%1").arg(10000 + i), dayOfYear((i * 37) % 364)});
        recomputeCashBalances(db, QStringLiteral("现金"), dayOfYear(0));
        // Ends this transaction before removeBenchRows opens its own, since t itself lives until
        // the end of the pass.
        t.commit();
        state.PauseTiming();
        removeBenchRows(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpenseAuditPlainWrites)->Unit(benchmark::kMillisecond)->Iterations(5);

// The end carries a time because the dates are compared as text, where "2026-12-31 10:00:00" sorts
// after a bare "2026-12-31" and would be left out.
const tarv::finance::ExpenseFilter year{.from = QStringLiteral("2026-01-01"), .to = QStringLiteral("2026-12-31 23:59:59"),
                                        .type = QStringLiteral("全部项目"), .dept = QStringLiteral("-1"), .key = {}};

void BM_ExpenseSummaryYear(benchmark::State& state)
{
    Shop& shop = expenseShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_DhxsHZ"));
    // The statement is built once outside the loop, so the timing covers opening the query and
    // counting its rows.
    const tarv::finance::ExpenseQuery q = tarv::finance::expenseSummaryQuery(year);
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_ExpenseSummaryYear)->Unit(benchmark::kMillisecond);

void BM_ExpenseSummaryPlainGroup(benchmark::State& state)
{
    Shop& shop = expenseShop();
    // Takes audited rows between the same bounds as the summary and groups them by type and
    // department.
    const QString plain = QStringLiteral("SELECT fy_lx, de_sn, sum(fy_je) FROM qvd_yyfy WHERE fy_chk='1' AND fy_rq BETWEEN ? AND ? GROUP BY fy_lx, de_sn");
    for (auto _ : state) benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(), plain, {year.from, year.to}));
}
BENCHMARK(BM_ExpenseSummaryPlainGroup)->Unit(benchmark::kMillisecond);

// A page as the pad stores it (its own HTML) of about 1 MB: paragraphs of notes, every tenth
// with a bold, coloured, larger phrase, the searched word only in the last.
QString megabytePage()
{
    static const QString page = [] {
        QString html = QStringLiteral("<html><body>");
        const QString plain = QStringLiteral("<p>%1 周二上午供货商送货，检查数量与单据一致后签收，冷藏品先入库。Remember the invoice copy.</p>");
        const QString marked =
            QStringLiteral("<p>%1 <b>备忘</b> <span style=\"color:#ff0000; font-size:14pt\">月底盘点前核对现金银行余额</span></p>");
        QTextDocument doc;
        // There is no end condition; the loop leaves through the return once the page is large
        // enough. The size is tested after every 500 paragraphs, because each test lays the whole
        // page into a document and writes it out again.
        for (int i = 0;; ++i) {
            html += (i % 10 == 0 ? marked : plain).arg(i);
            if (i % 500 == 499) {
                // The closing paragraph is added to a temporary copy, so html can go on growing
                // and the searched word still occurs once, at the very end.
                doc.setHtml(html + QStringLiteral("<p>zebra</p></body></html>"));
                // Measures the document's own HTML in UTF-8 bytes, since Qt adds its styles and a
                // Chinese character takes three bytes but counts as one in QString::size().
                if (doc.toHtml().toUtf8().size() >= 1024 * 1024) return doc.toHtml();
            }
        }
    }();
    return page;
}

void BM_NotesOpenAndStore1MB(benchmark::State& state)
{
    // A separate shop, kept static so that repeated calls by the library reuse it. The page is
    // stored before the loop so the first pass already has something to load.
    static Shop shop;
    tarv::finance::storeNotes(shop.db(), megabytePage());
    QTextEdit editor;
    for (auto _ : state) {
        editor.setHtml(tarv::finance::loadNotes(shop.db()));
        tarv::finance::storeNotes(shop.db(), editor.toHtml());
    }
    state.counters["bytes"] = double(tarv::finance::loadNotes(shop.db()).toUtf8().size());
}
BENCHMARK(BM_NotesOpenAndStore1MB)->Unit(benchmark::kMillisecond);

void BM_NotesFindAtTheEnd(benchmark::State& state)
{
    QTextEdit editor;
    editor.setHtml(megabytePage());
    // The search is not case sensitive unless a flag asks for it, so ZEBRA matches zebra in the
    // last paragraph and the scan from position 0 has to cross the whole page.
    for (auto _ : state) benchmark::DoNotOptimize(editor.document()->find(QStringLiteral("ZEBRA"), 0).selectionStart());
}
BENCHMARK(BM_NotesFindAtTheEnd)->Unit(benchmark::kMillisecond);

// The initialiser runs before main and pairs the benchmarks by name, so the strings must follow
// any renaming of the functions.
const bool registered = [] {
    tarv::bench::compare("RATIO", "expense_audit_all_1000_vs_plain_writes", "BM_ExpenseAuditAll1000", "BM_ExpenseAuditPlainWrites");
    tarv::bench::compare("RATIO", "expense_summary_year_vs_plain_group", "BM_ExpenseSummaryYear", "BM_ExpenseSummaryPlainGroup");
    return true;
}();

} // namespace
