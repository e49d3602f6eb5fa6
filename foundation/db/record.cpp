/*
 * Holds one row as two parallel lists, names and values, in which the same index means the same
 * column. The text and numeric readers all go through the one lookup by name, so an unknown column
 * throws from them as well.
 */
#include "foundation/db/record.h"

namespace tarv::foundation {

QVariant Record::value(const QString& column) const
{
    // An exact spelling wins before case is ignored, so of two columns differing only in case each
    // is still found by its own name.
    const int i = names_.indexOf(column);
    if (i >= 0) return values_.at(i);
    for (int k = 0; k < names_.size(); ++k)
        if (names_.at(k).compare(column, Qt::CaseInsensitive) == 0) return values_.at(k);
    throw DbError(QStringLiteral("no such column: ") + column);
}

QString Record::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double Record::number(const QString& column) const
{
    return value(column).toDouble();
}

qint64 Record::integer(const QString& column) const
{
    return value(column).toLongLong();
}

QString Record::fingerprint() const
{
    QString out;
    for (const QVariant& v : values_) {
        // The type goes along, so that NULL, '' and 0 differ.
        out += QString::number(v.typeId()) + QLatin1Char(':') + (v.isNull() ? QString() : v.toString()) + QChar(0x1f);
    }
    return out;
}

Record readRecord(Db& db, const QString& sql, const SqlParams& params)
{
    Record r;
    RowSet rs = openSelect(db, sql, params);
    // Without a row both lists stay empty, which is what isEmpty() tests.
    if (!rs.next()) return r;
    for (int c = 0; c < rs.columnCount(); ++c) {
        r.names_ << rs.fieldName(c);
        r.values_ << rs.value(c);
    }
    return r;
}

} // namespace tarv::foundation
