// The member scheme at a shop's size: 20,000 members brought in from a workbook with all 16
// template columns (reading the sheet, the mapping, the row list, every row as its own unit and
// the statuses) against reading the same sheet and plain inserts of the rows; and both goods
// lists of the special goods page over 100,000 goods against plain selects of the same rows.
//
// The sheet's password cells are empty: a password is stored as a deliberately slow one-way
// hash (tens of milliseconds each), which no sheet-sized comparison could carry.
#include "bench/bench_main.h"
#include "bench/bench_workbook.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/imports/imports.h"
#include "members/cardrules.h"
#include "members/hygl_import.h"

using namespace tarv::foundation;
namespace platform = tarv::platform;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;

namespace {

// Times the member import and the two goods lists, each against a plain baseline over the same
// data. workbook writes the sheet once; importMembers and plainMemberInserts each read it again
// within the function handed to timedInFreshShop, so both carry the cost of reading. The goods
// benchmarks share the one shop that goodsShop builds and only read from it. The pairs are matched
// by benchmark name in the static initializer at the end.
constexpr int memberRows = 20000;
constexpr int goodsRows = 100000;
// This order is the sheet's column order. The indexes in workbook and r[0] to r[15] in
// plainMemberInserts count along it, so a moved caption means changing both.
const QStringList captions = {"会员卡号", "会员姓名", "会员密码", "性别", "出生日期", "会员积分", "卡内金额", "累计消费",
                              "加入日期", "单位职业", "移动电话", "固定电话", "电子邮件", "证件类型", "证件号码", "联系地址"};

// The path is a static, so the file is written on the first call and later calls only return the
// path.
const QString& workbook()
{
    static const QString path = tarv::bench::writeBenchWorkbook(QStringLiteral("members.xlsx"), captions, memberRows, [](const tarv::bench::CellWriter& w) {
        const int r = w.row;
        w.text(0, QStringLiteral("K%1").arg(r));
        w.text(1, QStringLiteral("会员%1号").arg(r));
        w.text(3, r % 2 ? QStringLiteral("女") : QStringLiteral("男"));
        // Birth dates come in both forms, so the import meets each: row 7 holds the number 30007,
        // row 14 the text 1985/3/15. Days end at 28, which fits every month.
        if (r % 2) w.number(4, 30000 + r % 9000); // a date cell's serial number
        else w.text(4, QStringLiteral("1985/%1/%2").arg(1 + r % 12).arg(1 + r % 28));
        w.number(5, r % 500);
        // An amount stored as text, 7.50 for row 7, which has to be parsed; columns 5 and 7 hold
        // real numbers.
        w.text(6, QStringLiteral("%1.50").arg(r % 300));
        w.number(7, r % 1000);
        w.text(8, QStringLiteral("2024-%1-01").arg(1 + r % 12, 2, 10, QLatin1Char('0')));
        w.text(9, QStringLiteral("公司%1").arg(r % 40));
        w.text(10, QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0')));
        w.text(11, QStringLiteral("0755-%1").arg(r, 7, 10, QLatin1Char('0')));
        w.text(12, QStringLiteral("m%1@example.com").arg(r));
        w.text(13, QStringLiteral("身份证"));
        // The last four digits repeat after 10,000 rows, so two members share each number, while
        // the card number in column 0 stays unique.
        w.text(14, QStringLiteral("44030019850101%1").arg(r % 10000, 4, 10, QLatin1Char('0')));
        w.text(15, QStringLiteral("深圳市%1路").arg(r % 90));
    });
    return path;
}

int importMembers(Shop& shop)
{
    Db& db = shop.db();
    const platform::SheetTable sheet = tarv::bench::readFirstSheet(workbook());
    const auto mapping = buildImportMapping(db, QStringLiteral("qvd_hyxx"), sheet.captions);
    const auto columns = importColumns(mapping, importFields(db, QStringLiteral("qvd_hyxx")));
    // The name column passed here is looked up through the mapping by field, whereas the callback
    // reads cell 1 directly and so depends on the order of captions.
    std::vector<ImportListRow> list = buildImportList(db, sheet, columns.value(QStringLiteral("hy_name")),
                                                      [](const QStringList& cells, int) { return cells.value(1); }, true);
    tarv::members::MemberImporter importer(db, shop.s, {QStringLiteral("100001"), QStringLiteral("100001"), false, true}, columns);
    // Both callbacks capture the same importer by reference, so any state it keeps carries over
    // from row to row and is there for note.
    const ImportTally tally = runImport(db, sheet, list, [&](const QStringList& cells) { importer(cells); }, {}, 0, {},
                                        [&] { return importer.note(); });
    return tally.imported;
}

int plainMemberInserts(Shop& shop)
{
    Db& db = shop.db();
    const platform::SheetTable sheet = tarv::bench::readFirstSheet(workbook());
    // All rows share one transaction here, while the import handles every row as its own unit;
    // that difference is part of the ratio.
    Transaction t(db);
    QSqlQuery q(db.sql());
    // Values are bound by position: hy_sn from the counter, then the sixteen sheet columns in
    // caption order.
    prepare(q, db, "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_mm, hy_sex, hy_sr, hy_jf, hy_zhje, hy_zje, hy_jrrq, hy_dwzy, hy_mobile,"
                   " hy_tele, hy_email, hy_zjlx, hy_zjhm, hy_address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int n = 0;
    for (const QStringList& r : sheet.rows) {
        run(q, db, {QString::number(100002 + n++), r[0], r[1], r[2], r[3], r[4], r[5].toDouble(), r[6].toDouble(), r[7].toDouble(), r[8], r[9],
                    r[10], r[11], r[12], r[13], r[14], r[15]});
    }
    t.commit();
    return n;
}

void BM_MemberImport20k(benchmark::State& state)
{
    // Needed here too, since a filter can run this benchmark without the other one.
    workbook();
    tarv::bench::timedInFreshShop(state, importMembers);
}

void BM_MemberSheetAndPlainInserts20k(benchmark::State& state)
{
    // Writes the file before the timed part. This benchmark is registered first, so the writing
    // would otherwise count towards the floor and make the ratio look better.
    workbook();
    tarv::bench::timedInFreshShop(state, plainMemberInserts);
}

// 100,000 goods in use, every tenth earning points per piece.
Shop& goodsShop()
{
    // The shop is held by a plain pointer and never deleted, so it lives until the process ends
    // and both goods benchmarks get the same one.
    static Shop* shop = [] {
        auto* s = new Shop;
        Transaction t(s->db());
        QSqlQuery q(s->db().sql());
        prepare(q, s->db(), "INSERT INTO qvd_goods (g_sn, g_name, dw_name, gg_name, color_name, gc_sn, g_jy, g_tssp, g_tsjf, g_kc, g_sccs, g_bz)"
                           " VALUES (?, ?, '个', '500ml', '红色', '1000', 0, ?, ?, 0, '', '')");
        // i = 20 gets g_tssp 1 and g_tsjf 2, i = 21 gets 0 for both, which splits the goods into
        // 10,000 and 90,000.
        for (int i = 0; i < goodsRows; ++i)
            run(q, s->db(), {tarv::bench::goodsNo(i), QStringLiteral("商品%1").arg(i), i % 10 == 0 ? 1 : 0, i % 10 == 0 ? 2 : 0});
        t.commit();
        return s;
    }();
    return *shop;
}

void BM_SpecialGoodsLists(benchmark::State& state)
{
    Shop& shop = goodsShop();
    NamedQuery Q_Goods1(shop.db(), QStringLiteral("Q_Goods1")), Q_Tssp(shop.db(), QStringLiteral("Q_Tssp"));
    int rows = 0;
    for (auto _ : state) {
        // Built inside the loop, so making the query texts is part of the measured time.
        const tarv::members::ListQuery plain = tarv::members::plainGoodsQuery(), special = tarv::members::specialGoodsQuery();
        openQuery(Q_Goods1, plain.sql, plain.params);
        openQuery(Q_Tssp, special.sql, special.params);
        rows = Q_Goods1.rowCount() + Q_Tssp.rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_SpecialGoodsPlainSelects(benchmark::State& state)
{
    Shop& shop = goodsShop();
    int rows = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the counter shows the 100,000 rows of one pass and not a
        // total.
        rows = 0;
        for (const char* sql : {"SELECT g_sn, g_name, dw_name, gg_name, color_name, g_tsjf, gc_sn, g_sccs, g_kc, g_bz FROM qvd_goods WHERE g_tssp=0",
                                "SELECT g_sn, g_name, dw_name, gg_name, color_name, g_tsjf, gc_sn, g_sccs, g_kc, g_bz FROM qvd_goods WHERE g_tssp<>0"}) {
            QSqlQuery q(shop.db().sql());
            // Has to be set before exec. It spares Qt from caching rows already passed, which
            // keeps the floor low.
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(sql));
            while (q.next()) {
                // Fetching each value makes the floor pay for the data and not just for stepping.
                // The 10 is the column count of both selects and has to follow them.
                for (int c = 0; c < 10; ++c) benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
    }
    state.counters["rows"] = rows;
}

} // namespace

// A fixed count adds /iterations:2 to the reported name. The reporter cuts that off, so compare
// takes the bare names.
BENCHMARK(BM_MemberSheetAndPlainInserts20k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MemberImport20k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SpecialGoodsPlainSelects)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SpecialGoodsLists)->Unit(benchmark::kMillisecond)->Iterations(5);

static const bool registered = [] {
    tarv::bench::compare("RATIO", "member_import_20000_vs_sheet_and_plain_inserts", "BM_MemberImport20k", "BM_MemberSheetAndPlainInserts20k");
    tarv::bench::compare("RATIO", "special_goods_lists_vs_plain_select", "BM_SpecialGoodsLists", "BM_SpecialGoodsPlainSelects");
    return true;
}();
