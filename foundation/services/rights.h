#pragma once
// Whether an operator's role holds right number `position` (1-based) of a module: one of the
// seven rights columns of qvd_role (cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz).

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QList>
#include <QStringList>

namespace tarv::foundation {

// For the logged-in operator. With operators bound to warehouses, an operator outside the
// administrator role whom no warehouse lists has no right at all.
bool hasRight(Db& db, const Session& s, const QString& module, int position);

// For any operator, by name; no warehouse binding.
bool operatorHasRight(Db& db, const QString& module, int position, const QString& operatorName);

inline constexpr auto administratorRole = "100001";

// The rights catalogue: the seven modules in the order the role editor shows them, each with its
// rights column and the caption of every position, position P being rights.at(P - 1). A rights
// text written by the editor holds exactly one character per position of its module.
struct RightsModule {
    QString column;   // cggl, xsgl, ...
    QString caption;  // the module's branch in the role editor
    QStringList rights;
};
const QList<RightsModule>& rightsCatalogue();
// The module of that column; nullptr for any other text.
const RightsModule* rightsModule(const QString& column);

} // namespace tarv::foundation
