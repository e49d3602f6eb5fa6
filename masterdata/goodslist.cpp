/*
 * Turns what the goods list asks for into SQL and carries out its changes to the catalogue. The
 * statement builders return text with its bound values for the caller to run; each helper adds its
 * values as it adds its text, so values must stay in the order of the question marks. Changes to a
 * selection go through one sliced update inside a transaction opened by the calling method.
 * Deleting gathers business documents as reasons to refuse, removes the rows in a transaction, and
 * touches picture files only after the commit.
 */
#include "masterdata/goodslist.h"

#include "foundation/posting/batches.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/goodssearch.h"
#include "foundation/services/oplog.h"
#include "masterdata/spxxgl_pic.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>

namespace tarv::masterdata {

using foundation::Db;
using foundation::SqlCondition;
using foundation::RowSet;
using foundation::SqlParams;

namespace {

// "One of the searched columns holds the key", for the columns of qvd_goods under alias `a`.
QString keyCondition(Db& db, const QStringList& fields, SqlParams& values, const QString& key)
{
    // The values are appended here, so the caller must put the returned text into its SQL before
    // it adds any other placeholder.
    const SqlCondition c = foundation::goodsKeyCondition(db, key, fields, QStringLiteral("a"));
    values += c.values;
    // The brackets keep an OR inside the condition from reaching past the AND conditions it is
    // joined to.
    return QLatin1Char('(') + c.text + QLatin1Char(')');
}

// gc_sn begins with the code: a range the class-code index serves.
QString classCondition(SqlParams& values, const QString& code, const QString& column = QStringLiteral("a.gc_sn"))
{
    // U+FFFF serves as the upper end of the range: code 01 takes 01 and 0102 but not 02. Callers
    // test for an empty code themselves and leave the condition out.
    values << code << code + QChar(0xFFFF);
    return column + QStringLiteral(">=? AND ") + column + QStringLiteral("<?");
}

// Adds the ids to `values` behind whatever is already bound, so the list must be the last part of
// the statement with placeholders.
QString inList(const QVariantList& ids, SqlParams& values)
{
    QStringList marks;
    for (const QVariant& id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A statement over a selection, in slices: a whole catalogue selected would pass the number of
// values one statement may bind. `head` holds the values bound before the list.
int updateIds(Db& db, const QString& sql, const SqlParams& head, const QVariantList& ids)
{
    // 1200 ids run as three statements of 500, 500 and 200; no ids run none and return 0. No
    // transaction is opened here: the caller holds one, so that the slices take effect together.
    constexpr int slice = 500;
    int changed = 0;
    for (int at = 0; at < ids.size(); at += slice) {
        // A fresh copy for each slice; otherwise the ids of earlier slices would stay bound with
        // no placeholder of their own.
        SqlParams values = head;
        // Built in a step of its own, so that `values` holds the ids before the statement runs.
        const QString list = inList(ids.mid(at, slice), values);
        execSql(db, sql + list, values);
        // SQLite's changes() tells only of the latest write on the connection, so it is read after
        // each slice and summed.
        changed += getScalar(db, QStringLiteral("SELECT changes()")).toInt();
    }
    return changed;
}

// Every table a goods leaves, its picture last: a file cannot come back with a rollback.
void deleteGoodsRows(Db& db, const QString& goodsNo, bool withOpeningStock)
{
    QStringList tables{QStringLiteral("qvd_goods"), QStringLiteral("qvd_goodstm"), QStringLiteral("qvd_goodsdw"),
                       QStringLiteral("qvd_tkc")};
    // The single delete leaves these two tables alone. The batch delete clears them once
    // firstBusinessDoc has found nothing in the ledger but 'qc' rows.
    if (withOpeningStock) tables << QStringLiteral("qvd_goodslist") << QStringLiteral("qvd_kcsp");
    // A table name cannot be bound, so it is joined into the text; the names come only from the
    // list above, while the goods number is bound.
    for (const QString& t : tables) execSql(db, QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE g_sn=?"), {goodsNo});
}

void deletePicture(const foundation::ProgramFolder& folder, const QString& goodsNo)
{
    // Without a picture file there is nothing to do. The result of the removal is not looked at,
    // as the rows are already gone for good by then.
    if (const auto file = goodsPictureFile(folder, goodsNo)) QFile::remove(*file);
}

// Asks one table after the other and stops at the first that gives a document number, the lowest
// id first. An empty result means no business was found.
QString firstBusinessDoc(Db& db, const QString& goodsNo, bool ledgerToo)
{
    QString doc = getScalar(db, QStringLiteral("SELECT j_sn FROM qvd_jhsp WHERE g_sn=? ORDER BY id LIMIT 1"), {goodsNo});
    if (doc.isEmpty()) doc = getScalar(db, QStringLiteral("SELECT gl_djh FROM qvd_lsxssp WHERE g_sn=? ORDER BY id LIMIT 1"), {goodsNo});
    // coalesce makes a missing flag count as business: a bare comparison with null would pass over
    // such a row.
    if (doc.isEmpty() && ledgerToo)
        doc = getScalar(db, QStringLiteral("SELECT gl_djh FROM qvd_goodslist WHERE g_sn=? AND coalesce(gl_flag,'')<>'qc' ORDER BY id LIMIT 1"),
                        {goodsNo});
    return doc;
}

QString labelColumns(SqlParams& values, const QString& company)
{
    // The company's question mark stands in the SELECT list, ahead of any WHERE, so callers must
    // call this before they bind anything else.
    values << company;
    return QStringLiteral("SELECT a.*, b.gc_name, ? AS company FROM qvd_goods a LEFT JOIN qvd_goodsclass b ON b.gc_sn=a.gc_sn");
}

} // namespace

const QStringList goodsSearchFields{QStringLiteral("g_sn"),   QStringLiteral("g_name"),  QStringLiteral("g_jm"),
                                    QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("color_name")};

SqlCondition goodsListStatement(Db& db, const foundation::SystemParameters& s, const GoodsListQuery& q)
{
    // Only what the list shows or filters on: a catalogue of 100,000 goods is read whole, and
    // every column left out is 100,000 values fewer.
    QStringList columns{QStringLiteral("id"),         QStringLiteral("g_sn"),   QStringLiteral("g_name"), QStringLiteral("g_jm"),
                        QStringLiteral("g_sptm"),     QStringLiteral("dw_name"), QStringLiteral("gg_name"), QStringLiteral("color_name"),
                        QStringLiteral("g_bzq"),      QStringLiteral("g_jy"),   QStringLiteral("g_iszp"), QStringLiteral("g_tjsp"),
                        QStringLiteral("g_zdkc"),     QStringLiteral("g_kc"),   QStringLiteral("g_sj"),   QStringLiteral("g_gdcbj"),
                        QStringLiteral("g_tc"),       QStringLiteral("g_dzll"), QStringLiteral("g_sccs"), QStringLiteral("g_bz"),
                        QStringLiteral("gc_sn"),      QStringLiteral("gc_cid")};
    // Left out of the statement itself, so the rows do not carry the cost price at all when the
    // session may not see it.
    if (s.canSeeCostPrice) columns << QStringLiteral("g_jj");
    if (foundation::isOn(s.retailPriceEnabled)) columns << QStringLiteral("g_lsj");
    if (foundation::isOn(s.gradePricesEnabled))
        columns << QStringLiteral("g_sj1") << QStringLiteral("g_sj2") << QStringLiteral("g_sj3") << QStringLiteral("g_sj4") << QStringLiteral("g_sj5");
    // Decides three columns together: dw_name2, g_zhxs and the computed fzkc are all present or
    // all absent.
    const bool aux = foundation::isOn(s.showFirstAuxUnitQty);
    if (aux) columns << QStringLiteral("dw_name2") << QStringLiteral("g_zhxs");

    SqlParams values;
    QString sql = QStringLiteral("SELECT a.") + columns.join(QStringLiteral(", a.")) + QStringLiteral(", b.gc_name");
    if (aux) {
        // A factor of null or 0 gives 0 instead of a division by it; a stock of 24 with a factor
        // of 12 gives 2.
        sql += QStringLiteral(", CASE WHEN coalesce(a.g_zhxs,0)=0 THEN 0 ELSE tarv_round(a.g_kc/a.g_zhxs, ?) END AS fzkc");
        // Bound before the filters below, because its question mark comes earlier in the text.
        values << s.quantityDecimals;
    }
    // The constant condition lets every filter that follows start with AND, whichever of them
    // apply. The left join keeps goods whose class is not found.
    sql += QStringLiteral(" FROM qvd_goods a LEFT JOIN qvd_goodsclass b ON b.gc_sn=a.gc_sn WHERE 1=1");
    // The built-in goods is hidden along with the forbidden ones and appears only when those are
    // shown.
    if (!q.showForbidden) sql += QStringLiteral(" AND a.g_jy=0 AND a.g_sn<>'00000000'");
    // The key goes in as given; unlike goodsStockTotal, this method does not trim it or change its
    // case.
    if (!q.key.isEmpty()) sql += QStringLiteral(" AND ") + keyCondition(db, goodsSearchFields, values, q.key);
    if (!q.classCode.isEmpty()) sql += QStringLiteral(" AND ") + classCondition(values, q.classCode);
    sql += QStringLiteral(" ORDER BY a.g_sn");
    if (q.limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        values << q.limit;
    }
    return {sql, values};
}

double goodsStockTotal(Db& db, const QString& classCode, const QString& key)
{
    SqlParams values;
    // A sum over no rows is null in SQL; coalesce turns it into 0.
    QString sql = QStringLiteral("SELECT coalesce(sum(a.g_kc),0) FROM qvd_goods a WHERE a.g_jy=0");
    if (!classCode.isEmpty()) sql += QStringLiteral(" AND ") + classCondition(values, classCode);
    if (!key.isEmpty()) sql += QStringLiteral(" AND ") + keyCondition(db, goodsSearchFields, values, key.trimmed().toUpper());
    return getScalar(db, sql, values).toDouble();
}

QString goodsDeleteRefusal(Db& db, const QString& goodsNo)
{
    // The reasons are tested in turn and the first one found is returned: built-in goods, a
    // business document, then a stock row.
    if (goodsNo == QLatin1String(foundation::pseudoGoodsSn)) return QStringLiteral("该商品为系统内置商品，不能删除！");
    const QString doc = firstBusinessDoc(db, goodsNo, false);
    if (!doc.isEmpty()) return QStringLiteral("该商品已发生过业务，单据号：") + doc + QStringLiteral(" 不能删除！");
    // Only the existence of a row counts, not its quantity, so a goods with a stock of 0 is
    // refused as well. That is also why the ledger is not asked above.
    if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_kcsp WHERE g_sn=? LIMIT 1"), {goodsNo}).isEmpty())
        return QStringLiteral("该商品已在仓库中存在，不能删除！");
    return {};
}

void deleteGoods(Db& db, const foundation::ProgramFolder& folder, const QString& goodsNo)
{
    // Nothing is checked here: goodsDeleteRefusal has to be asked first.
    foundation::Transaction t(db);
    deleteGoodsRows(db, goodsNo, false);
    t.commit();
    deletePicture(folder, goodsNo);
}

BatchDeleteResult batchDeleteGoods(Db& db, const foundation::ProgramFolder& folder, const std::vector<BatchDeleteItem>& items)
{
    BatchDeleteResult r;
    QStringList gone;
    QSet<QString> warehouses; // whose month totals held the opening stock deleted
    // One transaction spans all items. A refused goods only adds its line and is skipped, so it
    // does not hold back the others.
    foundation::Transaction t(db);
    for (const BatchDeleteItem& item : items) {
        const QString head = QStringLiteral("商品编号：") + item.goodsNo + QStringLiteral(" 商品名称：") + item.name;
        if (item.goodsNo == QLatin1String(foundation::pseudoGoodsSn)) {
            r.lines << head + QStringLiteral("  为系统内置商品，不能删除！");
            continue;
        }
        const QString doc = firstBusinessDoc(db, item.goodsNo, true);
        if (!doc.isEmpty()) {
            r.lines << head + QStringLiteral("  已发生过业务，单据号：") + doc + QStringLiteral(" 不能删除！");
            continue;
        }
        // Read before the rows go, since qvd_kcsp is cleared by the next step. The set keeps a
        // warehouse once, however many of the goods it held.
        RowSet stock = openSelect(db, QStringLiteral("SELECT DISTINCT ck_sn FROM qvd_kcsp WHERE g_sn=?"), {item.goodsNo});
        while (stock.next()) warehouses.insert(stock.text(QStringLiteral("ck_sn")));
        deleteGoodsRows(db, item.goodsNo, true);
        gone << item.goodsNo;
        ++r.deleted;
    }
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    // Runs after the last delete and before the commit, so the totals of the current month are
    // worked out without the deleted stock and stored together with the deletion.
    for (const QString& w : warehouses) foundation::updateMonthlyStockTotals(db, w, month);
    t.commit();
    for (const QString& goodsNo : gone) deletePicture(folder, goodsNo);
    return r;
}

void setGoodsForbidden(Db& db, qint64 id, bool forbidden)
{
    // The flag is bound twice, as the new value and in the guard: with 1 the guard holds for any
    // goods, with 0 only for one that is not built in.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_jy=? WHERE id=? AND (g_sn<>'00000000' OR ?=1)"), {forbidden ? 1 : 0, id, forbidden ? 1 : 0});
}

void swapGoodsForbidden(Db& db, const QVariantList& ids)
{
    foundation::Transaction t(db);
    // A missing g_jy counts as not forbidden and becomes 1. The ids should be distinct, since one
    // repeated in a later slice would be flipped back. The text ends in IN because updateIds
    // appends the list.
    updateIds(db, QStringLiteral("UPDATE qvd_goods SET g_jy=CASE WHEN coalesce(g_jy,0)<>0 THEN 0 ELSE 1 END WHERE g_sn<>'00000000' AND id IN "), {}, ids);
    t.commit();
}

void changeGoodsClass(Db& db, const QVariantList& ids, const QString& classCode)
{
    if (ids.isEmpty() || classCode.isEmpty()) return;
    // Read once for the whole selection, so that gc_sn and gc_cid are written as a pair.
    const QVariant cid = getScalar(db, QStringLiteral("SELECT gc_cid FROM qvd_goodsclass WHERE gc_sn=? LIMIT 1"), {classCode});
    foundation::Transaction t(db);
    updateIds(db, QStringLiteral("UPDATE qvd_goods SET gc_sn=?, gc_cid=? WHERE id IN "), {classCode, cid}, ids);
    t.commit();
}

void setGoodsShortCode(Db& db, qint64 id, const QString& text)
{
    // Upper case agrees with the search keys, which goodsStockTotal and priceLabelsStatement also
    // turn to upper case.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_jm=? WHERE id=?"), {foundation::sanitizeTextLight(text.trimmed().toUpper()), id});
}

int setGoodsFixedCost(Db& db, const QVariantList& ids, bool on)
{
    foundation::Transaction t(db);
    // SQLite counts the rows an UPDATE matches, so goods that already had this value are included
    // in the number.
    const int changed = updateIds(db, QStringLiteral("UPDATE qvd_goods SET g_gdcbj=? WHERE id IN "), {on ? 1 : 0}, ids);
    t.commit();
    return changed;
}

void setGoodsDiscount(Db& db, const QVariantList& ids, double discount)
{
    foundation::Transaction t(db);
    updateIds(db, QStringLiteral("UPDATE qvd_goods SET g_dzll=? WHERE id IN "), {discount}, ids);
    t.commit();
}

void setClassDiscount(Db& db, const QString& classCode, double discount)
{
    SqlParams values{discount};
    QString sql = QStringLiteral("UPDATE qvd_goods SET g_dzll=? WHERE 1=1");
    // This UPDATE has no alias `a`, so the bare column name is passed in place of the default. An
    // empty class code adds no condition and sets the discount on the whole catalogue.
    if (!classCode.isEmpty()) sql += QStringLiteral(" AND ") + classCondition(values, classCode, QStringLiteral("gc_sn"));
    execSql(db, sql, values);
}

SqlCondition priceLabelStatement(const QString& companyShortName, qint64 id)
{
    SqlParams values;
    const QString sql = labelColumns(values, companyShortName) + QStringLiteral(" WHERE a.id=?");
    values << id;
    return {sql, values};
}

SqlCondition priceLabelsStatement(Db& db, const QString& companyShortName, const QString& key, const QString& classCode)
{
    SqlParams values;
    QString sql = labelColumns(values, companyShortName) + QStringLiteral(" WHERE a.g_sn<>'00000000'");
    const QString k = key.trimmed().toUpper();
    // A key outranks the class, which is then ignored. With neither, all goods except the built-in
    // one are returned, forbidden ones included.
    if (!k.isEmpty())
        sql += QStringLiteral(" AND ") +
               keyCondition(db, {QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("gg_name")}, values, k);
    else if (!classCode.isEmpty()) {
        // An exact match, unlike classCondition: class 01 does not bring in goods filed under
        // 0102.
        sql += QStringLiteral(" AND a.gc_sn=?");
        values << classCode;
    }
    sql += QStringLiteral(" ORDER BY a.g_sn");
    return {sql, values};
}

SqlCondition goodsByNumbersStatement(const QString& companyShortName, const QStringList& numbers)
{
    SqlParams values;
    QString sql = labelColumns(values, companyShortName);
    // One bound array, however many goods are selected.
    sql += QStringLiteral(" WHERE a.g_sn IN (SELECT value FROM json_each(?)) ORDER BY a.g_sn");
    // Written as JSON strings, such as ["0012","0100"], so leading zeros survive. An empty list
    // selects no rows, a repeated number gives one row, and the order is that of g_sn, not of the
    // selection.
    values << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(numbers)).toJson(QJsonDocument::Compact));
    return {sql, values};
}

} // namespace tarv::masterdata
