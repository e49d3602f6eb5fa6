// The period settlement of a busy shop's year up to its middle: 2,000,000 stock-ledger rows of
// 20,000 goods in two warehouses, the purchase and sales lines behind them, the receivable and
// cash rows. Timed against the floor of any settlement: one DELETE of the same ledger rows and
// one INSERT … SELECT of the carry-forward rows.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "foundation/posting/periodsettle.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tarv::foundation;
using tarv::bench::busyShop;

namespace {

const QString settleDate = QStringLiteral("2026-06-30");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The busy shop with the documents of its ledger rows: a header per number, a line per row.
const QString& shopFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("year.db"));
        const BackupResult r = backupDatabase(busyShop().db().path(), p);
        if (!r) qFatal("%s", qPrintable(r.error));
        Db db(QStringLiteral("bench_settlement_setup"));
        db.connect(p);
        Transaction t(db);
        execSql(db, QStringLiteral("INSERT INTO qvd_jhd (j_sn, j_jhrq, ck_sn, j_yfje, j_status) SELECT gl_djh, min(gl_kdrq), '100001', sum(gl_je), 1 "
                                   "FROM qvd_goodslist WHERE gl_flag='cj' GROUP BY gl_djh"));
        execSql(db, QStringLiteral("INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_dj) SELECT gl_djh, g_sn, gl_sl, gl_dj FROM qvd_goodslist WHERE gl_flag='cj'"));
        execSql(db, QStringLiteral("INSERT INTO qvd_lsxsd (gl_djh, ls_xsrq, ck_sn, ls_yfje, ls_status) SELECT gl_djh, min(gl_kdrq), '100001', sum(gl_je), 1 "
                                   "FROM qvd_goodslist WHERE gl_flag='xs' GROUP BY gl_djh"));
        execSql(db, QStringLiteral("INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_dj) SELECT gl_djh, g_sn, gl_sl, gl_dj FROM qvd_goodslist WHERE gl_flag='xs'"));
        t.commit();
        db.disconnect();
        return p;
    }();
    return path;
}

// A fresh copy of the shop for one run, opened.
std::unique_ptr<Db> freshCopy()
{
    const QString copy = folder().filePath(QStringLiteral("run.db"));
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(copy + QLatin1String(suffix));
    QFile::copy(shopFile(), copy);
    auto db = std::make_unique<Db>(QStringLiteral("bench_settlement_run"));
    db->connect(copy);
    return db;
}

void settlement(Db& db)
{
    settlePeriod(db, busyShop().s, settleDate);
}

void floorOfASettlement(Db& db)
{
    const QString cutoff = settlementCutoff(settleDate);
    Transaction t(db);
    execSql(db, QStringLiteral("CREATE TEMP TABLE carried AS SELECT * FROM qvd_goodslist WHERE id IN (SELECT max(id) FROM qvd_goodslist "
                               "WHERE gl_kdrq<=? GROUP BY g_sn, ck_sn)"),
            {cutoff});
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_kdrq<=?"), {cutoff});
    execSql(db, QStringLiteral("INSERT INTO qvd_goodslist SELECT * FROM temp.carried"));
    t.commit();
}

template <void (*Work)(Db&)>
void timed(benchmark::State& state)
{
    shopFile();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Db> db = freshCopy();
        state.ResumeTiming();
        Work(*db);
        state.PauseTiming();
        state.counters["ledger_rows_left"] = getScalar(*db, QStringLiteral("SELECT count(*) FROM qvd_goodslist")).toDouble();
        db.reset();
        state.ResumeTiming();
    }
}

void BM_FloorDeleteAndCarry(benchmark::State& state) { timed<floorOfASettlement>(state); }
void BM_SettlementHalfYear(benchmark::State& state) { timed<settlement>(state); }

} // namespace

BENCHMARK(BM_FloorDeleteAndCarry)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SettlementHalfYear)->Unit(benchmark::kMillisecond)->Iterations(2);

static const bool registered = [] {
    tarv::bench::compare("RATIO", "settlement_vs_delete_and_carry", "BM_SettlementHalfYear", "BM_FloorDeleteAndCarry");
    return true;
}();
