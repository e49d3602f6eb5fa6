/*
 * Picks one row per kind of record with a single query and returns one column of it. The getters
 * differ only in the column, row source and preference they hand to firstRow. The number and the
 * name of a kind share source and preference, so two calls describe the same row as long as the
 * table does not change in between.
 */
#include "foundation/services/defaults.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

namespace {

// `column` of the first row (lowest id) of `rows`, the rows meeting `preferred` before all others.
QString firstRow(Db& db, const char* column, const char* rows, const char* preferred)
{
    // The three parts are pasted into the SQL, not bound, so pass constants only. A NULL flag
    // falls to ELSE and ranks 1.
    return getScalar(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY CASE WHEN %3 THEN 0 ELSE 1 END, id LIMIT 1")
                             .arg(QLatin1String(column), QLatin1String(rows), QLatin1String(preferred)));
}

const char* const staffFirst = "coalesce(u_name,'')=''";
// The filter is part of the row source, so a row with a NULL flag drops out as well.
const char* const suppliers = "qvd_ghsxx WHERE ghs_forbid=0";
const char* const customers = "qvd_khxx WHERE kh_forbid=0";

} // namespace

QString getDefaultStaffNo(Db& db) { return firstRow(db, "u_sn", "qvd_user", staffFirst); }
QString getDefaultStaffName(Db& db) { return firstRow(db, "u_name", "qvd_user", staffFirst); }
QString getDefaultSupplierNo(Db& db) { return firstRow(db, "ghs_sn", suppliers, "ghs_default<>0"); }
QString getDefaultSupplierName(Db& db) { return firstRow(db, "ghs_name", suppliers, "ghs_default<>0"); }
QString getDefaultCustomerNo(Db& db) { return firstRow(db, "kh_sn", customers, "kh_default<>0"); }
QString getDefaultCustomerName(Db& db) { return firstRow(db, "kh_name", customers, "kh_default<>0"); }
QString getDefaultWarehouseNo(Db& db) { return firstRow(db, "ck_sn", "qvd_ckxx", "ck_default<>0"); }
QString getDefaultWarehouseName(Db& db) { return firstRow(db, "ck_name", "qvd_ckxx", "ck_default<>0"); }

} // namespace tarv::foundation
