/*
 * Turns two SystemParameters settings into yes-or-no answers on whether retail and grade price
 * columns are shown.
 */
#include "masterdata/columns_p.h"

#include "foundation/services/session.h"

namespace tarv::masterdata {

bool retailShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.retailPriceEnabled);
}

bool gradesShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.gradePricesEnabled);
}

} // namespace tarv::masterdata
