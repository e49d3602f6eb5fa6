/*
 * Answers the small questions of the document forms straight from the database and writes a few
 * counters, zones and contract links. Values travel as text, and an empty text is read as "no
 * answer": the price functions try one source after another until a text is not empty, then round
 * once at the end. The customer's grade picks the price column those queries read. Nothing is
 * cached and no transaction is opened here, so a caller whose steps must hold together has to open
 * one itself.
 */
#include "foundation/services/lookups.h"

#include "foundation/services/pinyin.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tarv::foundation {

namespace {

// Text that is not a number converts to 0 and is rounded like any other price.
QString roundedPrice(const Session& s, const QString& price)
{
    return roundedText(price.toDouble(), s.amountDecimals);
}

// g_sj for retail customers (1000), g_sj1 … g_sj5 for the grades 1001 … 1005.
QString gradeColumn(const QString& grade)
{
    // Only the fourth character picks the column: 1003 gives g_sj3, while 1000, 1007 and a text
    // shorter than four characters give g_sj. The result is one of six fixed names whatever the
    // customer's type holds, which is why callers can put it into the SQL text itself.
    if (grade == QLatin1String("1000") || grade.size() < 4) return QStringLiteral("g_sj");
    const QChar level = grade.at(3);
    if (level < QLatin1Char('1') || level > QLatin1Char('5')) return QStringLiteral("g_sj");
    return QStringLiteral("g_sj") + level;
}

// The price of the customer's last audited sale of the goods in the goods' own unit. A customer
// with few sales has them walked, not a fast goods' year of lines; one with many (the walk-in
// customer) is looked for among the goods' lines, newest first.
QString lastCustomerSalePrice(Db& db, const QString& customer, const QString& goods)
{
    constexpr int fewSales = 200;
    // The inner LIMIT ends the count at 200, so a customer with very many sales costs no more to
    // classify than one with 200. 199 sales are walked, 200 are not.
    const bool walkSales =
        getScalar(db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM qvd_lsxsd WHERE kh_sn=? LIMIT %1)").arg(fewSales), {customer}).toInt()
        < fewSales;
    // The unary plus before b.g_sn keeps SQLite from using an index for that term, which steers it
    // to start from the customer's sales. It changes the search path, not the rows found.
    return getScalar(db,
                     QStringLiteral("SELECT b.ls_dj FROM qvd_lsxsd a, qvd_lsxssp b, qvd_goods g WHERE a.gl_djh=b.gl_djh AND a.ls_status=1 AND ")
                         + (walkSales ? QStringLiteral("+b.g_sn=?") : QStringLiteral("b.g_sn=?"))
                         + QStringLiteral(" AND a.kh_sn=? AND g.g_sn=b.g_sn AND b.dw_name=g.dw_name ORDER BY b.id DESC LIMIT 1"),
                     {goods, customer});
}

} // namespace

// A type is returned as stored, even when it names no grade; gradeColumn then falls back to g_sj
// for it.
QString getCustomerPriceGrade(Db& db, const Session& s, const QString& customer)
{
    if (!isOn(s.gradePricesEnabled)) return QStringLiteral("1000");
    const QString type = getScalar(db, QStringLiteral("SELECT kt_sn FROM qvd_khxx WHERE kh_sn=? ORDER BY id LIMIT 1"), {customer});
    return type.isEmpty() ? QStringLiteral("1000") : type;
}

QString getCustomerGoodsPrice(Db& db, const Session& s, const QString& customer, const QString& goods)
{
    // The newest quotation wins whatever salesPriceSource says. A quoted 0 is not an empty text,
    // so it stands and no other source is asked.
    QString p = getScalar(db, QStringLiteral("SELECT kb_bj FROM qvd_khbj WHERE g_sn=? AND kh_sn=? ORDER BY id DESC LIMIT 1"), {goods, customer});
    if (p.isEmpty() && s.salesPriceSource == QLatin1String("1")) {
        p = lastCustomerSalePrice(db, customer, goods);
        if (p.isEmpty())
            p = getScalar(db, QStringLiteral("SELECT %1 FROM qvd_goods WHERE g_sn=?").arg(gradeColumn(getCustomerPriceGrade(db, s, customer))), {goods});
    }
    // Grade 1000 needs no query here because the fallback below reads the same g_sj. A customer of
    // grade 1002 gets g_sj2, and g_sj only when that is empty.
    if (p.isEmpty() && s.salesPriceSource == QLatin1String("0")) {
        const QString grade = getCustomerPriceGrade(db, s, customer);
        if (grade != QLatin1String("1000"))
            p = getScalar(db, QStringLiteral("SELECT %1 FROM qvd_goods WHERE g_sn=?").arg(gradeColumn(grade)), {goods});
    }
    if (p.isEmpty()) p = getScalar(db, QStringLiteral("SELECT g_sj FROM qvd_goods WHERE g_sn=?"), {goods});
    if (p.isEmpty()) p = QStringLiteral("0");
    return roundedPrice(s, p);
}

// The last sale must be in exactly this unit, and it is the latest by sale date, with the id
// deciding within one date. An empty grade column does not lead back to g_sj as it does for the
// base unit: the price is then 0.
QString getCustomerUnitPrice(Db& db, const Session& s, const QString& customer, const QString& goods, const QString& unit)
{
    QString p;
    if (s.salesPriceSource == QLatin1String("1"))
        p = getScalar(db,
                      QStringLiteral("SELECT b.ls_dj FROM qvd_lsxsd a, qvd_lsxssp b WHERE a.gl_djh=b.gl_djh AND a.ls_status=1 "
                                     "AND b.g_sn=? AND b.dw_name=? AND a.kh_sn=? ORDER BY a.ls_xsrq DESC, b.id DESC LIMIT 1"),
                      {goods, unit, customer});
    if (p.isEmpty())
        p = getScalar(db,
                      QStringLiteral("SELECT %1 FROM qvd_goodsdw WHERE g_sn=? AND dw_name=? ORDER BY id LIMIT 1")
                          .arg(gradeColumn(getCustomerPriceGrade(db, s, customer))),
                      {goods, unit});
    if (p.isEmpty()) p = QStringLiteral("0");
    return roundedPrice(s, p);
}

// Goods without a stock row in the warehouse read as 0, so the result can be used as a number.
QString getStockQty(Db& db, const QString& warehouse, const QString& goods)
{
    const QString q = getScalar(db, QStringLiteral("SELECT kc_sl FROM qvd_kcsp WHERE ck_sn=? AND g_sn=? ORDER BY id LIMIT 1"), {warehouse, goods});
    return q.isEmpty() ? QStringLiteral("0") : q;
}

void bumpStaffPurchaseCount(Db& db, const QString& staff)
{
    // The coalesce lets a counter that is still null start at 1; null plus one would stay null.
    execSql(db, QStringLiteral("UPDATE qvd_user SET u_cgpl=coalesce(u_cgpl,0)+1 WHERE u_sn=?"), {staff});
}

void bumpStaffSalesCount(Db& db, const QString& staff)
{
    execSql(db, QStringLiteral("UPDATE qvd_user SET u_xspl=coalesce(u_xspl,0)+1 WHERE u_sn=?"), {staff});
}

// The answer rests on the text of `column` in the first matching row, so pass a column that is
// filled in every row.
bool recordExists(Db& db, const QString& table, const QString& column, const SqlCondition& where)
{
    // Names of tables and columns cannot be bound as parameters, so both go through plainName
    // before they join the text; the values of the condition stay bound.
    QString sql = QStringLiteral("SELECT ") + plainName(column) + QStringLiteral(" FROM ") + plainName(table);
    if (!where.text.isEmpty()) sql += QStringLiteral(" WHERE ") + where.text;
    return !getScalar(db, sql + QStringLiteral(" LIMIT 1"), where.values).isEmpty();
}

// Among duplicates the row with the lowest id is taken; an empty text means there is none.
QString getFirstIdWhere(Db& db, const QString& table, const QString& column, const QString& value)
{
    return getScalar(db, QStringLiteral("SELECT id FROM %1 WHERE %2=? ORDER BY id LIMIT 1").arg(plainName(table), plainName(column)), {value});
}

bool rowExists(Db& db, const QString& table, const QString& column, const QString& value)
{
    return !getFirstIdWhere(db, table, column, value).isEmpty();
}

QString getImportFieldId(Db& db, const QString& caption, const QString& table)
{
    // The caption must match exactly, letter case included: the templates carry it as it stands.
    return getScalar(db, QStringLiteral("SELECT i_fieldid FROM qvd_import WHERE i_tablename=? AND i_fieldname=? COLLATE BINARY ORDER BY id LIMIT 1"),
                     {table, caption});
}

void ensureZone(Db& db, const QString& zoneName)
{
    // An empty name creates no zone, and an existing zone keeps its number and short code.
    if (zoneName.isEmpty() || rowExists(db, QStringLiteral("qvd_zone"), QStringLiteral("z_name"), zoneName)) return;
    execSql(db, QStringLiteral("INSERT INTO qvd_zone (z_sn, z_name, z_jm, z_default) VALUES (?, ?, ?, 0)"),
            {getNextSerial(db, QStringLiteral("qvd_zone"), QStringLiteral("z_sn")), zoneName, getPinyinInitials(zoneName)});
}

void clearTempLines(Db& db, const Session& s)
{
    // Both scratch tables are keyed by the operator's name alone, so this clears the lines of
    // every form that operator has open.
    execSql(db, QStringLiteral("DELETE FROM qvd_tempspxf WHERE a_name=?"), {s.operatorName});
    execSql(db, QStringLiteral("DELETE FROM qvd_tempspxf2 WHERE a_name=?"), {s.operatorName});
}

void deleteContract(Db& db, const QString& contract, const QString& programRoot)
{
    QString attachment;
    {
        // The path has to be read before the row is deleted, and the block ends the reading before
        // the delete starts.
        RowSet rs = openSelect(db, QStringLiteral("SELECT ht_path, ht_fujian FROM qvd_htgl WHERE ht_sn=? ORDER BY id LIMIT 1"), {contract});
        if (rs.next() && rs.text(QStringLiteral("ht_path")) != QStringLiteral("远程FTP服务器"))
            attachment = rs.text(QStringLiteral("ht_path")) + rs.text(QStringLiteral("ht_fujian"));
    }
    // The rows go first. The result of removing the file is not looked at, so a file that cannot
    // be removed stays behind without bringing the contract back.
    execSql(db, QStringLiteral("DELETE FROM qvd_htgl WHERE ht_sn=?"), {contract});
    if (attachment.isEmpty()) return;
    const QString file = QFileInfo(attachment).absoluteFilePath();
    // The closing slash keeps a neighbour folder out: with the root /app, the path /app2/x.doc
    // does not match.
    const QString root = QDir(programRoot).absolutePath() + QLatin1Char('/');
    // The prefix is compared as text, so a path such as /app/../x.doc would pass it; the second
    // test refuses paths that step upwards.
    if (file.startsWith(root) && !file.contains(QStringLiteral("/../"))) QFile::remove(file);
}

void linkContractToDoc(Db& db, const QString& contract, const QString& partner, const QString& docNo)
{
    execSql(db, QStringLiteral("UPDATE qvd_htgl SET ghs_sn=?, gl_djh=? WHERE ht_sn=?"), {partner, docNo, contract});
}

} // namespace tarv::foundation
