#include "foundation/posting/walk.h"

namespace tarv::foundation {

// A row-value comparison on (date, id) would be simpler, but the goods ledger's index names the id,
// and SQLite then ranges over the date alone and scans the whole day (the balances' indexes end at
// the date instead, see balances.cpp); two searches keep both parts exact.
Record rowBeforeWith(Db& db, const OrderedLedger& l, const QString& columns, const QString& date, qint64 id)
{
    const QString table = QLatin1String(l.table), column = QLatin1String(l.dateColumn);
    // Ids start at 1: from id 0 nothing of the same day comes before.
    Record found = id <= 0 ? Record()
                           : readRecord(db,
                                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4=? AND id<? ORDER BY id DESC LIMIT 1")
                                            .arg(columns, table, l.rows.text, column),
                                        l.rows.values + SqlParams{date, id});
    if (found.isEmpty())
        found = readRecord(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4<? ORDER BY %4 DESC, id DESC LIMIT 1").arg(columns, table, l.rows.text, column),
                           l.rows.values + SqlParams{date});
    return found;
}

qint64 rowBefore(Db& db, const OrderedLedger& l, const QString& date, qint64 id)
{
    const Record r = rowBeforeWith(db, l, QStringLiteral("id"), date, id);
    return r.isEmpty() ? 0 : r.integer(QStringLiteral("id"));
}

void forEachRowFrom(Db& db, const OrderedLedger& l, const QString& columns, const QString& date, qint64 id, bool inclusive,
                    const std::function<void(RowSet&)>& visit)
{
    const QString table = QLatin1String(l.table), column = QLatin1String(l.dateColumn);
    RowSet sameDay = openSelect(db,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4=? AND id%5? ORDER BY id")
                                    .arg(columns, table, l.rows.text, column, inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                                l.rows.values + SqlParams{date, id});
    while (sameDay.next()) visit(sameDay);
    sameDay.close();
    RowSet later = openSelect(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4>? ORDER BY %4, id").arg(columns, table, l.rows.text, column),
                              l.rows.values + SqlParams{date});
    while (later.next()) visit(later);
}

} // namespace tarv::foundation
