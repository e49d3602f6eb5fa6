#pragma once
// Whether an operator's role holds right number `position` (1-based) of a module: one of the
// seven rights columns of qvd_role (cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz).

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// For the logged-in operator. With operators bound to warehouses, an operator outside the
// administrator role whom no warehouse lists has no right at all.
bool hasRight(Db& db, const Session& s, const QString& module, int position);

// For any operator, by name; no warehouse binding.
bool operatorHasRight(Db& db, const QString& module, int position, const QString& operatorName);

inline constexpr auto administratorRole = "100001";

} // namespace tarv::foundation
