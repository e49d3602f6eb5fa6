#include "ui/listkit/goodsfilter.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodssearch.h"
#include "ui/grid/grid.h"

#include <algorithm>

namespace tarv::ui {

namespace {

// Below this a look at every row costs less than asking the index.
constexpr int leastRowsForTheIndex = 2000;
// The index pays while the goods it must walk are at most this share of the rows: more, and
// reading it costs what looking at each row saves.
constexpr int mostShareWalked = 8;
constexpr int sampledRows = 256;

// Whether the index would walk more than its share of the goods. It walks every goods holding
// all of the key's three-character pieces (wherever they stand), which a sample of the rows
// tells: a barcode of rare digits walks a few, a run of zeros nearly all.
bool indexWalksMost(const foundation::RowStore& rows, const QStringList& fields, const QString& key)
{
    const QList<uint> points = key.toCaseFolded().toUcs4();
    QStringList pieces;
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) pieces << QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), 3);
    std::vector<int> columns;
    for (const QString& f : fields)
        if (const int c = rows.columnOf(f); c >= 0) columns.push_back(c);
    const int step = std::max(1, rows.rowCount() / sampledRows);
    int looked = 0, walked = 0;
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); r += step, ++looked) {
        texts.clear();
        for (const int c : columns) texts << rows.value(r, c).toString().toCaseFolded();
        const auto held = [&](const QString& piece) {
            return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(piece); });
        };
        if (std::all_of(pieces.begin(), pieces.end(), held)) ++walked;
    }
    return walked * mostShareWalked > looked;
}

} // namespace

void filterGoods(Grid& grid, foundation::Db& db, const QString& key, const QStringList& fields, const QString& idField)
{
    const GridFilter filter{GridCondition::containsAny(key, fields)};
    const auto* list = qobject_cast<const foundation::NamedQuery*>(grid.model());
    const int rows = list ? list->rowCount() : 0;
    if (!key.isEmpty() && rows >= leastRowsForTheIndex && !indexWalksMost(*list->rows(), fields, key))
        if (auto ids = foundation::goodsSearchCandidates(db, key, fields, rows / mostShareWalked)) {
            grid.setFilter(filter, GridCandidates{idField, std::move(*ids)});
            return;
        }
    grid.setFilter(filter);
}

} // namespace tarv::ui
