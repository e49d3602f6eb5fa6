// The purchase query centre over a busy shop's year: 50,000 audited receipts and returns with
// 500,000 ledger lines. A month's documents to the first page, and every document still owed,
// each against the plain indexed select of the same rows.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "purchasing/purchasequery.h"

#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::dayOfYear;
using tarv::bench::firstRows;
using tarv::bench::firstRowsRatio;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;

namespace {

constexpr int documents = 50000;
constexpr int linesPerDocument = 10;
constexpr int suppliers = 300;
constexpr int goods = 2000;

// Gives 200000 to 200299, so i = 7 becomes 200007.
QString supplierNo(int i) { return QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0')); }

// Seeds a shop of its own on the first call: 45,000 receipts and 5,000 returns with ten ledger
// lines each. The four benchmarks share it and only read, so nothing has to be put back between
// them.
Shop& purchasingShop()
{
    static Shop& shop = []() -> Shop& {
        static Shop s;
        Db& db = s.db();
        Transaction t(db);
        // The second warehouse, which takes every document with an odd d.
        execSql(db, "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn) VALUES ('100002', '二号库', '100001,')");
        QSqlQuery q(db.sql());
        prepare(q, db, "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES (?, ?, ?, 0, '-1')");
        for (int i = 0; i < suppliers; ++i) run(q, db, {supplierNo(i), QStringLiteral("供货商%1").arg(i), QStringLiteral("GHS%1").arg(i)});
        QSqlQuery g(db.sql());
        prepare(g, db, "INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc, dw_name, gc_sn) VALUES (?, ?, 10, 0, '个', '1000')");
        for (int i = 0; i < goods; ++i) run(g, db, {tarv::bench::goodsNo(i), QStringLiteral("商品%1").arg(i)});

        QSqlQuery receipt(db.sql()), ret(db.sql()), line(db.sql());
        prepare(receipt, db,
                "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, j_hkje, j_th, "
                "j_status, j_checker, j_chkrq, j_jsfs, j_yf, j_bzf, j_yffs, ht_sn) "
                "VALUES (?, ?, ?, ?, ?, ?, '100001', '', 'admin', '', 0, ?, 0, 1, 'admin', ?, 2, 0, 0, '', '')");
        prepare(ret, db,
                "INSERT INTO qvd_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, th_checker, "
                "th_chkrq, th_jsfs, a_name) VALUES (?, ?, ?, ?, ?, ?, 0, '100001', '', 1, 'admin', ?, 2, 'admin')");
        prepare(line, db,
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, gl_dj, gl_sl, gl_je, gl_zje, gl_taxje, "
                "a_name, u_name, ck_sn, ghs_sn, gl_checker, gl_chkrq, gl_note) VALUES (?, ?, ?, ?, ?, '个', 10, ?, ?, ?, 0, 'admin', '采购员', "
                "?, ?, 'admin', ?, '')");
        for (int d = 0; d < documents; ++d) {
            // Spreads the documents over the day indexes 0 to 363, about 137 a day, in rising
            // order of date.
            const int day = d * 364 / documents;
            const QString date = dayOfYear(day);
            // Every tenth document, those with d ending in 9, is a return.
            const bool isReturn = d % 10 == 9;
            // The last five digits are d itself, which makes each number unique over the year.
            // Document 9 on 2026-01-01 is CT26010100009.
            const QString number = (isReturn ? QStringLiteral("CT") : QStringLiteral("CJ")) + date.mid(2, 2) + date.mid(5, 2)
                                   + date.mid(8, 2) + QStringLiteral("%1").arg(d, 5, 10, QLatin1Char('0'));
            const QString supplier = supplierNo(d % suppliers);
            const QString warehouse = d % 2 ? QStringLiteral("100002") : QStringLiteral("100001");
            // Ten lines of 100 make a document of 1000, matching the line amounts written below. A
            // receipt with d divisible by 5 has 500 paid and 500 still owed. Such a d ends in 0 or
            // 5, so it is not a return. Returns carry -1000 both due and paid, which leaves
            // nothing owed on them.
            const double amount = linesPerDocument * 100;
            // One receipt in five is still partly owed.
            if (isReturn) run(ret, db, {number, supplier, warehouse, date, -amount, -amount, date});
            else run(receipt, db, {number, supplier, warehouse, date, amount, d % 5 == 0 ? amount / 2 : amount, 0, date});
            for (int l = 0; l < linesPerDocument; ++l) {
                // Within a document the goods lie 131 apart, and nine steps make 1,179, less than
                // the 2,000 goods, so the ten lines name ten different goods.
                const int gi = (d * 7 + l * 131) % goods;
                // Returns carry negative quantities, so with the price of 10 their lines come to
                // -100 each and add up to the -1000 of the header.
                const double qty = isReturn ? -10 : 10;
                run(line, db, {isReturn ? "ct" : "cj", number, date, tarv::bench::goodsNo(gi), QStringLiteral("商品%1").arg(gi), qty,
                               qty * 10, qty * 10, warehouse, supplier, date});
            }
        }
        t.commit();
        // Run once the rows are committed, so the planner knows the real table sizes for both the
        // query centre's statements and the plain ones.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

// The plain selects read the columns the list shows from the two headers, the names of supplier,
// employee and warehouse left out, as the sales query's do.
const char* const receiptColumns =
    "SELECT j_sn AS djh, j_jhrq AS rq, j_yfje, j_sfje, j_yfje-j_sfje-j_yhje-j_hkje AS wfje, j_yhje, j_hkje, j_note, j_sn2, j_th, "
    "'1' AS dsort, ht_sn, j_checker, j_chkrq, j_yf, j_bzf, j_yffs, ghs_sn, ck_sn, u_sn, a_name FROM qvd_jhd WHERE j_status=1";
// UNION ALL matches columns by position, so these 21 must stay in step with receiptColumns; zeros
// and empty strings fill the places a return has no column for. Both texts end inside a WHERE
// clause, so callers can add a condition with AND to each half.
const char* const returnColumns =
    " UNION ALL SELECT gl_djh, th_thrq, th_yfje, th_sfje, th_yfje-th_sfje-th_hkje, 0, th_hkje, th_note, '', '', '2', '', "
    "th_checker, th_chkrq, 0, 0, '', ghs_sn, ck_sn, u_sn, a_name FROM qvd_thd WHERE th_status=1";
// Sorts the whole union by the names the first select gives: newest date first, within a date
// receipts ('1') before returns ('2'), then the higher number first.
const char* const documentOrder = " ORDER BY rq DESC, dsort, djh DESC";

const QString monthPlain = QLatin1String(receiptColumns) + QLatin1String(" AND j_jhrq BETWEEN ? AND ?") + QLatin1String(returnColumns)
                           + QLatin1String(" AND th_thrq BETWEEN ? AND ?") + QLatin1String(documentOrder);
// Two ranges of two bounds each, in the order of the placeholders: the receipts' half first, then
// the returns'.
const SqlParams monthPlainValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59"), QStringLiteral("2026-12-01"),
                                 QStringLiteral("2026-12-31 23:59:59")};
// Receipts and returns alike may be owed: both are looked at.
const QString owedPlain = QLatin1String(receiptColumns) + QLatin1String(" AND j_yfje-j_sfje-j_yhje-j_hkje > 0")
                          + QLatin1String(returnColumns) + QLatin1String(" AND th_yfje-th_sfje-th_hkje > 0") + QLatin1String(documentOrder);

tarv::purchasing::PurchaseQueryFilter december()
{
    return {.from = QDate(2026, 12, 1), .to = QDate(2026, 12, 31)};
}

void BM_MonthDocumentsCentre(benchmark::State& state)
{
    Shop& shop = purchasingShop();
    const tarv::purchasing::BoundSql q = tarv::purchasing::documentList(december());
    for (auto _ : state) firstRows(shop.db(), q.sql, q.values);
    // Worked out after the loop, so running both statements against each other does not add to the
    // time measured for this benchmark.
    state.counters["RATIO"] = firstRowsRatio(shop.db(), q.sql, q.values, monthPlain, monthPlainValues);
}

void BM_MonthDocumentsPlain(benchmark::State& state)
{
    Shop& shop = purchasingShop();
    for (auto _ : state) firstRows(shop.db(), monthPlain, monthPlainValues);
}

void BM_OwedDocumentsCentre(benchmark::State& state)
{
    Shop& shop = purchasingShop();
    // The dates are wide enough to take in every document, which matches owedPlain, where no date
    // is tested. The document type qk is what narrows the list to those still owed.
    tarv::purchasing::PurchaseQueryFilter f{.from = QDate(2000, 1, 1), .to = QDate(9999, 12, 31), .docType = QStringLiteral("qk")};
    const tarv::purchasing::BoundSql q = tarv::purchasing::documentList(f);
    for (auto _ : state) firstRows(shop.db(), q.sql, q.values);
    state.counters["RATIO"] = firstRowsRatio(shop.db(), q.sql, q.values, owedPlain, {});
}

void BM_OwedDocumentsPlain(benchmark::State& state)
{
    Shop& shop = purchasingShop();
    // owedPlain has no placeholders, so the list of values is empty.
    for (auto _ : state) firstRows(shop.db(), owedPlain, {});
}

// This runs before the BENCHMARK lines at the end of the file, since globals of one file are
// initialised in order. compare() therefore gets the names of benchmarks that are not registered
// yet, and the strings must match the function names exactly.
const bool registered = [] {
    tarv::bench::compare("RATIO", "purchase_query_month", "BM_MonthDocumentsCentre", "BM_MonthDocumentsPlain");
    tarv::bench::compare("RATIO", "purchase_query_owed", "BM_OwedDocumentsCentre", "BM_OwedDocumentsPlain");
    return true;
}();

} // namespace

BENCHMARK(BM_MonthDocumentsCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDocumentsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwedDocumentsCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwedDocumentsPlain)->Unit(benchmark::kMillisecond);
