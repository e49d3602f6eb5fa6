// The shared grid over a list of 100,000 goods: opening, filtering with "contains" on two
// columns, sorting by a number column and the footer sum. Run with QT_QPA_PLATFORM=offscreen.
#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "ui/grid/grid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tarv;

constexpr int kRows = 100000;

// A program-folder-like data/ directory with one goods table.
struct Shop {
    // Declared before the connection because members are destroyed in reverse order: the database
    // goes first, then the temporary directory that holds its file.
    QTemporaryDir dir;
    foundation::Db db{QStringLiteral("bench")};

    Shop()
    {
        db.connect(dir.filePath(QStringLiteral("qvd.db")));
        foundation::execSql(db, "create table qvd_goods (id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT COLLATE NOCASE, "
                                "g_name TEXT COLLATE NOCASE, gg_name TEXT COLLATE NOCASE, dw_name TEXT, g_jj REAL, "
                                "g_sj REAL, g_kc REAL)");
        // The recursion counts i from 1 up to the bound kRows. As 100003 is prime and larger than
        // any i, the multiplication permutes the names without repeating one: row 1 is 商品7919 at
        // 0.37 and 0.53 with stock 1, row 2 is 商品15838. Names and prices are thus out of id order,
        // which gives the sorts real work.
        foundation::execSql(db, "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                "insert into qvd_goods (g_sn, g_name, gg_name, dw_name, g_jj, g_sj, g_kc) "
                                "select printf('%08d', i), '商品' || (i * 7919 % 100003), 'GG-' || (i % 977), '个', "
                                "(i * 37 % 10000) / 100.0, (i * 53 % 20000) / 100.0, i % 500 from n",
                            {kRows});
    }
};

// Built on the first call and shared by every benchmark, which only read from it.
Shop& shop()
{
    static Shop s;
    return s;
}

const QString listSql = QStringLiteral("select a.* from qvd_goods a order by a.id");
const QString amount = QStringLiteral("￥,0.00;-￥,0.00");

// The grid is handed a pointer to the query, so callers declare the query first and the grid is
// destroyed before it.
void setUp(ui::Grid& grid, foundation::NamedQuery& query)
{
    grid.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称", {}, 160}, {"gg_name", "规格型号"},
                     {"dw_name", "单位"}, {"g_jj", "预设进价", amount, 90, ui::PriceRight::CostPrice},
                     {"g_sj", "预设售价", amount, 90, ui::PriceRight::SalesPrice}, {"g_kc", "库存", "#0.00;-#.00"}});
    grid.setPriceRights(true, true);
    grid.setFooters({ui::GridFooter::count("g_sn"), ui::GridFooter::sum("g_sj", "#,0.00;-#,0.00")});
    foundation::openQuery(query, listSql);
    grid.setModel(&query);
}

void BM_OpenGrid(benchmark::State& state)
{
    for (auto _ : state) {
        // Query and grid are local to the pass, so building and tearing them down is timed along
        // with the opening.
        foundation::NamedQuery query(shop().db, QStringLiteral("Q_Goods"));
        ui::Grid grid;
        setUp(grid, query);
        benchmark::DoNotOptimize(grid.footerText("g_sn"));
    }
}
BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMillisecond);

void BM_FilterTwoColumns(benchmark::State& state)
{
    foundation::NamedQuery query(shop().db, QStringLiteral("Q_Goods"));
    ui::Grid grid;
    setUp(grid, query);
    // The keys rotate so that no pass repeats the filter before it. GG-9 occurs only in gg_name,
    // in 88 of its 977 values (9, 90 to 99, 900 to 976).
    const QStringList texts{"商品12", "GG-9", "商品1"};
    int k = 0;
    for (auto _ : state) {
        grid.setFilter(texts[k++ % texts.size()], {"g_name", "gg_name"});
        benchmark::DoNotOptimize(grid.rowCount());
    }
}
BENCHMARK(BM_FilterTwoColumns)->Unit(benchmark::kMillisecond);

void BM_SortByNumber(benchmark::State& state)
{
    foundation::NamedQuery query(shop().db, QStringLiteral("Q_Goods"));
    ui::Grid grid;
    setUp(grid, query);
    bool descending = false;
    for (auto _ : state) {
        // The direction flips each pass, so the grid is never asked for the order it already has.
        grid.sortBy("g_jj", descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        benchmark::DoNotOptimize(grid.row(0).number("g_jj"));
    }
}
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond);

void BM_FooterSumOfFilteredRows(benchmark::State& state)
{
    foundation::NamedQuery query(shop().db, QStringLiteral("Q_Goods"));
    ui::Grid grid;
    setUp(grid, query);
    bool wide = false;
    // Starts with the narrow key, then alternates with 商品, which every name contains.
    for (auto _ : state) {
        // Each change of filter recomputes the footers in one pass over the rows shown.
        grid.setFilter(wide ? "商品" : "商品9", {"g_name", "gg_name"});
        wide = !wide;
        benchmark::DoNotOptimize(grid.footerText("g_sj"));
    }
}
BENCHMARK(BM_FooterSumOfFilteredRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this comes
    // first; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark flags it knows out of argv, so whatever is left counts as unrecognized
    // and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    shop(); // made before the clock runs

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
