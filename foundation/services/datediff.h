#pragma once
// Calendar differences counted the way the shop's date rules are written: by the month or day
// boundaries crossed, not by elapsed time. The same count serves SQL as `datediff(i, a, b)`.

#include <QDate>
#include <QString>

namespace tarv::foundation {

// Boundaries crossed from a to b: "m" months (31 January to 1 February is one), "d" days.
// Negative when b lies before a; 0 when either date is not valid. The interval's letter case
// does not matter; any other interval raises std::invalid_argument.
int datediff(const QString& interval, const QDate& a, const QDate& b);

// A stored date text ("yyyy-MM-dd", or a time "yyyy-MM-dd HH:mm:ss" read by its date) as a date;
// invalid for anything else.
QDate dateOfText(const QString& text);

} // namespace tarv::foundation
