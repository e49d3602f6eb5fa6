/*
 * Drives the stock inquiry window through its real widgets and checks what its grids show against
 * rows written straight into the database. A test writes its rows and sets the session's rights
 * first, then opens the window, since the lists are read without a further search. Dialogs and
 * message boxes are scripted before the click that raises them. The parameterised suites feed
 * tables of cases to one test body, and one of them runs the list's SQL directly without a window.
 * The repair tests talk to the window through the shared handover record, whose changed flag
 * decides whether the list is searched again.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "stock/kccx.h"
#include "stock/kccx2.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_handover.h"
#include "stock/kccx_query.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kccx;
using stock::TF_Kccx2;
using stock::TF_Kccx_Cx;

// The fixture's G1 (10 at 10) and G2 (20 at 5) in 100001 since 2026-11-01, a second warehouse
// 100002 门店, and the administrator seeing every price.
class KccxTest : public test::StockFixture {
protected:
    // The price rights are granted after the base set-up and before a window exists; a test that
    // needs an operator without them takes them away again before it calls shown().
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
    }

    // Rows and rights a test wants to see belong before this call. A change made later needs
    // another search or another hide and show, as the cost-right test does.
    TF_Kccx* shown()
    {
        auto* w = forms->form<TF_Kccx>(QStringLiteral("TF_Kccx"));
        w->show();
        return w;
    }

    // A stock row whose book stock is its stock.
    void stockRow(const QString& goods, const QString& warehouse, double qty, double cost)
    {
        // The same quantity is bound to kc_sl and kc_zsl, so a test cannot tell by these rows
        // which of the two a list reads. No kc_xssl is held back.
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, ?, ?, ?, ?, 0)",
                {goods, warehouse, qty, qty, cost});
    }

    // Returns the texts in row order, one per row, so comparing it with a list checks the row
    // count and the sorting as well as the values.
    static QStringList column(const ui::Grid& g, const char* field)
    {
        QStringList out;
        for (int i = 0; i < g.rowCount(); ++i) out << g.row(i).text(QString::fromLatin1(field));
        return out;
    }
};

// The first quantity and cost go into 100001, the second pair into 100002; kcsl, cbjj and kczje
// are what the merged row must show. The name becomes the suffix of the test's name.
struct AllWarehousesCase {
    const char* name;
    double qty1, cost1, qty2, cost2;
    double kcsl, cbjj, kczje;
};

class KccxAllWarehousesTest : public KccxTest, public ::testing::WithParamInterface<AllWarehousesCase> {};

TEST_P(KccxAllWarehousesTest, SumsTheWarehousesAndAveragesTheirCost)
{
    const AllWarehousesCase& c = GetParam();
    // The 7 given to the goods differs from both warehouse costs of either case, so a cbjj of 7
    // can only have come from the goods and not from a stock row.
    addGoods("K1", "合并商品", 7);
    stockRow("K1", "100001", c.qty1, c.cost1);
    stockRow("K1", "100002", c.qty2, c.cost2);
    TF_Kccx* w = shown();
    // Nothing is chosen here on purpose: the sums below hold only if the window opens on all
    // warehouses, so this stops the test early if the default changes.
    ASSERT_EQ(w->comCk->currentText(), "所有仓库");
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "K1"));
    const ui::GridRow r = w->cxGrid1View->current();
    EXPECT_DOUBLE_EQ(r.number("kcsl"), c.kcsl);
    EXPECT_DOUBLE_EQ(r.number("cbjj"), c.cbjj);
    EXPECT_DOUBLE_EQ(r.number("kczje"), c.kczje);
    // G1 and G2 are worth 100 each.
    EXPECT_TRUE(w->cxGrid1View->footerText("kczje").contains(QString::number(200 + c.kczje)));
}

// Weighted case: 6 at 2 and 4 at 3 make 12 + 12 = 24 over 10 pieces, so the average is 2.4.
// Netting case: 10 and -10 leave 0 pieces, which gives nothing to divide by, so the goods' own 7
// is shown and the amount is 0, although the two rows by themselves are worth 20 and -30.
INSTANTIATE_TEST_SUITE_P(Kccx, KccxAllWarehousesTest,
                         ::testing::Values(AllWarehousesCase{"netting_to_zero_keeps_goods_average", 10, 2, -10, 3, 0, 7, 0},
                                           AllWarehousesCase{"weighted_by_book_stock", 6, 2, 4, 3, 10, 2.4, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

// K1 has stock in 100002 only, while G1 and G2 lie in 100001, so a list that ignored the chosen
// warehouse would show three rows. The amount is 4 at 3, hence 12.
TEST_F(KccxTest, OneWarehouseShowsItsOwnRowOnly)
{
    addGoods("K1", "合并商品", 7);
    stockRow("K1", "100002", 4, 3);
    TF_Kccx* w = shown();
    // The entry is found by the warehouse number it carries as data, not by its text or position.
    // Changing it is enough to refill the list; no search button is pressed.
    w->comCk->setCurrentIndex(w->comCk->findData("100002"));
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), QStringList{"K1"});
    EXPECT_DOUBLE_EQ(w->cxGrid1View->row(0).number("kczje"), 12);
}

// The same maker text is tried in both windows: the full list finds K2 by g_sccs, the simple one
// does not.
TEST_F(KccxTest, MakerIsSearchedInTheStockListOnly)
{
    addGoods("K2", "螺丝");
    execSql(db(), "UPDATE qvd_goods SET g_sccs='黄河五金厂' WHERE g_sn='K2'");
    stockRow("K2", "100001", 5, 1);
    TF_Kccx* w = shown();
    w->tkey->setText("黄河");
    QTest::keyClick(w->tkey, Qt::Key_Return);
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), QStringList{"K2"});

    auto* simple = forms->form<TF_Kccx2>(QStringLiteral("TF_Kccx2"));
    simple->show();
    simple->tkey->setText("黄河");
    simple->btnCx1Click();
    EXPECT_EQ(simple->cxGrid1View->rowCount(), 0);
    // The second search in the simple window proves that K2 is within its reach, so the empty
    // result before it comes from the field searched and not from a missing row.
    simple->tkey->setText("螺丝");
    QTest::keyClick(simple, Qt::Key_F2);
    EXPECT_EQ(column(*simple->cxGrid1View, "g_sn"), QStringList{"K2"});
}

// One operator with its bound and the goods expected in list order. The operator is given as text
// and turned into an index by the test.
struct ComparisonCase {
    const char* item;
    double quantity;
    QStringList goods;
};

class KccxComparisonTest : public KccxTest, public ::testing::WithParamInterface<ComparisonCase> {};

// K3 holds 8 and K4 3, both of supplier 200001; G1 (10) is another supplier's.
TEST_P(KccxComparisonTest, ComparesStockWithTheBoundQuantity)
{
    const ComparisonCase& c = GetParam();
    for (auto [sn, qty] : {std::pair{"K3", 8.0}, {"K4", 3.0}}) {
        addGoods(sn, sn);
        // The supplier keeps the fixture's goods out, so the expected lists depend on the
        // comparison alone. Without it G1 with 10 would also pass ">= 8".
        execSql(db(), "UPDATE qvd_goods SET ghs_sn='200001' WHERE g_sn=?", {QString::fromLatin1(sn)});
        stockRow(sn, "100001", qty, 1);
    }
    stock::StockListFilter f;
    f.supplier = "200001";
    // The filter wants the operator's position, not its text. Looking it up keeps the cases valid
    // when the operators are reordered; a text that matches none leaves the filter's default
    // comparison in place.
    for (int i = 0; i < stock::stockComparisonCount; ++i)
        if (stock::stockComparisonOperator(i) == QString::fromLatin1(c.item)) f.comparison = i;
    f.quantity = c.quantity;
    // Text and bound values travel together in the condition and have to be handed to openSelect
    // as a pair, in the order the statement was built.
    const SqlCondition q = stock::stockListStatement(s, f);
    QStringList listed;
    for (RowSet rs = openSelect(db(), q.text, q.values); rs.next();) listed << rs.text("g_sn");
    EXPECT_EQ(listed, c.goods);
}

// The bounds sit on the stock figures where that matters: ">= 8" must keep K3 with exactly 8, and
// "<= 8" must keep it beside K4 with 3. The strict operators use 5, which lies between the two.
INSTANTIATE_TEST_SUITE_P(Kccx, KccxComparisonTest,
                         ::testing::Values(ComparisonCase{"", 0, {"K3", "K4"}}, ComparisonCase{"=", 3, {"K4"}},
                                           ComparisonCase{">=", 8, {"K3"}}, ComparisonCase{"<=", 8, {"K3", "K4"}},
                                           ComparisonCase{"<>", 3, {"K3"}}, ComparisonCase{">", 5, {"K3"}},
                                           ComparisonCase{"<", 5, {"K4"}}));

// The dialog's conditions hold for the search it starts and are gone at the next plain search from
// the window.
TEST_F(KccxTest, SearchDialogNarrowsOneSearchOnly)
{
    // The dialog looks suppliers up by their short code, so the supplier needs a row with ghs_jm;
    // the number alone on the goods would give the panel nothing to offer.
    execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) VALUES ('200001', '东方供货', 'DFGH', 0)");
    for (auto [sn, qty] : {std::pair{"K3", 8.0}, {"K4", 3.0}}) {
        addGoods(sn, sn);
        execSql(db(), "UPDATE qvd_goods SET ghs_sn='200001' WHERE g_sn=?", {QString::fromLatin1(sn)});
        stockRow(sn, "100001", qty, 1);
    }
    TF_Kccx* w = shown();
    // The script is registered before the click because the dialog is opened and answered inside
    // click(). It types the short code, takes the panel's proposal, which puts the name into the
    // box, and asks for stock above 5: K3 with 8 stays, K4 with 3 goes.
    dialogs.driveShown<TF_Kccx_Cx>([](TF_Kccx_Cx& d) {
        d.tGhs->setFocus();
        QTest::keyClicks(d.tGhs, "DFGH");
        ASSERT_TRUE(d.RzPanel_Ghs->isVisible());
        d.RzPanel_Ghs->choose();
        EXPECT_EQ(d.tGhs->text(), "东方供货");
        d.comKc->setCurrentText(">");
        d.tkc->setValue(5);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    w->findChild<QPushButton*>("btn_Cz")->click();
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), QStringList{"K3"});
    // The search must not leave its key behind in the session, where a later form could pick it
    // up.
    EXPECT_TRUE(s.formKey.isEmpty());

    // F2 searches with the window's own boxes, which are untouched, so both the supplier and the
    // quantity limit must have been dropped for all four goods to return.
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), (QStringList{"G1", "G2", "K3", "K4"}));
}

// A day and the goods whose ledger has begun by then.
struct HistoryCase {
    const char* name;
    QDate day;
    QStringList goods;
};

class KccxHistoryTest : public KccxTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(KccxHistoryTest, ListsTheLedgerUpToTheDay)
{
    const HistoryCase& c = GetParam();
    TF_Kccx* w = shown();
    // The day is set before the page is turned, because turning to the history page is what fills
    // its list here.
    w->tdate1->setDate(c.day);
    w->cxPage->setCurrentWidget(w->cxTab3);
    EXPECT_EQ(column(*w->cxGrid2View, "g_sn"), c.goods);
}

// The fixture's first ledger rows are of 2026-11-01. The day before must give an empty list, and
// the day itself must already count, so the limit is inclusive.
INSTANTIATE_TEST_SUITE_P(Kccx, KccxHistoryTest,
                         ::testing::Values(HistoryCase{"before_the_first_row", QDate(2026, 10, 31), {}},
                                           HistoryCase{"on_the_first_row_day", QDate(2026, 11, 1), {"G1", "G2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With two ledger rows for G1 the later one wins, and goods without a row on the chosen day keep
// their last earlier one.
TEST_F(KccxTest, HistoryShowsTheLastRowOfTheDay)
{
    addLedgerRow({.kind = "cj", .qty = 5, .amount = 50, .price = 10, .date = "2026-11-03", .goods = "G1"});
    // The running balance is written by hand so that the test doesn't depend on a recomputation:
    // 10 + 5 = 15 pieces, worth 100 + 50 = 150, average 10.
    execSql(db(), "UPDATE qvd_goodslist SET gl_kc=15, gl_kczje=150, gl_pjjj=10 WHERE gl_kdrq='2026-11-03'");
    TF_Kccx* w = shown();
    w->tdate1->setDate(QDate(2026, 11, 3));
    w->cxPage->setCurrentWidget(w->cxTab3);
    ASSERT_TRUE(w->cxGrid2View->locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(w->cxGrid2View->current().number("gl_kc"), 15);
    // 15 of G1 and the 20 of G2 from its row of 2026-11-01 make 35. Adding up G1's older row too
    // would give 45.
    EXPECT_TRUE(w->cxGrid2View->footerText("gl_kc").contains("35"));
}

// The warehouse chosen on the batch page limits what is listed, not what the button deletes.
TEST_F(KccxTest, DeletingEmptyBatchesClearsEveryWarehouse)
{
    // Empty batches go into both warehouses, and one batch of 4 beside the empty one in 100002. Of
    // the five rows, two from the fixture and three from here, three must be left.
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_sl) VALUES ('G1', '100001', '2026-10-01', 0), "
                  "('G2', '100002', '2026-10-01', 0), ('G2', '100002', '2026-10-02', 4)");
    TF_Kccx* w = shown();
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->comCk2->setCurrentIndex(w->comCk2->findData("100001"));
    // The answer has to be waiting before the click, as the question is asked and answered inside
    // it.
    messages.yes();
    w->findChild<QPushButton*>("btnDele0")->click();
    EXPECT_EQ(messages.questions, QStringList{"您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM qvd_tkc WHERE t_sl=0"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM qvd_tkc"), "3");
}

// The button takes the current row's goods to the batch page and narrows that page to them, so the
// row must be located first. 20 at 5 give the amount of 100.
TEST_F(KccxTest, StockBatchesOfTheCurrentGoods)
{
    TF_Kccx* w = shown();
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "G2"));
    w->findChild<QPushButton*>("btn_Kcpc")->click();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab2);
    EXPECT_EQ(column(*w->cxGrid3View, "g_sn"), QStringList{"G2"});
    EXPECT_DOUBLE_EQ(w->cxGrid3View->row(0).number("zje"), 100);
}

// Without the right the columns are left out of the grid altogether, not just hidden, hence the
// check on columnOrder().
TEST_F(KccxTest, CostColumnsNeedTheCostRight)
{
    const QStringList costs{"g_scjj", "cbjj", "kczje"};
    s.canSeeCostPrice = false;
    TF_Kccx* w = shown();
    for (const QString& f : costs) EXPECT_FALSE(w->cxGrid1View->columnOrder().contains(f)) << f.toStdString();
    EXPECT_FALSE(w->cxGrid3View->columnOrder().contains("zje"));
    EXPECT_FALSE(w->findChild<QPushButton*>("btn_Prin")->isEnabled());
    // The right is read when the window is shown, so it takes a hide and a show for the columns
    // and the print button to come back in the same window.
    w->hide();
    s.canSeeCostPrice = true;
    w->show();
    for (const QString& f : costs) EXPECT_TRUE(w->cxGrid1View->columnOrder().contains(f)) << f.toStdString();
    EXPECT_TRUE(w->findChild<QPushButton*>("btn_Prin")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("btn_Ckmx")->isEnabled());
}

// An operator bound to warehouses gets only those whose ck_asn names him, both in the boxes and in
// the sums.
TEST_F(KccxTest, BoundOperatorSeesHisWarehousesOnly)
{
    // ck_asn is a list of operator numbers, each closed by a comma. Only 100002 names 100009, so
    // the stock of 100001 has to stay invisible to him.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100009,' WHERE ck_sn='100002'");
    stockRow("G1", "100002", 3, 10);
    s.operatorWarehouseBound = "1";
    s.operatorRoleNo = "100002";
    s.operatorNo = "100009";
    TF_Kccx* w = shown();
    const auto items = [](const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    // The first box keeps its entry for all warehouses, which for him means all of his own: G1
    // shows 3 and not 10 + 3 = 13.
    EXPECT_EQ(items(w->comCk), (QStringList{"所有仓库", "门店"}));
    EXPECT_EQ(items(w->comCk2), QStringList{"门店"});
    EXPECT_EQ(items(w->comCk3), QStringList{"门店"});
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(w->cxGrid1View->current().number("kcsl"), 3);
}

TEST_F(KccxTest, GoodsBelowTheirMinimumAreRed)
{
    // One minimum of 15 for every goods splits the fixture's two: G1 with 10 is below it, G2 with
    // 20 is not.
    execSql(db(), "UPDATE qvd_goods SET g_zdkc=15");
    TF_Kccx* w = shown();
    QAbstractItemModel* m = w->cxGrid1View->view()->model();
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "G1"));
    // locate() moves the current row, so each row number is taken before the next locate() call.
    // The colour is then read from the model, which needs no painted window.
    const int g1 = w->cxGrid1View->currentRow();
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "G2"));
    const int g2 = w->cxGrid1View->currentRow();
    EXPECT_EQ(m->data(m->index(g1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(m->data(m->index(g2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// The class is picked in the drop-down panel, confirmed with its button and lifted again with
// btn_All, which brings back the goods of no class.
TEST_F(KccxTest, ClassTreeNarrowsTheShownPage)
{
    execSql(db(), "INSERT INTO qvd_goodsclass (gc_sn, gc_name, gc_key, gc_pid, gc_cid) VALUES ('1001', '水果', 3, 1, 3)");
    execSql(db(), "UPDATE qvd_goods SET gc_sn='1001' WHERE g_sn='G1'");
    TF_Kccx* w = shown();
    QTest::mouseClick(w->tsplb, Qt::LeftButton);
    ASSERT_TRUE(w->RzPanel_GClass->isVisible());
    auto* tree = w->findChild<QTreeWidget*>("DBTreeView");
    // If the class is not in the tree, value(0) gives a null item and nothing is selected, so the
    // checks after the button fail instead of the test reading past the list.
    tree->setCurrentItem(tree->findItems("水果", Qt::MatchRecursive).value(0));
    w->findChild<QPushButton*>("btnOk2")->click();
    EXPECT_FALSE(w->RzPanel_GClass->isVisible());
    EXPECT_EQ(w->tsplb->text(), "水果");
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), QStringList{"G1"});
    w->findChild<QPushButton*>("btn_All")->click();
    EXPECT_EQ(column(*w->cxGrid1View, "g_sn"), (QStringList{"G1", "G2"}));
}

// The repair dialogs stand in as plain dialogs where they are not there; either way the driver
// plays the dialog: it reads what was handed over, writes, and says so.
class KccxRepairTest : public KccxTest {
protected:
    // Only names that are not registered yet get a plain QDialog, and they are remembered so that
    // a real form is neither replaced here nor removed at the end. The registry object is created
    // anew once both names can be resolved.
    void SetUp() override
    {
        KccxTest::SetUp();
        for (const char* name : {"TF_Kccx_Jj", "TF_Kccx_Dphd"}) {
            const QString form = QString::fromLatin1(name);
            if (shell::FormRegistry::isRegistered(form)) continue;
            shell::FormRegistry::add(form, [](const shell::FormContext& c) { return new QDialog(c.parent); });
            standIns << form;
        }
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }
    void TearDown() override
    {
        forms.reset();
        for (const QString& form : standIns) shell::FormRegistry::remove(form);
        KccxTest::TearDown();
    }
    // The names registered by this fixture, and therefore the only ones it may remove.
    QStringList standIns;
};

// The window fills the handover record from its current row, opens the dialog, and searches again
// if the dialog reports a change.
TEST_F(KccxRepairTest, ChangedAverageCostIsSearchedAgainOnTheSameGoods)
{
    TF_Kccx* w = shown();
    ASSERT_TRUE(w->cxGrid1View->locate("g_sn", "G2"));
    dialogs.drive([this](QDialog&) {
        // It must be a reference: the window looks at the shared record after the dialog closes,
        // and a flag set on a copy would be lost.
        stock::StockRowHandover& h = stock::stockRowHandover();
        EXPECT_EQ(h.goods, "G2");
        EXPECT_EQ(h.goodsName, "香蕉");
        // "-1" is the number handed over while all warehouses are chosen, together with the name
        // the box shows. The dialog therefore gets a merged row, not one warehouse's.
        EXPECT_EQ(h.warehouse, "-1");
        EXPECT_EQ(h.warehouseName, "所有仓库");
        EXPECT_DOUBLE_EQ(h.cost, 5);
        execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=6 WHERE g_sn='G2'");
        h.changed = true;
        return int(QDialog::Accepted);
    });
    w->findChild<QPushButton*>("btn_Xgjj")->click();
    // No locate() before this check: returning to G2 after the new search is the window's own
    // work.
    EXPECT_EQ(w->cxGrid1View->current().text("g_sn"), "G2");
    EXPECT_DOUBLE_EQ(w->cxGrid1View->current().number("cbjj"), 6);
}

TEST_F(KccxRepairTest, ChangedBatchIsSearchedAgain)
{
    TF_Kccx* w = shown();
    w->cxPage->setCurrentWidget(w->cxTab2);
    ASSERT_TRUE(w->cxGrid3View->locate("g_sn", "G1"));
    // The row's id is kept before the dialog runs, so that the handover can be compared with the
    // batch that was current at the click.
    const qint64 batch = w->cxGrid3View->current().value("id").toLongLong();
    dialogs.drive([this, batch](QDialog&) {
        stock::StockRowHandover& h = stock::stockRowHandover();
        EXPECT_EQ(h.batchId, batch);
        execSql(db(), "UPDATE qvd_tkc SET t_sl=7 WHERE id=?", {h.batchId});
        h.changed = true;
        return int(QDialog::Accepted);
    });
    w->findChild<QPushButton*>("btnDphd")->click();
    ASSERT_TRUE(w->cxGrid3View->locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(w->cxGrid3View->current().number("t_sl"), 7);
}

// Each of the three lists must open a preview of its own, and a message box would mean that a
// print was refused or failed.
TEST_F(KccxTest, PrintsPreviewTheirLists)
{
    TF_Kccx* w = shown();
    w->findChild<QPushButton*>("btn_Prin")->click();
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->findChild<QPushButton*>("btnPrin1")->click();
    auto* simple = forms->form<TF_Kccx2>(QStringLiteral("TF_Kccx2"));
    simple->show();
    simple->findChild<QPushButton*>("btn_Prin")->click();
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(' ').toStdString();
}

// No script sets the changed flag here, so the list must keep its rows and no message may appear.
TEST_F(KccxTest, RepairDialogsThatWroteNothingLeaveTheList)
{
    TF_Kccx* w = shown();
    w->findChild<QPushButton*>("btn_Xgjj")->click();
    w->findChild<QPushButton*>("btnKchd")->click();
    EXPECT_EQ(w->cxGrid1View->rowCount(), 2);
    EXPECT_TRUE(messages.texts.isEmpty());
}

} // namespace
