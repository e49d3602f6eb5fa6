#include "foundation/services/defaults.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

namespace {

// The first row (lowest id) meeting `preferred`, else the first meeting `otherwise`.
QString firstOf(Db& db, const char* column, const char* table, const char* preferred, const char* otherwise)
{
    const QString pattern = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY id LIMIT 1");
    const QString c = QLatin1String(column), t = QLatin1String(table);
    const QString found = getScalar(db, pattern.arg(c, t, QLatin1String(preferred)));
    if (!found.isEmpty() || !getScalar(db, QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY id LIMIT 1").arg(t, QLatin1String(preferred))).isEmpty())
        return found;
    return getScalar(db, pattern.arg(c, t, QLatin1String(otherwise)));
}

} // namespace

QString getDefaultStaffNo(Db& db)
{
    return firstOf(db, "u_sn", "qvd_user", "coalesce(u_name,'')=''", "1=1");
}

QString getDefaultStaffName(Db& db)
{
    return firstOf(db, "u_name", "qvd_user", "coalesce(u_name,'')=''", "1=1");
}

QString getDefaultSupplierNo(Db& db)
{
    return firstOf(db, "ghs_sn", "qvd_ghsxx", "ghs_default<>0 AND ghs_forbid=0", "ghs_forbid=0");
}

QString getDefaultSupplierName(Db& db)
{
    return firstOf(db, "ghs_name", "qvd_ghsxx", "ghs_default<>0 AND ghs_forbid=0", "ghs_forbid=0");
}

QString getDefaultCustomerNo(Db& db)
{
    return firstOf(db, "kh_sn", "qvd_khxx", "kh_default<>0 AND kh_forbid=0", "kh_forbid=0");
}

QString getDefaultCustomerName(Db& db)
{
    return firstOf(db, "kh_name", "qvd_khxx", "kh_default<>0 AND kh_forbid=0", "kh_forbid=0");
}

QString getDefaultWarehouseNo(Db& db)
{
    return firstOf(db, "ck_sn", "qvd_ckxx", "ck_default<>0", "1=1");
}

QString getDefaultWarehouseName(Db& db)
{
    return firstOf(db, "ck_name", "qvd_ckxx", "ck_default<>0", "1=1");
}

} // namespace tarv::foundation
