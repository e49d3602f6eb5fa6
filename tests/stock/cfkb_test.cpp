// The split and bundle entry pages driven through their widgets: the header goods, its cost and
// stock test, the template refusal, the date, the preview and the save, and the lines that stay
// with the page until it saves them.
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/parts.h"
#include "stock/cfkb.h"
#include "stock/cfkb_page.h"
#include "ui/currencyedit.h"
#include "ui/document/goodspanel.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "tests/support/named.h"
#include "tests/support/places.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::PartEntryPage;
using stock::TF_Cfkb;

// G1 苹果 10 at 10 and G2 香蕉 20 at 5 in 100001; 100002 门店 holds nothing.
class CfkbTest : public test::StockFixture {
public:
    using StockFixture::addGoods;
    using StockFixture::addStockRow;
    using StockFixture::db;
    using StockFixture::setSetting;

protected:
    // The cost right and the setting are in place before the form is made. When the ASSERT fails,
    // gtest skips the test body, so the tests use w without a null check of their own.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        setSetting("cs_shdj='0'");
        w = forms->form<TF_Cfkb>(QStringLiteral("TF_Cfkb"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

public:
    // Parts straight into the page's lines, as the picker's OK writes them.
    void addPart(PartEntryPage& page, const QString& goods, double quantity, double cost, const QString& warehouse = "100001")
    {
        // The part is staged first, then copied under the number n that writeOwnLines hands in;
        // openLines comes last so that the page reads what was just written. Calling this twice
        // gives the page two lines, even for the same goods.
        stagePart(db(), s, {.goods = goods, .warehouse = warehouse, .cost = cost, .quantity = quantity});
        page.entry().writeOwnLines([&](const QString& n) { return copyStagedParts(db(), s, page.documentKind(), n); });
        page.openLines();
    }
    void choose(PartEntryPage& page, const QString& goods)
    {
        // Puts the goods into the header directly, without the lookup of typed text that
        // CfkbTypedGoodsTest drives by keystrokes.
        page.showHeaderGoods(goods);
    }

    TF_Cfkb* w = nullptr;
};

// One row of the table: act drives the page, then the last notice is compared, then check looks at
// what is left on the page. The lambdas are not members of the fixture, so they get it as an
// argument and reach just what CfkbTest makes public.
struct EntryCase {
    const char* name;
    std::function<void(CfkbTest&, TF_Cfkb&)> act;
    const char* notice; // the last notice; "" none
    std::function<void(TF_Cfkb&)> check;
};

class CfkbEntryTest : public CfkbTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CfkbEntryTest, ThePageFollowsItsRules)
{
    const EntryCase& c = GetParam();
    c.act(*this, *w);
    // A null QString equals an empty one, so a case with "" passes when no notice came. Where
    // several came, the last one alone is compared.
    EXPECT_EQ(messages.notices.isEmpty() ? QString() : messages.notices.last(), QString::fromUtf8(c.notice));
    // Calling an empty std::function throws, so the test for it lets a case leave check out.
    if (c.check) c.check(*w);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfkbEntryTest,
    ::testing::Values(
        EntryCase{"split_above_stock_refused_with_negative_stock_allowed",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // Even with this setting on, the split of 6 from a stock of 5 has to be
                      // refused, and the page must not go to the preview.
                      t.setSetting("cs_kc='1'");
                      // The stock is lowered before the goods are chosen, so the page meets 5 from
                      // the start and not the fixture's 10.
                      execSql(t.db(), "UPDATE qvd_kcsp SET kc_sl=5 WHERE g_sn='G1'");
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->tsl->setValue(6);
                      w.split->btnNext2Click();
                  },
                  "拆分数量不允许大于库存数量！", [](TF_Cfkb& w) { EXPECT_FALSE(w.split->inPreview()); }},
        EntryCase{"split_of_all_stock_previews_zero_after",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // The boundary of the stock test: 5 split from a stock of 5 is equal, not
                      // above, and goes through to the preview.
                      execSql(t.db(), "UPDATE qvd_kcsp SET kc_sl=5 WHERE g_sn='G1'");
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->tsl->setValue(5);
                      w.split->btnNext2Click();
                  },
                  "",
                  [](TF_Cfkb& w) {
                      ASSERT_TRUE(w.split->inPreview());
                      // tmp_kc is the stock left after the split: 5 in stock less 5 split gives 0.
                      EXPECT_EQ(w.split->preview->row(0).number("tmp_kc"), 0);
                      EXPECT_EQ(w.split->preview->row(0).number("tmp_ckje"), 50) << "5 at 10";
                      // The warehouse cannot be changed while the preview shows, since its figures
                      // were worked out for that warehouse.
                      EXPECT_FALSE(w.split->comCk->isEnabled());
                  }},
        EntryCase{"bundle_without_stock_row_shows_zero_then_its_parts_cost",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // G3 gets a goods row but no stock row. Both header figures must then read
                      // 0.00 instead of staying blank or keeping an older value, which is why they
                      // are checked here, before the parts give the bundle a cost.
                      t.addGoods("G3", "礼盒");
                      t.choose(*w.bundle, "G3");
                      EXPECT_EQ(w.bundle->kc_sl->text(), "0.00");
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "0.00");
                      w.bundle->tsl->setValue(2);
                      // The parts are worth 2 at 10 plus 2 at 5, together 30. With a bundle
                      // quantity of 2 that makes 15 for each bundle.
                      t.addPart(*w.bundle, "G1", 2, 10);
                      t.addPart(*w.bundle, "G2", 2, 5);
                  },
                  "",
                  [](TF_Cfkb& w) {
                      EXPECT_EQ(w.bundle->zje->text(), "30.00");
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "15.00") << "30 over 2";
                      // A new quantity divides the same total again: 30 over 4 is 7.50. The parts
                      // lines are for the whole document, so their total does not grow with the
                      // quantity.
                      w.bundle->tsl->setValue(4);
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "7.50") << "the total stays, the cost divides";
                      EXPECT_EQ(w.bundle->zje->text(), "30.00");
                      // There is no cost for 30 over 0, so the page keeps the last one it could
                      // work out, 7.50.
                      w.bundle->tsl->setValue(0);
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "7.50");
                  }},
        EntryCase{"bundle_warehouse_change_shows_the_stock_cost_there",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // The cost of 8 in 100002 differs both from G1's 10 in 100001 and from the
                      // parts' cost of 2 at 5, which is 10 for one bundle. An 8.00 on the page can
                      // therefore come from this row alone.
                      t.addStockRow("G1", "100002", 3, 8);
                      t.choose(*w.bundle, "G1");
                      t.addPart(*w.bundle, "G2", 2, 5);
                      w.bundle->comCk->setCurrentIndex(w.bundle->comCk->findText("门店"));
                  },
                  "",
                  [](TF_Cfkb& w) {
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "8.00");
                      EXPECT_EQ(w.bundle->kc_sl->text(), "3.00");
                  }},
        EntryCase{"split_warehouse_change_clears_the_goods",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // Unlike the bundle page, the split page drops its header goods when the
                      // warehouse changes. The part line is there beforehand, so the refusal that
                      // follows is about the missing goods and not about missing parts.
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->comCk->setCurrentIndex(w.split->comCk->findText("门店"));
                      w.split->btnNext2Click();
                  },
                  "被拆分商品不存在，请选择被拆分商品！",
                  [](TF_Cfkb& w) {
                      EXPECT_TRUE(w.split->tsp->text().isEmpty());
                      EXPECT_TRUE(w.split->headerGoods().isEmpty());
                  }},
        EntryCase{"template_of_two_refused",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      // A quantity of 2 is within the stock of 10, so the preview opens. The
                      // template rule is applied on the save, and the refusal leaves the page in
                      // the preview.
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->tsl->setValue(2);
                      w.split->chkMb->setChecked(true);
                      w.split->btnNext2Click();
                      w.split->btnOk3Click();
                  },
                  "被拆分的商品拆分数量必须等于 1 才能作为模板！",
                  [](TF_Cfkb& w) { EXPECT_TRUE(w.split->inPreview()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One page and one way to fill it, with the same cost looked at twice: as text in kc_cbj and
// inside the printed HTML.
struct PageCostCase {
    const char* name;
    bool bundle;
    std::function<void(CfkbTest&, PartEntryPage&)> fill;
    const char* cost;    // the header goods' cost as the page shows it
    const char* printed; // on the previewed page
};
// Without a printer gtest describes a parameter by its raw bytes, and those hold pointers that
// differ from run to run.
TARV_PRINTS_AS_NAME(PageCostCase)

class CfkbPageCostTest : public CfkbTest, public ::testing::WithParamInterface<PageCostCase> {};

// Amounts in three places with totals in two: costs show and print as they are booked.
TEST_P(CfkbPageCostTest, CostsShowAndPrintInTheAmountPlaces)
{
    const PageCostCase& c = GetParam();
    // The form was already made in SetUp, so the pages have to follow the places set here when
    // they show an amount, not those in force when they were built.
    s.amountDecimals = 3;
    s.roundTotalsSeparately = QStringLiteral("1");
    s.totalDecimals = QStringLiteral("2");
    PartEntryPage& page = c.bundle ? *w->bundle : *w->split;
    c.fill(*this, page);
    // Compared before the preview, so this is the text on the entry page itself.
    EXPECT_EQ(page.kc_cbj->text(), c.cost);
    const QString html = printedHtml([&] { page.previewDocument(); });
    // The "<" in the expected text ends the printed figure, so 1.875 followed by more digits would
    // not match.
    EXPECT_TRUE(html.contains(QString::fromUtf8(c.printed))) << html.toStdString();
    // 1.88 is 1.875 rounded to the two places of the totals. Finding it would mean that a cost had
    // been printed with the totals' rounding.
    EXPECT_FALSE(html.contains(QStringLiteral("1.88<"))) << html.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cfkb, CfkbPageCostTest,
    ::testing::Values(PageCostCase{"bundle_of_8_from_15",
                                   true,
                                   [](CfkbTest& t, PartEntryPage& p) {
                                       // The part is worth 3 at 5, which is 15; over 8 bundles
                                       // that is 1.875, a cost that needs all three places.
                                       t.addGoods("G3", "礼盒");
                                       t.choose(p, "G3");
                                       p.tsl->setValue(8);
                                       t.addPart(p, "G1", 3, 5);
                                   },
                                   "1.875", "成本价：1.875<"},
                      PageCostCase{"split_into_parts_at_1_875",
                                   false,
                                   [](CfkbTest& t, PartEntryPage& p) {
                                       // Here kc_cbj is G1's own stock cost, 10.000. The 1.875 is
                                       // the cost of the part G2 and appears in the printed lines.
                                       t.choose(p, "G1");
                                       t.addPart(p, "G2", 8, 1.875);
                                   },
                                   "10.000", ">1.875<"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CfkbTest, AFutureDateDeclinedReturnsToTodayAndAPastDayRenumbersWithTheLines)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    const QDate today = QDate::currentDate();
    // The answer is set before the signal, because the question is asked and answered while
    // editingFinished is being handled.
    messages.no();
    w->split->date->setDate(today.addDays(2));
    // setDate alone does not emit editingFinished, which Qt sends on Return or when the focus
    // leaves, so the test emits it by hand.
    emit w->split->date->editingFinished();
    EXPECT_EQ(w->split->date->date(), today);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions.last().startsWith("您选择的日期："));

    w->split->date->setDate(today.addDays(-3));
    emit w->split->date->editingFinished();
    // The number carries the document's day: moved to 1 November 2026 it would read CF26110110001.
    const QString moved = "CF" + today.addDays(-3).toString("yyMMdd") + "10001";
    EXPECT_EQ(w->split->gldjh->text(), moved);
    // The line already written has to move to the new number in the table as well. Left under the
    // old one, it would no longer belong to this document.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfsp WHERE gl_djh=?", {moved}), "1");
    EXPECT_EQ(w->split->lines->rowCount(), 1);
}

TEST_F(CfkbTest, TheLineButtonsStayWhereTheyWereWhenTheFirstLineShowsTheOthers)
{
    // A page with the tab it lives on and the widgets whose places are compared. The two pages
    // give their widgets different names, hence the two lists.
    struct Page {
        PartEntryPage* page;
        int tab;
        std::initializer_list<const char*> names;
    };
    for (const Page& p : {Page{w->split, 0, {"btnAdd", "btnImport", "cxGrid11View", "comUserCf", "tnotecf", "btnNext2"}},
                          Page{w->bundle, 1, {"btnAddkb", "btnImportKb", "cxGrid21View", "comUserKb", "tnotekb", "btnNextKb2"}}}) {
        SCOPED_TRACE(p.tab);
        w->cxPage->setCurrentIndex(p.tab);
        choose(*p.page, "G2");
        // The goods are chosen before the places are taken, so the comparison covers what the
        // first line changes and nothing else.
        const auto before = test::placesIn(*p.page, p.names);
        addPart(*p.page, "G1", 1, 10);
        // Shows that the line really brought up the other buttons; without this the places could
        // match because nothing had happened.
        ASSERT_FALSE(p.page->btnModi->isHidden());
        EXPECT_EQ(test::placesIn(*p.page, p.names), before);
    }
}

// typed goes in as keystrokes and goods is the number that must result. An empty goods marks a
// refusal, and the test then checks the focus and the selection instead of the name.
struct TypedGoodsCase {
    const char* name;
    bool split;
    const char* typed;
    const char* goods;  // "" refused
    const char* notice; // "" none
};
TARV_PRINTS_AS_NAME(TypedGoodsCase)

class CfkbTypedGoodsTest : public CfkbTest, public ::testing::WithParamInterface<TypedGoodsCase> {};

// Enter in the goods box looks up what was typed, as a scan does, instead of adding to it; a
// number nothing answers is refused and is to be typed again.
TEST_P(CfkbTypedGoodsTest, EnterInTheGoodsBoxTakesTheTypedGoods)
{
    const TypedGoodsCase& c = GetParam();
    // 690001 is not a goods number, so a case that types it passes through the barcode alone.
    execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
    PartEntryPage* page = c.split ? w->split : w->bundle;
    w->cxPage->setCurrentIndex(c.split ? 0 : 1);
    page->tsp->setFocus();
    QTest::keyClicks(page->tsp, QString::fromLatin1(c.typed));
    QTest::keyClick(page->tsp, Qt::Key_Return);

    EXPECT_EQ(page->headerGoods(), QString::fromLatin1(c.goods));
    EXPECT_EQ(messages.notices.isEmpty() ? QString() : messages.notices.last(), QString::fromUtf8(c.notice));
    // Looks at the first character: an empty string means the case expects a refusal.
    if (*c.goods) {
        // After a barcode the box shows the goods number: 690001 typed leaves G1.
        EXPECT_EQ(page->tsp->text(), QString::fromLatin1(c.goods));
        EXPECT_EQ(page->g_name->text(), QByteArray(c.goods) == "G1" ? "苹果" : "香蕉");
        // The focus goes on to the quantity, the next thing to enter.
        EXPECT_EQ(w->focusWidget(), page->tsl);
    } else {
        EXPECT_EQ(w->focusWidget(), page->tsp);
        // The refused text stays selected, so the next keystroke or scan replaces it and is not
        // added to it.
        EXPECT_EQ(page->tsp->selectedText(), QString::fromLatin1(c.typed));
    }
}

// A lone "G" begins both G1 and G2 and takes G1. For an unknown number the two pages differ: the
// split page says it is not in the warehouse, the bundle page that it was not found.
INSTANTIATE_TEST_SUITE_P(Cases, CfkbTypedGoodsTest,
    ::testing::Values(TypedGoodsCase{"split_by_number", true, "G2", "G2", ""},
                      TypedGoodsCase{"bundle_by_number", false, "G2", "G2", ""},
                      TypedGoodsCase{"split_by_barcode", true, "690001", "G1", ""},
                      TypedGoodsCase{"bundle_by_barcode", false, "690001", "G1", ""},
                      TypedGoodsCase{"bundle_by_part_of_the_number", false, "G", "G1", ""},
                      TypedGoodsCase{"split_unknown_refused", true, "X9", "", barcodeNotInWarehouseText},
                      TypedGoodsCase{"bundle_unknown_refused", false, "X9", "", barcodeNotFoundText}),
    [](const auto& info) { return std::string(info.param.name); });

// Coming into the goods box with Tab lists nothing: only what is typed there does. The Tab goes
// down where the focus was and comes up, with its text, in the box.
TEST_F(CfkbTest, TabIntoTheGoodsBoxOpensNoList)
{
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        w->cxPage->setCurrentIndex(tab);
        PartEntryPage* page = tab == 0 ? w->split : w->bundle;
        page->comCk->setFocus();
        // At most ten Tabs, so the test ends even if the box is never reached. How many it takes
        // is not laid down; the ASSERT below demands the arrival.
        for (int i = 0; i < 10 && w->focusWidget() != page->tsp; ++i) {
            QTest::sendKeyEvent(QTest::Press, w->focusWidget(), Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w->focusWidget(), Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
        }
        ASSERT_EQ(w->focusWidget(), page->tsp);
        // The panel may not have been made yet, so a null pointer counts as no list. After a
        // letter has been typed it must exist and be visible.
        EXPECT_TRUE(!page->goodsPanel || !page->goodsPanel->isVisible());
        QTest::keyClicks(page->tsp, "G");
        ASSERT_NE(page->goodsPanel, nullptr);
        EXPECT_TRUE(page->goodsPanel->isVisible()) << "typing lists the goods";
        page->goodsPanel->hide();
    }
}

TEST_F(CfkbTest, LinesStayWithThePageAcrossVisitsAndActivations)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    const QString number = w->split->gldjh->text();
    w->cxPage->setCurrentIndex(1);
    w->cxPage->setCurrentIndex(0);
    // Hiding and showing stands for leaving the form and coming back to it.
    w->hide();
    w->show();
    EXPECT_EQ(w->split->gldjh->text(), number);
    EXPECT_EQ(w->split->lines->rowCount(), 1);
    EXPECT_EQ(w->split->headerGoods(), "G1");

    // Another operator under the same proposed number sees his own lines only.
    s.operatorName = "other";
    // Nothing has been saved under the number, so a page made for another operator proposes the
    // same one. The lines must therefore be told apart by the operator too, or he would see G2
    // from the first page.
    PartEntryPage other(db(), s, *forms, stock::splitPageKind());
    EXPECT_EQ(other.gldjh->text(), number);
    EXPECT_EQ(other.lines->rowCount(), 0);
    s.operatorName = "admin";
}

TEST_F(CfkbTest, ASplitSavedAsTemplateIsPendingWithItsHeaderAndLog)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    // The second line is G2 again, for another warehouse. It stays a line of its own: the template
    // gets 2 rows and the log note counts 2.
    addPart(*w->split, "G2", 1, 3, "100002");
    w->split->chkMb->setChecked(true);
    w->split->tnote->setText("整箱拆零");
    w->split->btnNext2Click();
    ASSERT_TRUE(w->split->inPreview());
    // Read before the save, because the page moves on to a new number afterwards and the saved
    // rows could not be found by it.
    const QString number = w->split->gldjh->text();
    messages.yes();
    w->split->btnOk3Click();
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    // Quantity, cost, warehouse, status and the rest are joined into one text, so a single
    // comparison covers the header. The quantity was never set and is saved as 1, which the
    // template needs; status 0 is the pending one.
    EXPECT_EQ(scalar("SELECT g_sn||' '||cf_sl||'@'||cf_cbj||' '||ck_sn||' '||cf_status||' '||cf_note||' '||t_scrq FROM qvd_cfd WHERE gl_djh=?",
                     {number}),
              "G1 1.0@10.0 100001 0 整箱拆零 2026-11-01");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfkbmb WHERE g_sn='G1' AND pl_flag='cf'"), "2");
    EXPECT_EQ(scalar("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加未审核拆分单" + number + "，共2种商品");
    EXPECT_FALSE(w->split->inPreview());
    EXPECT_NE(w->split->gldjh->text(), number) << "a new document";
    EXPECT_EQ(w->split->lines->rowCount(), 0);
    EXPECT_TRUE(w->split->headerGoods().isEmpty());
}

TEST_F(CfkbTest, ABundleAuditedOnSaveBooksItsGoodsAndTheCostDifference)
{
    // Set after the form was made, so the save has to go by the setting's present value. The
    // result is a document with status 1 and its stock booked at once.
    setSetting("cs_shdj='1'");
    addGoods("G3", "礼盒");
    choose(*w->bundle, "G3");
    addPart(*w->bundle, "G1", 2, 10);
    addPart(*w->bundle, "G2", 2, 5);
    w->bundle->btnNext2Click();
    ASSERT_TRUE(w->bundle->inPreview());
    const QString number = w->bundle->gldjh->text();
    messages.yes();
    w->bundle->btnOk3Click();
    // The cost is that of one bundle: 2 at 10 plus 2 at 5 is 30.
    EXPECT_EQ(scalar("SELECT kb_status||' '||kb_cbj FROM qvd_kbd WHERE gl_djh=?", {number}), "1 30.0");
    // G3 had no stock row, so the booking has to bring one about, with 1 in the page's warehouse.
    // G1 goes down by the 2 used, from 10 to 8.
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G3' AND ck_sn='100001'"), "1");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy WHERE gl_djh=?", {number}), "0") << "the parts' cost is the bundle's";
}

} // namespace
