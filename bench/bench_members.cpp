// Members in the busy shop with 20,000 members (every tenth on a deposit-bonus card) and 200,000
// stored-value top-ups over the year with their cash rows: the key search of the member list
// against a plain LIKE scan of its five columns; a month of the top-up tab against the plain
// indexed select; a batch top-up of 5,000 members against the plain writes of their rows, their
// updates and one recompute of 现金; and a batch SMS to 1,000 members through the gateway
// stand-in against 1,000 bare posts of the HTTP client.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"
#include "members/memberlist.h"
#include "members/smsbatch.h"
#include "members/topups.h"
#include "platform/net/http.h"
#include "tests/support/smsgateway.h"

#include <QSettings>
#include <QSqlQuery>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::dayOfYear;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
using tarv::bench::today;

namespace {

// Member index i runs from 0 to 19,999 and becomes hy_sn 200000 to 219999 through memberNo, so the
// numbers keep six digits and sort in the order of i.
constexpr int memberCount = 20000;
// Spread over 20,000 members this gives each member exactly ten top-ups, which the balance of 1000
// set at the end of the seeding relies on.
constexpr int movements = 200000;
// Keep this a divisor of memberCount: batchMembers takes every (memberCount / batchSize)th member,
// here every fourth.
constexpr int batchSize = 5000;
constexpr int smsBatch = 1000;

QString memberNo(int i)
{
    return QString::number(200000 + i);
}

// Seeds the shared busy shop once, on the first call, and hands out the same reference afterwards.
// Each benchmark calls it before its loop, so the seeding is not timed. What a benchmark changes
// in the rows or settings stays for the next one, which is why they put their changes back.
Shop& membersShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        // The batch top-up runs at this fixed time, and the plain writes carry the same 2026-12-31
        // 10:00:00 as a literal. The prefix XF261231 in takeBackToday belongs to this day too, so
        // a new date has to be changed in all three.
        s.s.clock.fixed = QDateTime(QDate(2026, 12, 31), QTime(10, 0));
        s.s.pointsRule = QStringLiteral("0");
        // One point for each 30 paid: a top-up of 100 earns 3, the whole part of 100 / 30. The
        // plain update in BM_BatchTopUpPlainWrites adds that 3 as a literal.
        s.s.amountPerPoint = QStringLiteral("30");
        s.s.smsOnMemberEvents = QStringLiteral("0");
        // One transaction for the 20,000 members and the 400,000 top-up and cash rows, so the
        // database commits once instead of once per row.
        Transaction t(db);
        execSql(db, "INSERT INTO qvd_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3) VALUES ('100002', '存款九折', 0, 1.1, 0, 0)");
        QSqlQuery member(db.sql()), move(db.sql()), cash(db.sql());
        prepare(member, db,
                "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_jf, hy_zjf, hy_zhje, hy_zje, hy_ye, hy_status, hy_sj, "
                "hy_qx, hy_tele, hy_mobile, hy_sr, hy_jrrq, hy_fsn, hy_chk) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 1, 1, 0, ?, ?, ?, "
                "'2026-01-01', '', 0)");
        // Every value follows from i, so each run seeds the same shop. Members with i divisible by
        // 10 get card 100002. The mobile number is 13 plus i * 7919 padded to nine digits, so i =
        // 1 gives 13000007919 and no two members share one. The birthday's day stays within 1 to
        // 28 and is valid in every month.
        for (int i = 0; i < memberCount; ++i)
            run(member, db, {memberNo(i), QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                             QStringLiteral("HY%1").arg(i), i % 2 ? "100002" : "100001", i % 10 ? "100001" : "100002",
                             QStringLiteral("0571%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("13%1").arg(i * 7919 % 1000000000, 9, 10, QLatin1Char('0')),
                             QStringLiteral("19%1-%2-%3").arg(60 + i % 40).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
        prepare(move, db,
                "INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_xj, xf_xyk, xf_wxje, xf_zfbje, xf_zlje, xf_zt, hs_zsfs, "
                "hs_myje, hs_zsje, a_name, xf_note) VALUES (?, ?, ?, 100, 0, 100, 0, 0, 0, 0, '储值卡续费', 0, 0, 0, 'admin', '')");
        prepare(cash, db,
                "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje, ghs_sn, ghs_name, a_name) "
                "VALUES (?, ?, '储值卡续费', 100, '现金', '1', 0, ?, '', 'admin')");
        for (int n = 0; n < movements; ++n) {
            // Integer division maps n evenly onto the days 0 to lastDay, in rising order, so the
            // rows go in by date.
            const int day = n * (tarv::bench::sizes::lastDay + 1) / movements;
            const QString date = dayOfYear(day);
            // Builds the number from the date's year, month and day and a five-digit tail:
            // 2026-03-05 with n % 900 = 0 gives XF26030510001. The tail repeats after 900 rows, so
            // numbers stay unique as long as a day holds no more than 900 top-ups.
            const QString number = QStringLiteral("XF") + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(10001 + n % 900);
            // Deals the top-ups out to the members in turn; row n and row n + 20,000 belong to the
            // same member.
            const QString who = memberNo(n % memberCount);
            run(move, db, {number, who, date + QStringLiteral(" 09:00:00")});
            run(cash, db, {number, date, who});
        }
        // The stored value has to agree with the rows just written: ten top-ups of 100 for each
        // member make 1000. takeBackToday resets to the same figure.
        execSql(db, "UPDATE qvd_hyxx SET hy_zhje=1000");
        // The cash rows went in with xj_ljje 0, so the balances of the account are worked out once
        // over the whole year, before the commit.
        recomputeCashBalances(db, QStringLiteral("现金"), QStringLiteral("2026-01-01"));
        t.commit();
        // Collects the planner's statistics after all rows are in, so the shop's statements and
        // the plain ones are planned from the same figures.
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

void BM_MemberSearch(benchmark::State& state)
{
    Shop& shop = membersShop();
    // The statement is built once, outside the loop; a pass consists of opening it and asking for
    // the row count.
    NamedQuery list(shop.db(), QStringLiteral("Q_Hyxx"));
    const tarv::members::ListQuery q = tarv::members::memberListQuery({.key = QStringLiteral("138")});
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    // Taken from the last opening, so a report shows how many members the key matched along with
    // the time.
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_MemberSearch)->Unit(benchmark::kMillisecond);

void BM_MemberPlainScan(benchmark::State& state)
{
    Shop& shop = membersShop();
    // With a leading wildcard LIKE cannot seek in an index, so the plain side reads the whole
    // member table.
    const QString like = QStringLiteral("%138%");
    for (auto _ : state)
        benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(),
                                                      QStringLiteral("SELECT * FROM qvd_hyxx WHERE hy_bh LIKE ? OR hy_jm LIKE ? OR "
                                                                     "hy_name LIKE ? OR hy_tele LIKE ? OR hy_mobile LIKE ?"),
                                                      {like, like, like, like, like}));
}
BENCHMARK(BM_MemberPlainScan)->Unit(benchmark::kMillisecond);

void BM_MemberTopUpsMonth(benchmark::State& state)
{
    Shop& shop = membersShop();
    NamedQuery list(shop.db(), QStringLiteral("Q_Hyxf"));
    // The bounds are bare dates here, while the plain select below has to spell out the end of the
    // last day itself.
    const tarv::members::ListQuery q = tarv::members::topUpListQuery(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), {});
    for (auto _ : state) {
        openQuery(list, q.sql, q.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_MemberTopUpsMonth)->Unit(benchmark::kMillisecond);

void BM_MemberTopUpsPlainSelect(benchmark::State& state)
{
    Shop& shop = membersShop();
    // xf_rq is stored with a time, such as 2026-12-31 09:00:00. Compared as text that sorts after
    // the bare date 2026-12-31, so the upper bound needs 23:59:59 to keep the last day's rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(tarv::bench::stepAll(shop.db(), QStringLiteral("SELECT * FROM qvd_hyxf WHERE xf_rq>=? AND xf_rq<=?"),
                                                      {"2026-12-01", "2026-12-31 23:59:59"}));
}
BENCHMARK(BM_MemberTopUpsPlainSelect)->Unit(benchmark::kMillisecond);

// Picks members 200000, 200004 and so on up to 219996, each once. One in five of them, where i is
// a multiple of 20, is on card 100002, so the batch meets both kinds of card. Both batch
// benchmarks use this same list.
QStringList batchMembers()
{
    QStringList out;
    for (int i = 0; i < batchSize; ++i) out << memberNo(i * (memberCount / batchSize));
    return out;
}

// Back to where it was, untimed.
void takeBackToday(Db& db)
{
    // Rows are found by the prefix of their number alone, so the batch's own rows and those of the
    // plain writes are cleared by the same statements. Both tables and the member totals go back
    // in one transaction.
    Transaction t(db);
    execSql(db, "DELETE FROM qvd_hyxf WHERE gl_djh LIKE 'XF261231%'");
    execSql(db, "DELETE FROM qvd_xjyh WHERE gl_djh LIKE 'XF261231%'");
    // The condition leaves members that are already at 1000 and without points untouched, so only
    // those the pass changed are written.
    execSql(db, "UPDATE qvd_hyxx SET hy_zhje=1000, hy_jf=0, hy_zjf=0 WHERE hy_zhje<>1000 OR hy_jf<>0");
    t.commit();
}

void BM_BatchTopUp5000(benchmark::State& state)
{
    Shop& shop = membersShop();
    const QStringList members = batchMembers();
    for (auto _ : state) {
        const tarv::members::BatchTopUpOutcome r = tarv::members::batchTopUp(shop.db(), shop.s, members, 100, QStringLiteral("活动"));
        // A short count turns the result into an error, so a batch that skipped members cannot
        // show up as a fast one.
        if (r.count != batchSize) state.SkipWithError("not every member topped up");
        // The rows must go before the next pass, or each pass would start from larger tables and
        // higher balances than the one before. The timer is stopped so that this costs the result
        // nothing.
        state.PauseTiming();
        takeBackToday(shop.db());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchTopUp5000)->Unit(benchmark::kMillisecond);

void BM_BatchTopUpPlainWrites(benchmark::State& state)
{
    Shop& shop = membersShop();
    Db& db = shop.db();
    const QStringList members = batchMembers();
    for (auto _ : state) {
        {
            // The inner block ends this transaction and the three prepared statements before
            // takeBackToday opens a transaction of its own. Preparing the statements counts
            // towards the pass.
            Transaction t(db);
            QSqlQuery move(db.sql()), cash(db.sql()), update(db.sql());
            prepare(move, db,
                    "INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_xj, xf_xyk, xf_wxje, xf_zfbje, xf_zlje, xf_zt, hs_zsfs, "
                    "hs_myje, hs_zsje, a_name, xf_note) VALUES (?, ?, '2026-12-31 10:00:00', 100, 0, 100, 0, 0, 0, 0, '储值卡续费', 0, 0, 0, "
                    "'admin', '活动')");
            prepare(cash, db,
                    "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje, ghs_sn, ghs_name, a_name, xj_note) "
                    "VALUES (?, '2026-12-31', '储值卡续费', 100, '现金', '1', 0, ?, '', 'admin', '活动')");
            // Adds by hand what a top-up of 100 is worth under the shop's settings: 100 of stored
            // value and 3 points.
            prepare(update, db, "UPDATE qvd_hyxx SET hy_zhje=hy_zhje+100, hy_jf=hy_jf+3, hy_zjf=hy_zjf+3 WHERE hy_sn=?");
            // Will hold the id of the batch's first cash row; 0 means none has been written yet.
            qint64 first = 0;
            for (int i = 0; i < members.size(); ++i) {
                // Runs from XF26123110001 to XF26123115000, inside the prefix that takeBackToday
                // deletes.
                const QString number = QStringLiteral("XF261231%1").arg(10001 + i);
                run(move, db, {number, members[i]});
                run(cash, db, {number, members[i]});
                // Has to be read before the next cash insert, which would replace the id held by
                // this query.
                if (first == 0) first = cash.lastInsertId().toLongLong();
                run(update, db, {members[i]});
            }
            // One recompute after all 5,000 rows, starting from the first of them, instead of one
            // after each row. It runs before the commit, so rows and balances are stored together.
            recomputeCashBalances(db, QStringLiteral("现金"), today, first);
            t.commit();
        }
        state.PauseTiming();
        takeBackToday(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchTopUpPlainWrites)->Unit(benchmark::kMillisecond);

struct SmsSetup {
    tarv::test::FakeSmsGateway gateway;
    QString number;
};

SmsSetup& smsSetup()
{
    static SmsSetup& setup = []() -> SmsSetup& {
        auto* s = new SmsSetup;
        Shop& shop = membersShop();
        QSettings ini(tarv::members::smsGatewayFile(shop.db()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("gateway/host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("gateway/port"), s->gateway.port());
        // QSettings may hold values back, so they are written out here, before BM_SmsBatch1000
        // reads the file through loadSmsGateway.
        ini.sync();
        shop.s.smsUser = QStringLiteral("shop");
        shop.s.smsPassword = QStringLiteral("pw");
        // The body of the plain posts ends in the same signature, written out as 【小店】.
        shop.s.smsSignature = QStringLiteral("小店");
        return *s;
    }();
    return setup;
}

void BM_SmsBatch1000(benchmark::State& state)
{
    Shop& shop = membersShop();
    // Called for its effect: the gateway file and the shop's SMS account must be in place before
    // the sender is built from them below.
    SmsSetup& sms = smsSetup();
    // The shop is shared with the top-up benchmarks, so the setting is switched on for this run
    // and put back to 0 after the loop.
    shop.s.smsOnMemberEvents = QStringLiteral("1");
    QStringList members;
    for (int i = 0; i < smsBatch; ++i) members << memberNo(i);
    const tarv::members::TF_Sms_Send sender(shop.s, tarv::members::loadSmsGateway(shop.db()));
    for (auto _ : state) {
        // Each pass needs a batch of its own with its recipients. Queueing them is left out of the
        // time, which covers preparing the texts, posting them and recording the results.
        state.PauseTiming();
        const QString number = tarv::members::nextBatchNumber(shop.db(), QDate(2026, 12, 31));
        tarv::members::addRecipients(shop.db(), shop.s, number, members);
        state.ResumeTiming();
        const tarv::members::BatchPlan plan =
            tarv::members::prepareBatch(shop.db(), shop.s, number, QDate(2026, 12, 31), QStringLiteral("尊敬的{hyname}您好：周末会员日，余额{czkje}"));
        const auto results = tarv::members::postBatch(sender, plan);
        const tarv::members::BatchResult r = tarv::members::recordBatch(shop.db(), shop.s, plan, results);
        if (r.sent != smsBatch) state.SkipWithError("not every message taken");
        state.PauseTiming();
        // Removes the batch untimed, so the next pass does not find the messages of this one.
        tarv::members::discardBatch(shop.db(), shop.s, number);
        state.ResumeTiming();
    }
    shop.s.smsOnMemberEvents = QStringLiteral("0");
    (void)sms;
}
BENCHMARK(BM_SmsBatch1000)->Unit(benchmark::kMillisecond);

void BM_SmsPlainPosts1000(benchmark::State& state)
{
    SmsSetup& sms = smsSetup();
    const QString url = QStringLiteral("http://127.0.0.1:%1/shortMessage?").arg(sms.gateway.port());
    // Encoded once, before the loop, so the loop times the posting alone. The text is the batch's
    // template as it would read for member 1 with a balance of 1000, which keeps the messages
    // close in length.
    const QByteArray body = tarv::platform::formBody({{QStringLiteral("username"), QStringLiteral("shop")},
                                                      {QStringLiteral("passwd"), QStringLiteral("pw")},
                                                      {QStringLiteral("phone"), QStringLiteral("13800000000")},
                                                      {QStringLiteral("msg"), QStringLiteral("尊敬的会员1您好：周末会员日，余额1000【小店】")},
                                                      {QStringLiteral("needstatus"), QStringLiteral("true")},
                                                      {QStringLiteral("port"), QString()},
                                                      {QStringLiteral("sendtime"), QString()}});
    // One pass is 1,000 posts, one after another, to stand against one whole batch.
    for (auto _ : state)
        for (int i = 0; i < smsBatch; ++i)
            if (!tarv::platform::httpPost({.url = url, .body = body}).ok) state.SkipWithError("post refused");
}
BENCHMARK(BM_SmsPlainPosts1000)->Unit(benchmark::kMillisecond);

// Runs while the program's globals are initialised, before main. The strings must match the
// benchmark function names, under which BENCHMARK registers them, so renaming a function means
// changing its pair here.
const bool registered = [] {
    tarv::bench::compare("RATIO", "member_search_vs_plain_scan", "BM_MemberSearch", "BM_MemberPlainScan");
    tarv::bench::compare("RATIO", "member_topups_month_vs_plain_select", "BM_MemberTopUpsMonth", "BM_MemberTopUpsPlainSelect");
    tarv::bench::compare("RATIO", "batch_topup_5000_vs_plain_writes", "BM_BatchTopUp5000", "BM_BatchTopUpPlainWrites");
    tarv::bench::compare("RATIO", "sms_batch_1000_vs_plain_posts", "BM_SmsBatch1000", "BM_SmsPlainPosts1000");
    return true;
}();

} // namespace
