// Thousands of random audits and cancels, after which the books must still agree with a
// recompute from scratch: every running column, every stock figure, every balance.
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/ledger.h"
#include "tests/support/books.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"

#include <algorithm>
#include <map>
#include <random>

using namespace tarv::foundation;
using tarv::test::BooksChecker;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

namespace {

struct RandomCase {
    const char* name;
    unsigned seed;
    int operations;
    const char* settings;
};
TARV_PRINTS_AS_NAME(RandomCase)

class RandomBooksTest : public DocumentFixture, public ::testing::WithParamInterface<RandomCase> {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        addWarehouse("100002", "二号库");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name) VALUES ('100002', '二号客户')");
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name) VALUES ('100002', '二号供货商')");
        // Every goods starts with stock in both warehouses, so its first ledger row fixes its cost.
        const char* goods[] = {"G1", "G2", "G3", "G4"};
        for (const char* g : goods) {
            if (QString(g) == "G3" || QString(g) == "G4")
                execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_jy, gc_sn, ghs_sn, g_cgpl, g_xspl) "
                              "VALUES (?, ?, '', '个', 8, 0, 0, '1000', '100001', 0, 0)",
                        {g, QString("商品") + g});
            for (const char* w : {"100001", "100002"}) {
                if ((QString(g) == "G1" || QString(g) == "G2") && QString(w) == "100001") continue;
                execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, ?, 30, 30, 8, 0)", {g, w});
                execSql(db(), "UPDATE qvd_goods SET g_kc=g_kc+30 WHERE g_sn=?", {g});
                execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                              "VALUES ('qc', 'QC', '2026-11-01', ?, ?, 30, 240, 8)",
                        {g, w});
                bracketed([&] { recomputeGoodsLedger(db(), s, scalar("SELECT last_insert_rowid()").toLongLong()); });
            }
        }
        setSetting(QStringLiteral("cs_kc=1") + GetParam().settings);
    }

    QString pick(std::initializer_list<const char*> from)
    {
        std::uniform_int_distribution<int> d(0, int(from.size()) - 1);
        return QString::fromUtf8(*(from.begin() + d(rng)));
    }
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

    QString newDocument()
    {
        const QString prefix = pick({"CJ", "CJ", "CT", "XS", "XS", "XS", "XT", "SK", "FK", "stock", "stock"});
        if (prefix == "stock") return newStockDocument(pick({"DB", "BS", "BY", "CF", "KB", "PD"}));
        DocumentHeader h;
        h.date = QDate(2026, 11, 5).addDays(between(0, 50)).toString("yyyy-MM-dd");
        if (prefix == "XS" && between(0, 3) == 0) h.date += " 10:30:00";
        h.party = pick({"100001", "100002"});
        h.warehouse = pick({"100001", "100002"});
        h.staff = "100001";
        h.account = pick({"现金", "现金", "银行"});
        h.settlement = between(0, 2) == 0 ? 0 : 1;
        std::vector<DocumentLine> lines;
        if (prefix == "SK" || prefix == "FK") {
            h.paid = between(1, 400) / 4.0;
            if (between(0, 2) == 0) h.roundedOff = between(-3, 3) / 10.0;
            // Some settle a document of their party's side saved earlier.
            if (between(0, 1) == 0)
                h.sourceNo = scalar(prefix == "SK" ? "SELECT gl_djh FROM qvd_lsxsd ORDER BY id DESC LIMIT 1"
                                                   : "SELECT j_sn FROM qvd_jhd ORDER BY id DESC LIMIT 1");
        } else {
            const int n = between(1, 4);
            for (int i = 0; i < n; ++i) {
                DocumentLine l;
                l.goods = pick({"G1", "G2", "G3", "G4"});
                l.quantity = between(1, 40) / 4.0;
                l.price = between(20, 200) / 10.0;
                l.batch = pick({"2026-11-01", "2026-12-01", ""});
                lines.push_back(l);
            }
            const double total = [&] {
                double t = 0;
                for (const DocumentLine& l : lines) t += l.quantity * l.price;
                return t;
            }();
            if (between(0, 2) != 0) h.paid = std::floor(total * between(50, 110) / 100.0);
            if (prefix == "CJ" && between(0, 3) == 0) {
                h.freight = between(1, 20);
                h.freightPaidByUs = true;
            }
        }
        return saveDocument(db(), s, *findKind(prefix), h, lines).number;
    }

    // Goods moved at cost: transfers (now and then in cartons of 12), losses, overflows, splits
    // and bundles over both warehouses, and counts, mostly late in the period.
    QString newStockDocument(const QString& prefix)
    {
        DocumentHeader h;
        h.date = QDate(2026, 11, 5).addDays(prefix == "PD" ? between(44, 51) : between(0, 50)).toString("yyyy-MM-dd");
        h.warehouse = pick({"100001", "100002"});
        h.staff = "100001";
        const auto someCost = [&] { return between(0, 2) == 0 ? -1.0 : between(60, 120) / 10.0; };
        QStringList goods{"G1", "G2", "G3", "G4"};
        std::shuffle(goods.begin(), goods.end(), rng);
        if (prefix == "DB") h.warehouseIn = h.warehouse == "100001" ? "100002" : "100001";
        if (prefix == "CF" || prefix == "KB") {
            h.goods = goods.takeFirst();
            h.goodsQuantity = between(1, 12) / 2.0;
            h.goodsCost = someCost();
            h.goodsBatch = pick({"2026-11-01", "2026-12-01", ""});
        }
        std::vector<DocumentLine> lines;
        const int n = between(1, 3);
        for (int i = 0; i < n; ++i) {
            DocumentLine l;
            // A count and a split's or bundle's parts name each goods once.
            l.goods = prefix == "PD" || !h.goods.isEmpty() ? goods.at(i) : pick({"G1", "G2", "G3", "G4"});
            l.quantity = between(prefix == "PD" ? 0 : 1, 40) / 4.0;
            l.batch = pick({"2026-11-01", "2026-12-01", ""});
            if (prefix == "DB") {
                if (between(0, 3) == 0) {
                    l.factor = 12;
                    l.unit = "箱";
                }
                l.price = between(60, 120) / 10.0 * l.factor;
            } else {
                l.cost = someCost();
            }
            if (!h.goods.isEmpty()) l.warehouse = pick({"", "100001", "100002"});
            lines.push_back(l);
        }
        const SavedDocument d = saveDocument(db(), s, *findKind(prefix), h, lines);
        // A count over a later count, or over goods moved after its day, is refused at save as at
        // audit and cancel; nothing is written then.
        if (prefix == "PD" && d.refusal.startsWith("在【" + h.date + "】日期之后")) return {};
        EXPECT_EQ(d.refusal, "");
        return d.number;
    }

    // A stocktake is refused when its goods moved in its warehouse after its day, at audit and at
    // cancel alike. That refusal is not a fault of the books; any other is.
    bool refusedStocktake(const QString& number, const PostingResult& r)
    {
        if (r.outcome != Outcome::Refused || !number.startsWith("PD") || !r.message.contains("该盘点单 " + number)) return false;
        if (!yes.notices.isEmpty() && yes.notices.last() == r.message) yes.notices.removeLast();
        return true;
    }

    std::mt19937 rng;
    YesToAll yes;
    std::map<QString, int> auditsOf; // by prefix
};

TEST_P(RandomBooksTest, BooksAgreeWithARecomputeAfterEveryRun)
{
    rng.seed(GetParam().seed);
    const BooksChecker books(db(), s);
    QStringList pending, audited;
    int done = 0;
    for (int op = 0; op < GetParam().operations; ++op) {
        const int what = between(0, 9);
        if (what < 5 || audited.isEmpty()) {
            const QString number = newDocument();
            // Empty: a count its save refused, which leaves nothing to audit.
            const PostingResult r = number.isEmpty() ? PostingResult{} : auditDocument(db(), s, number, yes);
            if (r) {
                audited << number;
                ++done;
                ++auditsOf[number.left(2)];
            } else if (!number.isEmpty()) {
                refusedStocktake(number, r);
                pending << number;
            }
        } else if (what < 8) {
            const QString number = audited.takeAt(between(0, int(audited.size()) - 1));
            const PostingResult r = cancelAudit(db(), s, number, yes);
            // A receipt that settled a cancelled document went with it.
            if (r) pending << number;
            else if (refusedStocktake(number, r)) audited << number;
        } else if (!pending.isEmpty()) {
            const QString number = pending.takeAt(between(0, int(pending.size()) - 1));
            const PostingResult r = auditDocument(db(), s, number, yes);
            if (r) audited << number;
            else if (refusedStocktake(number, r)) pending << number;
        }
        if (op % 50 == 49) {
            const QStringList wrong = books.check();
            ASSERT_TRUE(wrong.isEmpty()) << "after operation " << op << ":\n" << wrong.mid(0, 20).join('\n').toStdString();
        }
    }
    const QStringList wrong = books.check();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 20).join('\n').toStdString();
    EXPECT_GT(done, GetParam().operations / 4);
    for (const char* k : {"DB", "BS", "BY", "CF", "KB", "PD"}) EXPECT_GT(auditsOf[k], 0) << k;
    EXPECT_TRUE(yes.notices.isEmpty()) << yes.notices.join('\n').toStdString();

    // Taking every audit back leaves the stock as it opened.
    s.formContext = "kcpd";
    QStringList stocktakes;
    for (const QString& number : audited)
        if (cancelAudit(db(), s, number, yes).outcome == Outcome::Refused) stocktakes << number;
    // What is left are stocktakes with a later stocktake of their goods: the later goes first.
    for (int pass = 0; pass < 5 && !stocktakes.isEmpty(); ++pass)
        for (int i = int(stocktakes.size()) - 1; i >= 0; --i)
            if (cancelAudit(db(), s, stocktakes[i], yes)) stocktakes.removeAt(i);
    EXPECT_TRUE(stocktakes.isEmpty()) << stocktakes.join(' ').toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_flag<>'qc'"), "0");
    // The accounts' seeded opening rows stay.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE coalesce(gl_djh,'')<>''"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk WHERE coalesce(gl_djh,'')<>''"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy"), "0");
    const QStringList after = books.check();
    EXPECT_TRUE(after.isEmpty()) << after.mid(0, 20).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Differential, RandomBooksTest, ::testing::Values(
    RandomCase{"plain_shop", 1, 800, ""},
    RandomCase{"invoices_and_separate_goods_in_and_out", 2, 800, ", cs_kp=1, cs_sprk=1, cs_spck=1"},
    RandomCase{"spread_differences_three_decimals", 3, 800, ", cs_xsjgts=0, cs_xsws=3, cs_cbjs=3"},
    RandomCase{"balancing_line_and_orders", 4, 800, ", cs_xsjgts=1, cs_cs007=1, cs_cs008=1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
