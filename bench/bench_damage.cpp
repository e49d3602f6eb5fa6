// The loss and overflow query in the busy shop: a month of the query tab's losses and of their
// goods summary over a year of 10,000 audited losses and overflows of 10 lines, each against the
// plain select; and the pending tab's list of both kinds over 2,000 pending documents against the
// plain union of the two headers.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "stock/bsby.h"
#include "stock/bsby_query.h"
#include "ui/document/pendingtab.h"
#include "ui/document/stockquery.h"

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::goodsNo;
using tarv::bench::prepare;
using tarv::bench::run;
using tarv::bench::Shop;
namespace sizes = tarv::bench::sizes;

namespace {

constexpr int damageDocuments = 10000; // every other one an overflow
constexpr int damageLines = 10;
constexpr int pendingDocuments = 2000; // half of them overflows

// The busy shop with a year of audited losses and overflows in 100001, numbered by their day as
// the window numbers them; every tenth loss is a stocktake's.
Shop& damageShop()
{
    static Shop& shop = []() -> Shop& {
        Shop& s = busyShop();
        Db& db = s.db();
        Transaction t(db);
        for (const char* p : {"bs", "by"}) {
            const QString kind = QLatin1String(p);
            QSqlQuery header(db.sql()), line(db.sql());
            prepare(header, db,
                    QStringLiteral("INSERT INTO qvd_%1d (gl_djh, ck_sn, %1_%1rq, %1_status, %1_checker, %1_chkrq, u_sn, %1_note, a_name) "
                                   "VALUES (?, '100001', ?, 1, 'admin', ?, '100001', ?, 'admin')")
                        .arg(kind));
            prepare(line, db,
                    QStringLiteral("INSERT INTO qvd_%1sp (gl_djh, g_sn, %1_sl, %1_dj, %1_zje, %1_note, a_name, t_scrq) "
                                   "VALUES (?, ?, ?, 10, ?, '', 'admin', '2026-01-01')")
                        .arg(kind));
            const int documents = damageDocuments / 2;
            int counter = 0;
            QString lastDay;
            for (int i = 0; i < documents; ++i) {
                const QString day = tarv::bench::dayOfYear(i * sizes::lastDay / documents);
                counter = day == lastDay ? counter + 1 : 1;
                lastDay = day;
                const QString number = kind.toUpper() + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + QString::number(10000 + counter);
                const QString note = kind == QLatin1String("bs") && i % 10 == 0 ? QStringLiteral("盘点库存报损") : QString();
                run(header, db, {number, day, day, note});
                for (int j = 0; j < damageLines; ++j) {
                    const double qty = 1 + j % 3;
                    run(line, db, {number, goodsNo((i * damageLines + j) * 7 % sizes::goodsCount), qty, qty * 10});
                }
            }
            QSqlQuery pending(db.sql());
            prepare(pending, db,
                    QStringLiteral("INSERT INTO qvd_%1d (gl_djh, ck_sn, %1_%1rq, %1_status, u_sn, %1_note, a_name) "
                                   "VALUES (?, ?, '2026-12-17', 0, '100001', '', 'admin')")
                        .arg(kind));
            for (int i = 0; i < pendingDocuments / 2; ++i)
                run(pending, db, {kind.toUpper() + QStringLiteral("261217") + QString::number(20000 + i), i % 2 ? QStringLiteral("100002") : QStringLiteral("100001")});
        }
        t.commit();
        execSql(db, "ANALYZE");
        return s;
    }();
    return shop;
}

const SqlParams decemberValues{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31 23:59:59")};

// The query tab's statement of a loss view for a month, as its search puts it together; the
// summary without the stocktake option leaves the stocktake's documents out.
QString monthOf(int view)
{
    const tarv::ui::QueryTabKind& k = tarv::ui::stockQueryKind(tarv::stock::damageQueryShape());
    const tarv::ui::QueryView& v = k.views[static_cast<std::size_t>(view)];
    return QLatin1String(v.select) + QStringLiteral(" AND ") + QLatin1String(k.dateColumn) + QStringLiteral(" BETWEEN ? AND ?")
           + (view == 1 ? QStringLiteral(" AND coalesce(h.bs_note, '')<>?") : QString()) + QLatin1String(v.tail);
}

const tarv::bench::ListCase& caseOf(int i)
{
    static const tarv::bench::ListCase cases[] = {
        {"damage_query_month", monthOf(0), decemberValues,
         QStringLiteral("SELECT h.* FROM qvd_bsd h WHERE h.bs_status=1 AND h.bs_bsrq BETWEEN ? AND ? ORDER BY h.gl_djh DESC"),
         decemberValues, 15},
        {"damage_query_summary", monthOf(1), decemberValues + SqlParams{QStringLiteral("盘点库存报损")},
         QStringLiteral("SELECT l.g_sn, sum(l.bs_sl) FROM qvd_bssp l JOIN qvd_bsd h ON h.gl_djh=l.gl_djh "
                        "WHERE h.bs_status=1 AND h.bs_bsrq BETWEEN ? AND ? GROUP BY l.g_sn"),
         decemberValues, 5},
        {"damage_pending_union", QLatin1String(tarv::stock::damagePendingKind().listSelect) + QStringLiteral(" ORDER BY h.gl_djh"), {},
         QStringLiteral("SELECT gl_djh FROM qvd_bsd WHERE bs_status=0 UNION ALL SELECT gl_djh FROM qvd_byd WHERE by_status=0 ORDER BY gl_djh"),
         {}, 15},
    };
    return cases[i];
}

void BM_DamageList(benchmark::State& state)
{
    tarv::bench::timeListCase(state, damageShop().db(), caseOf(int(state.range(0))), false);
}

void BM_DamageListPlain(benchmark::State& state)
{
    tarv::bench::timeListCase(state, damageShop().db(), caseOf(int(state.range(0))), true);
}

const bool registered = [] {
    tarv::bench::compare("RATIO", "damage_query_month_vs_plain_select", "BM_DamageList/0", "BM_DamageListPlain/0");
    tarv::bench::compare("RATIO", "damage_query_summary_vs_plain_group", "BM_DamageList/1", "BM_DamageListPlain/1");
    tarv::bench::compare("RATIO", "damage_pending_union_vs_plain_select", "BM_DamageList/2", "BM_DamageListPlain/2");
    return true;
}();

} // namespace

BENCHMARK(BM_DamageList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamageListPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
