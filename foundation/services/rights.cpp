#include "foundation/services/rights.h"

#include "foundation/db/dbo.h"

#include <stdexcept>

namespace tarv::foundation {

namespace {

// The module becomes a column name, so it must be one of ours.
QString moduleColumn(const QString& module)
{
    static const char* const modules[] = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
    for (const char* m : modules)
        if (module == QLatin1String(m)) return module;
    throw std::invalid_argument("unknown rights module " + module.toStdString());
}

bool grants(const QString& rights, int position)
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

} // namespace

bool hasRight(Db& db, const Session& s, const QString& module, int position)
{
    const QString column = moduleColumn(module);
    if (s.operatorWarehouseBound == QLatin1String("1") && s.operatorRoleNo != QLatin1String(administratorRole)) {
        // ck_asn lists operator numbers, each followed by a comma; match whole numbers only, so
        // that operator 10001 is not taken for 100011.
        const QString bound = getScalar(db, QStringLiteral("SELECT ck_sn FROM qvd_ckxx WHERE instr(',' || ck_asn, ',' || ? || ',') > 0 LIMIT 1"),
                                        {s.operatorNo});
        if (bound.isEmpty()) return false;
    }
    const QString rights =
        getScalar(db, QStringLiteral("SELECT %1 FROM qvd_role WHERE r_sn=? ORDER BY id LIMIT 1").arg(column), {s.operatorRoleNo});
    return grants(rights, position);
}

bool operatorHasRight(Db& db, const QString& module, int position, const QString& operatorName)
{
    const QString column = moduleColumn(module);
    const QString rights = getScalar(
        db,
        QStringLiteral("SELECT r.%1 FROM qvd_role r, qvd_admin a WHERE r.r_sn=a.r_sn AND a.a_name=? ORDER BY a.id, r.id LIMIT 1").arg(column),
        {operatorName});
    return grants(rights, position);
}

} // namespace tarv::foundation
