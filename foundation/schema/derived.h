#pragma once
// What the program keeps beside the account-set tables, derived from them: the stock totals per
// warehouse that the monthly stock rows copy (kept by triggers on qvd_kcsp, so every writer of
// stock keeps them, and a posting does not sum a warehouse's every row), the columns of the
// stock ledger that record what each row did to stock, and the goods search's trigram index
// (kept by triggers on qvd_goods, so a goods saved by any program is found at once).

#include "foundation/db/connection.h"

#include <QStringList>

namespace tarv::foundation {

// Creates what is missing (an account set made by an earlier version has none of it) and sums
// the totals and fills the index afresh when it had to install them. Cheap when everything is
// there. An SQLite without FTS5's trigram tokenizer gets no index, and no triggers that would
// refuse every write of goods.
void ensureDerivedStores(Db& db);

// The goods search's index: by goods id, the columns below (FTS5, trigram tokenizer, letter case
// folded), its text held by qvd_goods itself.
inline constexpr char goodsSearchIndex[] = "tarv_goods_search";
extern const QStringList goodsSearchIndexColumns;
// Whether the set has the index, its triggers keep it, and this SQLite can read it: a search
// trusts it only then.
bool goodsSearchIndexed(Db& db);

// The totals summed in full from qvd_kcsp.
void rebuildStockTotals(Db& db);

} // namespace tarv::foundation
