#pragma once
// The probes the master-data checks share.

#include <QVariantList>

class QString;

namespace tarv::foundation {
class Db;
}

namespace tarv::masterdata {

// Whether the statement finds a value: its first column of its first row is not empty. The
// checks ask "SELECT 1 ... LIMIT 1" this way.
bool rowExists(foundation::Db& db, const QString& sql, const QVariantList& params);

} // namespace tarv::masterdata
