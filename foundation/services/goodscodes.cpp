/*
 * Works out the next codes for goods classes and goods, and resolves the units and barcodes of a
 * goods item. A new code is the greatest existing one of fitting length plus one, or a fixed start
 * when there is none. The code getters only read: store a result before asking for the next, or
 * the same code comes back. Unit data comes from the goods row, which holds the base unit, and
 * from qvd_goodsdw, which holds further units with their factors.
 */
#include "foundation/services/goodscodes.h"

#include "foundation/db/dbo.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

QString getNextGoodsClassCode(Db& db, int classKey)
{
    const QString parent = getScalar(db, QStringLiteral("SELECT gc_pid FROM qvd_goodsclass WHERE gc_key=?"), {classKey});
    // Parent "1" marks a top-level class. Its code has four digits and follows the greatest
    // four-digit code in the whole table, so 1004 leads to 1005.
    if (parent == u"1") {
        const QString greatest =
            getScalar(db, QStringLiteral("SELECT max(gc_sn) FROM qvd_goodsclass WHERE length(gc_sn)=4"));
        return greatest.isEmpty() ? QStringLiteral("1000") : QString::number(serialToInteger(greatest) + 1);
    }

    // A child's code is its parent's and three more digits; a tail past 999 grows to four digits
    // and is not found by the three-digit search any more.
    const QString parentCode = getScalar(db, QStringLiteral("SELECT gc_sn FROM qvd_goodsclass WHERE gc_key=?"), {parent});
    const auto length = parentCode.size();
    // The exact length keeps out the parent itself and deeper descendants, whose codes start with
    // the same digits.
    const QString greatest = greatestStartingWith(db, QStringLiteral("qvd_goodsclass"), QStringLiteral("gc_sn"), parentCode,
                                                  {QStringLiteral("length(gc_sn)=?"), {length + 3}});
    if (greatest.isEmpty()) return parentCode + QStringLiteral("100");
    // With parent code 1000 and greatest child 1000105, the tail 105 becomes 106 and the result is
    // 1000106.
    return greatest.left(length) + QString::number(serialToInteger(greatest.right(3)) + 1);
}

QString getNextGoodsNo(Db& db, const QString& prefix)
{
    // With eight plain digits in each candidate, text order equals numeric order and the
    // conversion below cannot fail.
    const QString greatest = greatestStartingWith(db, QStringLiteral("qvd_goods"), QStringLiteral("g_sn"), prefix,
                                                  {QStringLiteral("length(g_sn)=8 AND g_sn NOT GLOB '*[^0-9]*'")});
    if (!greatest.isEmpty()) return QString::number(greatest.toLongLong() + 1);
    // The first number of the prefix: padded with zeros, cut to seven digits, then 1, so an
    // eight-digit prefix loses its last digit (10011002 gives 10011001).
    const QString padded = prefix.size() <= 8 ? prefix.leftJustified(9, QLatin1Char('0')) : prefix;
    // Prefix 10 is padded to 100000000, cut to 1000000 and becomes 10000001.
    return padded.left(7) + QLatin1Char('1');
}

QStringList goodsUnitNames(Db& db, const QString& goodsNo, bool multiUnitEnabled)
{
    // The base unit comes first, so the list has at least one entry, an empty one if the goods row
    // has no unit name.
    QStringList names{getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=?"), {goodsNo})};
    if (!multiUnitEnabled) return names;
    // Grouping drops repeated names, and min(id) keeps each at the place of its earliest row.
    RowSet units = openSelect(
        db, QStringLiteral("SELECT dw_name FROM qvd_goodsdw WHERE g_sn=? GROUP BY dw_name ORDER BY min(id)"), {goodsNo});
    while (units.next()) names << units.text(QStringLiteral("dw_name"));
    return names;
}

namespace {
QString auxUnitValue(Db& db, const char* column, const QString& goodsNo, const QString& unitName)
{
    // When a unit name occurs twice for the same goods, the lowest id decides.
    return getScalar(db, QStringLiteral("SELECT %1 FROM qvd_goodsdw WHERE g_sn=? AND dw_name=? ORDER BY id LIMIT 1")
                             .arg(QLatin1String(column)),
                     {goodsNo, unitName});
}
} // namespace

double getUnitFactor(Db& db, const QString& goodsNo, const QString& unitName)
{
    const QString factor = auxUnitValue(db, "g_zhxs", goodsNo, unitName);
    // A unit without a row or factor here counts as 1, leaving a quantity multiplied by it
    // unchanged.
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

QString getUnitBarcode(Db& db, const QString& goodsNo, const QString& unitName, bool multiUnitEnabled)
{
    const QString own = getScalar(db, QStringLiteral("SELECT g_sptm FROM qvd_goods WHERE g_sn=?"), {goodsNo});
    if (!multiUnitEnabled) return own;
    // The unit's own barcode wins, then the one on the goods row, then the earliest in
    // qvd_goodstm.
    QString barcode = auxUnitValue(db, "g_sptm", goodsNo, unitName);
    if (barcode.isEmpty()) barcode = own;
    if (barcode.isEmpty())
        barcode = getScalar(db, QStringLiteral("SELECT g_sptm FROM qvd_goodstm WHERE g_sn=? ORDER BY id LIMIT 1"), {goodsNo});
    return barcode;
}

void updateGoodsAuxUnit(Db& db, const QString& goodsNo)
{
    bool found = false;
    QString name;
    double factor = 1;
    // Only the read is guarded. The row set also goes out of scope here, before the goods row is
    // updated.
    try {
        RowSet unit = openSelect(
            db, QStringLiteral("SELECT dw_name, g_zhxs FROM qvd_goodsdw WHERE g_sn=? AND g_zhxs>0 ORDER BY id LIMIT 1"),
            {goodsNo});
        if (unit.next()) {
            found = true;
            name = unit.text(QStringLiteral("dw_name"));
            if (!unit.isNull(QStringLiteral("g_zhxs"))) factor = unit.number(QStringLiteral("g_zhxs"));
        }
    } catch (const DbError&) {
        // Stock is then shown in the base unit, which is always right.
        found = false;
    }
    // A failing update is not caught and reaches the caller.
    if (found)
        execSql(db, QStringLiteral("UPDATE qvd_goods SET dw_name2=?, g_zhxs=? WHERE g_sn=?"), {name, factor, goodsNo});
    else
        execSql(db, QStringLiteral("UPDATE qvd_goods SET dw_name2=dw_name, g_zhxs=1 WHERE g_sn=?"), {goodsNo});
}

std::optional<BarcodeHit> findGoodsByBarcode(Db& db, const QString& barcode)
{
    // An empty text would otherwise match goods stored with an empty barcode.
    if (barcode.isEmpty()) return std::nullopt;
    // One statement, each branch an equality on an indexed barcode column; a unit without a
    // usable factor counts as one base unit.
    RowSet hit = openSelect(
        db,
        QStringLiteral(
            "SELECT g_sn, dw_name, factor, aux, place FROM ("
            " SELECT 1 AS place, id, g_sn, dw_name, 1.0 AS factor, 0 AS aux FROM qvd_goods WHERE g_sptm=?"
            " UNION ALL SELECT 2, d.id, g.g_sn, d.dw_name, CASE WHEN d.g_zhxs>0 THEN d.g_zhxs ELSE 1.0 END, 1"
            "  FROM qvd_goodsdw d JOIN qvd_goods g ON g.g_sn=d.g_sn WHERE d.g_sptm=?"
            " UNION ALL SELECT 3, t.id, g.g_sn, g.dw_name, 1.0, 0"
            "  FROM qvd_goodstm t JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.g_sptm=?"
            ") ORDER BY place, id LIMIT 1"),
        {barcode, barcode, barcode});
    if (!hit.next()) return std::nullopt;
    // The place column ranks the sources when several hold the barcode: goods row, then further
    // unit, then qvd_goodstm. It also supplies the last flag, true only for a hit in qvd_goodstm.
    return BarcodeHit{hit.text(QStringLiteral("g_sn")), hit.text(QStringLiteral("dw_name")), hit.number(QStringLiteral("factor")),
                      hit.integer(QStringLiteral("aux")) != 0, hit.integer(QStringLiteral("place")) == 3};
}

// The class row must already hold its name and gc_pid, since both are read back from it. A
// repeated call counts the class's present code too and so moves it to a new one; codes of
// existing children stay as they are.
void assignGoodsClassCodes(Db& db, int classKey)
{
    const QString name = getScalar(db, QStringLiteral("SELECT gc_name FROM qvd_goodsclass WHERE gc_key=?"), {classKey});
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_sn=?, gc_jm=?, gc_cid=? WHERE gc_key=?"),
            {getNextGoodsClassCode(db, classKey), getPinyinInitialsAnsi(name), classKey, classKey});
}

// Name and gc_jm change together, while gc_sn stays, so child codes built on it still fit.
void renameGoodsClass(Db& db, int classKey, const QString& name)
{
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_name=?, gc_jm=? WHERE gc_key=?"), {name, getPinyinInitialsAnsi(name), classKey});
}

} // namespace tarv::foundation
