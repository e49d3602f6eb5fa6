#include "foundation/services/serials.h"

#include "foundation/documents/kinds.h"

#include <QDate>

#include <sqlite3.h>

namespace tarv::foundation {

namespace {

constexpr int firstCounter = 10001;
constexpr int lastCounter = 99999;

QStringList tillTablesOf(const QString& prefix)
{
    QStringList tables;
    if (const DocumentKind* k = findKind(prefix))
        for (const char* t : k->tillTables)
            if (t) tables << QLatin1String(t);
    return tables;
}

// Numbers the till writes into its own tables, and receipts and payments kept in the register
// before audit, must not be handed out again by the back office.
QStringList alsoNumberedIn(const QString& prefix)
{
    if (prefix == u"YS" || prefix == u"YF") return {QStringLiteral("qvd_ysyfk_dj")};
    // A kind without lines numbers its header rows: receipts and payments are in the register.
    if (const DocumentKind* k = findKind(prefix); k && !k->lines) return {QLatin1String(k->header)};
    return tillTablesOf(prefix);
}

bool exists(Db& db, const QString& table, const QString& where, const SqlParams& params)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, where), params).isEmpty();
}

} // namespace

qint64 serialToInteger(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return n;
}

QString greatestStartingWith(Db& db, const QString& table, const QString& column, const QString& head,
                             const SqlCondition& also)
{
    plainName(table);
    plainName(column);
    // U+10FFFF sorts after every character, so [head, head + U+10FFFF) holds exactly the values
    // that begin with head.
    static const QString pastEveryCharacter = QString::fromUcs4(U"\U0010FFFF", 1);
    QString sql = QStringLiteral("SELECT max(%1) FROM %2 WHERE %1 >= ? AND %1 < ?").arg(column, table);
    SqlParams params{head, head + pastEveryCharacter};
    if (!also.text.isEmpty()) {
        sql += QStringLiteral(" AND (") + also.text + QLatin1Char(')');
        params += also.values;
    }
    return getScalar(db, sql, params);
}

QString getNextSerial(Db& db, const QString& table, const QString& column)
{
    plainName(table);
    plainName(column);
    // Keys have six digits, so the greatest text is the greatest number.
    const QString greatest = getScalar(db, QStringLiteral("SELECT max(%1) FROM %2").arg(column, table));
    if (greatest.isEmpty()) return QStringLiteral("100001");
    return QString::number(serialToInteger(greatest) + 1);
}

QString getNextCatalogSerial(Db& catalog, const QString& table, const QString& column)
{
    return getNextSerial(catalog, table, column);
}

QString getNextDocNo(Db& db, const QString& table, const QString& column, const QString& prefix,
                     const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) throw DbError(QStringLiteral("'%1' 不是有效的日期").arg(date));
    const QString base = prefix + day.toString(QStringLiteral("yyMMdd"));

    QString greatest = greatestStartingWith(db, table, column, base);
    for (const QString& other : alsoNumberedIn(prefix)) {
        const QString m = greatestStartingWith(db, other, QStringLiteral("gl_djh"), base);
        if (!m.isEmpty() && m > greatest) greatest = m;
    }

    // A number typed by hand shorter than the format counts as none; a counter below the first
    // one restarts the day's count at the first.
    if (greatest.size() < 13) return base + QString::number(firstCounter);
    const qint64 counter = std::max<qint64>(serialToInteger(greatest.mid(8, 5)), firstCounter - 1);
    if (counter >= lastCounter)
        throw DbError(QStringLiteral("单据编号已用完：%1 当天的流水号已到 %2，无法再新建单据。")
                          .arg(base, QString::number(lastCounter)));
    return base + QString::number(counter + 1);
}

QString getNextDocNoToday(Db& db, const QString& table, const QString& column, const QString& prefix)
{
    return getNextDocNo(db, table, column, prefix, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QString takeNextDocNo(Db& db, const QString& table, const QString& column, const QString& prefix,
                      const QString& date)
{
    sqlite3* h = db.handle();
    if (!h || sqlite3_get_autocommit(h)) throw std::logic_error("takeNextDocNo needs the saving transaction");
    return getNextDocNo(db, table, column, prefix, date);
}

bool isDocNoTaken(Db& db, const QString& table, const QString& column, const QString& number,
                  const QString& operatorName)
{
    plainName(table);
    plainName(column);
    bool taken = false;
    if (exists(db, table, column + QStringLiteral("=?"), {number})) {
        // Rows without an operator count neither as the operator's own nor as somebody else's.
        taken = !exists(db, table, column + QStringLiteral("=? AND a_name=?"), {number, operatorName})
             || exists(db, table, column + QStringLiteral("=? AND a_name<>?"), {number, operatorName});
    }
    if (!taken) {
        for (const QString& till : tillTablesOf(number.left(2)))
            if (exists(db, till, QStringLiteral("gl_djh=?"), {number})) return true;
    }
    return taken;
}

} // namespace tarv::foundation
