// The Excel import of a sale's lines in the busy shop: a workbook of 5,000 rows read, every row
// tested against the goods kept in the warehouse and staged, the costs at the date read, and the
// importable rows written as the sale's lines; against reading the same sheet and inserting the
// same rows as lines by a plain prepared statement.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "sales/spxs_import.h"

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

// Data rows under the caption row. The import's expected line count is derived from it, 5000 -
// 5000/250 = 4980, so the two follow each other when it changes.
constexpr int rows = 5000;

// Goods with stock rows spread over the warehouse, now and then one the shop does not have.
const QString& workbook()
{
    // Static, so the directory and the workbook in it last until the process ends. It is declared
    // before the path because the path's initialiser writes into it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("sale.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(p).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        const char* captions[] = {"商品编号*", "商品名称", "单价*", "打折率", "数量*", "备注"};
        for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), captions[c], nullptr);
        for (int r = 1; r <= rows; ++r) {
            // The factor spreads neighbouring rows over the goods. The largest product, 5000 *
            // 7919 = 39,595,000, still fits an int.
            const int g = r * 7919 % sizes::goodsCount;
            const auto text = [&](int c, const QString& v) { worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), nullptr); };
            // Rows 250, 500 up to 5000 carry X250, X500 up to X5000: twenty rows the import has to
            // leave out.
            text(0, r % 250 ? goodsNo(g) : QStringLiteral("X%1").arg(r));
            text(1, QStringLiteral("商品%1").arg(g));
            worksheet_write_number(sheet, lxw_row_t(r), 2, 12.5 + r % 40, nullptr);
            // The discount is written as text in every fourth row and left empty in the others, so
            // both ways of filling the column are read.
            text(3, r % 4 ? QString() : QStringLiteral("0.9"));
            worksheet_write_number(sheet, lxw_row_t(r), 4, 1 + r % 12, nullptr);
            text(5, r % 10 ? QString() : QStringLiteral("整箱"));
        }
        // Closing is what writes the file and frees the book, so it has to come before the path is
        // handed out.
        workbook_close(book);
        return p;
    }();
    return path;
}

platform::SheetTable readSheet()
{
    // The sheet is parsed anew at each call, while the workbook is written only at the first, so
    // both benchmarks pay for the reading in every round.
    return tarv::bench::readFirstSheet(workbook());
}

void BM_SalesLineImport5000Rows(benchmark::State& state)
{
    Shop& shop = busyShop();
    // Called for its side effect: the workbook is written here, before the clock runs, and not
    // inside the first timed read.
    workbook();
    DocumentEntry entry(shop.db(), shop.s, *findKind(QStringLiteral("XS")));
    entry.start(today);
    const ui::LineSheet& layout = *sales::salesImportKind().sheet;
    int written = 0;
    for (auto _ : state) {
        const platform::SheetTable sheet = readSheet();
        // Staging has to come first: the import below is not given the sheet, only the shop and
        // the entry, and works from what was staged.
        ui::stageLineImport(shop.db(), shop.s, sheet, layout, {QStringLiteral("100001"), today});
        written = ui::importStagedLines(shop.db(), shop.s, entry);
        // The lines are dropped off the clock, so each round fills an empty sale; otherwise 4,980
        // more would pile up per round.
        state.PauseTiming();
        entry.deleteOwnLines();
        state.ResumeTiming();
    }
    state.counters["lines"] = written;
    // Only the last round's count is tested, as each round overwrites it.
    if (written != rows - rows / 250) state.SkipWithError("not every row of goods in stock became a line");
}

void BM_FloorSheetAndPlainLineInserts5000Rows(benchmark::State& state)
{
    Shop& shop = busyShop();
    workbook();
    Db& db = shop.db();
    QSqlQuery insert(db.sql()), clear(db.sql());
    // The lines go under a number of their own, FLIMP, so the delete below hits just these.
    prepare(insert, db,
            "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_tax, ls_taxdj, ls_dzl, ls_je, ls_taxje, "
            "ls_zje, ls_cbj, ls_cbj2, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, t_zp, ls_bz) VALUES ('FLIMP', ?, 'admin', '个', 1, ?, ?, ?, 0, ?, ?, ?, 0, "
            "?, 10, 10, ?, 0, ?, 0, '', ?)");
    prepare(clear, db, "DELETE FROM qvd_lsxssp WHERE gl_djh='FLIMP'");
    for (auto _ : state) {
        const platform::SheetTable sheet = readSheet();
        // One transaction around all the rows; without it each insert would be a commit of its own
        // and the floor far too slow.
        Transaction t(db);
        for (const QStringList& r : sheet.rows) {
            const double price = r.value(2).toDouble(), quantity = r.value(4).toDouble();
            // An empty discount means full price; converted directly it would be 0 and wipe out
            // the total. Row 4 has price 16.5, quantity 5 and discount 0.9, which makes 74.25.
            const double discount = r.value(3).isEmpty() ? 1 : r.value(3).toDouble();
            const double total = price * quantity * discount;
            // The values follow the order of the placeholders. Quantity goes in twice because the
            // unit factor is fixed at 1, and the total cost is quantity times the fixed cost of
            // 10.
            run(insert, db, {r.value(0), quantity, quantity, price, price, discount, total, total, quantity * 10, quantity, r.value(5)});
        }
        t.commit();
        state.PauseTiming();
        run(clear, db, {});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SalesLineImport5000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSheetAndPlainLineInserts5000Rows)->Unit(benchmark::kMillisecond);

// The strings repeat the names of the benchmark functions, so a renamed function has to be renamed
// here too.
static const bool salesImportCompared = [] {
    tarv::bench::compare("RATIO", "sales_line_import_5000_rows_vs_sheet_and_plain_inserts", "BM_SalesLineImport5000Rows",
                         "BM_FloorSheetAndPlainLineInserts5000Rows");
    return true;
}();
