#pragma once
// Pending documents saved by several operators under one number.

#include "foundation/db/connection.h"

namespace tarv::foundation {

// Leaves one operator's document under the number and moves every other operator's pending
// document (header and lines) to a fresh number of its own date. Kinds that resolve clashes
// (DocumentKind::resolvesClashes); any other kind is left alone.
void resolveDocNoClash(Db& db, const QString& number, const QString& kind);

} // namespace tarv::foundation
