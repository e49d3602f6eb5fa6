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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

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
        stagePart(db(), s, {.goods = goods, .warehouse = warehouse, .cost = cost, .quantity = quantity});
        page.entry().writeOwnLines([&](const QString& n) { return copyStagedParts(db(), s, page.documentKind(), n); });
        page.openLines();
    }
    void choose(PartEntryPage& page, const QString& goods)
    {
        page.showHeaderGoods(goods);
    }

    TF_Cfkb* w = nullptr;
};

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
    EXPECT_EQ(messages.notices.isEmpty() ? QString() : messages.notices.last(), QString::fromUtf8(c.notice));
    if (c.check) c.check(*w);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfkbEntryTest,
    ::testing::Values(
        EntryCase{"split_above_stock_refused_with_negative_stock_allowed",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      t.setSetting("cs_kc='1'");
                      execSql(t.db(), "UPDATE qvd_kcsp SET kc_sl=5 WHERE g_sn='G1'");
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->tsl->setValue(6);
                      w.split->btnNext2Click();
                  },
                  "拆分数量不允许大于库存数量！", [](TF_Cfkb& w) { EXPECT_FALSE(w.split->inPreview()); }},
        EntryCase{"split_of_all_stock_previews_zero_after",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      execSql(t.db(), "UPDATE qvd_kcsp SET kc_sl=5 WHERE g_sn='G1'");
                      t.choose(*w.split, "G1");
                      t.addPart(*w.split, "G2", 12, 1);
                      w.split->tsl->setValue(5);
                      w.split->btnNext2Click();
                  },
                  "",
                  [](TF_Cfkb& w) {
                      ASSERT_TRUE(w.split->inPreview());
                      EXPECT_EQ(w.split->preview->row(0).number("tmp_kc"), 0);
                      EXPECT_EQ(w.split->preview->row(0).number("tmp_ckje"), 50) << "5 at 10";
                      EXPECT_FALSE(w.split->comCk->isEnabled());
                  }},
        EntryCase{"bundle_without_stock_row_shows_zero_then_its_parts_cost",
                  [](CfkbTest& t, TF_Cfkb& w) {
                      t.addGoods("G3", "礼盒");
                      t.choose(*w.bundle, "G3");
                      EXPECT_EQ(w.bundle->kc_sl->text(), "0.00");
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "0.00");
                      w.bundle->tsl->setValue(2);
                      t.addPart(*w.bundle, "G1", 2, 10);
                      t.addPart(*w.bundle, "G2", 2, 5);
                  },
                  "",
                  [](TF_Cfkb& w) {
                      EXPECT_EQ(w.bundle->zje->text(), "30.00");
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "15.00") << "30 over 2";
                      w.bundle->tsl->setValue(4);
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "7.50") << "the total stays, the cost divides";
                      EXPECT_EQ(w.bundle->zje->text(), "30.00");
                      w.bundle->tsl->setValue(0);
                      EXPECT_EQ(w.bundle->kc_cbj->text(), "7.50");
                  }},
        EntryCase{"bundle_warehouse_change_shows_the_stock_cost_there",
                  [](CfkbTest& t, TF_Cfkb& w) {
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

TEST_F(CfkbTest, AFutureDateDeclinedReturnsToTodayAndAPastDayRenumbersWithTheLines)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    const QDate today = QDate::currentDate();
    messages.no();
    w->split->date->setDate(today.addDays(2));
    emit w->split->date->editingFinished();
    EXPECT_EQ(w->split->date->date(), today);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions.last().startsWith("您选择的日期："));

    w->split->date->setDate(today.addDays(-3));
    emit w->split->date->editingFinished();
    const QString moved = "CF" + today.addDays(-3).toString("yyMMdd") + "10001";
    EXPECT_EQ(w->split->gldjh->text(), moved);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfsp WHERE gl_djh=?", {moved}), "1");
    EXPECT_EQ(w->split->lines->rowCount(), 1);
}

TEST_F(CfkbTest, LinesStayWithThePageAcrossVisitsAndActivations)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    const QString number = w->split->gldjh->text();
    w->cxPage->setCurrentIndex(1);
    w->cxPage->setCurrentIndex(0);
    w->hide();
    w->show();
    EXPECT_EQ(w->split->gldjh->text(), number);
    EXPECT_EQ(w->split->lines->rowCount(), 1);
    EXPECT_EQ(w->split->headerGoods(), "G1");

    // Another operator under the same proposed number sees his own lines only.
    s.operatorName = "other";
    PartEntryPage other(db(), s, *forms, stock::splitPageKind());
    EXPECT_EQ(other.gldjh->text(), number);
    EXPECT_EQ(other.lines->rowCount(), 0);
    s.operatorName = "admin";
}

TEST_F(CfkbTest, ASplitSavedAsTemplateIsPendingWithItsHeaderAndLog)
{
    choose(*w->split, "G1");
    addPart(*w->split, "G2", 12, 1);
    addPart(*w->split, "G2", 1, 3, "100002");
    w->split->chkMb->setChecked(true);
    w->split->tnote->setText("整箱拆零");
    w->split->btnNext2Click();
    ASSERT_TRUE(w->split->inPreview());
    const QString number = w->split->gldjh->text();
    messages.yes();
    w->split->btnOk3Click();
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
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
    EXPECT_EQ(scalar("SELECT kb_status||' '||kb_cbj FROM qvd_kbd WHERE gl_djh=?", {number}), "1 30.0");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G3' AND ck_sn='100001'"), "1");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy WHERE gl_djh=?", {number}), "0") << "the parts' cost is the bundle's";
}

} // namespace
