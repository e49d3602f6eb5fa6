#include "foundation/schema/upgrade.h"

#include "foundation/db/dbo.h"

#include <QDate>

namespace tarv::foundation {

QString storedUpgradeStamp(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT cs_employdate FROM qvd_xtcs"));
}

namespace {

QString dayBefore(const QString& stamp)
{
    return QDate::fromString(stamp, QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void upgradeSchema(Db& db, const Session& s)
{
    upgradeSchema(db, s, upgradeSteps());
}

void upgradeSchema(Db& db, const Session& s, const std::vector<UpgradeStep>& steps)
{
    // Every step compares against the stamp read here, so steps standing out of date order
    // (and two steps of one stamp) all run in one pass.
    const QString start = storedUpgradeStamp(db);
    std::vector<const UpgradeStep*> due;
    for (const UpgradeStep& step : steps)
        if (start < step.stamp) due.push_back(&step);

    QString stored = start;
    QString done = start;
    for (size_t i = 0; i < due.size(); ++i) {
        const UpgradeStep& step = *due[i];
        Transaction t(db);
        if (step.body) step.body(db, s);
        done = std::max(done, step.storedStamp());
        // A step of this run still to come whose stamp the new stamp would reach must not count
        // as done should the run stop before it.
        QString next = done;
        for (size_t j = i + 1; j < due.size(); ++j)
            if (due[j]->stamp <= next) next = dayBefore(due[j]->stamp);
        if (stored < next) {
            execSql(db, QStringLiteral("UPDATE qvd_xtcs SET cs_employdate=?"), {next});
            stored = next;
        }
        t.commit();
    }
}

} // namespace tarv::foundation
