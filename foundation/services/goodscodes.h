#pragma once
// Codes of goods classes, numbers of new goods, and the units of a goods on document lines.

#include "foundation/db/connection.h"

#include <QStringList>

#include <optional>

namespace tarv::foundation {

// The built-in goods "优惠商品" that balances discounts and write-offs inside documents; it is
// left out of every goods list and statistic.
inline constexpr auto pseudoGoodsSn = "00000000";

// The `gc_sn` a class should get: 4 digits from 1000 for a top-level class (parent key 1), else
// the parent's code followed by 3 digits from 100. A stored code that is not a number raises
// DbError.
QString getNextGoodsClassCode(Db& db, int classKey);

// A new class row: its code, its short code from its name, and its number prefix (its key).
void assignGoodsClassCodes(Db& db, int classKey);
// Renames the class and refreshes its short code.
void renameGoodsClass(Db& db, int classKey, const QString& name);

// The next 8-digit goods number beginning with `prefix` (the class's `gc_cid`).
QString getNextGoodsNo(Db& db, const QString& prefix);

// The units a document line of the goods may choose: its base unit, then, with multiple units
// enabled, its auxiliary units without repeats. (The combo filler of the forms shows these.)
QStringList goodsUnitNames(Db& db, const QString& goodsNo, bool multiUnitEnabled);

// Base units per `unitName` of the goods; 1 for the base unit and for a unit without a factor.
double getUnitFactor(Db& db, const QString& goodsNo, const QString& unitName);

// The barcode of the goods in `unitName`; without multiple units, always the goods' own one.
QString getUnitBarcode(Db& db, const QString& goodsNo, const QString& unitName, bool multiUnitEnabled);

// Refreshes `dw_name2` and `g_zhxs` of the goods from its first auxiliary unit with a factor,
// after its auxiliary units changed; without one, both fall back to the base unit.
void updateGoodsAuxUnit(Db& db, const QString& goodsNo);

// What a scanned barcode names: the goods, the unit it is sold or bought in and that unit's
// factor (base units in one).
struct BarcodeHit {
    QString goods;
    QString unit;
    double factor = 1;
    bool auxUnit = false; // the barcode of an auxiliary unit
    bool extra = false;   // one of the goods' extra barcodes
};

// The goods whose main barcode, auxiliary-unit barcode or extra barcode is `barcode`, looked for
// in that order (the oldest row first within each); none for an empty or unknown barcode. A unit
// or extra barcode whose goods is gone names nothing.
std::optional<BarcodeHit> findGoodsByBarcode(Db& db, const QString& barcode);

} // namespace tarv::foundation
