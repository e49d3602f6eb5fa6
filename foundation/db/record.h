#pragma once
// One row read whole, its values by column name: what a plan reads, and what its execution
// reads again to see whether anybody changed the row meanwhile.

#include "foundation/db/dbo.h"

#include <QStringList>
#include <QVariantList>

namespace tarv::foundation {

class Record {
public:
    bool isEmpty() const { return names_.isEmpty(); }
    bool has(const QString& column) const { return names_.contains(column, Qt::CaseInsensitive); }
    // Throws DbError for a column the statement did not return.
    QVariant value(const QString& column) const;
    // NULL reads as empty text and 0.
    QString text(const QString& column) const;
    double number(const QString& column) const;
    qint64 integer(const QString& column) const;
    // Every value in column order as one text: two reads of an unchanged row give equal texts.
    QString fingerprint() const;

private:
    friend Record readRecord(Db& db, const QString& sql, const SqlParams& params);
    QStringList names_;
    QVariantList values_;
};

// The first row of the statement; an empty record when there is none.
Record readRecord(Db& db, const QString& sql, const SqlParams& params = {});

} // namespace tarv::foundation
