/*
 * Runs a query tab, built from a description written in this test, against a database with two
 * audited receipts. The fixture writes and audits the receipts first, then creates the tab, resets
 * it and searches, so a test begins with a filled list. From there the tests switch view, row or
 * key and compare the grids, the label, the messages and the stored status with what the receipts
 * hold.
 */
#include "tests/support/document_builders.h"

#include "foundation/documents/protocol.h"
#include "tests/support/scripted.h"
#include "ui/document/querytab.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

// Audited purchase receipts by document with their lines, and by goods: a kind other than the
// order the tab was first written for, described by its statements and names alone.
const ui::QueryTabKind& receiptQueryKind()
{
    // The object is static because callers get a reference to it and build tabs on that. A view's
    // place in the list is the index the tests pass to listGrid, viewButton and setView: 0 for the
    // documents, 1 for the goods sums. Each select ends in a WHERE clause and keeps its ORDER BY
    // or GROUP BY apart in tail, so further conditions can be put between the two with AND.
    static const ui::QueryTabKind kind{
        .prefix = "CJ",
        .numberField = "j_sn",
        .objectName = "ReceiptQuery",
        .dateColumn = "h.j_jhrq",
        .keyCaption = "单据号/备注：",
        .goodsKeyBox = "goodsKey",
        .goodsKeyCaption = "商品编号：",
        .views = {
            {.radio = "rDocs",
             .caption = "单据表",
             .list = {.name = "docs", .query = "Q_Docs", .columns = {{.field = "j_sn", .caption = "单据号"}}},
             .select = "SELECT h.id, h.j_sn, h.j_note FROM qvd_jhd h WHERE h.j_status=1",
             .tail = " ORDER BY h.id",
             .keyFields = {"h.j_sn", "h.j_note"},
             .detail = ui::QueryDetail{.grid = {.name = "docLines", .query = "Q_DocLines", .columns = {{.field = "g_sn", .caption = "商品编号"}}},
                                       .label = "docLabel",
                                       .labelFields = {"j_sn", "j_note"},
                                       .select = "SELECT l.id, l.g_sn, l.jh_sl FROM qvd_jhsp l WHERE 1=1",
                                       .by = "j_sn",
                                       .column = "l.j_sn"},
             .documents = true},
            {.radio = "rGoods",
             .caption = "汇总表",
             .list = {.name = "goods", .query = "Q_Goods", .columns = {{.field = "g_sn", .caption = "商品编号"}}, .keyField = "g_sn"},
             .select = "SELECT l.g_sn, sum(l.jh_sl) AS jh_sl FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn AND h.j_status=1 WHERE 1=1",
             .tail = " GROUP BY l.g_sn ORDER BY l.g_sn",
             .goodsFields = {"l.g_sn"}},
        },
        .searchButton = nullptr,
        .viewButton = "view",
        .exportButton = "export",
        .cancelButton = "cancel",
        .exitButton = "exit",
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = "只能在单据表取消审核",
    };
    return kind;
}

class QueryTabTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // A fixed date keeps whatever is worked out from the session's clock the same on every
        // run.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        test::YesToAll yes;
        purchaseReceipt(first, {{"G1", 2, 10}});
        purchaseReceipt(second, {{"G1", 1, 10}, {"G2", 3, 5}});
        // Only the second receipt gets a note, so a search for it can tell the two apart.
        execSql(db(), "UPDATE qvd_jhd SET j_note='急' WHERE j_sn=?", {second});
        // The views list receipts with j_status=1, so a failed audit would leave nothing to test;
        // the assertion stops here instead.
        ASSERT_TRUE(foundation::auditDocument(db(), s, first, yes));
        ASSERT_TRUE(foundation::auditDocument(db(), s, second, yes));
        tab = std::make_unique<ui::QueryTab>(db(), s, receiptQueryKind());
        // This calls the tab's own reset; the tab.reset() in TearDown is the pointer's and
        // destroys the tab.
        tab->reset();
        tab->search();
    }
    void TearDown() override
    {
        // The tab was built on the fixture's database and session, so it has to go before they do.
        tab.reset();
        DocumentFixture::TearDown();
    }

    const QString first = QStringLiteral("CJ26121010001");
    const QString second = QStringLiteral("CJ26121010002");
    std::unique_ptr<ui::QueryTab> tab;
};

TEST_F(QueryTabTest, ListsTheAuditedDocumentsWithTheLinesOfTheCurrentOne)
{
    EXPECT_EQ(tab->objectName(), "ReceiptQuery");
    ASSERT_EQ(tab->listGrid(0)->rowCount(), 2);
    // No row was chosen by the test: the search itself makes the top one current, and ORDER BY
    // h.id puts the first receipt there.
    EXPECT_EQ(tab->currentNumber(), first);
    EXPECT_EQ(tab->detailGrid(0)->rowCount(), 1);
    tab->listGrid(0)->setCurrentRow(1);
    EXPECT_EQ(tab->detailGrid(0)->rowCount(), 2);
    // The label joins the values of labelFields with a space, here the number and then the note.
    EXPECT_EQ(tab->findChild<QLabel*>("docLabel")->text(), second + " 急");

    // The key is looked for in h.j_sn and h.j_note. Only the second receipt's note holds it, so
    // one row is left and becomes the current one.
    tab->key->setText(QStringLiteral("急"));
    tab->search();
    EXPECT_EQ(tab->listGrid(0)->rowCount(), 1);
    EXPECT_EQ(tab->currentNumber(), second);
}

TEST_F(QueryTabTest, TheGoodsViewSumsTheLinesAndTakesTheGoodsKey)
{
    // The documents view has no goodsFields, so the box is hidden there. The tab is not shown in
    // this test, and isVisible would be false in both views; isHidden tells the box's own state.
    EXPECT_TRUE(tab->goodsKey->isHidden());
    // Checking the radio button both switches the view and fills its list; no search() is needed.
    tab->viewButton(1)->setChecked(true);
    EXPECT_FALSE(tab->goodsKey->isHidden());
    ASSERT_EQ(tab->listGrid(1)->rowCount(), 2);
    // G1 was bought 2 in the first receipt and 1 in the second, which gives 3. G2 comes from the
    // second receipt alone, so there are two groups, with G1 on top by ORDER BY l.g_sn.
    EXPECT_EQ(tab->listGrid(1)->row(0).text("jh_sl").toDouble(), 3);
    tab->goodsKey->setText(QStringLiteral("G2"));
    // setText presses no key, so the signal that starts the query is sent by hand.
    emit tab->goodsKey->returnPressed();
    EXPECT_EQ(tab->listGrid(1)->rowCount(), 1);
}

TEST_F(QueryTabTest, CancelsOnlyOnTheDocumentsViewThroughTheCancelProtocol)
{
    QSignalSpy cancelled(tab.get(), &ui::QueryTab::cancelled);
    auto* cancel = tab->findChild<QPushButton*>("cancel");
    tab->setView(1);
    // The goods view shows sums, which are not documents to cancel: the click ends in the notice,
    // before a question is asked.
    cancel->click();
    EXPECT_EQ(messages.notices.value(messages.notices.size() - 1), "只能在单据表取消审核");
    EXPECT_TRUE(messages.questions.isEmpty());

    tab->setView(0);
    tab->listGrid(0)->setCurrentRow(1);
    // The answer is prepared first, because the question comes up while click() is still running.
    messages.yes();
    cancel->click();
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {second}), "0");
    EXPECT_EQ(row("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {first}), "1");
    // The cancelled receipt now has j_status 0 and no longer fits the select. The list has dropped
    // it without a search() from the test.
    EXPECT_EQ(tab->listGrid(0)->rowCount(), 1);
    // One signal in all also shows that the refused click on the goods view sent none. The count
    // is asserted because at(0) needs an entry.
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.at(0).at(0).toString(), second);
}

// A kind whose documents are found by party and date only: the box is gone and filters nothing.
TEST_F(QueryTabTest, AKindWithoutTheWarehouseFilterHidesTheBoxAndListsEveryWarehouse)
{
    EXPECT_TRUE(tab->warehouses->isVisibleTo(tab.get()));
    // The kind is copied before the change, so the shared one keeps its filter for the other
    // tests. The copy is static so that it outlives the tab built on it.
    static const ui::QueryTabKind everyWarehouse = [] {
        ui::QueryTabKind k = receiptQueryKind();
        k.warehouseFilter = false;
        return k;
    }();
    // The receipts now differ in ck_sn; a filter still at work on one value could not list both.
    execSql(db(), "UPDATE qvd_jhd SET ck_sn='999999' WHERE j_sn=?", {second});
    ui::QueryTab other(db(), s, everyWarehouse);
    other.reset();
    other.search();
    EXPECT_FALSE(other.warehouses->isVisibleTo(&other));
    EXPECT_EQ(other.warehouses->count(), 0);
    EXPECT_EQ(other.listGrid(0)->rowCount(), 2);
}

} // namespace
