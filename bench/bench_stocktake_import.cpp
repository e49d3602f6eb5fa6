// The Excel import of a stocktake's counts in the busy shop: a workbook counting every one of the
// 20,000 goods kept in the warehouse read, every row tested against the goods, the rows staged
// before it and the goods' stock row, staged, and the importable rows written as the new
// document's counted lines; against reading the same sheet and inserting the same lines by a
// plain prepared statement.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "stock/kcpd_import.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

using namespace tarv;
using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
namespace sizes = tarv::bench::sizes;

namespace {

constexpr int rows = sizes::goodsCount;

// Every goods of the warehouse once, in an order of its own, counted now and then off its stock.
const QString& workbook()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("count.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(p).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        worksheet_write_string(sheet, 0, 0, "盘点数量", nullptr);
        worksheet_write_string(sheet, 0, 1, "商品编号", nullptr);
        for (int r = 1; r <= rows; ++r) {
            const int g = r * 7919 % rows;
            worksheet_write_number(sheet, lxw_row_t(r), 0, r % 13, nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 1, goodsNo(g).toUtf8().constData(), nullptr);
        }
        workbook_close(book);
        return p;
    }();
    return path;
}

void BM_StocktakeImport20000Rows(benchmark::State& state)
{
    Shop& shop = busyShop();
    workbook();
    DocumentEntry entry(shop.db(), shop.s, *findKind(QStringLiteral("PD")));
    entry.start(today);
    const ui::LineSheet& layout = *stock::stocktakeImportKind().sheet;
    int written = 0;
    for (auto _ : state) {
        const platform::SheetTable sheet = tarv::bench::readFirstSheet(workbook());
        ui::stageLineImport(shop.db(), shop.s, sheet, layout, {QStringLiteral("100001")});
        written = ui::importStagedLines(shop.db(), shop.s, entry, layout);
        state.PauseTiming();
        entry.deleteOwnLines();
        state.ResumeTiming();
    }
    state.counters["lines"] = written;
    if (written != rows) state.SkipWithError("not every counted goods became a line");
}

void BM_FloorSheetAndPlainCountInserts20000Rows(benchmark::State& state)
{
    Shop& shop = busyShop();
    workbook();
    Db& db = shop.db();
    QSqlQuery insert(db.sql()), clear(db.sql());
    prepare(insert, db, "INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name) VALUES ('FLPD', ?, ?, 10, 10, ?, 10, 'admin')");
    prepare(clear, db, "DELETE FROM qvd_kcpdsp WHERE gl_djh='FLPD'");
    for (auto _ : state) {
        const platform::SheetTable sheet = tarv::bench::readFirstSheet(workbook());
        Transaction t(db);
        for (const QStringList& r : sheet.rows) {
            const double count = r.value(0).toDouble();
            run(insert, db, {r.value(1), count, (count - 10) * 10});
        }
        t.commit();
        state.PauseTiming();
        run(clear, db, {});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_StocktakeImport20000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSheetAndPlainCountInserts20000Rows)->Unit(benchmark::kMillisecond);

static const bool stocktakeImportCompared = [] {
    tarv::bench::compare("RATIO", "stocktake_import_20000_rows_vs_sheet_and_plain_inserts", "BM_StocktakeImport20000Rows",
                         "BM_FloorSheetAndPlainCountInserts20000Rows");
    return true;
}();
