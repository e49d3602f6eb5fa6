#pragma once
// A catalogue large enough for the goods lists to ask the goods search index, its texts spread so
// that some keys find a few goods, some many and some none: goods n is numbered 1000000n (eight
// digits), named "商品<m>号", with a short code "SP<k>H", a barcode "69…", a specification
// "GG-<n mod 97>" and the colour 红 or 蓝.

#include "foundation/db/connection.h"

#include <QStringList>

namespace tarv::test {

// Number, name, short code, barcode, specification and colour of goods n.
QStringList catalogueGoods(int n);

// Goods 0 … count-1, not forbidden, of the default class; their numbers.
QStringList addCatalogue(foundation::Db& db, int count);

} // namespace tarv::test
