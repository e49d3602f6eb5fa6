// The ranking and commission windows driven through their controls over the seeded till sales.
#include "tests/members/till_fixture.h"

#include "members/posxs_ph.h"
#include "members/posxs_tc.h"
#include "tests/support/scripted.h"
#include "tests/support/tillsales.h"
#include "ui/chart.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace tarv::test {
namespace {

using namespace members;

class TillStatsFormsTest : public TillFormsFixture {
protected:
    // The base SetUp has to run first: the extra receipt goes into the database it prepares,
    // beside the sales already seeded there.
    void SetUp() override
    {
        TillFormsFixture::SetUp();
        // 张四's second G2 at a dearer cost: the two cashiers' margins differ.
        writeTillReceipt(db(), {.number = QStringLiteral("XS26121410001"), .time = QStringLiteral("2026-12-14 10:00:00"),
                                .cashier = QStringLiteral("张四"),
                                .lines = {TillLine{.goods = QStringLiteral("G2"), .qty = 1, .price = 5, .cost = 4}}});
    }
};

TEST_F(TillStatsFormsTest, ContentAndStyleRedrawTheChartFromTheRowsRead)
{
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    ASSERT_EQ(f.goods.grid->rowCount(), 2);
    EXPECT_TRUE(f.goods.chart->isEmpty()); // drawn only once its page is shown
    // Page 1 holds the chart. The first content drawn is the sales amount, which gives 20 and 15
    // for the two rows.
    f.goods.pages->setCurrentIndex(1);
    EXPECT_EQ(f.goods.chart->labels(), (QStringList{QStringLiteral("可乐"), QStringLiteral("面包")}));
    EXPECT_EQ(f.goods.chart->values(), (QList<double>{20, 15}));
    EXPECT_EQ(f.goods.chart->kind(), ui::ChartKind::Bars);
    EXPECT_FALSE(f.goods.chart->legendVisible());

    // Content 3 is the margin in percent, to two places: a profit of 5 on 15 gives 33.33. The
    // chart page is already in front, so the change of content alone must redraw it.
    f.goods.content->setCurrentIndex(3);
    EXPECT_EQ(f.goods.chart->values(), (QList<double>{40, 33.33}));
    EXPECT_EQ(f.goods.chart->axisTitle(), QStringLiteral("销售毛利率"));
    f.goods.pie->click();
    EXPECT_EQ(f.goods.chart->kind(), ui::ChartKind::Pie);
    EXPECT_TRUE(f.goods.chart->legendVisible());

    // The cashier tab starts afresh: its grid in front, the amount as content, bars.
    f.cxPage->setCurrentIndex(1);
    ASSERT_EQ(f.cashiers.grid->rowCount(), 2);
    EXPECT_EQ(f.cashiers.grid->row(0).text(QStringLiteral("a_name")), QStringLiteral("张三"));
    // The content is chosen while the grid is still in front, the reverse of the goods tab, so the
    // chart must take up the choice when its page is first shown.
    f.cashiers.content->setCurrentIndex(3);
    f.cashiers.pages->setCurrentIndex(1);
    EXPECT_EQ(f.cashiers.chart->labels(), (QStringList{QStringLiteral("张三"), QStringLiteral("张四")}));
    // The figures fit a profit of 10 on 25 for 张三 and of 3 on 10 for 张四. Without the receipt added
    // in SetUp, 张四 would stand at 2 on 5, also 40, and a mix-up of the two values would go
    // unnoticed.
    EXPECT_EQ(f.cashiers.chart->values(), (QList<double>{40, 30}));
}

// The chart is drawn in the order the grid shows, however it was sorted; its bars are named under
// them, its slices in the legend with their shares.
TEST_F(TillStatsFormsTest, TheChartFollowsTheGridsOrderAndNamesEveryBarAndSlice)
{
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    ASSERT_EQ(f.goods.grid->rowCount(), 2);
    // The amounts are 20 for 可乐 and 15 for 面包, so sorting upwards by amount reverses the order by
    // number.
    const QStringList byNumber = {QStringLiteral("可乐"), QStringLiteral("面包")};
    const QStringList byAmount = {QStringLiteral("面包"), QStringLiteral("可乐")};
    struct Step {
        const char* sort; // field sorted by, ascending; nullptr: as the statement orders
        QStringList order;
    };
    // The sort by amount comes first so that clearing it has a changed order to undo. Sorting by
    // name then gives the same order as the statement does.
    for (const Step& step : {Step{"zje", byAmount}, Step{nullptr, byNumber}, Step{"gname", byNumber}}) {
        SCOPED_TRACE(step.sort ? step.sort : "unsorted");
        // A tab widget reports no change when its current page is set again, so the grid page must
        // come back in front for the later switch to page 1 to draw the chart in the new order.
        f.goods.pages->setCurrentIndex(0);
        if (step.sort) f.goods.grid->sortBy(QLatin1String(step.sort), Qt::AscendingOrder);
        else f.goods.grid->clearSort();
        // The round before left the pie chosen, while the legend is expected to be empty for bars.
        f.goods.bars->click();
        f.goods.pages->setCurrentIndex(1);
        EXPECT_EQ(f.goods.chart->labels(), step.order);
        EXPECT_EQ(f.goods.chart->shownNames(), step.order);
        EXPECT_TRUE(f.goods.chart->legendTexts().isEmpty());

        f.goods.pie->click();
        EXPECT_EQ(f.goods.chart->labels(), step.order);
        // Shares are taken of the sum: 20 / 35 is 57.1% and 15 / 35 is 42.9%. Each share must move
        // with its name when the order changes.
        const QStringList shares = step.order == byNumber
                                       ? QStringList{QStringLiteral("可乐  57.1%"), QStringLiteral("面包  42.9%")}
                                       : QStringList{QStringLiteral("面包  42.9%"), QStringLiteral("可乐  57.1%")};
        EXPECT_EQ(f.goods.chart->legendTexts(), shares);
    }
}

TEST_F(TillStatsFormsTest, LastMonthEndsYesterdayAndPrintingNeedsBothPriceRights)
{
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    f.goods.period->choose(ui::Period::SinceLastMonth);
    // The test's day is 2026-12-15, so the range runs from the first of the month before through
    // the 14th.
    EXPECT_EQ(f.goods.period->from(), QDate(2026, 11, 1));
    EXPECT_EQ(f.goods.period->to(), QDate(2026, 12, 14));
    EXPECT_EQ(f.goods.grid->rowCount(), 2); // the 11-30 sale is in, 12-15's are out
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("btn_Prin3"))->isEnabled());

    // The same window is closed and shown again, so the changed right must take effect on showing,
    // not just when the window is built.
    f.close();
    s.canSeeCostPrice = false;
    f.show();
    // One missing right is enough to disable all three buttons, those on the tabs behind included.
    // Export does not depend on it.
    for (const char* b : {"btn_Prin", "btn_Prin2", "btn_Prin3"}) EXPECT_FALSE(f.findChild<QPushButton*>(QLatin1String(b))->isEnabled()) << b;
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("btn_Export"))->isEnabled());
}

TEST_F(TillStatsFormsTest, EachRankingPrintsItsRowsAndAnEmptyOneNothing)
{
    // Records the dialogs opened; the length of its list tells whether a click on print went
    // ahead.
    ScriptedModal modal;
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    f.findChild<QPushButton*>(QStringLiteral("btn_Prin"))->click();
    EXPECT_EQ(modal.shown.size(), 1);
    f.cxPage->setCurrentIndex(1);
    f.findChild<QPushButton*>(QStringLiteral("btn_Prin2"))->click();
    EXPECT_EQ(modal.shown.size(), 2);
    // No sale lies in these two days. The search must run before the print click, since printing
    // goes by the rows read, and the count staying at 2 shows that no dialog opened.
    f.cashiers.period->setRange({QDate(2025, 1, 1), QDate(2025, 1, 2)});
    f.findChild<QPushButton*>(QStringLiteral("btnSearch2"))->click();
    f.findChild<QPushButton*>(QStringLiteral("btn_Prin2"))->click();
    EXPECT_EQ(modal.shown.size(), 2);
}

// Rankings of large sales show every figure and total whole, the class tab as the others.
TEST_F(TillStatsFormsTest, RankingsShowTheirFiguresWhole)
{
    // Amount and profit grow by the same factor, so the margin stays while the figures get long:
    // an amount of 20 becomes 1432080.
    execSql(db(), QStringLiteral("UPDATE qvd_goodslist SET gl_zje=gl_zje*71604, gl_lr=gl_lr*71604 WHERE gl_fdmc='99'"));
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        f.cxPage->setCurrentIndex(tab);
        const ui::Grid& grid = tab == 0 ? *f.goods.grid : tab == 1 ? *f.cashiers.grid : *f.classes.grid;
        ASSERT_GT(grid.rowCount(), 0);
        expectShownWhole(grid, {QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("lr"), QStringLiteral("lrl")});
    }
}

TEST_F(TillStatsFormsTest, ChoosingAClassRanksItsSubtree)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_goodsclass (gc_sn, gc_name, gc_jm, gc_key, gc_pid, gc_cid) VALUES"
                                 " ('2000', '饮料', 'YL', 3, 1, 2), ('20001', '汽水', 'QS', 4, 3, 3)"));
    // G2 goes into the class with key 4, whose parent is key 3, so choosing key 3 can find it
    // through the child alone.
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='20001' WHERE g_sn='G2'"));
    auto& f = shown<TF_Posxs_Ph>("TF_Posxs_Ph");
    f.cxPage->setCurrentIndex(2);
    ASSERT_EQ(f.classes.grid->rowCount(), 2); // the root: every class
    f.RzPanel_GClass->popUnder(f.tsplb);
    ASSERT_TRUE(f.RzPanel_GClass->DBTreeView->selectKey(3));
    // Confirming must do the rest without a search click: write the name into the edit, hide the
    // panel and rank again. The row left bears the goods' own class, not the parent chosen.
    f.RzPanel_GClass->btnOk2Click();
    EXPECT_EQ(f.tsplb->text(), QStringLiteral("饮料"));
    EXPECT_FALSE(f.RzPanel_GClass->isVisible());
    ASSERT_EQ(f.classes.grid->rowCount(), 1);
    EXPECT_EQ(f.classes.grid->row(0).text(QStringLiteral("gcname")), QStringLiteral("汽水"));
}

TEST_F(TillStatsFormsTest, CommissionComputesTheKindChosen)
{
    // A rate of 10 percent on the profit: saleB's profit of 2 gives the 0.2 checked below.
    execSql(db(), QStringLiteral("UPDATE qvd_user SET u_tcfs=1, u_tc=10 WHERE u_sn='100002'"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_tclb=1, g_tc=0.5 WHERE g_sn='G1'"));
    auto& f = shown<TF_Posxs_Tc>("TF_Posxs_Tc");
    // 小王 handled saleB (G2, profit 2); 默认员工 the G1 rows: 2 + 1 - 1 units.
    ASSERT_EQ(f.cxGrid4View->rowCount(), 2);
    EXPECT_EQ(f.cxGrid4View->row(0).text(QStringLiteral("hz_flag")), QStringLiteral("3001"));
    EXPECT_EQ(f.cxGrid4View->row(0).value(QStringLiteral("hz_cksl")).toDouble(), 2);
    EXPECT_EQ(f.cxGrid4View->row(1).text(QStringLiteral("hz_txt2")), QStringLiteral("业务员按利润提成"));
    EXPECT_DOUBLE_EQ(f.cxGrid4View->row(1).value(QStringLiteral("hz_ckzje")).toDouble(), 0.2);

    // The window opened with both kinds of commission listed. A newly chosen kind is applied
    // through the search button.
    f.comTcfs->setCurrentIndex(3);
    f.findChild<QPushButton*>(QStringLiteral("btnSearch2"))->click();
    ASSERT_EQ(f.cxGrid4View->rowCount(), 1);

    // An empty commission list is exported too.
    ScriptedModal modal;
    f.comTcfs->setCurrentIndex(4);
    f.findChild<QPushButton*>(QStringLiteral("btnSearch2"))->click();
    ASSERT_EQ(f.cxGrid4View->rowCount(), 0);
    f.findChild<QPushButton*>(QStringLiteral("btn_Export2"))->click();
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("exportDialog")});
    // A kind with one row is put back before closing, so that a reopened window that lost the
    // choice or did not read its rows again would show.
    f.comTcfs->setCurrentIndex(3);
    f.findChild<QPushButton*>(QStringLiteral("btnSearch2"))->click();
    f.close();
    f.show();
    EXPECT_EQ(f.comTcfs->currentIndex(), 3);
    EXPECT_EQ(f.cxGrid4View->rowCount(), 1);
}

} // namespace
} // namespace tarv::test
