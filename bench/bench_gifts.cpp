// The gifts window over a year of exchanges: 10,000 exchanges of two lines (20,000 lines) by
// 5,000 members of 100 gift goods. A month's exchange list is read whole into its grid's model
// before the grid paints, against the plain select of the same lines; and one line of an
// exchange is deleted while its goods has 2,500 later ledger rows in its warehouse, so that the
// running columns of all of them are recomputed.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/posting/giftreturn.h"
#include "foundation/posting/ledger.h"
#include "stock/zpgl_query.h"

#include <QDateTime>

using namespace tarv::foundation;
using tarv::bench::dayOfYear;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::stepAll;

namespace {

constexpr int members = 5000;
constexpr int gifts = 100;
constexpr int exchanges = 10000;
constexpr int laterRows = 2500;
const QString warehouse = QStringLiteral("100001");
// Has to equal giftNo(0), because the seeding creates the goods and stock rows through giftNo and
// attaches the later ledger rows to this constant.
const QString heavyGift = QStringLiteral("Z0000000");
const QString bookingDay = QStringLiteral("2026-06-01");

// Pads the number to seven digits, so 1 gives Z0000001 and 99 gives Z0000099.
QString giftNo(int i)
{
    return QStringLiteral("Z%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Uses a shop of its own instead of the shared busy one. The shop is constructed first, then the
// initialiser of built fills it on the first call; later calls find both statics ready and return
// at once.
Shop& giftShop()
{
    static Shop shop;
    static const bool built = [] {
        Db& db = shop.db();
        Transaction t(db);
        QSqlQuery member(db.sql()), goods(db.sql()), stock(db.sql()), header(db.sql()), line(db.sql()), later(db.sql());
        prepare(member, db, "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hy_jf, hy_zjf, hy_status) VALUES (?, ?, ?, '100001', 1000000, 0, 1)");
        // Gives card numbers K00000 to K04999 to the members 200000 to 204999, each with a million
        // points so that repeated bookings do not run short.
        for (int i = 0; i < members; ++i)
            run(member, db, {QString::number(200000 + i), QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i)});
        prepare(goods, db, "INSERT INTO qvd_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_jy, g_iszp, g_sy, g_zpjf) "
                           "VALUES (?, ?, ?, '个', 10, 1000000, 0, 1, 1, 10)");
        prepare(stock, db, "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, '100001', 1000000, 1000000, 10, 0)");
        for (int i = 0; i < gifts; ++i) {
            run(goods, db, {giftNo(i), QStringLiteral("赠品%1").arg(i), QStringLiteral("ZP%1").arg(i)});
            run(stock, db, {giftNo(i)});
        }
        prepare(header, db, "INSERT INTO qvd_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, a_name, ck_sn, dh_note) VALUES (?, ?, ?, 2, 20, 'admin', '100001', '兑换')");
        prepare(line, db, "INSERT INTO qvd_dhzp (gl_djh, g_sn, dh_zpjf, dh_sl, dh_jf, a_name) VALUES (?, ?, 10, 1, 10, 'admin')");
        for (int n = 0; n < exchanges; ++n) {
            // Consecutive exchanges move evenly through the year. The product is formed before the
            // division, so the integer steps stay small.
            const QString day = dayOfYear(n * (tarv::bench::sizes::lastDay + 1) / exchanges);
            // The number joins header and lines, so it must be unique. The serial repeats after
            // 1,000 exchanges, but at about 27 a day those lie some 36 days apart and the date
            // part differs.
            const QString number = QStringLiteral("DH") + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + QString::number(10001 + n % 1000);
            run(header, db, {number, QString::number(200000 + n % members), day + QStringLiteral(" 10:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'))});
            // Exchange n takes gift n % 100 and the next one, so n = 99 takes gifts 99 and 0. The
            // two are always different, and one piece of each at 10 points makes the header's 2
            // pieces and 20 points.
            run(line, db, {number, giftNo(n % gifts)});
            run(line, db, {number, giftNo((n + 1) % gifts)});
        }
        // The heavy gift's later receipts: every one of them is recomputed when an earlier row goes.
        prepare(later, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) VALUES ('cj', ?, ?, ?, '100001', 1, 12, 12)");
        // Spreads the receipts over days 152 to 351, 12 or 13 a day. Counting 1 January as day 0,
        // the booking day 2026-06-01 is day 151, so all of them follow the exchange that is booked
        // and deleted.
        for (int r = 0; r < laterRows; ++r) run(later, db, {QStringLiteral("JH%1").arg(r), dayOfYear(152 + r * 200 / laterRows), heavyGift});
        // The receipts were inserted without their running columns. Starting from the smallest id
        // fills them in, so the timed delete begins from a consistent history.
        recomputeGoodsLedger(db, shop.s, readRecord(db, "SELECT min(id) AS id FROM qvd_goodslist").integer(QStringLiteral("id")));
        t.commit();
        execSql(db, "ANALYZE");
        // Holds the clock on the booking day, ahead of the receipts. With today's date the
        // exchange could land behind them and leave little to recompute.
        shop.s.clock.fixed = QDateTime(QDate::fromString(bookingDay, Qt::ISODate), QTime(9, 0));
        return true;
    }();
    (void)built;
    return shop;
}

// The headers carry times such as 10:05:00, so the end needs one as well, or the exchanges of the
// 31st would be dropped by the text comparison.
const tarv::stock::GiftExchangeFilter december{.from = QStringLiteral("2026-12-01"), .to = QStringLiteral("2026-12-31 23:59:59")};

void BM_GiftExchangeListMonth(benchmark::State& state)
{
    Shop& shop = giftShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Zpgl"));
    // Built once, so each pass times opening the statement and reading its rows into the list.
    const SqlCondition q = tarv::stock::giftExchangeStatement(december);
    for (auto _ : state) {
        openQuery(list, q.text, q.values);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_GiftExchangeListMonth)->Unit(benchmark::kMillisecond);

void BM_GiftExchangePlainSelect(benchmark::State& state)
{
    Shop& shop = giftShop();
    // Joins header to lines with the bounds of the same filter, giving one row for each line, two
    // for each seeded exchange.
    const QString plain = QStringLiteral("SELECT l.id, l.gl_djh, l.g_sn, l.dh_sl, l.dh_jf FROM qvd_dhd h JOIN qvd_dhzp l ON l.gl_djh=h.gl_djh "
                                         "WHERE h.dh_dhrq>=? AND h.dh_dhrq<=?");
    for (auto _ : state) benchmark::DoNotOptimize(stepAll(shop.db(), plain, {december.from, december.to}));
}
BENCHMARK(BM_GiftExchangePlainSelect)->Unit(benchmark::kMillisecond);

// One exchange of the heavy gift and one other, booked untimed; the timed delete takes the heavy
// line back, so the exchange stays with the other line, deleted untimed as well.
void BM_GiftLineDelete(benchmark::State& state)
{
    Shop& shop = giftShop();
    Db& db = shop.db();
    tarv::bench::Yes yes;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass books a new exchange while the clock is paused, because the delete uses up the
        // line it is given.
        DocumentEntry e(db, shop.s, giftExchangeKind());
        e.start(bookingDay);
        for (const QString& goods : {heavyGift, giftNo(1)})
            addGift(e, db, shop.s, {.goods = goods, .warehouse = warehouse, .member = QStringLiteral("K00000")});
        if (bookGiftExchange(db, shop.s, e, {.memberCard = QStringLiteral("K00000"), .warehouse = warehouse}, yes).outcome != Outcome::Done)
            state.SkipWithError("not booked");
        // The number is read after the booking and leads to the ids of the two lines, both looked
        // up before the clock resumes so that the searches are not timed.
        const QString number = e.number();
        const qint64 heavy = readRecord(db, "SELECT id FROM qvd_dhzp WHERE gl_djh=? AND g_sn=?", {number, heavyGift}).integer(QStringLiteral("id"));
        const qint64 other = readRecord(db, "SELECT id FROM qvd_dhzp WHERE gl_djh=? AND g_sn<>?", {number, heavyGift}).integer(QStringLiteral("id"));
        state.ResumeTiming();
        if (!deleteGiftLine(db, shop.s, heavy)) state.SkipWithError("not deleted");
        state.PauseTiming();
        // Removing the second line too keeps exchanges from piling up between passes, so each
        // delete meets the same 2,500 later rows.
        deleteGiftLine(db, shop.s, other);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GiftLineDelete)->Unit(benchmark::kMillisecond);

// Pairs the list with its plain select by benchmark name; the line delete has no plain counterpart
// and is reported by time alone.
const bool registered = [] {
    tarv::bench::compare("RATIO", "gift_exchange_list_month_vs_plain_select", "BM_GiftExchangeListMonth", "BM_GiftExchangePlainSelect");
    return true;
}();

} // namespace
