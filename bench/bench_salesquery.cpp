// The sales query centre over the busy shop's year: 50,000 audited sales, 5,000 customer returns
// and 2,000 exchanges among 2,000,000 ledger rows. A month's documents to the first page, every
// document still owed in the year, the goods summary of a month and the daily chart of the year,
// each against the plain indexed select of the same rows.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "sales/salesquery.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::firstRows;
using tarv::bench::firstRowsRatio;
using tarv::sales::SalesQueryFilter;

namespace {

// The indexes' statistics, as a shop that has run for a year has them.
Db& analysedShop()
{
    static Db& db = [&]() -> Db& {
        Db& d = busyShop().db();
        execSql(d, "ANALYZE");
        return d;
    }();
    return db;
}

const SqlParams decemberValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59")};
const SqlParams yearValues{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31 23:59:59")};

SalesQueryFilter december(const QString& docType = {})
{
    return {.from = QDate(2026, 12, 1), .to = QDate(2026, 12, 31), .docType = docType};
}

SalesQueryFilter year(const QString& docType = {})
{
    return {.from = QDate(2026, 1, 1), .to = QDate(2026, 12, 31), .docType = docType};
}

struct Case {
    const char* name;
    tarv::ui::BoundSql ours;
    QByteArray plain;
    SqlParams plainValues;
    int runs;
};

// The header columns of the document view straight from the two tables by the date index: the
// same rows without the names the view joins in.
const char* const saleColumns =
    "SELECT gl_djh, ls_xsrq AS rq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_yf, ls_bzf, ls_yffs, ht_sn, ls_checker, ls_chkrq, gl_djh2, "
    "ls_note, ls_th, '1' AS dsort, kh_sn, ck_sn, u_sn, a_name FROM qvd_lsxsd WHERE ls_status=1 AND ls_xsrq BETWEEN ? AND ?";
const char* const returnColumns =
    " UNION ALL SELECT gl_djh, th_xsrq, th_yfje, th_sfje, 0, th_hkje, 0, 0, '', '', th_checker, th_chkrq, '', th_note, '', '2', kh_sn, "
    "ck_sn, u_sn, a_name FROM qvd_xsthd WHERE th_status=1 AND th_xsrq BETWEEN ? AND ?";
const char* const documentOrder = " ORDER BY rq DESC, dsort, gl_djh DESC";

const Case& caseOf(int i)
{
    static const Case cases[] = {
        {"sales_query_month", tarv::sales::documentList(december()),
         QByteArray(saleColumns) + returnColumns + documentOrder, decemberValues + decemberValues, 15},
        {"sales_query_owed", tarv::sales::documentList(year(QStringLiteral("qk"))),
         QByteArray(saleColumns) + " AND ls_yfje-ls_sfje-ls_yhje-ls_hkje > 0" + returnColumns + " AND th_yfje-th_sfje-th_hkje > 0"
             + documentOrder,
         yearValues + yearValues, 15},
        {"sales_query_summary", tarv::sales::goodsSummary(december()),
         "SELECT g_sn, sum(gl_sl), sum(gl_zje), sum(gl_je), sum(gl_taxje) FROM qvd_goodslist "
         "WHERE gl_flag IN ('xs','xt') AND gl_kdrq BETWEEN ? AND ? GROUP BY g_sn",
         decemberValues, 5},
        {"sales_query_chart", tarv::sales::dailyChart(year()),
         "SELECT substr(gl_kdrq, 1, 10), sum(gl_sl), sum(gl_zje), sum(gl_lr) FROM qvd_goodslist "
         "WHERE gl_flag IN ('xs','xt') AND gl_kdrq BETWEEN ? AND ? GROUP BY 1 ORDER BY 1",
         yearValues, 3},
    };
    return cases[i];
}

void BM_SalesQueryCentre(benchmark::State& state)
{
    Db& db = analysedShop();
    const Case& c = caseOf(int(state.range(0)));
    state.SetLabel(c.name);
    for (auto _ : state) firstRows(db, c.ours.sql, c.ours.values);
    state.counters["RATIO"] = firstRowsRatio(db, c.ours.sql, c.ours.values, QString::fromLatin1(c.plain), c.plainValues, c.runs);
}

void BM_SalesQueryPlain(benchmark::State& state)
{
    Db& db = analysedShop();
    const Case& c = caseOf(int(state.range(0)));
    state.SetLabel(c.name);
    for (auto _ : state) firstRows(db, QString::fromLatin1(c.plain), c.plainValues);
}

const bool registered = [] {
    tarv::bench::compare("RATIO", "sales_query_month", "BM_SalesQueryCentre/0", "BM_SalesQueryPlain/0");
    tarv::bench::compare("RATIO", "sales_query_owed", "BM_SalesQueryCentre/1", "BM_SalesQueryPlain/1");
    tarv::bench::compare("RATIO", "sales_query_summary", "BM_SalesQueryCentre/2", "BM_SalesQueryPlain/2");
    tarv::bench::compare("RATIO", "sales_query_chart", "BM_SalesQueryCentre/3", "BM_SalesQueryPlain/3");
    return true;
}();

} // namespace

BENCHMARK(BM_SalesQueryCentre)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesQueryPlain)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
