#include "foundation/posting/walk.h"

namespace tarv::foundation {

// A row-value comparison on (date, id) would be simpler, but SQLite then ranges over the date
// alone and scans the whole day; two searches keep both parts exact.
qint64 rowBefore(Db& db, const OrderedLedger& l, const QString& date, qint64 id)
{
    const QString table = QLatin1String(l.table), column = QLatin1String(l.dateColumn);
    QString found = getScalar(db, QStringLiteral("SELECT id FROM %1 WHERE %2 AND %3=? AND id<? ORDER BY id DESC LIMIT 1").arg(table, l.where, column),
                              l.keys + SqlParams{date, id});
    if (found.isEmpty())
        found = getScalar(db, QStringLiteral("SELECT id FROM %1 WHERE %2 AND %3<? ORDER BY %3 DESC, id DESC LIMIT 1").arg(table, l.where, column),
                          l.keys + SqlParams{date});
    return found.toLongLong();
}

void forEachRowFrom(Db& db, const OrderedLedger& l, const QString& columns, const QString& date, qint64 id, bool inclusive,
                    const std::function<void(RowSet&)>& visit)
{
    const QString table = QLatin1String(l.table), column = QLatin1String(l.dateColumn);
    RowSet sameDay = openSelect(db,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4=? AND id%5? ORDER BY id")
                                    .arg(columns, table, l.where, column, inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                                l.keys + SqlParams{date, id});
    while (sameDay.next()) visit(sameDay);
    sameDay.close();
    RowSet later = openSelect(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4>? ORDER BY %4, id").arg(columns, table, l.where, column),
                              l.keys + SqlParams{date});
    while (later.next()) visit(later);
}

} // namespace tarv::foundation
