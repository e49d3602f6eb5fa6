/*
 * Answers yes-or-no questions to the database by testing whether a scalar comes back.
 */
#include "masterdata/sqlcheck_p.h"

#include "foundation/db/dbo.h"

namespace tarv::masterdata {

bool rowExists(foundation::Db& db, const QString& sql, const QVariantList& params)
{
    return !foundation::getScalar(db, sql, params).isEmpty();
}

} // namespace tarv::masterdata
