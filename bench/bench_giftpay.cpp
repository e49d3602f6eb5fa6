// Members in the busy shop: a 10-line gift exchange of fast goods booked (header, points, expense,
// ledger rows with the running columns of 2,500-row histories, stock, monthly totals, log) against
// the plain writes of its rows; a month of the payment log over 100,000 rows against the plain
// indexed select; a payment request built, signed and its reply read; a round trip to the local
// payment stand-in over TLS.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/services/payment.h"
#include "members/wxfk.h"
#include "members/wxpay.h"
#include "tests/support/paydouble.h"

#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;
using tarv::bench::Yes;

namespace {

constexpr int giftLines = 10;
constexpr int giftOffset = 120; // fast goods no other benchmark of this program moves
constexpr int logRows = 100000;
// The member's hy_sn, used by the plain writes. The booking names the same member by card number,
// GIFT, which is stored in hy_bh.
const QString member = QStringLiteral("900001");

// Prepares the shared busy shop on the first call: a member rich in points, ten goods marked as
// gifts and the payment log. The clock and the stock setting are changed on the shared session and
// stay changed for whatever uses that shop afterwards.
Shop& giftShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // A fixed clock keeps the booking on the last day of the year, whatever day the program is
        // run.
        s.s.clock.fixed = QDateTime(QDate(2026, 12, 31), QTime(10, 0));
        // The exchange benchmark takes the same ten goods again and again without restocking, so a
        // shortage must not stop a booking.
        s.s.allowNegativeStock = QStringLiteral("1");
        // The balance of 1e12 points outlasts the repeated exchanges: at one point for each of ten
        // gifts, a pass uses ten.
        execSql(db, "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hh_sn, hy_jf, hy_zjf, hy_status) VALUES (?, 'GIFT', '积分会员', '100001', '100001', 1e12, 0, 1)",
                {member});
        for (int i = 0; i < giftLines; ++i)
            execSql(db, "UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=1 WHERE g_sn=?", {goodsNo(giftOffset + i)});
        Transaction t(db);
        QSqlQuery log(db.sql());
        prepare(log, db, "INSERT INTO qvd_wxfk (gl_djh, auth_code, out_trade_no, total_fee, trade_type, wx_time, a_name, wx_flag) "
                         "VALUES (?, '134567890123456789', ?, 1999, ?, ?, 'admin', '收款')");
        for (int n = 0; n < logRows; ++n) {
            // Spreads the rows evenly from day 0 to lastDay. Multiplying before the integer
            // division keeps the steps fine, and the largest product stays well within an int.
            const QString date = dayOfYear(n * (tarv::bench::sizes::lastDay + 1) / logRows);
            // The date 2026-11-05 becomes 261105, followed by a serial from 10001 to 10300. Over a
            // 365-day year about 274 consecutive rows share a day, fewer than 300, so the numbers
            // within a day differ.
            const QString number = QStringLiteral("XS%1%2").arg(date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2)).arg(10001 + n % 300);
            // Every third row gets a null trade type and the others weixin.micropay, so the log
            // holds both forms.
            run(log, db, {number, number, n % 3 ? QStringLiteral("weixin.micropay") : QString(), date + QStringLiteral(" 10:00:00")});
        }
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_GiftExchange10Lines(benchmark::State& state)
{
    Shop& shop = giftShop();
    Yes yes;
    for (auto _ : state) {
        // A document can be booked once, so a fresh one with ten different goods is filled in
        // while the clock is paused. The timed part is bookGiftExchange alone.
        state.PauseTiming();
        DocumentEntry e(shop.db(), shop.s, giftExchangeKind());
        e.start(today);
        for (int i = 0; i < giftLines; ++i)
            addGift(e, shop.db(), shop.s, {.goods = goodsNo(giftOffset + i), .warehouse = QStringLiteral("100001"), .member = QStringLiteral("GIFT")});
        state.ResumeTiming();
        if (!bookGiftExchange(shop.db(), shop.s, e, {.memberCard = QStringLiteral("GIFT"), .warehouse = QStringLiteral("100001")}, yes))
            state.SkipWithError("not booked");
    }
}

// Lives outside the benchmark because the library may call that function several times and its
// rows are not removed. Starting again would repeat document numbers; the first one used is
// FD26123110001.
int serial = 10000;

// What the booking leaves, written without reading or computing: the header, the points, the
// expense and log rows, and per line a ledger row, a stock and a goods update.
void BM_FloorGiftExchange10Lines(benchmark::State& state)
{
    Shop& shop = giftShop();
    Db& db = shop.db();
    for (auto _ : state) {
        Transaction t(db);
        const QString number = QStringLiteral("FD261231%1").arg(++serial);
        execSql(db, "INSERT INTO qvd_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, a_name, ck_sn, dh_note) VALUES (?, ?, ?, 10, 10, 'admin', '100001', '兑换')",
                {number, member, today});
        // Subtracting 0 still makes the database find and write the row but leaves the points as
        // they were. The stock and goods updates below add 0 for the same reason, so this
        // benchmark does not shift the figures the real booking works on.
        execSql(db, "UPDATE qvd_hyxx SET hy_jf=hy_jf-0 WHERE hy_sn=?", {member});
        execSql(db, "INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_chk) VALUES (?, ?, '费用', 0, '1', '1')", {number, today});
        execSql(db, "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, 'admin', 'floor')", {today});
        QSqlQuery ledger(db.sql()), stock(db.sql()), goods(db.sql());
        // The ledger rows go to warehouse 100002 with zero quantities, away from the histories in
        // 100001 that the real exchange has to recompute.
        prepare(ledger, db, "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) "
                            "VALUES ('fd', ?, ?, ?, '100002', 0, 0, 0, 0, 0, 0, 0, 0)");
        prepare(stock, db, "UPDATE qvd_kcsp SET kc_sl=kc_sl+0 WHERE g_sn=? AND ck_sn='100001'");
        prepare(goods, db, "UPDATE qvd_goods SET g_kc=g_kc+0 WHERE g_sn=?");
        // Three writes for each of ten goods, with the header, points, expense and log before
        // them, make 34 statements in one transaction.
        for (int i = 0; i < giftLines; ++i) {
            const QString g = goodsNo(giftOffset + i);
            run(ledger, db, {number, today, g});
            run(stock, db, {g});
            run(goods, db, {g});
        }
        t.commit();
    }
}

// Steps through the complete result, so both payment log benchmarks pay for reading every row and
// not just for opening the select. An empty result marks the run as failed, since it would
// otherwise pass for a very fast one.
void fetchAll(Db& db, const SqlCondition& q, benchmark::State& state)
{
    RowSet rs = openSelect(db, q.text, q.values);
    int n = 0;
    while (rs.next()) ++n;
    if (n == 0) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(n);
}

void BM_PayLogMonth(benchmark::State& state)
{
    Shop& shop = giftShop();
    // The bounds are given as bare days here, while the plain select writes out the end of the
    // last day itself. Its log rows are stamped 10:00:00, so a bare 2026-11-30 would lose that
    // day.
    const SqlCondition q = tarv::members::payLogQuery(QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), {}, 1);
    for (auto _ : state) fetchAll(shop.db(), q, state);
}

void BM_PayLogPlainSelect(benchmark::State& state)
{
    Shop& shop = giftShop();
    const SqlCondition q{QStringLiteral("SELECT * FROM qvd_wxfk WHERE wx_time>=? AND wx_time<=?"),
                         {QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30 23:59:59")}};
    for (auto _ : state) fetchAll(shop.db(), q, state);
}

// One key has to serve throughout: it signs the prepared reply, checks it again on reading and is
// handed to the local payment service.
const tarv::members::PayMerchant merchant{QStringLiteral("wx1234"), QStringLiteral("1900000109"), QStringLiteral("KEY123"),
                                          QStringLiteral("小店")};

// Collection: fields, signature, body, and the signed reply read and decided.
void BM_PayRequestBuildSignRead(benchmark::State& state)
{
    // The reply is put together once before the loop, so the timing covers building the request
    // and reading the answer but not making the answer.
    QStringList fields{QStringLiteral("return_code=SUCCESS"), QStringLiteral("result_code=SUCCESS"), QStringLiteral("out_trade_no=XS26123110001"),
                       QStringLiteral("total_fee=1999"), QStringLiteral("transaction_id=4200000001"), QStringLiteral("trade_type=MICROPAY")};
    QString xml = QStringLiteral("<xml>");
    // Splits at the first equals sign, so total_fee=1999 becomes a total_fee element holding 1999,
    // and a value containing further equals signs would stay whole.
    for (const QString& f : fields) xml += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1));
    // The signature is computed over the fields alone and appended last, as it cannot cover
    // itself.
    xml += QStringLiteral("<sign><![CDATA[%1]]></sign></xml>").arg(paySignature(fields, merchant.apiKey));
    const QByteArray reply = xml.toUtf8();
    for (auto _ : state) {
        // A new nonce in each pass makes the request differ and its signature has to be computed
        // again. The amount is given in yuan, while the reply states 1999 hundredths.
        const tarv::members::PayRequest r =
            tarv::members::micropayRequest(merchant, QStringLiteral("134567890123456789"), QStringLiteral("XS26123110001"), 19.99, makeNonceStr());
        const tarv::members::PayReply read = tarv::members::readPayReply(reply, merchant.apiKey, r.sign);
        benchmark::DoNotOptimize(r.body);
        // The order number and amount expected must match the reply. The comparison is exact, so
        // the conversion has to yield the double nearest to 19.99, as 1999 / 100.0 does.
        if (tarv::members::confirmedYuan(read, false, {QStringLiteral("XS26123110001"), QStringLiteral("1999")}) != 19.99)
            state.SkipWithError("not confirmed");
    }
}

void BM_PayRoundTripToTheStandIn(benchmark::State& state)
{
    // Started before the loop and alive until after it, so its start-up is not timed. The client
    // needs its CA file to accept the certificate over TLS.
    tarv::test::PaymentDouble service(merchant.apiKey);
    const tarv::members::PayEndpoint endpoint{service.url(), service.caFile()};
    for (auto _ : state) {
        const tarv::members::PayExchange e = tarv::members::exchangePayment(endpoint, merchant, tarv::members::PayCall::Micropay,
                                                                            QStringLiteral("XS26123110001"), QStringLiteral("134567890123456789"), 19.99);
        if (e.confirmed != 19.99) state.SkipWithError("not confirmed");
    }
}

} // namespace

BENCHMARK(BM_GiftExchange10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorGiftExchange10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayLogMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayLogPlainSelect)->Unit(benchmark::kMillisecond);
// Shown in microseconds because this benchmark works in memory, without database or network.
BENCHMARK(BM_PayRequestBuildSignRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PayRoundTripToTheStandIn)->Unit(benchmark::kMillisecond);

// Only the exchange and the log have a plain counterpart; the two payment benchmarks are reported
// by time alone. The strings must match the function names.
static const bool registered = [] {
    using tarv::bench::compare;
    compare("RATIO", "gift_exchange_10_lines_vs_plain_writes", "BM_GiftExchange10Lines", "BM_FloorGiftExchange10Lines");
    compare("RATIO", "pay_log_month_vs_plain_select", "BM_PayLogMonth", "BM_PayLogPlainSelect");
    return true;
}();
