// The supplier statement over a busy shop's year: 50,000 audited purchase documents (one in ten a
// return) of 200 suppliers with 500,000 stock-ledger lines and a payable row each. Timed: the
// year's document list of one supplier with the first document's lines and the balance carried
// to the year's end, against a plain indexed select of the same document rows.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "purchasing/purchasedocs.h"
#include "purchasing/statement.h"

#include <chrono>

using namespace tarv::foundation;
using tarv::bench::dayOfYear;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;

namespace {

// Together these fix the volume: 50,000 documents of 10 lines give 500,000 ledger rows, and 50,000
// over 200 suppliers gives 250 documents each.
constexpr int documents = 50000;
constexpr int linesPerDocument = 10;
constexpr int suppliers = 200;
constexpr int goods = 2000;
// Must be a number that supplierNo can produce, 200000 to 200199; this one is index 42.
const QString chosen = QStringLiteral("200042");

QString supplierNo(int i)
{
    return QString::number(200000 + i);
}

// The first call fills the shop and later calls return the same one, so both benchmarks read
// identical rows. It is a Shop of its own, not busyShop().
Shop& statementShop()
{
    static Shop& shop = []() -> Shop& {
        static Shop s;
        Db& db = s.db();
        // One transaction spans all the inserts, more than 600,000 rows; committing them one by
        // one would make the setup far slower.
        Transaction t(db);
        QSqlQuery supplier(db.sql()), item(db.sql()), receipt(db.sql()), ret(db.sql()), line(db.sql()), payable(db.sql());
        prepare(supplier, db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES (?, ?, ?, 0, '-1')");
        prepare(item, db, "INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc, g_jy, ghs_sn, dw_name) VALUES (?, ?, 10, 0, 0, ?, '个')");
        // The receipt and return inserts take the same six values in the same order, with the date
        // bound twice, as document date and as check date. Keep them aligned, because one argument
        // list serves both.
        prepare(receipt, db,
                "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, u_sn, a_name, j_jhrq, j_yfje, j_sfje, j_yhje, j_hkje, j_status, j_note,"
                " j_checker, j_chkrq, j_yf, j_bzf, j_yffs) VALUES (?, ?, '100001', '100001', 'admin', ?, ?, ?, 0, 0, 1, '', 'admin', ?, 0, 0, '')");
        prepare(ret, db,
                "INSERT INTO qvd_thd (gl_djh, ghs_sn, ck_sn, u_sn, a_name, th_thrq, th_yfje, th_sfje, th_hkje, th_status, th_note,"
                " th_checker, th_chkrq) VALUES (?, ?, '100001', '100001', 'admin', ?, ?, ?, 0, 1, '', 'admin', ?)");
        prepare(line, db,
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, ck_sn, ghs_sn, gl_sl, gl_dj, gl_je, gl_zje)"
                " VALUES (?, ?, ?, ?, ?, '个', '100001', ?, ?, 10, ?, ?)");
        prepare(payable, db,
                "INSERT INTO qvd_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_djlx, k_qcje, k_yfje, k_sfje, k_ljje, k_flag)"
                " VALUES (?, ?, 'ghs', ?, ?, 0, ?, ?, ?, 1)");
        for (int i = 0; i < suppliers; ++i) run(supplier, db, {supplierNo(i), QStringLiteral("供货商%1").arg(i), QStringLiteral("GHS%1").arg(i)});
        for (int g = 0; g < goods; ++g) run(item, db, {goodsNo(g), QStringLiteral("商品%1").arg(g), supplierNo(g % suppliers)});
        std::vector<double> balance(suppliers, 0);
        // In date order, so each payable row carries its supplier's running balance.
        for (int d = 0; d < documents; ++d) {
            // 7 shares no factor with 200, so any 200 successive documents reach every supplier
            // once. Index 42 gets d = 6, 206, 406 and so on.
            const int who = (d * 7) % suppliers;
            // Integer division spreads the documents over day indexes 0 to 363 without ever
            // stepping back, about 137 to a day.
            const QString date = dayOfYear(d * 364 / documents);
            const bool isReturn = d % 10 == 9;
            // The serial d alone keeps numbers unique; padded to five digits, d = 19 dated
            // 2026-01-01 gives CT26010100019.
            const QString number = QStringLiteral("%1%2%3")
                                       .arg(isReturn ? QStringLiteral("CT") : QStringLiteral("CJ"))
                                       .arg(date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2))
                                       .arg(d, 5, 10, QLatin1Char('0'));
            // Equals the sum of the lines below: 10 lines of 10 pieces at 10 make 1000, or -1000
            // for a return. Change the line values and this together.
            const double amount = linesPerDocument * 100.0 * (isReturn ? -1 : 1);
            // Every third document is settled in full, the others not at all.
            const double paid = d % 3 == 0 ? amount : 0;
            if (isReturn) run(ret, db, {number, supplierNo(who), date, amount, paid, date});
            else run(receipt, db, {number, supplierNo(who), date, amount, paid, date});
            for (int l = 0; l < linesPerDocument; ++l) {
                const int g = (d * linesPerDocument + l) % goods;
                run(line, db, {isReturn ? "ct" : "cj", number, date, goodsNo(g), QStringLiteral("商品%1").arg(g), supplierNo(who),
                               isReturn ? -10 : 10, isReturn ? -100.0 : 100.0, isReturn ? -100.0 : 100.0});
            }
            // Added before the payable row is written, so that row's balance includes its own
            // document. For index 42, d = 6 is paid and leaves 0, d = 206 raises it to 1000 and d
            // = 406 to 2000.
            balance[who] += amount - paid;
            run(payable, db, {number, date, supplierNo(who), number.left(2), amount, paid, balance[who]});
        }
        t.commit();
        return s;
    }();
    return shop;
}

tarv::purchasing::StatementQuery yearOf(const QString& supplier)
{
    // The upper bound carries the day's last second, so a text date with a time on December 31
    // still sorts inside the range.
    return {.from = QStringLiteral("2026-01-01"), .to = QStringLiteral("2026-12-31 23:59:59"), .supplierNo = supplier};
}

// The floor: the same rows and columns straight from the two header selects by their
// (supplier, date) indexes, unsorted, without the lines or the balance.
const QString plainSelect = tarv::purchasing::auditedPurchaseDocuments(tarv::purchasing::DocParts::Receipts) +
                            QStringLiteral(" AND h.ghs_sn=? AND h.j_jhrq BETWEEN ? AND ? UNION ALL ") +
                            tarv::purchasing::auditedPurchaseDocuments(tarv::purchasing::DocParts::Returns) +
                            QStringLiteral(" AND h.ghs_sn=? AND h.th_thrq BETWEEN ? AND ?");

// The list must be opened first, since the lines are looked up by the number in its row 0. The
// balance is only computed, and DoNotOptimize keeps that call from being dropped.
int statementSearch(Db& db, NamedQuery& list, NamedQuery& lines)
{
    const SqlCondition c = tarv::purchasing::statementDocuments(yearOf(chosen));
    openQuery(list, c.text, c.values);
    const SqlCondition l = tarv::purchasing::documentLines(list.value(0, QStringLiteral("djh")).toString());
    openQuery(lines, l.text, l.values);
    benchmark::DoNotOptimize(tarv::purchasing::supplierBalanceAt(db, chosen, QStringLiteral("2026-12-31")));
    return list.rowCount();
}

int plainRows(Db& db, NamedQuery& plain)
{
    // Supplier, from and to appear twice, once for each half of the UNION ALL.
    openQuery(plain, plainSelect, {chosen, "2026-01-01", "2026-12-31 23:59:59", chosen, "2026-01-01", "2026-12-31 23:59:59"});
    return plain.rowCount();
}

void BM_StatementYearSearch(benchmark::State& state)
{
    // Fetched before the loop, so filling the shop is never timed.
    Shop& shop = statementShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_GhsDJ")), lines(shop.db(), QStringLiteral("Q_GoodsList")),
        plain(shop.db(), QStringLiteral("plain"));
    using Clock = std::chrono::steady_clock;
    // Both sums grow within the same iterations, so search and floor run under like conditions.
    // Pausing keeps the floor out of the benchmark's own time, while the two clocks feed the
    // ratio.
    Clock::duration ours{}, floor{};
    int rows = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        rows = statementSearch(shop.db(), list, lines);
        ours += Clock::now() - a;
        state.PauseTiming();
        const auto b = Clock::now();
        benchmark::DoNotOptimize(plainRows(shop.db(), plain));
        floor += Clock::now() - b;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    // Above 1 the search is slower than the floor: 6 ms against 4 ms gives 1.5. A floor of zero
    // ticks reports 0 instead of dividing by it.
    state.counters["RATIO"] = floor.count() > 0 ? double(ours.count()) / double(floor.count()) : 0;
}

// The floor as a benchmark of its own, giving the comparison below a second name to refer to.
void BM_PlainSelectOfTheRows(benchmark::State& state)
{
    Shop& shop = statementShop();
    NamedQuery plain(shop.db(), QStringLiteral("plain"));
    for (auto _ : state) benchmark::DoNotOptimize(plainRows(shop.db(), plain));
}

} // namespace

BENCHMARK(BM_StatementYearSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelectOfTheRows)->Unit(benchmark::kMillisecond);

// Initialising this constant is what runs the compare call. The last two strings repeat the
// benchmark function names, so renaming a function means changing them too.
static const bool registered = [] {
    tarv::bench::compare("RATIO", "statement_year_search_vs_plain_select", "BM_StatementYearSearch", "BM_PlainSelectOfTheRows");
    return true;
}();
