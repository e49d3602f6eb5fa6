/*
 * Runs the financial report window tab by tab: partner balances, the income statement, the balance
 * sheet and the charts. The fixture seeds a few ledger, sales and expense rows with the amounts
 * the expected figures are built from, so changing a seeded row shifts results in several tests.
 * The statement is computed into work rows stored per operator, which the balance sheet replaces
 * and closing the window clears; the order in which tabs are visited therefore matters.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/cwbb.h"
#include "foundation/db/dbo.h"
#include "ui/chart.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::TF_Cwbb;
using foundation::execSql;

// Opens the window on the seeded data and reads whole grid columns as comma-joined text, so that
// one comparison covers values, order and row count.
class CwbbTest : public test::FinanceFixture {
protected:
    // Seeds December figures next to a few from June and November, so that a month's column can be
    // told from a total. The customer 100003 has a balance but is forbidden, and must not turn up
    // in the partner list.
    void SetUp() override
    {
        FinanceFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid) VALUES ('100002', '华联超市', 'HLCS', 70, 0)");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid) VALUES ('100003', '停用客户', 'TYKH', 30, 1)");
        execSql(db(), "UPDATE qvd_ghsxx SET ghs_lwje=40 WHERE ghs_sn='100001'");
        ledger("kh", "100002", "2026-12-03", "XS", "XS26120310001", 100, 100, 0);
        ledger("kh", "100002", "2026-12-05", "XS", "XS26120510001", 70, 0, 70);
        ledger("kh", "100002", "2026-11-20", "XS", "XS26112010001", 20, 20, 70);
        ledger("ghs", "100001", "2026-12-08", "YF", "YF26120810001", 40, 0, 40);
        // Sold goods have a negative quantity. The amount splits into profit and cost: 70 = 30 +
        // 40 here, and 50 = 10 + 40 for the June sale.
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl, gl_zje, gl_lr, gl_zcb) "
                      "VALUES ('xs', 'XS26120510001', '2026-12-05', 'G1', '苹果', '100001', -2, 70, 30, 40)");
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl, gl_zje, gl_lr, gl_zcb) "
                      "VALUES ('xs', 'XS26061010001', '2026-06-10', 'G1', '苹果', '100001', -1, 50, 10, 40)");
        execSql(db(), "INSERT INTO qvd_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, fy_chk, fy_note, a_name, fy_sc) "
                      "VALUES ('2026-12-06', 'FY26120610001', '房租', -300, '1', '100001', '1', '', 'admin', '费用')");
    }
    // Adds one partner ledger row; type is kh for a customer and ghs for a supplier. The balance
    // is stored as given and not derived, so the caller keeps it in step with the other amounts.
    void ledger(const char* type, const char* partner, const char* date, const char* kind, const char* number, double owed, double paid,
                double balance)
    {
        execSql(db(),
                "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_djlx, k_djtxt, gl_djh, k_yfje, k_sfje, k_ljje, u_sn, a_name, k_note) "
                "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?, '100001', 'admin', '')",
                {type, partner, date, kind, number, owed, paid, balance});
    }
    // A missing form throws, because the reference returned could not be formed from a null
    // pointer.
    TF_Cwbb& open()
    {
        w = forms->form<TF_Cwbb>(QStringLiteral("TF_Cwbb"));
        if (!w) throw std::runtime_error("TF_Cwbb is not registered");
        w->show();
        return *w;
    }
    static QString column(const ui::Grid& g, const char* field)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(field);
        return out.join(',');
    }
    // Counts the current operator's rows in the work table, which is how a test sees that closing
    // the window has cleaned up.
    int workRows() { return scalar("SELECT count(*) FROM qvd_tempspxf WHERE a_name=?", {s.operatorName}).toInt(); }

    TF_Cwbb* w = nullptr;
};

// Searches by short code and follows the found customer into the lower grid, whose document filter
// and period are then changed one at a time.
TEST_F(CwbbTest, FindsACustomerAndListsItsOwingDocumentsOfTheMonth)
{
    open();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    EXPECT_EQ(column(*w->cxGrid11View, "dwname"), "普通供货商,华联超市") << "the forbidden customer and the zero balances stay out";
    EXPECT_EQ(w->cxGrid11View->footerText("ysje"), "70.00");
    EXPECT_EQ(w->findChild<QDateEdit*>("tdate11")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->ysyfmx->text(), "普通供货商");

    // The quote and the percent sign are dropped while typing, and what remains, hL, still matches
    // the short code HLCS whatever its case.
    QTest::keyClicks(w->tkey, "'h%L");
    EXPECT_EQ(w->tkey->text(), "hL");
    QTest::mouseClick(w->btnSearch1, Qt::LeftButton);
    ASSERT_EQ(column(*w->cxGrid11View, "dwname"), "华联超市");
    EXPECT_EQ(w->ysyfmx->text(), "华联超市");
    EXPECT_EQ(column(*w->cxGrid12View, "djh"), "XS26120510001,XS26120310001") << "this month, newest first";

    // Choice 1 keeps documents with something unpaid, the one of 70 with nothing paid. Choice 2
    // keeps the settled ones, such as 100 owed and 100 paid.
    w->comGl->setCurrentIndex(1);
    EXPECT_EQ(column(*w->cxGrid12View, "djh"), "XS26120510001");
    EXPECT_EQ(w->cxGrid12View->footerText("rq"), "记录数：1");
    w->comGl->setCurrentIndex(2);
    EXPECT_EQ(column(*w->cxGrid12View, "djh"), "XS26120310001");

    w->period1->choose(ui::Period::AllTime);
    // The document of 20 November joins because it is settled too, while the unpaid one stays
    // filtered out.
    EXPECT_EQ(column(*w->cxGrid12View, "djh"), "XS26120310001,XS26112010001") << "the menu lists again, keeping the filter";

    w->tkey->setText("nobody");
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid11View->rowCount(), 0);
    EXPECT_TRUE(w->ysyfmx->text().isEmpty());
    EXPECT_EQ(w->cxGrid12View->rowCount(), 2) << "the detail keeps its last rows";
}

// Checks the month's figures against the totals, then the detail behind a row, then that leaving
// for the balance sheet and returning computes the statement afresh.
TEST_F(CwbbTest, TheStatementTabComputesThisMonthAndARowShowsItsDetail)
{
    open();
    w->cxPage->setCurrentWidget(w->cxTab2);
    EXPECT_EQ(w->findChild<QDateEdit*>("tdate21")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(column(*w->cxGrid21View, "g_sn"), "100,101,102,200,201,202,202101,204,300");
    // Income is 100 + 70 = 170. Costs are 40 for the goods, 300 rent and 40 from the supplier
    // ledger, 380 together, so the result is 170 - 380 = -210.
    EXPECT_EQ(column(*w->cxGrid21View, "ts_dj"), "170,170,0,380,40,300,300,40,-210");
    // The totals also take in the November document of 20 and the June cost of 40: 190 - 420 =
    // -230.
    EXPECT_EQ(column(*w->cxGrid21View, "ts_zje"), "190,190,0,420,80,300,300,40,-230");

    w->cxGrid21View->setCurrentRow(1);
    // Row 1 is sales income, and its detail is the two December ledger documents that make up the
    // 170.
    EXPECT_EQ(column(*w->cxGrid22View, "gl_djh"), "XS26120510001,XS26120310001");
    EXPECT_EQ(w->cxGrid22View->footerText("je"), "170.00");
    w->cxGrid21View->setCurrentRow(6);
    EXPECT_EQ(column(*w->cxGrid22View, "lx"), "房租");
    w->cxGrid21View->setCurrentRow(0);
    EXPECT_EQ(column(*w->cxGrid22View, "lx"), "房租") << "a total row keeps the last detail";

    // The balance sheet takes the work rows; coming back computes the month again.
    w->period2->setRange({QDate(2026, 6, 1), QDate(2026, 6, 30)});
    QTest::keyClick(w, Qt::Key_F2);
    // June has a sold item but no ledger row, so the cost of 40 appears without income and the
    // result is -40.
    EXPECT_EQ(column(*w->cxGrid21View, "ts_dj"), "0,0,0,40,40,0,0,0,-40");
    w->cxPage->setCurrentWidget(w->cxTab3);
    EXPECT_EQ(w->zcfzr->text(), "2026-12-15 23:59:59");
    EXPECT_EQ(column(*w->cxGrid2View, "g_sn"), "100,101,102,103,104,109,200,201");
    w->cxPage->setCurrentWidget(w->cxTab2);
    // The June range chosen above is not kept: coming back to the tab sets the current month
    // again.
    EXPECT_EQ(w->findChild<QDateEdit*>("tdate21")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(column(*w->cxGrid21View, "ts_dj"), "170,170,0,380,40,300,300,40,-210");

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(workRows(), 0) << "closing clears the operator's work rows";
}

// Walks down the chart tree from the income pie to the cost pie and on to the monthly profit,
// which has a panel of its own.
TEST_F(CwbbTest, TheChartsDrawTheIncomePieAndTheMonthlyProfitAsBarsOrLines)
{
    open();
    w->cxPage->setCurrentWidget(w->cxTab4);
    EXPECT_EQ(w->focusWidget(), w->xmTreeView) << "the arrows choose the chart";
    EXPECT_TRUE(w->DBChart_Tjh->isVisibleTo(w));
    EXPECT_FALSE(w->RzPanel_Tjt->isVisibleTo(w));
    EXPECT_EQ(w->DBChart_Tjh->kind(), ui::ChartKind::Pie);
    EXPECT_EQ(w->DBChart_Tjh->title(), "收入类饼图");
    EXPECT_TRUE(w->DBChart_Tjh->legendVisible());
    EXPECT_EQ(w->DBChart_Tjh->labels(), QStringList{"销售收入"});

    QTest::keyClick(w->xmTreeView, Qt::Key_Down);
    EXPECT_EQ(w->DBChart_Tjh->labels(), (QStringList{"销售成本", "房租"}));
    // The pie adds the cost of both sales, June's 40 and December's 40, so it is not limited to
    // the current month.
    EXPECT_EQ(w->DBChart_Tjh->values(), (QList<double>{40 + 40, 300}));

    w->xmTreeView->setCurrentItem(w->xmTreeView->topLevelItem(2));
    EXPECT_FALSE(w->DBChart_Tjh->isVisibleTo(w));
    EXPECT_TRUE(w->RzPanel_Tjt->isVisibleTo(w));
    EXPECT_EQ(w->nian1->value(), 2026);
    EXPECT_EQ(w->yue1->text(), "01");
    EXPECT_EQ(w->yue2->value(), 12);
    EXPECT_EQ(w->DBChart1->kind(), ui::ChartKind::Bars);
    EXPECT_EQ(w->DBChart1->title(), "按月的利润图");
    EXPECT_FALSE(w->DBChart1->legendVisible());
    EXPECT_EQ(w->DBChart1->labels(), (QStringList{"2026-06", "2026-12"}));
    // These are the profits on the sold goods, 10 and 30. The December rent of 300 is not taken
    // off.
    EXPECT_EQ(w->DBChart1->values(), (QList<double>{10, 30}));

    auto* rows = w->findChild<foundation::NamedQuery*>("Q_ChartCwbb2");
    ASSERT_NE(rows, nullptr);
    int openings = 0;
    // Serves as the connection's context: when it goes out of scope the lambda is disconnected. It
    // is declared after the counter, so it is destroyed before it.
    QObject counting;
    // Opening the query again resets the model, so counting resets shows whether the data was read
    // anew.
    QObject::connect(rows, &QAbstractItemModel::modelReset, &counting, [&] { ++openings; });
    w->rQxt->setChecked(true);
    EXPECT_EQ(w->DBChart1->kind(), ui::ChartKind::Line);
    EXPECT_EQ(w->DBChart1->values(), (QList<double>{10, 30}));
    EXPECT_EQ(openings, 0) << "the style switch reads nothing again";

    // Starting in July leaves June out, so one month remains and the chosen line style must
    // outlast the new search.
    w->yue1->setValue(7);
    QTest::mouseClick(w->btnSearch4, Qt::LeftButton);
    EXPECT_EQ(w->DBChart1->labels(), QStringList{"2026-12"});
    EXPECT_EQ(w->DBChart1->kind(), ui::ChartKind::Line) << "drawn in the style chosen";
}

TEST_F(CwbbTest, PrintsEachTablesLayoutAndThePartnerDetail)
{
    open();
    QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
    QTest::mouseClick(w->btnDy, Qt::LeftButton);
    w->cxPage->setCurrentWidget(w->cxTab2);
    QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
    w->cxPage->setCurrentWidget(w->cxTab3);
    QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
    // Four previews: the partner list, the partner's documents through btnDy, the statement and
    // the balance sheet.
    EXPECT_EQ(dialogs.shown.size(), 4) << dialogs.shown.join(',').toStdString();
    w->cxPage->setCurrentWidget(w->cxTab4);
    QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
    QTest::mouseClick(w->btn_Export, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.size(), 4) << "the charts print and export nothing";
}

// The form's extra height goes to the lower panel: 160 pixels more raise its limit from 280 to
// 440. The grid inside stays 36 below its panel, 244 and then 404. The second size is checked on
// the statement tab's panel, which has not been brought to the front.
TEST_F(CwbbTest, TheLowerPanelsGrowWithATallForm)
{
    open();
    w->resize(1000, 640);
    EXPECT_EQ(w->RzPanel_Bott1->maximumHeight(), 280);
    EXPECT_EQ(w->cxGrid12View->maximumHeight(), 244);
    w->resize(1000, 800);
    EXPECT_EQ(w->RzPanel_Bott2->maximumHeight(), 440);
    EXPECT_EQ(w->cxGrid22View->maximumHeight(), 404);
}

} // namespace
