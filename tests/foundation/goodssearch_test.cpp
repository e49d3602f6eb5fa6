// The goods search on the trigram index: it finds exactly what looking at every goods finds, as
// goods come, change and go; a list filtered in memory loses none of its rows through it; and an
// account set without the index gains it when opened.
#include "foundation/db/dbo.h"
#include "foundation/schema/derived.h"
#include "foundation/schema/schema.h"
#include "foundation/services/goodssearch.h"
#include "tests/support/shop_fixture.h"

#include <QSet>

#include <map>
#include <random>

namespace tarv::test {

using namespace foundation;

namespace {

const QStringList listFields{"g_sn", "g_name", "g_jm", "g_sptm", "gg_name", "color_name"};
const QStringList tillFields{"g_sn", "g_name", "g_jm", "g_sptm"};

// What goods texts and keys are made of: digits, Latin letters of both cases, Chinese, and the
// characters a LIKE pattern or the index's query language could take for their own.
const QString searchAlphabet = QStringLiteral("0123456789aAbBkKsSxXzZ苹果香蕉梨商品红色号%_\"* -");

class GoodsSearchTest : public ShopFixture {
protected:
    std::mt19937 random{20261218};

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QString randomText(int least, int most)
    {
        QString text;
        for (int i = least + below(most - least + 1); i > 0; --i) text += searchAlphabet.at(below(int(searchAlphabet.size())));
        return text;
    }

    QString flipCase(QString text)
    {
        for (QChar& c : text)
            if (below(2) == 0) c = c.isUpper() ? c.toLower() : c.toUpper();
        return text;
    }

    // Numbers, names and codes of one goods; the barcode mostly digits, as scanned.
    SqlParams randomGoods(int n)
    {
        return {QStringLiteral("R%1").arg(n, 5, 10, QLatin1Char('0')) + randomText(0, 3), randomText(1, 12), randomText(0, 6),
                QStringLiteral("69") + QString::number(random() % 100000000), randomText(0, 5), randomText(0, 3)};
    }

    void insertGoods(int n)
    {
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jm, g_sptm, gg_name, color_name, g_jy) VALUES (?,?,?,?,?,?,0)", randomGoods(n));
    }

    std::vector<qint64> ids()
    {
        std::vector<qint64> out;
        RowSet rs = openSelect(db(), "SELECT id FROM qvd_goods ORDER BY id");
        while (rs.next()) out.push_back(rs.integer("id"));
        return out;
    }

    QList<qint64> found(const SqlCondition& where)
    {
        QList<qint64> out;
        RowSet rs = openSelect(db(), "SELECT a.id FROM qvd_goods a WHERE " + where.text + " ORDER BY a.g_sn, a.id", where.values);
        while (rs.next()) out << rs.integer("id");
        return out;
    }

    QList<qint64> plainScan(const QString& key, const QStringList& fields)
    {
        QStringList columns;
        for (const QString& f : fields) columns << "a." + f;
        SqlCondition where;
        where.text = anyFieldLike(columns, key, where.values);
        return found(where);
    }

    // What a list filtered in memory shows: a field's text, case folded, holds the key's.
    QSet<qint64> heldInMemory(const QString& key, const QStringList& fields)
    {
        QSet<qint64> out;
        RowSet rs = openSelect(db(), "SELECT id, " + fields.join(", ") + " FROM qvd_goods");
        while (rs.next())
            for (const QString& f : fields)
                if (rs.text(f).toCaseFolded().contains(key.toCaseFolded())) out.insert(rs.integer("id"));
        return out;
    }

    // A key of 1 to 13 characters: half of them cut from a goods' own text, so that many find
    // something, the other half made up.
    QString randomKey()
    {
        if (below(2) == 0) return flipCase(randomText(1, 13));
        const std::vector<qint64> all = ids();
        RowSet rs = openSelect(db(), "SELECT g_sn, g_name, g_jm, g_sptm, gg_name, color_name FROM qvd_goods WHERE id=?",
                               {all.at(below(int(all.size())))});
        rs.next();
        const QString text = rs.text(listFields.at(below(int(listFields.size()))));
        if (text.isEmpty()) return flipCase(randomText(1, 13));
        const int from = below(int(text.size()));
        return flipCase(text.mid(from, 1 + below(std::min<int>(13, int(text.size()) - from))));
    }

    struct Tally {
        int keys = 0, indexed = 0, hits = 0;
    };

    void expectSameAsThePlainScan(Tally& tally, int keys)
    {
        for (int k = 0; k < keys; ++k) {
            const QString key = randomKey();
            const QStringList& fields = k % 2 ? listFields : tillFields;
            SCOPED_TRACE(key.toStdString());
            const SqlCondition where = goodsKeyCondition(db(), key, fields, "a");
            const QList<qint64> scanned = plainScan(key, fields);
            EXPECT_EQ(found(where), scanned);
            const bool indexed = where.text.contains(QLatin1String(goodsSearchIndex));
            EXPECT_EQ(indexed, !isShortGoodsKey(key));
            if (const auto candidates = goodsSearchCandidates(db(), key, fields, 1000000)) {
                const QSet<qint64> named(candidates->begin(), candidates->end());
                EXPECT_TRUE(named.contains(heldInMemory(key, fields)));
            }
            ++tally.keys;
            tally.indexed += indexed;
            tally.hits += !scanned.isEmpty();
        }
    }
};

TEST_F(GoodsSearchTest, TheDriversSqliteHasTheTrigramIndex)
{
    // The program's own connection, whatever SQLite Qt's driver brought along.
    execSql(db(), "CREATE VIRTUAL TABLE temp.probe USING fts5(a, tokenize='trigram')");
    execSql(db(), "INSERT INTO temp.probe (a) VALUES ('条码6901234')");
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM temp.probe WHERE probe MATCH '\"901\"'"), "1");
    EXPECT_TRUE(goodsSearchIndexed(db()));
}

TEST_F(GoodsSearchTest, FindsWhatThePlainScanFindsAsGoodsComeChangeAndGo)
{
    for (int n = 0; n < 300; ++n) insertGoods(n);
    Tally tally;
    expectSameAsThePlainScan(tally, 150);

    for (int n = 300; n < 360; ++n) insertGoods(n);
    expectSameAsThePlainScan(tally, 100);

    for (const qint64 id : ids())
        if (below(4) == 0)
            execSql(db(), "UPDATE qvd_goods SET g_name=?, g_jm=?, gg_name=?, g_sn=g_sn||? WHERE id=?",
                    {randomText(1, 12), randomText(0, 6), randomText(0, 5), randomText(0, 2), id});
    expectSameAsThePlainScan(tally, 100);

    for (const qint64 id : ids())
        if (below(5) == 0) execSql(db(), "DELETE FROM qvd_goods WHERE id=?", {id});
    expectSameAsThePlainScan(tally, 100);

    // The comparison meant something: the index answered most keys, and many found goods.
    EXPECT_GT(tally.indexed, tally.keys / 2);
    EXPECT_GT(tally.hits, tally.keys / 3);
}

TEST_F(GoodsSearchTest, AListFilteredInMemoryLosesNoRowWhereTheIndexFoldsOtherwise)
{
    // Every character Qt folds together with another, three times over as a goods' name: the
    // index must name every goods a list folding with Qt would show, or leave the key alone.
    std::map<QString, std::vector<char32_t>> alike;
    for (char32_t c = 1; c < 0x110000; ++c)
        if (c < 0xD800 || c >= 0xE000) alike[QString::fromUcs4(&c, 1).toCaseFolded()].push_back(c);
    std::erase_if(alike, [](const auto& group) { return group.second.size() < 2; });
    Transaction t(db());
    int n = 0;
    for (const auto& [folded, group] : alike)
        for (const char32_t c : group)
            execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name) VALUES (?, ?)",
                    {QStringLiteral("F%1").arg(++n), QString::fromUcs4(&c, 1).repeated(3)});
    t.commit();

    std::map<QString, QSet<qint64>> goodsOf; // by the name folded
    RowSet rs = openSelect(db(), "SELECT id, g_name FROM qvd_goods WHERE g_sn LIKE 'F%'");
    while (rs.next()) goodsOf[rs.text("g_name").toCaseFolded()].insert(rs.integer("id"));
    int served = 0;
    for (const auto& [folded, group] : alike)
        for (const char32_t c : group) {
            const QString key = QString::fromUcs4(&c, 1).repeated(3);
            const auto candidates = goodsSearchCandidates(db(), key, {"g_name"}, 1000000);
            if (!candidates) continue;
            ++served;
            const QSet<qint64> named(candidates->begin(), candidates->end());
            EXPECT_TRUE(named.contains(goodsOf[key.toCaseFolded()])) << "U+" << std::hex << unsigned(c);
        }
    // At least the ASCII and the full-width letters went through the index.
    EXPECT_GE(served, 2 * 52);
    // Latin and full-width letters are among those the index serves.
    for (const char* key : {"kkk", "SSS", "ÄÄÄ", "ｂｂｂ"}) EXPECT_TRUE(goodsSearchCandidates(db(), QString::fromUtf8(key), {"g_name"}, 1000000)) << key;
}

TEST_F(GoodsSearchTest, AnAccountSetWithoutTheIndexGainsItWhenOpened)
{
    addGoods("A1", "红富士苹果");
    // As a set of an earlier version has it: no index, and goods saved since.
    execSql(db(), "DROP TABLE tarv_goods_search");
    for (const char* trigger : {"tarv_goods_search_insert", "tarv_goods_search_delete", "tarv_goods_search_update"})
        execSql(db(), QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
    addGoods("A2", "青苹果");
    execSql(db(), "UPDATE qvd_goods SET g_name='黄元帅苹果' WHERE g_sn='A1'");
    ASSERT_FALSE(goodsSearchIndexed(db()));
    // Meanwhile every goods is looked at, and found.
    const SqlCondition before = goodsKeyCondition(db(), "元帅苹", listFields, "a");
    EXPECT_FALSE(before.text.contains(QLatin1String(goodsSearchIndex)));
    EXPECT_EQ(found(before).size(), 1);

    prepareDatabases(*dm);

    EXPECT_TRUE(goodsSearchIndexed(db()));
    for (const char* key : {"元帅苹", "青苹果", "红富士", "苹果"}) {
        const SqlCondition where = goodsKeyCondition(db(), QString::fromUtf8(key), listFields, "a");
        EXPECT_EQ(found(where), plainScan(QString::fromUtf8(key), listFields)) << key;
    }
    const auto named = goodsSearchCandidates(db(), "元帅苹", listFields, 10);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->size(), 1u);
    // And keeps it from now on.
    addGoods("A3", "苹果干");
    EXPECT_EQ(goodsSearchCandidates(db(), "苹果干", listFields, 10)->size(), 1u);
}

TEST_F(GoodsSearchTest, ASetMissingATriggerHasItsIndexFilledAgainWhenOpened)
{
    addGoods("B1", "旧名字");
    execSql(db(), "DROP TRIGGER tarv_goods_search_update");
    execSql(db(), "UPDATE qvd_goods SET g_name='新名字' WHERE g_sn='B1'");
    EXPECT_FALSE(goodsSearchIndexed(db()));
    prepareDatabases(*dm);
    ASSERT_TRUE(goodsSearchIndexed(db()));
    EXPECT_EQ(goodsSearchCandidates(db(), "新名字", listFields, 10)->size(), 1u);
    EXPECT_TRUE(goodsSearchCandidates(db(), "旧名字", listFields, 10)->empty());
}

TEST_F(GoodsSearchTest, TheIndexStandsAsideWhereItCannotNarrow)
{
    for (int n = 0; n < 20; ++n) addGoods(QStringLiteral("C%1").arg(n), QStringLiteral("同名商品"));
    // A short key, too many goods named, a column the index lacks.
    EXPECT_FALSE(goodsSearchCandidates(db(), "同名", listFields, 100));
    EXPECT_FALSE(goodsSearchCandidates(db(), "同名商品", listFields, 19));
    EXPECT_TRUE(goodsSearchCandidates(db(), "同名商品", listFields, 20));
    EXPECT_FALSE(goodsSearchCandidates(db(), "同名商品", {"g_name", "g_bz"}, 100));
    EXPECT_FALSE(goodsKeyCondition(db(), "同名商品", {"g_name", "g_bz"}, "a").text.contains(QLatin1String(goodsSearchIndex)));
    // Three characters are three, however many UTF-16 units they take.
    EXPECT_TRUE(isShortGoodsKey(QStringLiteral("𠀀𠀁")));
    EXPECT_FALSE(isShortGoodsKey(QStringLiteral("𠀀𠀁a")));
}

} // namespace

} // namespace tarv::test
