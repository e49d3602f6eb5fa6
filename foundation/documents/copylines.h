#pragma once
// Lines copied from one document into another of another kind: an audited receipt returned as a
// whole, and the sales and lending twins. Each column both kinds' lines have is copied as it is;
// the counters of what was received or issued are not.
//
//     copyDocumentLines(db, s, *findKind("CJ"), receipt, *findKind("CT"), entry.number());

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// Every line of `from` (kind `source`) becomes a line of `number` (kind `target`) written by the
// operator, in line order, in one transaction; the count copied.
int copyDocumentLines(Db& db, const Session& s, const DocumentKind& source, const QString& from, const DocumentKind& target,
                      const QString& number);

} // namespace tarv::foundation
