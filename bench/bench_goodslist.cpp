// The goods list window over 100,000 goods in 300 classes: opening it to its first paint (and
// with the whole catalogue read), the "contains" search over number, name, short code, barcode,
// specification and colour (the footer total of the rows found included) against the same search
// looking at every goods, the first page of a key too short for the goods search index, a sort by
// a text and by a number column, and the footer's stock total of a class; against a plain sort or
// sum of the same column.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/schema/derived.h"
#include "foundation/services/goodssearch.h"
#include "masterdata/goodslist.h"
#include "masterdata/masterdata.h"
#include "masterdata/spxxgl.h"
#include "shell/formregistry.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>

using namespace tarv;
using tarv::bench::Shop;

namespace {

constexpr int goodsCount = 100000;
constexpr int classCount = 300;

Shop& catalogue()
{
    static Shop& shop = []() -> Shop& {
        static Shop s;
        foundation::Db& db = s.db();
        foundation::Transaction t(db);
        QSqlQuery c(db.sql());
        bench::prepare(c, db, QStringLiteral("INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) VALUES (?,1,?,?,?,?)"));
        for (int i = 0; i < classCount; ++i)
            bench::run(c, db, {i + 3, i + 3, QString::number(1001 + i), QStringLiteral("类别%1").arg(i), QStringLiteral("LB%1").arg(i)});
        QSqlQuery g(db.sql());
        bench::prepare(g, db, QStringLiteral("INSERT INTO qvd_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, g_sptm, dw_name, dw_name2, gg_name, color_name, "
                                             "g_jj, g_sj, g_kc, g_zhxs, g_jy, g_dzll) VALUES (?,?,?,?,?,?,'个','个',?,?,?,?,?,1,0,1)"));
        for (int i = 0; i < goodsCount; ++i) {
            const int cls = i % classCount;
            bench::run(g, db, {bench::goodsNo(i), QStringLiteral("商品%1号").arg(i * 7919 % 100003), QStringLiteral("SP%1H").arg(i * 7919 % 100003),
                               QString::number(1001 + cls), cls + 3, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                               QStringLiteral("GG-%1").arg(i % 977), QStringLiteral("色%1").arg(i % 13), (i * 37 % 10000) / 100.0,
                               (i * 53 % 20000) / 100.0, double(i % 500)});
        }
        t.commit();
        return s;
    }();
    return shop;
}

// The window as the menu opens it, made once.
masterdata::TF_Spxxgl& window()
{
    static shell::FormRegistry* forms = [] {
        masterdata::registerMasterdataForms();
        Shop& shop = catalogue();
        return new shell::FormRegistry(*shop.dm, shop.s, nullptr);
    }();
    static auto* form = forms->form<masterdata::TF_Spxxgl>(QStringLiteral("TF_Spxxgl"));
    return *form;
}

// The activation with the whole catalogue read, as every command after the first paint sees it.
void activateWhole(masterdata::TF_Spxxgl& w)
{
    w.FormActivate();
    QCoreApplication::processEvents();
}

void BM_OpenGoodsListToFirstPaint(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    for (auto _ : state) {
        w.FormActivate();
        benchmark::DoNotOptimize(w.grab());
        state.PauseTiming();
        QCoreApplication::processEvents(); // the rest of the catalogue, read after the paint
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGoodsListToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_OpenGoodsListWhole(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    for (auto _ : state) {
        activateWhole(w);
        benchmark::DoNotOptimize(w.grab());
    }
    if (w.cxGrid->rowCount() != goodsCount) state.SkipWithError("the list does not hold every goods");
}
BENCHMARK(BM_OpenGoodsListWhole)->Unit(benchmark::kMillisecond);

// Typing into the key box: the grid filter over the six searched columns and the footer total.
// The keys range from a thousand goods found to every goods.
void typeKeys(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    activateWhole(w);
    const QStringList keys{QStringLiteral("商品12"), QStringLiteral("SP9"), QStringLiteral("6900000"), QStringLiteral("1000")};
    int k = 0;
    for (auto _ : state) {
        const QString key = keys[k++ % keys.size()];
        w.tkey->setText(key);
        emit w.tkey->textEdited(key);
        benchmark::DoNotOptimize(w.cxGrid->rowCount());
    }
}

void BM_ContainsSearch(benchmark::State& state)
{
    typeKeys(state);
}
BENCHMARK(BM_ContainsSearch)->Unit(benchmark::kMillisecond);

// The floor: the same keys, the same rows shown and totalled, every goods looked at — the search
// of an account set whose index is gone (a trigger missing is enough for the search to distrust it).
void BM_PlainScanSearch(benchmark::State& state)
{
    foundation::Db& db = catalogue().db();
    foundation::execSql(db, QStringLiteral("DROP TRIGGER tarv_goods_search_update"));
    if (foundation::goodsSearchIndexed(db)) state.SkipWithError("the index is still in use");
    typeKeys(state);
    foundation::ensureDerivedStores(db);
}
BENCHMARK(BM_PlainScanSearch)->Unit(benchmark::kMillisecond);

// One or two characters: the goods in number order up to the first page that holds them, as the
// search on Enter shows them before the rest.
void BM_FirstPageOfAShortKey(benchmark::State& state)
{
    Shop& shop = catalogue();
    const QStringList keys{QStringLiteral("1"), QStringLiteral("SP"), QStringLiteral("商品"), QStringLiteral("9H"), QStringLiteral("色1")};
    int k = 0;
    for (auto _ : state) {
        const masterdata::GoodsListQuery q{.key = keys[k++ % keys.size()], .limit = foundation::goodsSearchPage};
        const foundation::SqlCondition page = masterdata::goodsListStatement(shop.db(), shop.s, q);
        foundation::RowSet rows = foundation::openSelect(shop.db(), page.text, page.values);
        int n = 0;
        while (rows.next()) ++n;
        if (n != foundation::goodsSearchPage) state.SkipWithError("a short key found less than a page");
    }
}
BENCHMARK(BM_FirstPageOfAShortKey)->Unit(benchmark::kMillisecond);

// The first key typed after opening: the searched columns are prepared for the filter then.
void BM_FirstSearchAfterOpening(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        activateWhole(w);
        state.ResumeTiming();
        w.tkey->setText(QStringLiteral("商品12"));
        emit w.tkey->textEdited(w.tkey->text());
        benchmark::DoNotOptimize(w.cxGrid->rowCount());
    }
}
BENCHMARK(BM_FirstSearchAfterOpening)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    activateWhole(w);
    bool down = false;
    for (auto _ : state) {
        w.cxGrid->sortBy(QStringLiteral("g_name"), down ? Qt::DescendingOrder : Qt::AscendingOrder);
        down = !down;
        benchmark::DoNotOptimize(w.cxGrid->row(0).text(QStringLiteral("g_name")));
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortByPurchasePrice(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    activateWhole(w);
    bool down = false;
    for (auto _ : state) {
        w.cxGrid->sortBy(QStringLiteral("g_jj"), down ? Qt::DescendingOrder : Qt::AscendingOrder);
        down = !down;
        benchmark::DoNotOptimize(w.cxGrid->row(0).number(QStringLiteral("g_jj")));
    }
}
BENCHMARK(BM_SortByPurchasePrice)->Unit(benchmark::kMillisecond);

// The floor of a sort: ordering the column's own values once.
void BM_PlainSortOfNames(benchmark::State& state)
{
    masterdata::TF_Spxxgl& w = window();
    activateWhole(w);
    std::vector<QString> names;
    for (int r = 0; r < w.cxGrid->rowCount(); ++r) names.push_back(w.cxGrid->row(r).text(QStringLiteral("g_name")).toCaseFolded());
    for (auto _ : state) {
        std::vector<int> order(names.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return names[a] < names[b]; });
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(BM_PlainSortOfNames)->Unit(benchmark::kMillisecond);

void BM_FooterStockTotalOfAClass(benchmark::State& state)
{
    Shop& shop = catalogue();
    for (auto _ : state) benchmark::DoNotOptimize(masterdata::goodsStockTotal(shop.db(), QStringLiteral("1150"), {}));
}
BENCHMARK(BM_FooterStockTotalOfAClass)->Unit(benchmark::kMillisecond);

// The floor of the footer: one pass of the database over the stock column.
void BM_PlainSumOfStock(benchmark::State& state)
{
    Shop& shop = catalogue();
    for (auto _ : state) benchmark::DoNotOptimize(foundation::getScalar(shop.db(), QStringLiteral("SELECT sum(g_kc) FROM qvd_goods")));
}
BENCHMARK(BM_PlainSumOfStock)->Unit(benchmark::kMillisecond);

const int registered = [] {
    bench::compare("RATIO", "goods_contains_search_vs_plain_scan", "BM_ContainsSearch", "BM_PlainScanSearch");
    bench::compare("RATIO", "goods_sort_by_name_vs_plain_sort", "BM_SortByName", "BM_PlainSortOfNames");
    bench::compare("RATIO", "goods_footer_total_of_a_class_vs_plain_sum", "BM_FooterStockTotalOfAClass", "BM_PlainSumOfStock");
    return 0;
}();

} // namespace

