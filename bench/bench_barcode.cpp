// The barcode lookup of documents and the till among 100,000 goods, each with a main barcode,
// 20,000 of them with an auxiliary-unit barcode and 20,000 with an extra barcode: main, unit,
// extra and unknown barcodes, against one select on the same column (and, to show what the
// indexes save, that select reading the table row by row).
#include "bench/bench_main.h"
#include "bench/shop_data.h"
#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"

#include <QSqlQuery>

namespace {

using namespace tarv;
using namespace tarv::bench;

constexpr int kGoods = 100000;
constexpr int kAuxUnits = 20000;
constexpr int kExtra = 20000;

QString mainBarcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
QString unitBarcode(int i) { return QStringLiteral("D%1").arg(i, 11, 10, QLatin1Char('0')); }
QString extraBarcode(int i) { return QStringLiteral("X%1").arg(i, 11, 10, QLatin1Char('0')); }

Shop& barcodeShop()
{
    static Shop* shop = [] {
        auto* s = new Shop;
        foundation::Db& db = s->db();
        foundation::Transaction t(db);
        QSqlQuery goods(db.sql()), unit(db.sql()), extra(db.sql());
        prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, dw_name, g_sptm, g_zhxs) VALUES (?, ?, '个', ?, 1)");
        prepare(unit, db, "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) VALUES (?, '箱', ?, 12)");
        prepare(extra, db, "INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES (?, ?, '')");
        for (int i = 0; i < kGoods; ++i) {
            const QString no = goodsNo(i);
            run(goods, db, {no, QStringLiteral("商品%1").arg(i), mainBarcode(i)});
            // Units on every fifth goods, extra barcodes on every fifth goods from the third on.
            if (i % 5 == 0 && i / 5 < kAuxUnits) run(unit, db, {no, unitBarcode(i)});
            if (i % 5 == 2 && i / 5 < kExtra) run(extra, db, {no, extraBarcode(i)});
        }
        t.commit();
        foundation::execSql(db, "ANALYZE");
        return s;
    }();
    return *shop;
}

// Barcodes spread over the whole table, so no lookup finds a warm page by luck.
template <QString (*barcode)(int)>
void lookUp(benchmark::State& state, int step, int offset)
{
    foundation::Db& db = barcodeShop().db();
    int i = 0;
    for (auto _ : state) {
        const auto hit = foundation::findGoodsByBarcode(db, barcode((i * 7919 % (kGoods / 5)) * step + offset));
        benchmark::DoNotOptimize(hit);
        ++i;
    }
}

void BM_FindMainBarcode(benchmark::State& state) { lookUp<mainBarcode>(state, 5, 1); }
void BM_FindAuxUnitBarcode(benchmark::State& state) { lookUp<unitBarcode>(state, 5, 0); }
void BM_FindExtraBarcode(benchmark::State& state) { lookUp<extraBarcode>(state, 5, 2); }
void BM_FindUnknownBarcode(benchmark::State& state) { lookUp<extraBarcode>(state, 5, 3); }

// The least a lookup of an extra barcode can cost: one prepared select on the indexed column.
void BM_FloorOneIndexedSelect(benchmark::State& state)
{
    foundation::Db& db = barcodeShop().db();
    QSqlQuery q(db.sql());
    prepare(q, db, "SELECT g_sn FROM qvd_goodstm WHERE g_sptm=?");
    int i = 0;
    for (auto _ : state) {
        run(q, db, {extraBarcode((i++ * 7919 % (kGoods / 5)) * 5 + 2)});
        benchmark::DoNotOptimize(q.next());
        q.finish();
    }
}

// What the lookup would cost without the indexes: the main barcode column read row by row.
void BM_PlainScanMainBarcode(benchmark::State& state)
{
    foundation::Db& db = barcodeShop().db();
    QSqlQuery q(db.sql());
    prepare(q, db, "SELECT g_sn FROM qvd_goods NOT INDEXED WHERE g_sptm=?");
    int i = 0;
    for (auto _ : state) {
        run(q, db, {mainBarcode((i++ * 7919 % (kGoods / 5)) * 5 + 1)});
        benchmark::DoNotOptimize(q.next());
        q.finish();
    }
}

} // namespace

BENCHMARK(BM_FindMainBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAuxUnitBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindExtraBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnknownBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorOneIndexedSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScanMainBarcode)->Unit(benchmark::kMicrosecond);

static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "barcode_lookup_extra_vs_one_indexed_select", "BM_FindExtraBarcode", "BM_FloorOneIndexedSelect");
    return true;
}();
