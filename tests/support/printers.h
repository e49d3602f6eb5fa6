/*
 * Prints Qt strings, lists and variants readably in GoogleTest failures, which picks up these
 * overloads by argument type.
 */
#pragma once
// Readable failure messages for Qt values.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}

// NULL tells a null variant from an empty string.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString());
}
