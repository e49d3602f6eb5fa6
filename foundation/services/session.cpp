/*
 * Holds the one program-wide session and the rules that turn a setting's text into on or off; the
 * rules differ in how they read an empty text.
 */
#include "foundation/services/session.h"

namespace tarv::foundation {

Session& session()
{
    static Session instance;
    return instance;
}

bool isOn(const QString& flag)
{
    return !(flag.isEmpty() || flag == QLatin1String("0") || flag == QLatin1String("False"));
}

bool isNotOff(const QString& flag)
{
    return flag != QLatin1String("0") && flag != QLatin1String("False");
}

bool isOnWithPriceRight(const SystemParameters& s, const QString& flag, const QString& scope)
{
    if (!isNotOff(flag)) return false;
    if (scope == QLatin1String("all")) return s.canSeeCostPrice && s.canSeeSalesPrice;
    if (scope == QLatin1String("cj")) return s.canSeeCostPrice;
    if (scope == QLatin1String("xs")) return s.canSeeSalesPrice;
    // A scope other than these three adds no price limit.
    return true;
}

} // namespace tarv::foundation
