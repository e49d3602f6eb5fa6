// The goods import of a new shop: a workbook of 50,000 goods rows with 12 columns, every goods
// with its opening stock. Timed end to end (reading the sheet, the mapping, the row list, every
// row as its own unit with its stock row, ledger row and month totals, and the statuses), against
// reading the same sheet and writing the same goods, stock and ledger rows with plain inserts.
#include "bench/bench_main.h"
#include "bench/bench_workbook.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/imports/imports.h"
#include "masterdata/spxxgl_import.h"

#include <chrono>
#include <sys/resource.h>

using namespace tarv::foundation;
namespace platform = tarv::platform;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;

namespace {

constexpr int rows = 50000;
const QStringList captions = {"商品编号", "商品名称", "商品条码", "单位", "规格型号", "颜色",
                              "预设进价", "预设售价", "零售价", "最低库存", "期初库存", "备注"};

const QString& workbook()
{
    static const QString path = tarv::bench::writeBenchWorkbook(QStringLiteral("goods.xlsx"), captions, rows, [](const tarv::bench::CellWriter& w) {
        const char* colours[] = {"红色", "蓝色", "", "白色"};
        const int r = w.row;
        w.text(0, QStringLiteral("X%1").arg(r));
        w.text(1, QStringLiteral("商品名称%1号").arg(r));
        w.text(2, QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')));
        w.text(3, r % 3 ? QStringLiteral("个") : QStringLiteral("箱"));
        w.text(4, QStringLiteral("%1ml").arg(100 + r % 50));
        w.text(5, QString::fromUtf8(colours[r % 4]));
        w.number(6, 1 + r % 97);
        w.text(7, QStringLiteral("%1.50").arg(2 + r % 97)); // numbers as text, as shops' sheets have them
        w.number(8, 3 + r % 97);
        w.number(9, r % 10);
        w.number(10, r % 200);
        w.text(11, r % 5 ? QString() : QStringLiteral("新品"));
    });
    return path;
}

platform::SheetTable readSheet()
{
    return tarv::bench::readFirstSheet(workbook());
}

int importGoods(Shop& shop)
{
    Db& db = shop.db();
    const platform::SheetTable sheet = readSheet();
    const auto mapping = buildImportMapping(db, QStringLiteral("qvd_goods"), sheet.captions);
    const auto columns = importColumns(mapping, importFields(db, QStringLiteral("qvd_goods")));
    std::vector<ImportListRow> list = buildImportList(db, sheet, columns.value(QStringLiteral("g_name")),
                                                      [](const QStringList& cells, int) { return cells.value(1); }, true);
    tarv::masterdata::GoodsImporter importer(db, shop.s, {QStringLiteral("1000"), 2, QStringLiteral("100001"), true, false}, columns, {});
    const ImportTally tally = runImport(db, sheet, list, [&](const QStringList& cells) { importer(cells); });
    return tally.imported;
}

int plainInserts(Shop& shop)
{
    Db& db = shop.db();
    const platform::SheetTable sheet = readSheet();
    Transaction t(db);
    QSqlQuery goods(db.sql()), stock(db.sql()), ledger(db.sql());
    prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, g_sptm, dw_name, gg_name, color_name, g_jj, g_sj, g_lsj, g_zdkc, g_kc, g_bz)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES (?, '100001', ?, ?, 0, ?)");
    prepare(ledger, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, gl_dj, gl_sl, gl_je, ck_sn)"
                        " VALUES ('qc', '', '2021-01-01', ?, ?, ?, ?, ?, ?, '100001')");
    int n = 0;
    for (const QStringList& r : sheet.rows) {
        const QString number = QString::number(20000001 + n++);
        run(goods, db, {number, r[1], r[2], r[3], r[4], r[5], r[6].toDouble(), r[7].toDouble(), r[8].toDouble(), r[9].toInt(), r[10].toDouble(), r[11]});
        run(stock, db, {number, r[10].toDouble(), r[10].toDouble(), r[6].toDouble()});
        run(ledger, db, {number, r[1], r[3], r[6].toDouble(), r[10].toDouble(), r[6].toDouble() * r[10].toDouble()});
    }
    t.commit();
    return n;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

template <int (*Work)(Shop&)>
void timed(benchmark::State& state)
{
    workbook();
    tarv::bench::timedInFreshShop(state, Work);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_GoodsImport50k(benchmark::State& state) { timed<importGoods>(state); }
void BM_SheetAndPlainInserts50k(benchmark::State& state) { timed<plainInserts>(state); }

} // namespace

// The plain floor runs first, so the import's peak memory is what it adds.
BENCHMARK(BM_SheetAndPlainInserts50k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GoodsImport50k)->Unit(benchmark::kMillisecond)->Iterations(2);

static const bool registered = [] {
    tarv::bench::compare("RATIO", "goods_import_vs_sheet_and_plain_inserts", "BM_GoodsImport50k", "BM_SheetAndPlainInserts50k");
    return true;
}();
