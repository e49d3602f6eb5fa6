/*
 * Checks the goods an editor has collected, writes them as new or modified goods, and reads stored
 * goods back for editing or copying. The check functions write nothing and return a refusal or a
 * set of questions for the caller to ask. The save functions work in one transaction and test the
 * number once more there. Saving new goods also takes over the barcodes and units the operator
 * staged. A modification needs the LoadedGoods from loadGoods, whose id and old values decide what
 * else has to follow the change.
 */
#include "masterdata/goods.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/posting/openingstock.h"
#include "foundation/services/defaults.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/pinyin.h"
#include "masterdata/sqlcheck_p.h"
#include "masterdata/units.h"

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;

namespace {

inline constexpr auto noWarehouseText = "请选择期初仓库！";

// New goods pass 0 as exceptId; a modification passes its own id, so that keeping its number is no
// clash.
bool numberTaken(Db& db, const QString& number, qint64 exceptId)
{
    return rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sn=? AND id<>? LIMIT 1"), {number, exceptId});
}

// The checks both editors make, in the order each asks them; `unitLast` is the modification's.
QString firstRefusal(const GoodsInput& in, bool unitLast)
{
    // The unit box's entry for making a new unit counts as no unit, so its caption can never be
    // stored as a unit name.
    const bool noUnit = in.unit.trimmed().isEmpty() || in.unit == QString::fromUtf8(newUnitItem);
    if (in.className.trimmed().isEmpty()) return QString::fromUtf8(noClassText);
    if (in.goodsNo.trimmed().isEmpty()) return QString::fromUtf8(noNumberText);
    if (in.name.trimmed().isEmpty()) return QString::fromUtf8(noNameText);
    // The same test stands twice because the order differs. With no unit and a discount of 0, new
    // goods are refused for the unit, a modification for the discount.
    if (!unitLast && noUnit) return QString::fromUtf8(noUnitText);
    // The negated comparison refuses NaN as well as zero and negative discounts.
    if (!(in.discount > 0)) return QString::fromUtf8(discountText);
    // A shelf life of 0 passes even when switched on. It is stored as 0, and loadGoods then shows
    // it as switched off.
    if (in.useShelfLife && in.shelfLife < 0) return QString::fromUtf8(shelfLifeText);
    // One of the two prices is enough: a special price of 0 with a member price of 8.5 passes, 0
    // and 0 is refused.
    if (in.specialPrice && in.specialPriceValue <= 0 && in.memberPrice <= 0) return QString::fromUtf8(specialPriceText);
    if (unitLast && noUnit) return QString::fromUtf8(noUnitText);
    return {};
}

double shelfLifeOf(const GoodsInput& in)
{
    return in.useShelfLife ? in.shelfLife : 0;
}

// Kinds 1 to 3 carry an amount. Any other kind stores 0, so an amount of 5 left in the field under
// kind 0 is not written.
double commissionOf(const GoodsInput& in)
{
    return in.commissionKind >= 1 && in.commissionKind <= 3 ? in.commissionValue : 0;
}

// Where several colours share the name, the row with the lowest id supplies the code.
QString colourShortCode(Db& db, const QString& colour)
{
    return getScalar(db, QStringLiteral("SELECT color_jm FROM qvd_color WHERE color_name=? ORDER BY id LIMIT 1"), {colour});
}

QString pinyinShortCode(const QString& text, int length)
{
    return foundation::getPinyinInitialsAnsi(text.trimmed()).left(length);
}

// Staged rows are dropped by emptying their number, so the copy below passes them over.
int dropStagedBarcodes(Db& db, const QString& operatorName, const QString& mainBarcode)
{
    // A staged barcode is dropped when it equals the main barcode or is found among goods, extra
    // barcodes, staged units or stored units. With main barcode 690, staged 690 goes, while 691
    // stays if no table has it. A barcode staged both on its own and for a unit is given up here;
    // dropStagedUnits makes no such test, so the unit keeps it.
    return execSql(db, QStringLiteral(
        "UPDATE qvd_goodstmp SET g_sn='' WHERE g_sn=? AND a_name=? AND ("
        "trim(g_sptm)=? OR EXISTS (SELECT 1 FROM qvd_goods g WHERE g.g_sptm=trim(qvd_goodstmp.g_sptm)) "
        "OR EXISTS (SELECT 1 FROM qvd_goodstm t WHERE t.g_sptm=trim(qvd_goodstmp.g_sptm)) "
        "OR EXISTS (SELECT 1 FROM qvd_goodsdwtmp u WHERE u.g_sptm=trim(qvd_goodstmp.g_sptm)) "
        "OR EXISTS (SELECT 1 FROM qvd_goodsdw d WHERE d.g_sptm=trim(qvd_goodstmp.g_sptm)))"),
        {QString::fromLatin1(stagedGoodsNo), operatorName, mainBarcode});
}

int dropStagedUnits(Db& db, const QString& operatorName, const QString& mainBarcode, const QString& mainUnit)
{
    // A unit with a barcode is judged by the barcode alone, one without by its name. With main
    // unit 盒, a staged 盒 without barcode goes, but a 盒 with an unused barcode stays.
    return execSql(db, QStringLiteral(
        "UPDATE qvd_goodsdwtmp SET g_sn='' WHERE g_sn=? AND a_name=? AND CASE WHEN trim(coalesce(g_sptm,''))<>'' THEN "
        "(trim(g_sptm)=? OR EXISTS (SELECT 1 FROM qvd_goods g WHERE g.g_sptm=trim(qvd_goodsdwtmp.g_sptm)) "
        "OR EXISTS (SELECT 1 FROM qvd_goodstm t WHERE t.g_sptm=trim(qvd_goodsdwtmp.g_sptm))) "
        "ELSE trim(dw_name)=? END"),
        {QString::fromLatin1(stagedGoodsNo), operatorName, mainBarcode, mainUnit});
}

} // namespace

// Makes no checks and opens no transaction; both are the caller's part. The opening quantity is
// passed separately because saveNewGoods has already turned negative values into 0.
void insertGoodsRow(Db& db, const GoodsInput& in, const QString& number, double openingQty)
{
    const QString name = in.name.trimmed();
    const QString spec = in.spec.trimmed();
    const QString unit = in.unit.trimmed();
    const bool special = in.specialPrice;
    // The parameters must stand in the order of the column list, with g_zhxs fixed at 1 in eighth
    // place and the last seven columns fixed too. The purchase price fills g_jj, g_scjj, g_cbj and
    // g_pjjj alike. Values of a switched-off option are written as 0, so a member price of 9 is
    // not stored while specialPrice is off.
    execSql(db, QStringLiteral(
        "INSERT INTO qvd_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, dw_name, dw_name2, g_zhxs, gg_name, gg_jm, color_name, "
        "color_jm, g_sptm, g_jj, g_scjj, g_cbj, g_pjjj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, g_zdkc, g_kc, "
        "g_bzq, g_dzll, g_tjsp, g_tj, g_hyj, g_tjqx, g_ks, g_js, g_iszp, g_zpjf, g_jy, g_gdcbj, g_tclb, g_tc, g_sccs, "
        "g_bz, ghs_sn, g_cgpl, g_xspl, g_dxdz, g_updatepos, g_sy, g_tssp, g_tsjf) "
        "VALUES (?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,'',0,0,0)"),
        {number, name, pinyinShortCode(name, 32), in.classCode, in.classCid, unit, unit, spec, pinyinShortCode(spec, 64),
         in.colour, colourShortCode(db, in.colour), in.barcode.trimmed(), in.purchasePrice, in.purchasePrice,
         in.purchasePrice, in.purchasePrice, in.salePrice, in.gradePrices[0], in.gradePrices[1], in.gradePrices[2],
         in.gradePrices[3], in.gradePrices[4], in.retailPrice, in.minStock, openingQty, shelfLifeOf(in), in.discount,
         special ? 1 : 0, special ? in.specialPriceValue : 0.0, special ? in.memberPrice : 0.0,
         special && in.specialPeriod ? 1 : 0, in.periodStart, in.periodEnd, in.gift ? 1 : 0,
         in.gift ? in.giftPoints : 0.0, in.forbidden ? 1 : 0, in.fixedCost ? 1 : 0, in.commissionKind,
         commissionOf(in), in.maker.trimmed(), in.remark.trimmed(), foundation::getDefaultSupplierNo(db)});
}

// Runs after insertGoodsRow in the same transaction, since that is what puts the opening quantity
// into g_kc.
void bookOpeningStock(Db& db, const foundation::Session& s, const QString& number, const GoodsInput& in)
{
    // The goods row carries its stock and purchase prices already.
    foundation::writeOpeningRows(db, s, {.goodsNo = number, .warehouse = in.openingWarehouse,
                                         .quantity = in.openingQty, .cost = in.purchasePrice});
}

// A refusal ends the check at once, while questions are collected and returned together. Nothing
// is locked, so the answer about the number can be out of date when the goods are saved.
GoodsCheck checkNewGoods(Db& db, const GoodsInput& in)
{
    GoodsCheck c;
    c.refusal = firstRefusal(in, false);
    if (c.refused()) return c;
    const QString number = in.goodsNo.trimmed();
    if (numberTaken(db, number, 0)) {
        c.refusal = QString::fromUtf8(numberTakenText);
        return c;
    }
    // The warehouse matters only when there is opening stock to book; without it, an empty or
    // unknown one passes.
    if (in.openingQty > 0 &&
        !rowExists(db, QStringLiteral("SELECT 1 FROM qvd_ckxx WHERE ck_sn=? LIMIT 1"), {in.openingWarehouse})) {
        c.refusal = QString::fromUtf8(noWarehouseText);
        return c;
    }
    const QString barcode = in.barcode.trimmed();
    // An empty barcode is not looked up, because goods without one would match each other. A
    // barcode in use raises a question, not a refusal.
    if (!barcode.isEmpty() && rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sptm=? LIMIT 1"), {barcode}))
        c.questions.push_back({QString::fromUtf8(barcodeTakenQuestion), {}});
    if (in.warnSameName &&
        rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_name=? LIMIT 1"), {in.name.trimmed()}))
        c.questions.push_back({QString::fromUtf8(nameTakenQuestion), {}});
    // Opening stock takes the purchase price as its cost, so 10 pieces at price 0 would be booked
    // at no cost; the operator is asked first.
    if (in.purchasePrice == 0 && in.openingQty > 0)
        c.questions.push_back({QString::fromUtf8(zeroPriceQuestion), QStringLiteral("g_jj")});
    return c;
}

// The goods itself is left out of each search by its id, or its unchanged number, barcode and name
// would count as taken. Warehouse and opening cost are not checked, as a modification books no
// opening stock.
GoodsCheck checkGoodsModification(Db& db, qint64 id, const GoodsInput& in)
{
    GoodsCheck c;
    c.refusal = firstRefusal(in, true);
    if (c.refused()) return c;
    if (numberTaken(db, in.goodsNo.trimmed(), id)) {
        c.refusal = QString::fromUtf8(numberTakenModiText);
        return c;
    }
    const QString barcode = in.barcode.trimmed();
    if (!barcode.isEmpty() && rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sptm=? AND id<>? LIMIT 1"), {barcode, id}))
        c.questions.push_back({QString::fromUtf8(barcodeTakenQuestion), {}});
    if (in.warnSameName &&
        rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_name=? AND id<>? LIMIT 1"), {in.name.trimmed(), id}))
        c.questions.push_back({QString::fromUtf8(nameTakenModiQuestion), {}});
    return c;
}

NewGoodsOutcome saveNewGoods(Db& db, const foundation::Session& s, const GoodsInput& in)
{
    NewGoodsOutcome out;
    const QString number = in.goodsNo.trimmed();
    const QString barcode = in.barcode.trimmed();
    // A negative opening quantity counts as 0, both in the goods row and for the booking below.
    const double opening = in.openingQty > 0 ? in.openingQty : 0;

    foundation::Transaction t(db);
    // Checked again under the write lock: another operator may have saved the proposed number.
    if (numberTaken(db, number, 0)) {
        out.refusal = QString::fromUtf8(numberTakenText);
        return out;
    }
    insertGoodsRow(db, in, number, opening);

    const QString staged = QString::fromLatin1(stagedGoodsNo);
    // Both drops must come before the copies, which select by the staged number and so skip the
    // emptied rows. The counts go back to the caller in the outcome.
    out.barcodesDropped = dropStagedBarcodes(db, s.operatorName, barcode);
    out.unitsDropped = dropStagedUnits(db, s.operatorName, barcode, in.unit.trimmed());
    // Copies the remaining units under the real number, in the order they were staged. The staged
    // rows are not deleted here, so they are still in the staging table after the commit.
    const int units = execSql(db, QStringLiteral(
        "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, "
        "g_scjj, g_cbj, g_pjjj) SELECT ?, dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, "
        "g_scjj, g_cbj, g_pjjj FROM qvd_goodsdwtmp WHERE g_sn=? AND a_name=? ORDER BY id"),
        {number, staged, s.operatorName});
    if (units > 0) foundation::updateGoodsAuxUnit(db, number);
    execSql(db, QStringLiteral("INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) SELECT ?, g_sptm, g_tmbz FROM qvd_goodstmp "
                               "WHERE g_sn=? AND a_name=? ORDER BY id"),
            {number, staged, s.operatorName});

    // Booked before the commit, so goods and opening stock are stored together or not at all.
    if (opening > 0) bookOpeningStock(db, s, number, in);
    t.commit();
    out.goodsNo = number;
    return out;
}

// Returns nothing for an unknown number. The left join still finds goods whose class is gone, but
// with an empty class name, which checkGoodsModification refuses until a class is chosen.
std::optional<LoadedGoods> loadGoods(Db& db, const QString& goodsNo)
{
    const foundation::Record g = foundation::readRecord(
        db, QStringLiteral("SELECT g.*, c.gc_name FROM qvd_goods g LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn "
                           "WHERE g.g_sn=? ORDER BY g.id LIMIT 1"),
        {goodsNo});
    if (g.isEmpty()) return std::nullopt;
    const auto t = [&](const char* c) { return g.text(QLatin1String(c)); };
    const auto n = [&](const char* c) { return g.number(QLatin1String(c)); };
    const auto on = [&](const char* c) { return g.integer(QLatin1String(c)) != 0; };

    LoadedGoods l;
    l.id = g.integer(QStringLiteral("id"));
    GoodsInput& in = l.input;
    in.goodsNo = t("g_sn");
    in.name = t("g_name");
    in.className = t("gc_name");
    in.classCode = t("gc_sn");
    in.classCid = int(g.integer(QStringLiteral("gc_cid")));
    in.spec = t("gg_name");
    in.colour = t("color_name");
    in.barcode = t("g_sptm");
    in.unit = t("dw_name");
    in.maker = t("g_sccs");
    in.remark = t("g_bz");
    in.purchasePrice = n("g_jj");
    in.salePrice = n("g_sj");
    // The grade prices are numbered from 1 in the table and from 0 in the array: index 0 reads
    // g_sj1, index 4 reads g_sj5.
    for (int i = 0; i < 5; ++i) in.gradePrices[i] = g.number(QStringLiteral("g_sj%1").arg(i + 1));
    in.retailPrice = n("g_lsj");
    in.minStock = int(g.integer(QStringLiteral("g_zdkc")));
    // No separate flag is stored for the shelf life: 30 loads as switched on, 0 as switched off.
    l.oldShelfLife = int(n("g_bzq"));
    in.shelfLife = l.oldShelfLife;
    in.useShelfLife = l.oldShelfLife != 0;
    // A goods written without a discount sells undiscounted.
    in.discount = g.text(QStringLiteral("g_dzll")).isEmpty() ? 1 : n("g_dzll");
    in.gift = on("g_iszp");
    in.giftPoints = in.gift ? n("g_zpjf") : 0;
    in.specialPrice = on("g_tjsp");
    in.specialPriceValue = in.specialPrice ? n("g_tj") : 0;
    in.memberPrice = in.specialPrice ? n("g_hyj") : 0;
    // A period counts only along with a special price, matching what both save functions write.
    in.specialPeriod = in.specialPrice && on("g_tjqx");
    in.periodStart = t("g_ks");
    in.periodEnd = t("g_js");
    in.fixedCost = on("g_gdcbj");
    in.commissionKind = int(g.integer(QStringLiteral("g_tclb")));
    // An unknown kind loads as 0 with no amount: a stored 5 becomes 0, and saving then writes 0
    // back.
    if (in.commissionKind < 0 || in.commissionKind > 3) in.commissionKind = 0;
    in.commissionValue = in.commissionKind == 0 ? 0 : n("g_tc");

    // Copies of the values as stored. The editor changes input, while saveGoodsModification needs
    // these unchanged to see what differs.
    l.oldNo = in.goodsNo;
    l.oldName = in.name;
    l.oldUnit = in.unit;
    l.oldSpec = in.spec;
    l.oldColour = in.colour;
    return l;
}

// One row in either table is enough to lock the number. saveGoodsModification does not ask this
// itself, so the caller has to.
bool goodsNumberLocked(Db& db, const QString& goodsNo)
{
    return rowExists(db, QStringLiteral("SELECT 1 FROM qvd_jhsp WHERE g_sn=? UNION ALL SELECT 1 FROM qvd_kcsp WHERE g_sn=? LIMIT 1"),
                     {goodsNo, goodsNo});
}

ModificationOutcome saveGoodsModification(Db& db, const LoadedGoods& before, const GoodsInput& in)
{
    ModificationOutcome out;
    const QString number = in.goodsNo.trimmed();
    const QString name = in.name.trimmed();
    const QString spec = in.spec.trimmed();
    const QString unit = in.unit.trimmed();
    const bool special = in.specialPrice;

    foundation::Transaction t(db);
    if (numberTaken(db, number, before.id)) {
        out.refusal = QString::fromUtf8(numberTakenModiText);
        return out;
    }
    // Purchase prices the ledger derived stay; only a goods nothing was booked for takes the preset.
    out.pricesReset = !rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goodslist WHERE g_sn IN (?, ?) LIMIT 1"),
                                 {before.oldNo, number});
    // pricesReset is bound twice, as the condition of each CASE. With a new price of 12 and
    // nothing booked, g_jj, g_scjj and g_pjjj all become 12; once something is booked, only g_jj
    // does. The stock in g_kc is not in the list, so editing goods leaves it as it is.
    execSql(db, QStringLiteral(
        "UPDATE qvd_goods SET gc_cid=?, gc_sn=?, g_name=?, g_sn=?, g_jm=?, g_sptm=?, dw_name=?, g_zdkc=?, g_jj=?, g_sj=?, "
        "gg_name=?, color_name=?, g_sccs=?, g_bz=?, gg_jm=?, color_jm=?, g_dzll=?, g_hyj=?, g_tj=?, g_tjqx=?, g_ks=?, "
        "g_js=?, g_dxdz=0, g_updatepos='', g_iszp=?, g_zpjf=?, g_tjsp=?, g_bzq=?, g_sj1=?, g_sj2=?, g_sj3=?, g_sj4=?, "
        "g_sj5=?, g_lsj=?, g_gdcbj=?, g_tclb=?, g_tc=?, "
        "g_scjj=CASE WHEN ? THEN ? ELSE g_scjj END, g_pjjj=CASE WHEN ? THEN ? ELSE g_pjjj END WHERE id=?"),
        {in.classCid, in.classCode, name, number, pinyinShortCode(name, 32), in.barcode.trimmed(), unit, in.minStock,
         in.purchasePrice, in.salePrice, spec, in.colour, in.maker.trimmed(), in.remark.trimmed(), pinyinShortCode(spec, 64),
         colourShortCode(db, in.colour), in.discount, special ? in.memberPrice : 0.0,
         special ? in.specialPriceValue : 0.0, special && in.specialPeriod ? 1 : 0, in.periodStart, in.periodEnd,
         in.gift ? 1 : 0, in.gift ? in.giftPoints : 0.0, special ? 1 : 0, shelfLifeOf(in), in.gradePrices[0],
         in.gradePrices[1], in.gradePrices[2], in.gradePrices[3], in.gradePrices[4], in.retailPrice,
         in.fixedCost ? 1 : 0, in.commissionKind, commissionOf(in), out.pricesReset ? 1 : 0, in.purchasePrice,
         out.pricesReset ? 1 : 0, in.purchasePrice, before.id});

    // Rows in qvd_tkc go only when the shelf life is given up: 30 to 0 deletes them, 30 to 60 or 0
    // to 0 does not.
    if (shelfLifeOf(in) == 0 && before.oldShelfLife != 0)
        execSql(db, QStringLiteral("DELETE FROM qvd_tkc WHERE g_sn IN (?, ?)"), {before.oldNo, number});
    // Units and barcodes belong to the goods by number, not by id, so without this step they would
    // stay behind under the old number.
    if (number != before.oldNo) {
        execSql(db, QStringLiteral("UPDATE qvd_goodsdw SET g_sn=? WHERE g_sn=?"), {number, before.oldNo});
        execSql(db, QStringLiteral("UPDATE qvd_goodstm SET g_sn=? WHERE g_sn=?"), {number, before.oldNo});
    }
    // Comes after the renumbering, because it is given the new number and the units must already
    // stand under it.
    foundation::updateGoodsAuxUnit(db, number);

    // The ledger rows show the goods as it was named when they were written; only rows that still
    // show the old value follow.
    const struct {
        const char* column;
        QString was, now;
        // Decided apart from the values, since the colour is compared trimmed on both sides: a
        // difference in blanks alone rewrites no rows.
        bool changed;
    } carried[] = {
        {"g_name", before.oldName, name, before.oldName != name},
        {"dw_name", before.oldUnit, unit, before.oldUnit != unit},
        {"gg_name", before.oldSpec, spec, before.oldSpec != spec},
        {"color_name", before.oldColour, in.colour, before.oldColour.trimmed() != in.colour.trimmed()},
    };
    // The column name fills both places of %1, while the values are bound. When a name goes from A
    // to B, rows showing A change to B and a row showing C keeps it.
    for (const auto& c : carried)
        if (c.changed)
            execSql(db, QStringLiteral("UPDATE qvd_goodslist SET %1=? WHERE g_sn=? AND %1=?").arg(QLatin1String(c.column)),
                    {c.now, number, c.was});

    // Reaches all goods of the class chosen in the input, which after the update above includes
    // this one. An amount under kind 0 is spread as 0.
    if (in.sameCommissionForClass)
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_tclb=?, g_tc=? WHERE gc_sn=?"),
                {in.commissionKind, commissionOf(in), in.classCode});
    t.commit();
    return out;
}

// Carries over class, name, spec, unit, colour, minimum stock, purchase and sale price, maker and
// remark. Barcode, grade prices, special price, gift and commission keep the defaults of
// GoodsInput.
std::optional<GoodsInput> goodsCopySource(Db& db, qint64 id)
{
    const foundation::Record g = foundation::readRecord(
        db, QStringLiteral("SELECT g.*, c.gc_name, c.gc_cid AS class_cid FROM qvd_goods g LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn "
                           "WHERE g.id=?"),
        {id});
    if (g.isEmpty()) return std::nullopt;
    GoodsInput in;
    in.classCode = g.text(QStringLiteral("gc_sn"));
    // The class row's own gc_cid wins over the copy in the goods row. If the goods says 3 and its
    // class 5, 5 is used; without a class row the join gives an empty value and 3 stays.
    in.classCid = int(g.has(QStringLiteral("class_cid")) && !g.text(QStringLiteral("class_cid")).isEmpty()
                          ? g.integer(QStringLiteral("class_cid"))
                          : g.integer(QStringLiteral("gc_cid")));
    in.className = g.text(QStringLiteral("gc_name"));
    // Needs classCid set above, as the next number is sought for that class. It is only a
    // proposal: saveNewGoods refuses it if it has been taken meanwhile.
    in.goodsNo = foundation::getNextGoodsNo(db, QString::number(in.classCid));
    in.name = g.text(QStringLiteral("g_name"));
    in.spec = g.text(QStringLiteral("gg_name"));
    in.unit = g.text(QStringLiteral("dw_name"));
    in.colour = g.text(QStringLiteral("color_name"));
    in.minStock = int(g.integer(QStringLiteral("g_zdkc")));
    in.purchasePrice = g.number(QStringLiteral("g_jj"));
    in.salePrice = g.number(QStringLiteral("g_sj"));
    in.maker = g.text(QStringLiteral("g_sccs"));
    in.remark = g.text(QStringLiteral("g_bz"));
    return in;
}

} // namespace tarv::masterdata
