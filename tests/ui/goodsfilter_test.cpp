// The key search of a goods list held in memory: through the goods search index it shows the
// rows the grid's own filter shows, in the same order, for any key typed.
#include "foundation/db/dbo.h"
#include "foundation/services/goodssearch.h"
#include "tests/support/catalogue.h"
#include "tests/support/program_fixture.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsfilter.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace tarv;

namespace {

const QStringList filteredFields{"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "color_name"};
// Holds both letter cases, Chinese text and signs such as % and _ that are wildcards in LIKE, so a
// key taken as a pattern rather than as plain text would make the two lists differ.
const QString keyAlphabet = QStringLiteral("0123456789aAbBcCxX商品红蓝果%_\"* ");

class GoodsFilterTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        test::addCatalogue(db(), goodsInList);
        query.emplace(db(), QStringLiteral("Q_Goods"));
        foundation::openQuery(*query, "SELECT id, g_sn, g_name, g_jm, g_sptm, gg_name, color_name FROM qvd_goods ORDER BY g_sn");
        for (ui::Grid* g : {&indexed, &plain}) {
            g->setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}});
            g->setModel(&*query);
        }
    }

    void TearDown() override
    {
        // The grids were given a pointer into the optional, so they let go before reset destroys
        // the query.
        indexed.setModel(nullptr);
        plain.setModel(nullptr);
        query.reset();
        ProgramFixture::TearDown();
    }

    static QStringList shown(const ui::Grid& g)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text("g_sn");
        return out;
    }

    // A piece of one of goods n's texts.
    QString cutFrom(int n)
    {
        const QStringList texts = test::catalogueGoods(n);
        const QString text = texts.at(below(int(texts.size())));
        const int from = below(int(text.size()));
        // The length stays within the text: in one of 5 characters cut from position 3, only 2
        // remain, so 1 or 2 are taken. The text must not be empty, since below needs at least 1.
        return text.mid(from, 1 + below(std::min<int>(13, int(text.size()) - from)));
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    static constexpr int goodsInList = 2500;
    // A fixed seed gives the same keys on each run with the same library, so a failing key can be
    // repeated.
    std::mt19937 random{77};
    std::optional<foundation::NamedQuery> query;
    ui::Grid indexed, plain;
};

TEST_F(GoodsFilterTest, ShowsWhatTheGridsOwnFilterShowsForAnyKey)
{
    int named = 0;
    for (int k = 0; k < 300; ++k) {
        QString key;
        // Every third key is random, 100 of the 300; the others are cut from goods in the list.
        if (k % 3 == 0)
            for (int i = 1 + below(13); i > 0; --i) key += keyAlphabet.at(below(int(keyAlphabet.size())));
        else
            key = cutFrom(below(goodsInList));
        if (k % 2) key = key.toUpper();
        SCOPED_TRACE(key.toStdString());
        ui::filterGoods(indexed, db(), key, filteredFields);
        plain.setFilter(key, filteredFields);
        EXPECT_EQ(shown(indexed), shown(plain));
        // Counts the keys for which the index named candidates, with a limit of 2500 / 8 = 312.
        // Without this count the comparison could pass with the index never answering.
        named += foundation::goodsSearchCandidates(db(), key, filteredFields, goodsInList / 8).has_value();
    }
    // Many of those keys were answered by the index.
    EXPECT_GT(named, 100);
    ui::filterGoods(indexed, db(), {}, filteredFields);
    EXPECT_EQ(indexed.rowCount(), query->rowCount());
}

} // namespace
