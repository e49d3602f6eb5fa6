// Entering a purchase receipt in the busy shop grown to 100,000 goods: a line added by barcode
// up to the refreshed line list, and the save of a 200-line receipt.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;

namespace {

constexpr int allGoods = 100000;

// Takes a document number and a user name and lists the lines in order of id. The LEFT JOIN keeps
// a line even when its goods row is missing.
const char* const linesStatement =
    "SELECT l.id, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, l.jh_dj, l.jh_sl, l.jh_tax, l.jh_taxdj, l.jh_dzl, "
    "l.jh_dj*l.jh_dzl AS dj, l.jh_je, l.jh_taxje, l.jh_zje, l.jh_bz FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
    "WHERE l.j_sn=? AND l.a_name=? ORDER BY l.id";

// Gives 13 characters, 69 and the index padded to 11 digits, so 42 becomes 6900000000042. The last
// digit is not a computed check digit.
QString barcodeOf(int i)
{
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// The busy shop's goods get barcodes, and goods without history bring the catalogue to 100,000.
Shop& bigShop()
{
    static Shop& shop = [] () -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        // The count doubles as the next free index, which holds as long as the existing goods are
        // numbered goodsNo(0) to goodsNo(have - 1) without gaps.
        const int have = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_goods")).toInt();
        QSqlQuery add(db.sql());
        prepare(add, db, "INSERT INTO qvd_goods (g_sn, g_name, g_pjjj, g_kc, g_jy, dw_name, g_sptm) VALUES (?, ?, 10, 0, 0, '个', ?)");
        for (int i = have; i < allGoods; ++i) run(add, db, {goodsNo(i), QStringLiteral("商品%1").arg(i), barcodeOf(i)});
        QSqlQuery code(db.sql());
        // The unit and g_jy are set along with the barcode so that the older goods match the newly
        // inserted ones in these columns.
        prepare(code, db, "UPDATE qvd_goods SET g_sptm=?, g_jy=0, dw_name='个' WHERE g_sn=?");
        for (int i = 0; i < have; ++i) run(code, db, {barcodeOf(i), goodsNo(i)});
        t.commit();
        return s;
    }();
    return shop;
}

void BM_ScanBarcodeToRefreshedLines(benchmark::State& state)
{
    Shop& shop = bigShop();
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("CJ")));
    e.start(today);
    tarv::bench::scanToRefreshedLines(state, shop, e, QLatin1String(linesStatement), [&](int i) {
        // 7919 shares no factor with 100,000, so successive values of i jump about the catalogue
        // and reach every goods once before one repeats: 0, 7919, 15838 and, for i = 13, 2947.
        e.scanBarcode(barcodeOf((i * 7919) % allGoods), {});
        return true;
    });
}

// Entering the 200 lines is untimed and the clock runs for the save alone. Each pass starts a new
// receipt.
void BM_SaveReceipt200Lines(benchmark::State& state)
{
    Shop& shop = bigShop();
    DocumentEntry e(shop.db(), shop.s, *findKind(QStringLiteral("CJ")));
    for (auto _ : state) {
        state.PauseTiming();
        e.start(today);
        for (int i = 0; i < 200; ++i) e.appendLine({.goods = goodsNo(i), .quantity = 10, .price = 12});
        DocumentHeader h{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .account = "", .partyText = "默认供货商"};
        h.payable = h.paid = e.payable();
        h.settlement = 1;
        state.ResumeTiming();
        const EntrySave saved = e.save(h);
        // A refused save would measure nothing.
        if (saved.kind != EntrySave::Kind::Saved) {
            state.SkipWithError(saved.message.toStdString().c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_ScanBarcodeToRefreshedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReceipt200Lines)->Unit(benchmark::kMillisecond);
