#pragma once
// The goods search every goods list, picker and the till share: the goods holding a key in any of
// the searched columns. A key of three characters or more asks the account set's trigram index
// which goods can hold it and the containment decides among those, so it finds exactly what
// looking at every goods finds, in the same order; a shorter key is held by too many goods for
// the index to help, and its search walks the goods in number order, a page at a time. Without
// the index (an SQLite lacking FTS5's trigram tokenizer) every goods is looked at.
//
//     const SqlCondition key = goodsKeyCondition(db, typed, {"g_sn", "g_name", "g_jm", "g_sptm"}, "a");
//     "SELECT … FROM qvd_goods a WHERE a.g_jy=0 AND " + key.text + " ORDER BY a.g_sn"
//         + (isShortGoodsKey(typed) ? " LIMIT 100" : "")         // goodsSearchPage
//
// A list that holds its goods already filters them in memory (ui::filterGoods) and asks
// goodsSearchCandidates which rows to look at.

#include "foundation/db/dbo.h"

#include <optional>
#include <vector>

namespace tarv::foundation {

// The first page of a goods list, and what a short key reads before the rest.
inline constexpr int goodsSearchPage = 100;

// Fewer than three characters: no index narrows such a key.
bool isShortGoodsKey(const QString& key);

// "Any of `fields` of the goods under `alias` contains the key": letters A–Z of either case, any
// other character only itself, % and _ no patterns, the key cut as likeLiteral cuts it. The
// fields are columns of qvd_goods; with any the index does not hold it looks at every goods.
SqlCondition goodsKeyCondition(Db& db, const QString& key, const QStringList& fields, const QString& alias);

// The ids of the goods that may hold the key in one of `fields` as a list filtered in memory
// compares (QString::toCaseFolded): every goods that does, and perhaps some that do not. nullopt
// where the index cannot narrow: a short key, a set without the index, a field it does not hold,
// a letter it folds otherwise than the lists do, or more than `most` goods named.
std::optional<std::vector<qint64>> goodsSearchCandidates(Db& db, const QString& key, const QStringList& fields, int most);

} // namespace tarv::foundation
