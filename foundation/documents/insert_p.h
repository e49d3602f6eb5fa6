#pragma once
// An insert of the columns a kind has, for the writers of documents inside foundation/documents.

#include "foundation/db/dbo.h"

#include <QStringList>

namespace tarv::foundation {

// An insert of the columns a kind has; a column the kind lacks (nullptr) is skipped.
class Insert {
public:
    Insert& set(const char* column, const QVariant& value)
    {
        if (column) {
            columns_ << plainName(QLatin1String(column));
            // The forms store an empty box as empty text, never as NULL.
            values_ << (value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(QStringLiteral("")) : value);
        }
        return *this;
    }
    void run(Db& db, const char* table) const
    {
        QStringList marks;
        for (int i = 0; i < columns_.size(); ++i) marks << QStringLiteral("?");
        execSql(db,
                QStringLiteral("INSERT INTO ") + plainName(QLatin1String(table)) + QStringLiteral(" (") + columns_.join(QLatin1Char(','))
                    + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                values_);
    }

private:
    QStringList columns_;
    SqlParams values_;
};

} // namespace tarv::foundation
