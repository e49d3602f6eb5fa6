/*
 * Copies lines inside the database with one INSERT … SELECT whose column lists are built at run
 * time from the descriptions of the two kinds. The rows never pass through the program, and only
 * lines are written here, no header.
 */
#include "foundation/documents/copylines.h"

#include "foundation/db/dbo.h"

#include <QStringList>

namespace tarv::foundation {

int copyDocumentLines(Db& db, const Session& s, const DocumentKind& source, const QString& from, const DocumentKind& target,
                      const QString& number)
{
    // The two lists grow in step: the nth target column is filled by the nth expression. Adding to
    // one without the other would shift every later value into the wrong column.
    QStringList into{plainName(QLatin1String(target.lineNumber)), QStringLiteral("a_name")};
    QStringList values{QStringLiteral("?"), QStringLiteral("?")};
    for (const char* common : {"g_sn", "dw_name", "g_sptm"}) {
        into << QLatin1String(common);
        values << QLatin1String(common);
    }
    const LineColumns& a = source.line;
    const LineColumns& b = target.line;
    // What was received or issued against a line belongs to that line only.
    for (auto column : {&LineColumns::quantity, &LineColumns::baseQuantity, &LineColumns::price, &LineColumns::taxRate,
                        &LineColumns::taxPrice, &LineColumns::discount, &LineColumns::amount, &LineColumns::taxAmount,
                        &LineColumns::total, &LineColumns::remark, &LineColumns::unitCost, &LineColumns::baseCost,
                        &LineColumns::totalCost, &LineColumns::retailPrice, &LineColumns::factor, &LineColumns::gift,
                        &LineColumns::productionDate}) {
        // A null member means the kind has no such column; the pair is then dropped from both
        // lists, which keeps them equally long.
        if (!(a.*column) || !(b.*column)) continue;
        into << plainName(QLatin1String(b.*column));
        values << plainName(QLatin1String(a.*column));
    }
    Transaction t(db);
    // Placeholders are bound in the order they stand in the text: the new number and the operator
    // from the SELECT list, then the source number of the WHERE.
    const int copied = execSql(db,
                               QStringLiteral("INSERT INTO ") + plainName(QLatin1String(target.lines)) + QStringLiteral(" (")
                                   + into.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", "))
                                   + QStringLiteral(" FROM ") + plainName(QLatin1String(source.lines)) + QStringLiteral(" WHERE ")
                                   + plainName(QLatin1String(source.lineNumber)) + QStringLiteral("=? ORDER BY id"),
                               {number, s.operatorName, from});
    t.commit();
    return copied;
}

} // namespace tarv::foundation
