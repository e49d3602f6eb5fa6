#pragma once
// The dated upgrade of an account set made by an older release: steps identified by date stamps,
// the stamp of the last step done kept in cs_employdate of qvd_xtcs.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace tarv::foundation {

struct UpgradeStep {
    QString stamp;  // "yyyy-MM-dd"; the step runs when the stored stamp sorts before it
    QString stores; // the stamp the step leaves behind when that is not its own
    std::function<void(Db&, const Session&)> body;

    QString storedStamp() const { return stores.isEmpty() ? stamp : stores; }
};

// The program's steps, in the order they run.
const std::vector<UpgradeStep>& upgradeSteps();

// Runs, in order, every step whose stamp lies after the stamp stored when the run began. Each
// step runs in its own transaction together with the move of the stored stamp, so a step that
// fails leaves nothing of itself and runs again at the next login; its error propagates and the
// steps after it wait for that login too. The stamp never moves backwards, and never past a step
// of the run still to come.
void upgradeSchema(Db& db, const Session& s);
void upgradeSchema(Db& db, const Session& s, const std::vector<UpgradeStep>& steps);

// The stored stamp; empty when there is none.
QString storedUpgradeStamp(Db& db);

// The stamp the steps leave behind: the one an account set of this release carries.
QString newestUpgradeStamp();

// What an account set stamped `stamp` may still lack, because the steps due for it at its next
// login make it: whole tables ("qvd_jhd") and columns ("qvd_jhd.j_crk").
struct UpgradeAdditions {
    QStringList tables;
    QStringList columns;
};
UpgradeAdditions upgradeAdditionsAfter(const QString& stamp);

} // namespace tarv::foundation
