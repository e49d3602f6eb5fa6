/*
 * Checks and writes auxiliary units, extra barcodes and simple name lists with plain SQL, keeping
 * no state between calls. The UnitMode picks both the table and the uniqueness rules: staged rows
 * are checked against staged rows, rows of a saved goods against the stored ones. A save trims its
 * input, runs its check function and writes only when no refusal comes back. Its result is a
 * refusal, a saved row with its id, or neither when the row or goods to write to is missing. Units
 * and colours share one set of list functions driven by a NameListKind.
 */
#include "masterdata/units.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "masterdata/sqlcheck_p.h"

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::SqlParams;

namespace {

const QString barcodeTakenText = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
const QString unitTakenText = QStringLiteral("您添加的单位已经存在，不能重复添加！");

// The table comes back as a literal because a table name cannot be bound with ? and is put into
// the SQL text through arg().
const char* unitTable(UnitMode mode)
{
    return isSavedGoodsMode(mode) ? "qvd_goodsdw" : "qvd_goodsdwtmp";
}

// The two names differ only in the final p: qvd_goodstm holds the barcodes of saved goods,
// qvd_goodstmp the staged ones.
const char* barcodeTable(UnitMode mode)
{
    return isSavedGoodsMode(mode) ? "qvd_goodstm" : "qvd_goodstmp";
}

// SQLite keeps this value per connection and the next insert replaces it, so it is read directly
// after the INSERT it belongs to, before anything else writes.
qint64 lastRowId(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// A barcode of a saved goods is unique over the main barcodes, the extra barcodes and the unit
// barcodes; the row being modified does not count against itself.
bool barcodeOfSavedGoods(Db& db, const QString& barcode, const char* ownTable, qint64 ownRow)
{
    // Searches one table for the barcode. The id is excluded only in ownTable, since ids are
    // counted per table: row 7 of qvd_goodsdw says nothing about row 7 of qvd_goods.
    const auto other = [&](const char* table) {
        const bool own = qstrcmp(table, ownTable) == 0;
        return rowExists(db,
                         QStringLiteral("SELECT 1 FROM %1 WHERE g_sptm=?%2 LIMIT 1")
                             .arg(QLatin1String(table), own ? QStringLiteral(" AND id<>?") : QString()),
                         own ? SqlParams{barcode, ownRow} : SqlParams{barcode});
    };
    return other("qvd_goodsdw") || other("qvd_goods") || other("qvd_goodstm");
}

// Returns the first refusal that applies, or an empty text. The caller passes unit and barcode
// already trimmed; the main unit and barcode of the target are trimmed here. An empty barcode
// skips the barcode checks, so several units may go without one.
QString checkAuxUnit(Db& db, const UnitTarget& t, const QString& goodsNo, const QString& unit, const QString& barcode)
{
    switch (t.mode) {
    case UnitMode::Add:
        if (!t.mainUnit.isEmpty() && unit == t.mainUnit.trimmed()) return QStringLiteral("辅助单位不能与主单位重复！");
        if (!barcode.isEmpty() &&
            rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdwtmp WHERE a_name=? AND g_sptm=? LIMIT 1"), {t.operatorName, barcode}))
            return barcodeTakenText;
        if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdwtmp WHERE a_name=? AND dw_name=? LIMIT 1"), {t.operatorName, unit}))
            return unitTakenText;
        return {};
    case UnitMode::Modify:
        // The row's own id is left out, or saving a unit with its name or barcode unchanged would
        // be refused as a duplicate of itself.
        if (!barcode.isEmpty() &&
            rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdwtmp WHERE a_name=? AND g_sptm=? AND id<>? LIMIT 1"),
                      {t.operatorName, barcode, t.rowId}))
            return barcodeTakenText;
        // Staged units of other operators belong to other new goods.
        if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdwtmp WHERE a_name=? AND dw_name=? AND id<>? LIMIT 1"),
                      {t.operatorName, unit, t.rowId}))
            return unitTakenText;
        return {};
    case UnitMode::Add2:
    case UnitMode::Modify2: {
        // With 0 the condition id<>? excludes no row, as SQLite numbers rows from 1 by itself, so
        // adding and modifying can share the query below.
        const qint64 own = t.mode == UnitMode::Modify2 ? t.rowId : 0;
        if (!barcode.isEmpty() && ((!t.mainBarcode.isEmpty() && barcode == t.mainBarcode.trimmed()) ||
                                   barcodeOfSavedGoods(db, barcode, t.mode == UnitMode::Modify2 ? "qvd_goodsdw" : "", own)))
            return barcodeTakenText;
        // Unit names need to differ only within one goods, so this query is limited to g_sn, while
        // barcodes are searched across all goods.
        if ((!t.mainUnit.isEmpty() && unit == t.mainUnit.trimmed()) ||
            rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdw WHERE g_sn=? AND dw_name=? AND id<>? LIMIT 1"),
                      {goodsNo, unit, own}))
            return unitTakenText;
        return {};
    }
    }
    return {};
}

// Unlike the barcode of a unit, an empty one is refused here. After that, adding differs from
// modifying only in whether the row's own id is excluded.
QString checkExtraBarcode(Db& db, const UnitTarget& t, const QString& barcode)
{
    if (barcode.isEmpty()) return QStringLiteral("商品条码不能为空！");
    switch (t.mode) {
    case UnitMode::Add:
    case UnitMode::Modify:
        // Staged barcodes of every operator: two new goods being entered at once must not share one.
        if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodstmp WHERE g_sptm=? AND id<>? LIMIT 1"),
                      {barcode, t.mode == UnitMode::Modify ? t.rowId : 0}))
            return barcodeTakenText;
        return {};
    case UnitMode::Add2:
    case UnitMode::Modify2:
        if ((!t.mainBarcode.isEmpty() && barcode == t.mainBarcode.trimmed()) ||
            barcodeOfSavedGoods(db, barcode, t.mode == UnitMode::Modify2 ? "qvd_goodstm" : "",
                                t.mode == UnitMode::Modify2 ? t.rowId : 0))
            return barcodeTakenText;
        return {};
    }
    return {};
}

} // namespace

std::optional<UnitMode> unitModeOf(const QString& formMode)
{
    if (formMode == u"spxxgl_add") return UnitMode::Add;
    if (formMode == u"spxxgl_modi") return UnitMode::Modify;
    if (formMode == u"spxxgl_add2") return UnitMode::Add2;
    if (formMode == u"spxxgl_modi2") return UnitMode::Modify2;
    return std::nullopt;
}

bool isModifyMode(UnitMode mode)
{
    return mode == UnitMode::Modify || mode == UnitMode::Modify2;
}

bool isSavedGoodsMode(UnitMode mode)
{
    return mode == UnitMode::Add2 || mode == UnitMode::Modify2;
}

// The id is looked up in the table the mode selects, so it has a meaning only together with that
// mode; the same number can be a different row in the other table.
std::optional<AuxUnitValues> loadAuxUnit(Db& db, UnitMode mode, qint64 rowId)
{
    foundation::RowSet row = foundation::openSelect(
        db, QStringLiteral("SELECT * FROM %1 WHERE id=?").arg(QLatin1String(unitTable(mode))), {rowId});
    if (!row.next()) return std::nullopt;
    AuxUnitValues v;
    v.unit = row.text(QStringLiteral("dw_name"));
    v.barcode = row.text(QStringLiteral("g_sptm"));
    v.factor = row.number(QStringLiteral("g_zhxs"));
    // Walks two parallel arrays: index 0 reads g_jj into jj, index 7 reads g_lsj into lsj. The
    // loop is bounded by unitPriceColumns, so unitPrices must keep the same length and order.
    for (std::size_t i = 0; i < std::size(unitPriceColumns); ++i)
        v.*unitPrices[i] = row.number(QLatin1String(unitPriceColumns[i]));
    return v;
}

// An early return {} leaves refusal empty and saved false, so ok() is true although nothing was
// written; a caller has to look at saved to know that a row was stored.
SaveOutcome saveAuxUnit(Db& db, const UnitTarget& target, const AuxUnitValues& values)
{
    const QString unit = values.unit.trimmed();
    const QString barcode = values.barcode.trimmed();
    const bool modify = isModifyMode(target.mode);
    const QString table = QLatin1String(unitTable(target.mode));

    QString goodsNo = target.goodsNo;
    if (target.mode == UnitMode::Modify2) {
        // The goods number is taken from the row because both the uniqueness check and the refresh
        // at the end depend on it. An empty number alone does not show that the row is gone, so
        // existence is asked separately.
        goodsNo = getScalar(db, QStringLiteral("SELECT g_sn FROM qvd_goodsdw WHERE id=?"), {target.rowId});
        if (goodsNo.isEmpty() && !rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodsdw WHERE id=?"), {target.rowId})) return {};
    }
    if (target.mode == UnitMode::Add2 && goodsNo.isEmpty()) return {};
    if (unit.isEmpty() || unit == QString::fromUtf8(newUnitItem)) return {QStringLiteral("商品单位必须填写！")};
    if (values.factor <= 0) return {QStringLiteral("转换系数必须大于0！")};
    if (QString refusal = checkAuxUnit(db, target, goodsNo, unit, barcode); !refusal.isEmpty()) return {refusal};

    // Values must follow the order of columns: name, barcode and factor, 8 prices, then jj three
    // times, 14 in all. With a jj of 12, g_jj, g_cbj, g_scjj and g_pjjj all become 12.
    SqlParams params{unit, barcode, values.factor};
    for (double AuxUnitValues::*price : unitPrices) params << values.*price;
    // Cost, last and average purchase price of the unit start from its preset purchase price.
    params << values.jj << values.jj << values.jj;
    const QString columns = QStringLiteral("dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, "
                                           "g_cbj, g_scjj, g_pjjj");

    foundation::Transaction t(db);
    SaveOutcome out;
    if (modify) {
        // Splits at comma plus blank, so columns must keep exactly that separator: "dw_name,
        // g_sptm" becomes "dw_name=?,g_sptm=?". The row id follows as the last value, for the
        // WHERE.
        QStringList sets = columns.split(QStringLiteral(", "));
        for (QString& c : sets) c += QStringLiteral("=?");
        params << target.rowId;
        if (execSql(db, QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(table, sets.join(u',')), params) == 0) return {};
        out.rowId = target.rowId;
    } else {
        // g_sn is the 15th value, and a staged row adds a_name as the 16th to tell whose it is.
        // The placeholder lists below are written out by hand and must follow any change to
        // columns.
        params << (target.mode == UnitMode::Add ? QString::fromLatin1(stagedGoodsNo) : goodsNo);
        QString sql = QStringLiteral("INSERT INTO %1 (%2, g_sn").arg(table, columns);
        if (target.mode == UnitMode::Add) {
            sql += QStringLiteral(", a_name) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            params << target.operatorName;
        } else {
            sql += QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        }
        execSql(db, sql, params);
        out.rowId = lastRowId(db);
    }
    // Runs after the write, so that it sees the new values, and inside the transaction, so that
    // both changes are committed together.
    if (isSavedGoodsMode(target.mode)) foundation::updateGoodsAuxUnit(db, goodsNo);
    t.commit();
    out.saved = true;
    return out;
}

std::optional<ExtraBarcodeValues> loadExtraBarcode(Db& db, UnitMode mode, qint64 rowId)
{
    foundation::RowSet row = foundation::openSelect(
        db, QStringLiteral("SELECT g_sptm, g_tmbz FROM %1 WHERE id=?").arg(QLatin1String(barcodeTable(mode))), {rowId});
    if (!row.next()) return std::nullopt;
    return ExtraBarcodeValues{row.text(QStringLiteral("g_sptm")), row.text(QStringLiteral("g_tmbz"))};
}

SaveOutcome saveExtraBarcode(Db& db, const UnitTarget& target, const ExtraBarcodeValues& values)
{
    const QString barcode = values.barcode.trimmed();
    const QString note = values.note.trimmed();
    if (QString refusal = checkExtraBarcode(db, target, barcode); !refusal.isEmpty()) return {refusal};

    const QString table = QLatin1String(barcodeTable(target.mode));
    SaveOutcome out;
    if (isModifyMode(target.mode)) {
        if (execSql(db, QStringLiteral("UPDATE %1 SET g_sptm=?, g_tmbz=? WHERE id=?").arg(table), {barcode, note, target.rowId}) == 0)
            return {};
        out.rowId = target.rowId;
    } else if (target.mode == UnitMode::Add) {
        foundation::Transaction t(db);
        execSql(db, QStringLiteral("INSERT INTO qvd_goodstmp (g_sn, g_sptm, g_tmbz, a_name) VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(stagedGoodsNo), barcode, note, target.operatorName});
        out.rowId = lastRowId(db);
        t.commit();
    } else {
        foundation::Transaction t(db);
        execSql(db, QStringLiteral("INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES (?, ?, ?)"), {target.goodsNo, barcode, note});
        out.rowId = lastRowId(db);
        t.commit();
    }
    out.saved = true;
    return out;
}

// The extern declaration in units.h gives this const object external linkage; without it, const at
// namespace scope stays private to its source file. Table and column texts go into SQL as they
// are, so they must be plain identifiers.
const NameListKind unitList = {
    .formClass = "TF_Dwgl",
    .addFormClass = "TF_Dwgl_Add",
    .caption = "单位管理",
    .addCaption = "增加单位",
    .table = "qvd_dw",
    .keyColumn = "dw_sn",
    .nameColumn = "dw_name",
    .nameCaption = "单位名称",
    .nameLength = 32,
    .box = "ComDw",
    .firstItem = newUnitItem,
    .emptyNameText = "单位名称必须填写！",
    .deleteQuestion = "您确定要删除该单位信息吗！",
    .unitDialogCaller = true,
};

const NameListKind colourList = {
    .formClass = "TF_Color",
    .addFormClass = "TF_Color_Add",
    .caption = "颜色管理",
    .addCaption = "颜色",
    .table = "qvd_color",
    .keyColumn = "color_sn",
    .nameColumn = "color_name",
    .nameCaption = "颜色名称",
    .nameLength = 16,
    .box = "comColor",
    .firstItem = "",
    .emptyNameText = "颜色名称必须填写！",
    .deleteQuestion = "您确定要删除该颜色信息吗！",
    .unitDialogCaller = false,
};

// Blank input is refused before a transaction is opened. The name is stored as sanitizeText
// returns it, and out.name hands back that form, so the caller need not rely on the typed text.
NameAdded addListName(Db& db, const NameListKind& kind, const QString& typed)
{
    const QString trimmed = typed.trimmed();
    NameAdded out;
    if (trimmed.isEmpty()) {
        out.refusal = QString::fromUtf8(kind.emptyNameText);
        return out;
    }
    out.name = foundation::sanitizeText(trimmed);
    const QString table = QLatin1String(kind.table);
    const QString key = QLatin1String(kind.keyColumn);
    // The key is taken under the write lock, so two operators adding at once get two keys.
    foundation::Transaction t(db);
    out.key = foundation::getNextSerial(db, table, key);
    execSql(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, key, QLatin1String(kind.nameColumn)),
            {out.key, out.name});
    t.commit();
    return out;
}

// Expects the value of keyColumn, not the row id; a key that is no longer there deletes nothing.
void deleteListName(Db& db, const NameListKind& kind, const QString& key)
{
    execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(kind.table), QLatin1String(kind.keyColumn)), {key});
}

QStringList listNames(Db& db, const NameListKind& kind)
{
    QStringList names;
    foundation::RowSet rows = foundation::openSelect(
        db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC").arg(QLatin1String(kind.nameColumn), QLatin1String(kind.table)));
    while (rows.next()) names << rows.value(0).toString();
    return names;
}

} // namespace tarv::masterdata
