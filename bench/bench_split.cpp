// The split and bundle pages in the busy shop: a month of each query page's documents with their
// header goods, warehouse and employee names over a year of 5,000 audited splits and bundles
// (half each) of three lines, against the plain select of the same headers by date; the bundle's
// header goods panel over all 100,000 goods to its first paint, the preview of a 50-line split
// and applying a 50-row template.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/parts.h"
#include "stock/cfkb_page.h"
#include "stock/cfkb_pages.h"
#include "ui/document/goodspanel.h"
#include "ui/document/querytab.h"

#include <QLineEdit>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
namespace sizes = tarv::bench::sizes;

namespace {

constexpr int partDocuments = 5000; // every other one a bundle
constexpr int partLines = 3;

// The busy shop with a year of audited splits and bundles, numbered by their day as the window
// numbers them, every other one in each warehouse.
Shop& splitShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        for (const char* p : {"cf", "kb"}) {
            const QString kind = QLatin1String(p);
            const QString date = kind == QLatin1String("cf") ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq");
            QSqlQuery header(db.sql()), line(db.sql());
            prepare(header, db,
                    QStringLiteral("INSERT INTO qvd_%1d (gl_djh, ck_sn, %2, g_sn, %1_cbj, %1_sl, %1_status, %1_checker, %1_chkrq, u_sn, "
                                   "%1_note, a_name, t_scrq) VALUES (?, ?, ?, ?, 12, 2, 1, 'admin', ?, '100001', '', 'admin', '')")
                        .arg(kind, date));
            prepare(line, db,
                    QStringLiteral("INSERT INTO qvd_%1sp (gl_djh, g_sn, %1_sl, %1_dj, %1_zje, ck_sn, a_name, t_scrq) "
                                   "VALUES (?, ?, ?, 4, ?, ?, 'admin', '')")
                        .arg(kind));
            const int documents = partDocuments / 2;
            int counter = 0;
            QString lastDay;
            for (int i = 0; i < documents; ++i) {
                const QString day = tarv::bench::dayOfYear(i * sizes::lastDay / documents);
                counter = day == lastDay ? counter + 1 : 1;
                lastDay = day;
                const QString number = kind.toUpper() + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + QString::number(10000 + counter);
                const QString warehouse = i % 2 ? QStringLiteral("100002") : QStringLiteral("100001");
                run(header, db, {number, warehouse, day, goodsNo(i * 11 % sizes::goodsCount), day});
                for (int j = 0; j < partLines; ++j) {
                    const double qty = 1 + j % 2;
                    run(line, db, {number, goodsNo((i * partLines + j) * 7 % sizes::goodsCount), qty, qty * 4, warehouse});
                }
            }
        }
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

const SqlParams decemberValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59")};

// The query page's statement for a month, as its search puts it together.
QString monthOf(const tarv::ui::QueryTabKind& k)
{
    const tarv::ui::QueryView& v = k.views.front();
    return QLatin1String(v.select) + QStringLiteral(" AND ") + QLatin1String(k.dateColumn) + QStringLiteral(" BETWEEN ? AND ?")
           + QLatin1String(v.tail);
}

const tarv::bench::ListCase& caseOf(int i)
{
    static const tarv::bench::ListCase cases[] = {
        {"split_query_month", monthOf(tarv::stock::splitQueryKind()), decemberValues,
         QStringLiteral("SELECT h.* FROM qvd_cfd h WHERE h.cf_status=1 AND h.cf_cfrq BETWEEN ? AND ? ORDER BY h.gl_djh DESC"),
         decemberValues, 15},
        {"bundle_query_month", monthOf(tarv::stock::bundleQueryKind()), decemberValues,
         QStringLiteral("SELECT h.* FROM qvd_kbd h WHERE h.kb_status=1 AND h.kb_kbrq BETWEEN ? AND ? ORDER BY h.gl_djh DESC"),
         decemberValues, 15},
    };
    return cases[i];
}

void BM_SplitList(benchmark::State& state)
{
    tarv::bench::timeListCase(state, splitShop().db(), caseOf(int(state.range(0))), false);
}

void BM_SplitListPlain(benchmark::State& state)
{
    tarv::bench::timeListCase(state, splitShop().db(), caseOf(int(state.range(0))), true);
}

// The bundle's header goods panel as its goods button pops it up: every goods read and painted.
void BM_BundleHeaderGoodsPanelToFirstPaint(benchmark::State& state)
{
    Shop& shop = busyShop();
    QWidget area;
    area.resize(1000, 700);
    auto* box = new QLineEdit(&area);
    auto* panel = new tarv::ui::GoodsPanel(shop.db(), &area);
    const QString statement = tarv::stock::partHeaderGoodsStatement(false);
    for (auto _ : state) {
        panel->open(statement, {QStringLiteral("KB26123110001")});
        panel->popUnder(box, &area);
        benchmark::DoNotOptimize(panel->grab());
    }
    if (panel->grid().rowCount() < sizes::allGoods - 1) state.SkipWithError("the panel does not list every goods");
}
BENCHMARK(BM_BundleHeaderGoodsPanelToFirstPaint)->Unit(benchmark::kMillisecond);

// A split of 50 parts of goods in stock in both warehouses, entered but not saved.
DocumentEntry& fiftyLineSplit()
{
    static DocumentEntry& entry = []() -> DocumentEntry& {
        Shop& shop = busyShop();
        static DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("CF")));
        e.start(tarv::bench::today);
        Transaction t(shop.db());
        for (int i = 0; i < 50; ++i)
            stagePart(shop.db(), shop.s,
                      {.goods = goodsNo(i * 13), .warehouse = i % 2 ? QStringLiteral("100002") : QStringLiteral("100001"), .cost = 2, .quantity = 6});
        t.commit();
        copyStagedParts(shop.db(), shop.s, e.kind(), e.number());
        return e;
    }();
    return entry;
}

void BM_PreviewOfAFiftyLineSplit(benchmark::State& state)
{
    Shop& shop = busyShop();
    DocumentEntry& e = fiftyLineSplit();
    const PartHeader header{.goods = goodsNo(7), .name = QStringLiteral("整箱"), .quantity = 1, .cost = 600, .total = 600, .stock = 20};
    for (auto _ : state) writePartPreview(shop.db(), shop.s, e.kind(), e.number(), header);
    if (getScalar(shop.db(), QStringLiteral("SELECT count(*) FROM qvd_cfsptmp WHERE a_name=?"), {shop.s.operatorName}) != QLatin1String("51"))
        state.SkipWithError("the preview does not hold the header goods and its 50 parts");
}
BENCHMARK(BM_PreviewOfAFiftyLineSplit)->Unit(benchmark::kMillisecond);

// The 50-line split saved as its goods' template, applied again and again to the entry.
void BM_ApplyAFiftyRowTemplate(benchmark::State& state)
{
    Shop& shop = busyShop();
    DocumentEntry& e = fiftyLineSplit();
    const QString goods = goodsNo(7);
    savePartTemplate(shop.db(), e.kind(), goods, e.number());
    int lines = 0;
    for (auto _ : state) lines = applyPartTemplate(shop.db(), shop.s, e, goods, 2);
    if (lines != 50) state.SkipWithError("the template did not give 50 lines");
}
BENCHMARK(BM_ApplyAFiftyRowTemplate)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    tarv::bench::compare("RATIO", "split_query_month_vs_plain_select", "BM_SplitList/0", "BM_SplitListPlain/0");
    tarv::bench::compare("RATIO", "bundle_query_month_vs_plain_select", "BM_SplitList/1", "BM_SplitListPlain/1");
    return true;
}();

} // namespace

BENCHMARK(BM_SplitList)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitListPlain)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
