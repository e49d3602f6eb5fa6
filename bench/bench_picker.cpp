// The goods picker's class page on a class of 5,000 goods, in the busy shop: the list statement
// read whole into the grid, as the picker opens it.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "purchasing/cgjh_add.h"
#include "ui/grid/grid.h"

using namespace tarv;
using tarv::bench::busyShop;
using tarv::bench::Shop;

namespace {

constexpr int classSize = 5000;

// Moves 5,000 goods of the shared busy shop into class 1001, once. The change is not taken back,
// so benchmarks that run later in the same process see these goods in that class.
Shop& shopWithABigClass()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        // The inner select fixes which goods are taken, the first 5,000 by id without 00000000, so
        // every run moves the same ones.
        foundation::execSql(s.db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='1001', g_jy=0 WHERE id IN (SELECT id FROM qvd_goods "
                                                   "WHERE g_sn<>'00000000' ORDER BY id LIMIT ?)"),
                            {classSize});
        return s;
    }();
    return shop;
}

void BM_PickerClassOf5000Goods(benchmark::State& state)
{
    Shop& shop = shopWithABigClass();
    ui::GoodsListFilter filter;
    filter.goodsClass = QStringLiteral("1001");
    const foundation::SqlCondition statement = ui::goodsListStatement(purchasing::receiptPicker, filter);
    foundation::NamedQuery Q_Goods2(shop.db(), QStringLiteral("Q_Goods2"));
    // Declared after the query it shows, so it is destroyed first and does not outlive its model.
    ui::Grid grid;
    grid.setColumns({{.field = "g_sn", .caption = "商品编号"}, {.field = "g_name", .caption = "商品名称"}, {.field = "kc_sl", .caption = "库存数"}});
    grid.setModel(&Q_Goods2);
    for (auto _ : state) {
        foundation::openQuery(Q_Goods2, statement.text, statement.values);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    // Fails the run if the shop had fewer goods to move, or if class 1001 held others already.
    if (grid.rowCount() != classSize) state.SkipWithError("the class does not hold the goods it should");
}

} // namespace

BENCHMARK(BM_PickerClassOf5000Goods)->Unit(benchmark::kMillisecond);
