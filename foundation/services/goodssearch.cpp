#include "foundation/services/goodssearch.h"

#include "foundation/schema/derived.h"

#include <algorithm>
#include <utility>

namespace tarv::foundation {

namespace {

// Latin letters, CJK, kana, Hangul and the full-width forms fold alike in the index and in a list
// filtered in memory. Some letters of other scripts Qt folds together and the index keeps apart
// (Cyrillic, Georgian, Cherokee): a key holding one could miss goods, so it looks at every goods.
bool foldsAsTheLists(const QString& key)
{
    static constexpr std::pair<char32_t, char32_t> alike[] = {
        {0x0000, 0x0250}, {0x2E80, 0xA4D0}, {0xAC00, 0xD7B0}, {0xF900, 0xFB00}, {0xFE30, 0xFE50}, {0xFF00, 0xFFF0}, {0x20000, 0x40000},
    };
    for (const char32_t c : key.toUcs4())
        if (std::none_of(std::begin(alike), std::end(alike), [c](const auto& r) { return c >= r.first && c < r.second; })) return false;
    return true;
}

// The index's columns among the fields, in its spelling; nullopt when it lacks one of them.
std::optional<QStringList> indexedFields(const QStringList& fields)
{
    QStringList columns;
    for (const QString& f : fields) {
        const auto held = std::find_if(goodsSearchIndexColumns.begin(), goodsSearchIndexColumns.end(),
                                       [&](const QString& c) { return c.compare(f, Qt::CaseInsensitive) == 0; });
        if (held == goodsSearchIndexColumns.end()) return std::nullopt;
        columns << *held;
    }
    return columns;
}

// The key as one phrase of the index's query language, within the given columns: its trigrams
// one after another, which is the key itself anywhere in one column's text.
QString phraseOf(const QString& text, const QStringList& columns)
{
    QString phrase = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    if (columns.size() == goodsSearchIndexColumns.size()) return phrase;
    return QLatin1Char('{') + columns.join(QLatin1Char(' ')) + QStringLiteral("} : ") + phrase;
}

// The phrase when the index can narrow the search; empty otherwise.
QString indexPhrase(Db& db, const QString& text, const QStringList& fields)
{
    if (isShortGoodsKey(text)) return {};
    const std::optional<QStringList> columns = indexedFields(fields);
    if (!columns || !goodsSearchIndexed(db)) return {};
    return phraseOf(text, *columns);
}

} // namespace

bool isShortGoodsKey(const QString& key)
{
    // Characters, not UTF-16 units: an index term is three characters.
    return key.trimmed().toUcs4().size() < 3;
}

SqlCondition goodsKeyCondition(Db& db, const QString& key, const QStringList& fields, const QString& alias)
{
    QStringList columns;
    for (const QString& f : fields) columns << (alias.isEmpty() ? f : alias + QLatin1Char('.') + f);
    SqlCondition c;
    // The phrase is the text the LIKE matches: what the index names, the LIKE then decides.
    const QString phrase = indexPhrase(db, searchedText(key), fields);
    if (!phrase.isEmpty()) {
        c.text = (alias.isEmpty() ? QStringLiteral("id") : alias + QStringLiteral(".id")) + QStringLiteral(" IN (SELECT rowid FROM ") +
                 QLatin1String(goodsSearchIndex) + QStringLiteral(" WHERE ") + QLatin1String(goodsSearchIndex) + QStringLiteral(" MATCH ?) AND ");
        c.values << phrase;
    }
    c.text += anyFieldLike(columns, key, c.values);
    return c;
}

std::optional<std::vector<qint64>> goodsSearchCandidates(Db& db, const QString& key, const QStringList& fields, int most)
{
    const QString text = searchedText(key);
    if (most <= 0 || !foldsAsTheLists(text)) return std::nullopt;
    const QString phrase = indexPhrase(db, text, fields);
    if (phrase.isEmpty()) return std::nullopt;
    try {
        // One more than wanted tells that there are too many.
        QSqlQuery q = runSql(db,
                             QStringLiteral("SELECT rowid FROM ") + QLatin1String(goodsSearchIndex) + QStringLiteral(" WHERE ") +
                                 QLatin1String(goodsSearchIndex) + QStringLiteral(" MATCH ? LIMIT ?"),
                             {phrase, most + 1});
        std::vector<qint64> ids;
        while (q.next()) ids.push_back(q.value(0).toLongLong());
        if (static_cast<int>(ids.size()) > most) return std::nullopt;
        return ids;
    } catch (const DbError&) {
        return std::nullopt; // the list looks at every row instead
    }
}

} // namespace tarv::foundation
