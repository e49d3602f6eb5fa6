/*
 * Counts month or day boundaries between two dates and reads stored date texts. An unreadable text
 * becomes an invalid date, for which datediff returns 0.
 */
#include "foundation/services/datediff.h"

#include <stdexcept>

namespace tarv::foundation {

int datediff(const QString& interval, const QDate& a, const QDate& b)
{
    const QString i = interval.toLower();
    if (i != QLatin1String("m") && i != QLatin1String("d"))
        throw std::invalid_argument("datediff interval must be \"m\" or \"d\"");
    if (!a.isValid() || !b.isValid()) return 0;
    if (i == QLatin1String("d")) return static_cast<int>(a.daysTo(b));
    return (b.year() - a.year()) * 12 + (b.month() - a.month());
}

QDate dateOfText(const QString& text)
{
    // The eleventh character must be a blank, so "2024-01-05T08:00" is refused although its first
    // ten characters would parse.
    if (text.size() != 10 && (text.size() < 11 || text.at(10) != QLatin1Char(' '))) return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace tarv::foundation
