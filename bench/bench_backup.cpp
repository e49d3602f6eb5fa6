// The online backup of a busy shop's account set (2,000,000 stock-ledger rows) while its
// connection stays open, timed against the floor of any backup: a plain file copy of the same
// data lying closed on the same disk, synced to it as a backup must be before it counts.
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/backup.h"
#include "foundation/services/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace tarv::foundation;
using tarv::bench::busyShop;

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The same pages as the open account set, in one closed file.
const QString& closedFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("closed.db"));
        const BackupResult r = backupDatabase(busyShop().db().path(), p);
        if (!r) qFatal("%s", qPrintable(r.error));
        return p;
    }();
    return path;
}

QString freshTarget()
{
    const QString target = folder().filePath(QStringLiteral("target.DAT"));
    for (const char* suffix : {"", ".key", ".new"}) QFile::remove(target + QLatin1String(suffix));
    return target;
}

void BM_OnlineBackupOfTheOpenShop(benchmark::State& state)
{
    Db& db = busyShop().db();
    closedFile();
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = freshTarget();
        state.ResumeTiming();
        const BackupResult r = backupAccountSet(db.path(), secretKeyFileFor(db), target);
        if (!r) state.SkipWithError(qPrintable(r.error));
    }
    state.counters["bytes"] = double(QFile(closedFile()).size());
}

void BM_PlainCopyOfTheClosedFile(benchmark::State& state)
{
    closedFile();
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = freshTarget();
        state.ResumeTiming();
        if (!QFile::copy(closedFile(), target)) state.SkipWithError("copy failed");
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("sync failed");
        if (fd >= 0) ::close(fd);
    }
}

} // namespace

BENCHMARK(BM_PlainCopyOfTheClosedFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OnlineBackupOfTheOpenShop)->Unit(benchmark::kMillisecond)->Iterations(3);

static const bool registered = [] {
    tarv::bench::compare("RATIO", "online_backup_vs_plain_copy", "BM_OnlineBackupOfTheOpenShop", "BM_PlainCopyOfTheClosedFile");
    return true;
}();
