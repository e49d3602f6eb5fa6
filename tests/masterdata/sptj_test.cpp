/*
 * Checks what customers pay for a goods and how its price changes are recorded and shown. The
 * first tests build the price rows for an operator in a work table and compare them with worked
 * cases, then run the log query by period and key. The window tests use the same data through the
 * TF_Sptj grids, filters and tabs. The last part opens the price-level dialog and looks at which
 * line picker receives the chosen price. Tests share the fixture's database and session, and
 * register their dialog callbacks before the action that opens a dialog.
 */
#include "masterdata/masterdata.h"
#include "masterdata/price.h"
#include "masterdata/pricedetail.h"
#include "masterdata/sptj.h"
#include "platform/report/template.h"
#include "tests/masterdata/masterdata_fixture.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace tarv::test {
namespace {

using foundation::execSql;
using foundation::openSelect;

// ---- the price detail ----------------------------------------------------------------------

struct DetailRow {
    // The three texts are plain pointers that the row does not own. Expected rows point to
    // literals; rows read from the database point into the byte arrays kept by the caller of
    // detail().
    const char* customer;
    double classDiscount; // sp_zk
    const char* single;   // sp_dxdz
    double finalDiscount; // sp_zzzk
    const char* offer;    // sp_tjsp
    double offerPrice;    // sp_tj
    double finalPrice;    // sp_zzdj
};

struct GoodsPrices {
    // The defaults alone make up the plain case: 10 at a sales discount of 0.9, so a customer
    // without a better rule pays 9.
    double price = 10, discount = 0.9;
    int offer = 0;
    double special = 0, member = 0;
};

struct SingleDiscount {
    // An empty number stands for ordinary customers, who belong to no member class.
    const char* classSn;
    double rate;
};

struct DetailCase {
    const char* name;
    GoodsPrices goods;
    std::vector<SingleDiscount> singles;
    // In the order the rows are built: ordinary customers first, then the member classes by id.
    std::vector<DetailRow> rows;
};

class PriceDetailBase : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        // Member classes in id order: 普通会员 with a class discount, 初级会员 without one.
        execSql(db(), QStringLiteral("UPDATE qvd_hyfl SET hl_zk=0.95 WHERE hl_sn='100001'"));
        execSql(db(), QStringLiteral("UPDATE qvd_hyfl SET hl_zk=1 WHERE hl_sn='100002'"));
        // A goods of its own, so the prices set by priceGoods do not touch G1 and G2.
        addGoods(QStringLiteral("20000001"), QStringLiteral("调价样品"));
    }

    // Overwrites the five price columns but only adds discount rows, so it is meant to be called
    // once in a test.
    void priceGoods(const GoodsPrices& g, const std::vector<SingleDiscount>& singles)
    {
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sj=?, g_dzll=?, g_tjsp=?, g_tj=?, g_hyj=? WHERE g_sn='20000001'"),
                {g.price, g.discount, g.offer, g.special, g.member});
        for (const SingleDiscount& d : singles)
            execSql(db(), QStringLiteral("INSERT INTO qvd_dxdz (g_sn, hl_sn, hl_dxzk) VALUES ('20000001', ?, ?)"),
                    {QString::fromLatin1(d.classSn), d.rate});
    }

    // The operator's rows; their texts are kept in `texts`.
    std::vector<DetailRow> detail(std::vector<QByteArray>& texts)
    {
        std::vector<DetailRow> out;
        auto rs = openSelect(db(), QStringLiteral("SELECT * FROM qvd_sptjtmp WHERE a_name=? ORDER BY id"), {s.operatorName});
        // The returned rows point into texts, so it has to outlive them, and filling it again
        // invalidates rows read earlier. With three texts for each of three rows, nine of the 64
        // reserved places are used and the vector does not move while pointers are being handed
        // out.
        texts.clear();
        texts.reserve(64);
        auto keep = [&](const QString& t) {
            texts.push_back(t.toUtf8());
            return texts.back().constData();
        };
        while (rs.next()) {
            // The goods name is checked here for each row because DetailRow has no field for it.
            EXPECT_EQ(rs.text("g_name"), QStringLiteral("调价样品"));
            out.push_back({keep(rs.text("hl_name")), rs.number("sp_zk"), keep(rs.text("sp_dxdz")), rs.number("sp_zzzk"),
                           keep(rs.text("sp_tjsp")), rs.number("sp_tj"), rs.number("sp_zzdj")});
        }
        return out;
    }
};

// The parameter interface is added to a plain fixture so that PriceDetailBase can also serve the
// TEST_F below, which takes no parameter.
class PriceDetailTest : public PriceDetailBase, public ::testing::WithParamInterface<DetailCase> {};

void expectRows(const std::vector<DetailRow>& got, const std::vector<DetailRow>& want)
{
    // A wrong row count ends the function here; the loop would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].customer);
        EXPECT_STREQ(got[i].customer, want[i].customer);
        EXPECT_DOUBLE_EQ(got[i].classDiscount, want[i].classDiscount);
        EXPECT_STREQ(got[i].single, want[i].single);
        EXPECT_DOUBLE_EQ(got[i].finalDiscount, want[i].finalDiscount);
        EXPECT_STREQ(got[i].offer, want[i].offer);
        EXPECT_DOUBLE_EQ(got[i].offerPrice, want[i].offerPrice);
        EXPECT_DOUBLE_EQ(got[i].finalPrice, want[i].finalPrice);
    }
}

TEST_P(PriceDetailTest, WhatEachKindOfCustomerPays)
{
    const DetailCase& c = GetParam();
    priceGoods(c.goods, c.singles);
    // Rows of an earlier build, the operator's and another operator's.
    execSql(db(), QStringLiteral("INSERT INTO qvd_sptjtmp (hl_name, a_name) VALUES ('旧行', ?), ('别人', 'other')"), {s.operatorName});

    // The build has to replace the operator's old row, or the row count would be wrong, and has to
    // leave the other operator's row in place.
    masterdata::buildPriceDetailRows(db(), s.operatorName, QStringLiteral("20000001"));

    std::vector<QByteArray> texts;
    expectRows(detail(texts), c.rows);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_sptjtmp WHERE a_name='other'")), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Sptj, PriceDetailTest,
    ::testing::Values(
        DetailCase{"sales_discount_where_the_class_gives_none",
                   {},
                   {},
                   {{"普通顾客", 1, "无", 0.9, "否", 0, 9},
                    {"普通会员", 0.95, "无", 0.95, "否", 0, 9.5},
                    {"初级会员", 1, "无", 0.9, "否", 0, 9}}},
        DetailCase{"single_item_discount_replaces_the_class_discount",
                   {},
                   {{"", 0.8}, {"100001", 0.85}, {"100002", 1}},
                   {{"普通顾客", 1, "0.8", 0.8, "否", 0, 8},
                    {"普通会员", 0.95, "0.85", 0.85, "否", 0, 8.5},
                    {"初级会员", 1, "1", 0.9, "否", 0, 9}}},
        DetailCase{"special_price_for_ordinary_customers_member_price_zero_not_taken",
                   {.offer = 1, .special = 8, .member = 0},
                   {},
                   {{"普通顾客", 1, "无", 1, "是", 8, 8},
                    {"普通会员", 0.95, "无", 0.95, "否", 0, 9.5},
                    {"初级会员", 1, "无", 0.9, "否", 0, 9}}},
        DetailCase{"member_price_for_members_over_their_discounts",
                   {.offer = 1, .special = 0, .member = 7},
                   {{"100001", 0.85}},
                   {{"普通顾客", 1, "无", 0.9, "否", 0, 9},
                    {"普通会员", 1, "0.85", 1, "是", 7, 7},
                    {"初级会员", 1, "无", 1, "是", 7, 7}}},
        DetailCase{"prices_of_a_goods_that_is_no_special_offer_are_only_shown",
                   {.offer = 0, .special = 8, .member = 7},
                   {},
                   {{"普通顾客", 1, "无", 0.9, "否", 8, 9},
                    {"普通会员", 0.95, "无", 0.95, "否", 7, 9.5},
                    {"初级会员", 1, "无", 0.9, "否", 7, 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceDetailBase, SingleDiscountGridKeepsTheClassDiscountAndIgnoresOffers)
{
    priceGoods({.offer = 1, .special = 8, .member = 7}, {{"100001", 0.85}});
    masterdata::buildSingleDiscountRows(db(), s.operatorName, QStringLiteral("20000001"));
    // Built a second time on purpose: the row count of three shows that a build replaces the
    // earlier rows instead of adding to them.
    masterdata::buildSingleDiscountRows(db(), s.operatorName, QStringLiteral("20000001"));

    std::vector<QByteArray> texts;
    ASSERT_EQ(detail(texts).size(), 3u);
    // The goods' sales discount of 0.9 plays no part in these rows: without a class or single-item
    // rate the price stays at 10, not 9. The offer prices 8 and 7 do not appear either, although
    // the goods is marked as special.
    const std::vector<std::tuple<QString, QString, double, double>> want = {
        {"", "普通顾客", 1, 10}, {"100001", "普通会员", 0.85, 8.5}, {"100002", "初级会员", 1, 10}};
    // There is no operator filter here, which works because this test has written rows for one
    // operator only.
    auto rs = openSelect(db(), QStringLiteral("SELECT hl_sn, hl_name, sp_zk, sp_dxdz, sp_zzzk, sp_zzdj FROM qvd_sptjtmp ORDER BY id"));
    for (const auto& [sn, name, zzzk, zzdj] : want) {
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.text("hl_sn"), sn);
        EXPECT_EQ(rs.text("hl_name"), name);
        EXPECT_DOUBLE_EQ(rs.number("sp_zzzk"), zzzk);
        EXPECT_DOUBLE_EQ(rs.number("sp_zzdj"), zzdj);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT sp_dxdz FROM qvd_sptjtmp WHERE hl_sn='100002'")), QStringLiteral("无"));
}

// ---- the price-change log ------------------------------------------------------------------

struct LogCase {
    const char* name;
    // Both ends belong to the period; a case with the same day twice asks for that one day.
    QDate from, to;
    const char* key;
    const char* ids; // newest first
};

class PriceLogTest : public MasterdataFixture, public ::testing::WithParamInterface<LogCase> {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        // Gives G1 a short code that occurs in neither its number nor its name, so a hit for "pg"
        // can only come from that column.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jm='PG' WHERE g_sn='G1'"));
        // ids 1..4; a change stamped with a time on the last day still belongs to that day.
        execSql(db(), QStringLiteral("INSERT INTO qvd_sptjb (g_sn, tj_rq, tj_nr, a_name) VALUES "
                                     "('G1', '2026-02-28', 'a', 'admin'), ('G1', '2026-03-01', 'b', 'admin'), "
                                     "('G2', '2026-03-31 18:30:00', 'c', 'admin'), ('G2', '2026-04-01', 'd', 'admin')"));
    }
};

TEST_P(PriceLogTest, ListsTheChangesOfThePeriodAndKey)
{
    const LogCase& c = GetParam();
    // The statement comes as a text and separate bound values, so the key reaches the database as
    // data and a quote in it cannot end a string.
    const auto statement = masterdata::priceLogStatement(c.from, c.to, QString::fromUtf8(c.key));
    QStringList ids;
    auto rs = openSelect(db(), statement.text, statement.values);
    while (rs.next()) ids << rs.text("id");
    EXPECT_EQ(ids.join(u','), QString::fromLatin1(c.ids));
}

// March leaves out id 1 of 28 February and id 4 of 1 April, but keeps id 3, stamped 18:30 on the
// last day. A key of blanks counts as empty and " G2 " is trimmed. As a LIKE wildcard, "G_" would
// match both G1 and G2; taken as a plain character it finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Sptj, PriceLogTest,
    ::testing::Values(LogCase{"empty_key_whole_march", {2026, 3, 1}, {2026, 3, 31}, "", "3,2"},
                      LogCase{"all_time", {2000, 1, 1}, {9999, 12, 31}, "  ", "4,3,2,1"},
                      LogCase{"by_short_code_any_case", {2000, 1, 1}, {9999, 12, 31}, "pg", "2,1"},
                      LogCase{"by_name", {2000, 1, 1}, {9999, 12, 31}, "香蕉", "4,3"},
                      LogCase{"by_number", {2026, 3, 1}, {2026, 4, 30}, " G2 ", "4,3"},
                      LogCase{"one_day", {2026, 3, 31}, {2026, 3, 31}, "", "3"},
                      LogCase{"quote_in_key_matches_nothing", {2000, 1, 1}, {9999, 12, 31}, "G1'", ""},
                      LogCase{"underscore_is_a_character", {2000, 1, 1}, {9999, 12, 31}, "G_", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the window ------------------------------------------------------------------------------

class SptjFormTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        addGoods(QStringLiteral("S1"), QStringLiteral("特价梨"));
        addGoods(QStringLiteral("F1"), QStringLiteral("停用桃"));
        // S1 is the goods on special offer, with a price of 3 and a short code for the search box.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_tjsp=1, g_tj=3, g_jm='TJL' WHERE g_sn='S1'"));
        // Marks F1 as out of use, which keeps it off the list until the filter for such goods is
        // switched on.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jy=1 WHERE g_sn='F1'"));
        form = forms->form<masterdata::TF_Sptj>(QStringLiteral("TF_Sptj"));
        ASSERT_NE(form, nullptr);
        // The window is shown once the goods are in place, as the opening test reads its lists
        // without asking for a refresh.
        form->show();
    }

    // Joins the rows in the order the grid shows them, so a comparison checks sorting as well as
    // content.
    static QString listed(ui::Grid& g, const QString& field = QStringLiteral("g_sn"))
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(field);
        return out.join(u',');
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // reports what follows from the wrong row.
    void locate(const QString& goodsNo) { ASSERT_TRUE(form->cxGrid1->locate(QStringLiteral("g_sn"), goodsNo)); }

    masterdata::TF_Sptj* form = nullptr;
};

TEST_F(SptjFormTest, OpensOnTheGoodsInUseWithTheDetailOfTheFirst)
{
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("G1,G2,S1"));
    EXPECT_EQ(form->cxGrid1->footerText(QStringLiteral("g_sn")), QStringLiteral("商品合计:"));
    EXPECT_EQ(listed(*form->cxGrid2, QStringLiteral("hl_name")), QStringLiteral("普通顾客,普通会员,初级会员"));
    EXPECT_EQ(form->cxGrid2->row(0).text(QStringLiteral("g_name")), QStringLiteral("苹果"));

    // Moving to another row is enough to rebuild the detail grid. S1 is on offer at 3, so its
    // first row, ordinary customers, ends at 3 whatever the sales discount is.
    locate(QStringLiteral("S1"));
    EXPECT_EQ(form->cxGrid2->row(0).text(QStringLiteral("g_name")), QStringLiteral("特价梨"));
    EXPECT_DOUBLE_EQ(form->cxGrid2->row(0).number(QStringLiteral("sp_zzdj")), 3);
}

TEST_F(SptjFormTest, ToggleFiltersReleaseEachOther)
{
    form->mSpecial->trigger();
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("S1"));

    // Switching on the second filter has to release the first. With both in force the list would
    // be empty, as F1 is not special and S1 is not out of use.
    form->mForbidden->trigger();
    EXPECT_FALSE(form->mSpecial->isChecked());
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("F1"));
    EXPECT_EQ(form->cxGrid2->row(0).text(QStringLiteral("g_name")), QStringLiteral("停用桃"));

    form->mForbidden->trigger(); // released: the goods in use again
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("G1,G2,S1"));

    // The same change in the other direction, since each action has to release the other.
    form->mForbidden->trigger();
    form->mSpecial->trigger();
    EXPECT_FALSE(form->mForbidden->isChecked());
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("S1"));
}

TEST_F(SptjFormTest, SearchBoxFiltersTheGoods)
{
    QTest::keyClicks(form->tkey, QStringLiteral("g2"));
    // No Enter is sent: the list follows the typing, and a small g finds the capital G2.
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("G2"));
    form->tkey->clear();
    QTest::keyClicks(form->tkey, QStringLiteral("tjl")); // the short code
    EXPECT_EQ(listed(*form->cxGrid1), QStringLiteral("S1"));
    EXPECT_EQ(form->cxGrid2->row(0).text(QStringLiteral("g_name")), QStringLiteral("特价梨"));
    form->tkey->clear();
    QTest::keyClicks(form->tkey, QStringLiteral("zz"));
    EXPECT_EQ(form->cxGrid1->rowCount(), 0);
    // The detail must be emptied with the list; otherwise it would go on showing prices of a goods
    // no longer listed.
    EXPECT_EQ(form->cxGrid2->rowCount(), 0);
}

TEST_F(SptjFormTest, TextBoxesSwallowTheRefusedCharacters)
{
    for (ui::KeyBox* box : {form->tClassName, form->tkey, form->tkey2}) {
        box->clear();
        // Sent as single keys because it is typed input that gets filtered. Only the letters at
        // both ends may remain, which also shows that a refused character does not stop the ones
        // after it.
        QTest::keyClicks(box, QStringLiteral("a!\"%&',=?@[\\]^b"));
        EXPECT_EQ(box->text(), QStringLiteral("ab")) << box->objectName().toStdString();
    }
}

TEST_F(SptjFormTest, OverlongQueryTextFindsNothingAndShowsNoError)
{
    form->PageControl1->setCurrentIndex(1);
    // The logged change has a fixed date, so the period must not depend on the day the test runs.
    form->period->choose(ui::Period::AllTime);
    execSql(db(), QStringLiteral("INSERT INTO qvd_sptjb (g_sn, tj_rq, tj_nr, a_name) VALUES ('G2', '2026-03-01', 'x', 'admin')"));
    // The character takes three bytes in UTF-8, so the text comes to 90000 bytes, while SQLite's
    // default limit for a LIKE pattern is 50000.
    form->tkey2->setText(QString(30000, u'蕉')); // pasted: past what SQLite takes as a LIKE pattern
    QTest::keyClick(form->tkey2, Qt::Key_Return);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
    EXPECT_EQ(form->cxGrid3->rowCount(), 0);
    // A normal key finds the row again, which shows that the empty result came from the long text
    // and that the window still works after it.
    form->tkey2->setText(QStringLiteral("香蕉"));
    QTest::keyClick(form->tkey2, Qt::Key_Return);
    EXPECT_EQ(form->cxGrid3->rowCount(), 1);
}

TEST_F(SptjFormTest, PriceRecordOfTheGoodsKeepsItsKeyOnTheQueryTab)
{
    // Taken from the system clock, because the period box counts from the real current day, as the
    // checks on its two ends show.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    execSql(db(), QStringLiteral("INSERT INTO qvd_sptjb (g_sn, tj_rq, tj_nr, a_name) VALUES ('G1', ?, 'x', 'admin'), ('G2', ?, 'y', 'admin')"),
            {today, today});
    locate(QStringLiteral("G2"));
    // The action changes the tab, enters the goods name as key and runs the query in one go. The
    // key has to survive the tab change, which otherwise empties it.
    form->mRecord->trigger();
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->tkey2->text(), QStringLiteral("香蕉"));
    EXPECT_EQ(listed(*form->cxGrid3, QStringLiteral("tj_nr")), QStringLiteral("y"));
    const QDate now = QDate::currentDate();
    EXPECT_EQ(form->period->from(), QDate(now.year(), now.month(), 1));
    EXPECT_EQ(form->period->to(), now);

    // A plain switch to the tab starts with an empty key.
    form->PageControl1->setCurrentIndex(0);
    form->PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(form->tkey2->text().isEmpty());
    EXPECT_EQ(listed(*form->cxGrid3, QStringLiteral("tj_nr")), QStringLiteral("y,x"));

    // Both changes are stamped today, so yesterday must list none. Choosing the period runs the
    // query without a further key.
    form->period->choose(ui::Period::Yesterday);
    EXPECT_EQ(form->cxGrid3->rowCount(), 0);
}

TEST_F(SptjFormTest, F2OpensThePriceDialogForTheGoodsAndShowsItsNewPrices)
{
    // A stand-in for the price dialog: it changes the price of the goods it was handed.
    shell::FormRegistry::add(QStringLiteral("TF_Spxxgl_Tj"), [](const shell::FormContext& c) -> QDialog* {
        auto* d = new QDialog(c.parent);
        d->setObjectName(QStringLiteral("TF_Spxxgl_Tj"));
        return d;
    });
    QString handed;
    dialogs.drive([&](QDialog&) {
        // Noted while the dialog is open, as the window clears the session's goods number once the
        // dialog has closed.
        handed = s.formGoodsNo;
        // The discount is set to 1 along with the price, so the final price in the detail must be
        // exactly 20.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sj=20, g_dzll=1 WHERE g_sn=?"), {handed});
        return QDialog::Accepted;
    });
    locate(QStringLiteral("G2"));
    // F2 is sent to the grid's inner view, so that is the widget that needs the focus.
    form->cxGrid1->view()->setFocus();
    QTest::keyClick(form->cxGrid1->view(), Qt::Key_F2);

    EXPECT_EQ(handed, QStringLiteral("G2"));
    EXPECT_TRUE(s.formGoodsNo.isEmpty());
    // Reloading the list must not lose the place: G2 is still the current row, and both the list
    // and the detail show the new price.
    EXPECT_EQ(form->cxGrid1->current().text(QStringLiteral("g_sn")), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(form->cxGrid1->current().number(QStringLiteral("g_sj")), 20);
    EXPECT_DOUBLE_EQ(form->cxGrid2->row(0).number(QStringLiteral("sp_zzdj")), 20);
}

TEST_F(SptjFormTest, PrintsTheLogItShows)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    execSql(db(), QStringLiteral("INSERT INTO qvd_sptjb (g_sn, tj_rq, tj_nr, a_name) VALUES ('G1', ?, 'x', 'admin')"), {today});
    // Opening the tab runs the query for the current month up to today, so the row just added is
    // on show before printing.
    form->PageControl1->setCurrentIndex(1);
    int previews = 0;
    // Counts the dialogs that are opened, so a missing preview and a second one both fail the
    // test.
    dialogs.drive([&](QDialog&) {
        ++previews;
        return QDialog::Accepted;
    });
    QTest::mouseClick(form->btnPrin, Qt::LeftButton);
    EXPECT_EQ(previews, 1);
}

// ---- the price-level picker --------------------------------------------------------------------

// What a sales line picker shows the price dialog: its goods and its price edit.
class LinePickerStandIn : public QDialog {
public:
    explicit LinePickerStandIn(const shell::FormContext& c) : QDialog(c.parent)
    {
        auto* sn = new QLabel(QStringLiteral("G1"), this);
        // The object names tie this class to the price dialog, which reads the goods from "gsn"
        // and "gname" and puts the chosen price into "tgsj". Renaming one breaks that link without
        // a compile error.
        sn->setObjectName(QStringLiteral("gsn"));
        auto* name = new QLabel(QStringLiteral("苹果"), this);
        name->setObjectName(QStringLiteral("gname"));
        tgsj = new ui::CurrencyEdit(this);
        tgsj->setObjectName(QStringLiteral("tgsj"));
    }
    ui::CurrencyEdit* tgsj;
};

// The session's form context decides which of these gets the price: "xsth" leads to TF_Xsth_Sele
// and "spdd" to TF_Spdd_Sele.
constexpr const char* linePickers[] = {"TF_Spxs_Sele", "TF_Xsth_Sele", "TF_Spdd_Sele"};

class PricePickerTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        for (const char* name : linePickers)
            shell::FormRegistry::add(QString::fromLatin1(name), [](const shell::FormContext& c) -> QDialog* { return new LinePickerStandIn(c); });
        // The five grade prices differ so that a wrong index is noticed, and grade three is 0 to
        // test that a zero can be chosen.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sj=10, g_sj1=9, g_sj2=8, g_sj3=0, g_sj4=6, g_sj5=5 WHERE g_sn='G1'"));
        // Grade prices switched off change nothing in what the dialog shows.
        setSetting(QStringLiteral("cs_cs013='0'"));
        // 55 is none of the goods' prices, so a picker still holding it was not written to. The
        // factories must be registered by now, since this creates the pickers.
        for (const char* name : linePickers) picker(name)->tgsj->setValue(55);
        s.formContext = QStringLiteral("xsth");
    }
    void TearDown() override
    {
        MasterdataFixture::TearDown();
        // The registry is reached through static calls and outlives the fixture, so the entries
        // are taken out again for the tests that follow.
        for (const char* name : linePickers) shell::FormRegistry::remove(QString::fromLatin1(name));
    }
    // Relies on the form registry's factories above and on getting the same window at each call:
    // the 55 set in SetUp is read back through it.
    LinePickerStandIn* picker(const char* name) { return dynamic_cast<LinePickerStandIn*>(forms->form(QString::fromLatin1(name))); }

    // Opens the dialog the way a sales line picker of another module does; `inside` works it
    // while it is shown.
    void pick(const std::function<void(masterdata::TF_Price&)>& inside)
    {
        // Registered before the dialog is opened. Capturing by reference is fine here, because the
        // dialog runs inside the call below, while inside still exists.
        dialogs.drive([&](QDialog& d) {
            auto& p = dynamic_cast<masterdata::TF_Price&>(d);
            p.show();
            inside(p);
            return p.result();
        });
        masterdata::chooseSalePriceLevel(*forms);
    }
};

TEST_F(PricePickerTest, GradeThreeAtZeroGoesIntoTheReturnPickerOnly)
{
    pick([](masterdata::TF_Price& p) {
        EXPECT_EQ(p.labGsn->text(), QStringLiteral("G1"));
        EXPECT_EQ(p.labGname->text(), QStringLiteral("苹果"));
        EXPECT_DOUBLE_EQ(p.prices[1]->value(), 9);
        EXPECT_DOUBLE_EQ(p.prices[5]->value(), 5);
        // Buttons and price edits share the grade as index, so button 3 stands for g_sj3. Its 0
        // must replace the 55, not be taken for a missing price.
        QTest::mouseClick(p.buttons[3], Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_DOUBLE_EQ(picker("TF_Xsth_Sele")->tgsj->value(), 0);
    EXPECT_DOUBLE_EQ(picker("TF_Spxs_Sele")->tgsj->value(), 55);
    EXPECT_DOUBLE_EQ(picker("TF_Spdd_Sele")->tgsj->value(), 55);
}

TEST_F(PricePickerTest, DoubleClickOnAPriceTakesIt)
{
    s.formContext = QStringLiteral("spdd");
    // A double click on the price does the same as its button, here with grade one at 9 and the
    // order picker as the receiver.
    pick([](masterdata::TF_Price& p) { QTest::mouseDClick(p.prices[1], Qt::LeftButton); });
    EXPECT_DOUBLE_EQ(picker("TF_Spdd_Sele")->tgsj->value(), 9);
    EXPECT_DOUBLE_EQ(picker("TF_Xsth_Sele")->tgsj->value(), 55);
}

TEST_F(PricePickerTest, EscWritesNothing)
{
    pick([](masterdata::TF_Price& p) {
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    });
    // The three pickers are checked, not just the one the context names, so a price written to the
    // wrong window is noticed too.
    for (const char* name : linePickers) EXPECT_DOUBLE_EQ(picker(name)->tgsj->value(), 55) << name;
}

} // namespace
} // namespace tarv::test
