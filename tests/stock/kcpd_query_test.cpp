// The stocktake window's query tab and the cancel of every document booked after the last
// audited stocktake.
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/centre.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "stock/kcpd_query.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/document/stockquery.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using tarv::test::DocOptions;

// G1 10 and G2 20 in 100001 from the opening stock, today the 20th of December 2026. The stocktakes
// are saved and audited through the engine, as the window does.
class KcpdQueryTest : public test::StockFixture {
protected:
    // The clock stands at the 20th so that the documents booked from the 1st to the 8th lie in the
    // past. With cs_kc=0 a cancel that needs more stock than there is gets refused, which the
    // refused_cancel_goes_on case relies on.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        setSetting("cs_kc=0");
        // The second warehouse's count finds a stock row, if an empty one.
        for (const char* g : {"G1", "G2"}) addStockRow(g, "100002");
    }

    // Saves a pending document under a number the test picks. The first two letters of the number
    // choose the kind, so they must be those of a known kind: the result of findKind is
    // dereferenced unchecked. A refusal fails the test but does not stop it.
    QString saveStock(const QString& number, const QString& date, const QString& warehouse, const std::vector<DocumentLine>& lines,
                      const QString& warehouseIn = {})
    {
        DocumentHeader h;
        h.date = date;
        h.warehouse = warehouse;
        h.warehouseIn = warehouseIn;
        h.staff = "100001";
        const SavedDocument d = saveDocument(db(), s, *findKind(number.left(2)), h, lines, number);
        EXPECT_EQ(d.refusal, "");
        return d.number;
    }
    // The ASSERT leaves only this helper when the audit fails; the calling test runs on, so later
    // checks may fail as a consequence.
    void audited(const QString& number) { ASSERT_TRUE(auditDocument(db(), s, number, yes)) << number.toStdString(); }
    // Reads the status from the header table of the document's own kind, "0" for pending and "1"
    // for audited. As a string it can be chained, so one comparison covers several documents.
    QString status(const QString& number)
    {
        const DocumentKind& k = *kindOfNumber(number);
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the kind; only the number is bound.
        return row(sqlWithNames("SELECT {status} FROM {header} WHERE {number}=?", {{"{status}", k.status}, {"{header}", k.header}, {"{number}", k.number}}),
                   {number});
    }
    // A stocktake of 100001 on the 5th: G1 counted 8 of 10 at 5.
    void stocktakeOfTheFifth()
    {
        saveStock("PD26120510001", "2026-12-05", "100001", {{.goods = "G1", .quantity = 8, .cost = 5}});
        audited("PD26120510001");
    }

    test::YesToAll yes;
};

// ---- the cancel of everything after the last stocktake -----------------------------------------

// Two stocktakes of different warehouses: the later one is the reference whichever is selected,
// and the documents of the other warehouse after it are cancelled too.
TEST_F(KcpdQueryTest, CancelAllStartsFromTheLastStocktakeOfAnyWarehouse)
{
    saveStock("PD26120110001", "2026-12-01", "100001", {{.goods = "G1", .quantity = 9, .cost = 10}});
    audited("PD26120110001");
    // G2 is counted as 0 in a warehouse whose stock row is empty, so this stocktake changes no
    // stock and serves only as the later reference.
    saveStock("PD26120510001", "2026-12-05", "100002", {{.goods = "G2", .quantity = 0}});
    audited("PD26120510001");
    DocOptions at;
    // The sale has a time of day on the very date of the reference stocktake, while the transfer
    // below has the bare date. The sale is expected to count as after the stocktake and the
    // transfer as not after it.
    at.date = "2026-12-05 10:00:00";
    setSetting("cs_cs014=1");
    salesDoc("XS26120510001", {{"G1", 1, 15}}, at);
    audited("XS26120510001");
    saveStock("DB26120510001", "2026-12-05", "100001", {{.goods = "G2", .quantity = 2, .price = 5}}, "100002");
    audited("DB26120510001");
    saveStock("BS26120610001", "2026-12-06", "100001", {{.goods = "G1", .quantity = 1}});
    audited("BS26120610001");
    // Guards the premise: if the ledger had dropped the time of day, the sale could not be told
    // from the transfer and the counts below would mean something else.
    ASSERT_EQ(row("SELECT gl_kdrq FROM qvd_goodslist WHERE gl_djh='XS26120510001'"), "2026-12-05 10:00:00");

    ui::StockQueryTab tab(db(), s, stock::stocktakeQueryShape());
    tab.restart();
    tab.search();
    ASSERT_EQ(tab.cxGrid2View->rowCount(), 2);
    // The list has the newest stocktake first, so row 1 is the older one. Selecting it shows that
    // the run does not take its reference from the selection.
    tab.cxGrid2View->setCurrentRow(1);
    ASSERT_EQ(tab.currentNumber(), "PD26120110001");
    test::ScriptedMessages m;
    m.yes();
    stock::cancelAfterLastStocktakeClick(tab, db(), s);

    // The question names the stocktake of the 5th although the one of the 1st is selected.
    EXPECT_EQ(m.questions, QStringList{"您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：PD26120510001，开单日期：2026-12-05，\r\n\r\n"
                                       "之后的所有其他业务单据，确认吗？"});
    // The first 2 is what was found after the reference, the second what was really cancelled.
    // They agree here; the parameterised cases below have them differ.
    EXPECT_EQ(m.notices, QStringList{"取消审核完成，共2个单据，\r\n\r\n取消审核 2 个单据。"});
    EXPECT_EQ(status("XS26120510001") + status("BS26120610001"), "00");
    // The transfer of the same bare date stays audited, and so do both stocktakes: the reference
    // marks the start and is not cancelled itself.
    EXPECT_EQ(status("DB26120510001") + status("PD26120110001") + status("PD26120510001"), "111");
    EXPECT_TRUE(s.formContext.isEmpty());
}

// The single question guards the whole run. After a no there is not even a closing notice, and the
// later document keeps its audit.
TEST_F(KcpdQueryTest, CancelAllAnsweredNoCancelsNothing)
{
    stocktakeOfTheFifth();
    saveStock("BS26120610001", "2026-12-06", "100001", {{.goods = "G1", .quantity = 1}});
    audited("BS26120610001");
    ui::StockQueryTab tab(db(), s, stock::stocktakeQueryShape());
    tab.restart();
    tab.search();
    test::ScriptedMessages m;
    m.no();
    stock::cancelAfterLastStocktakeClick(tab, db(), s);
    EXPECT_EQ(m.notices, QStringList());
    EXPECT_EQ(status("BS26120610001"), "1");
}

// Declared ahead because the two types need each other: the case holds a function on the test
// class, and the test class takes the case as its parameter type.
class KcpdLaterTest;

// One run of the cancel: what is booked, then what it must find, take back, leave and tell. found
// and cancelled are kept apart because a document may be found and yet refuse its cancel.
struct StocktakeLaterCase {
    const char* name;
    std::function<void(KcpdLaterTest&)> after; // what is booked after the stocktake of the 5th
    int found;
    int cancelled;
    const char* stillAudited; // numbers, comma separated
    const char* shown;        // the texts the run showed, comma separated
};
TARV_PRINTS_AS_NAME(StocktakeLaterCase)

class KcpdLaterTest : public KcpdQueryTest, public ::testing::WithParamInterface<StocktakeLaterCase> {
public:
    void receipt(const QString& number, double qty)
    {
        DocOptions o;
        o.date = "2026-12-06";
        purchaseReceipt(number, {{"G1", qty, 10}}, o);
        audited(number);
    }
    void sale(const QString& number, double qty)
    {
        DocOptions o;
        o.date = "2026-12-07";
        salesDoc(number, {{"G1", qty, 15}}, o);
        audited(number);
    }
    // Gifts taken for points leave a ledger row of their own kind.
    void pointsExchange(const QString& number)
    {
        // The row is written straight to the ledger with no document behind it, and its number is
        // set afterwards by id. That is why the run counts it as found but has nothing to cancel.
        const qint64 id = addLedgerRow({.kind = "dh", .qty = -1, .date = "2026-12-08", .goods = "G2"});
        execSql(db(), "UPDATE qvd_goodslist SET gl_djh=? WHERE id=?", {number, id});
    }
};

// Calls the engine directly, without tab or question box, so the outcome's counts and the
// prompter's texts can be checked on their own. The cancels go by number, CJ before XS, which
// decides which document meets a shortage.
TEST_P(KcpdLaterTest, CancelsTheDocumentsOfItsTableInNumberOrder)
{
    const StocktakeLaterCase& c = GetParam();
    stocktakeOfTheFifth();
    c.after(*this);
    test::SameAnswer ask;
    const LaterCancelOutcome o = cancelAfterLastStocktake(db(), s, ask);
    EXPECT_EQ(o.reference.number, "PD26120510001");
    EXPECT_EQ(o.found, c.found);
    EXPECT_EQ(o.cancelled, c.cancelled);
    QStringList audited;
    // Keeps the expected numbers that really are audited and compares the joined result with the
    // list, so one wrongly cancelled number shows up as missing. Empty parts are skipped, or an
    // empty list would ask for the status of an empty number.
    for (const QString& n : QString::fromUtf8(c.stillAudited).split(',', Qt::SkipEmptyParts))
        if (status(n) == "1") audited << n;
    EXPECT_EQ(audited.join(','), c.stillAudited);
    EXPECT_EQ(ask.texts.join(','), QString::fromUtf8(c.shown));
    EXPECT_EQ(status("PD26120510001"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Stocktake, KcpdLaterTest,
    ::testing::Values(
        // The points exchange is found but no cancel routine takes it back.
        StocktakeLaterCase{"receipt_and_points_exchange",
                  [](KcpdLaterTest& t) {
                      t.receipt("CJ26120610001", 2);
                      t.pointsExchange("DH26120810001");
                  },
                  2, 1, "", ""},
        // The receipt comes first and lacks the stock the sale took since; the sale still goes.
        StocktakeLaterCase{"refused_cancel_goes_on",
                  [](KcpdLaterTest& t) {
                      // The count leaves G1 at 8, the receipt makes it 13 and the sale 1. Taking
                      // back the 5 received would need more than that 1, so the receipt is
                      // refused, and the run must go on to the sale: 2 found, 1 cancelled.
                      t.receipt("CJ26120610001", 5);
                      t.sale("XS26120710001", 12);
                  },
                  2, 1, "CJ26120610001", "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"},
        StocktakeLaterCase{"nothing_after_it", [](KcpdLaterTest&) {}, 0, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the tab -----------------------------------------------------------------------------------

class KcpdTabTest : public KcpdQueryTest {
protected:
    void SetUp() override
    {
        KcpdQueryTest::SetUp();
        // Counted on the 5th: G1 8 of 10 at 5, G2 23 of 20 at 5.
        saveStock("PD26120510001", "2026-12-05", "100001", {{.goods = "G1", .quantity = 8, .cost = 5}, {.goods = "G2", .quantity = 23, .cost = 5}});
        audited("PD26120510001");
        // Pending: not listed.
        saveStock("PD26120610001", "2026-12-06", "100002", {{.goods = "G1", .quantity = 1}});
    }
    // Restart comes before search, as in the tests above, and the returned tab already has its
    // lists filled. Settings and rights that matter must be set before the call.
    std::unique_ptr<ui::StockQueryTab> makeTab()
    {
        auto tab = std::make_unique<ui::StockQueryTab>(db(), s, stock::stocktakeQueryShape());
        tab->restart();
        tab->search();
        return tab;
    }
    // Flattens a grid to one string: the named fields parted by blanks, the rows by commas, in the
    // grid's own order. The comparisons therefore check the sorting as well as the values.
    static QString rows(ui::Grid& g, const char* fields)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : QString::fromLatin1(fields).split(' ')) cells << g.row(r).text(f);
            out << cells.join(' ');
        }
        return out.join(',');
    }
};

TEST_F(KcpdTabTest, ListsTheAuditedStocktakeByDocumentAndByLine)
{
    auto tab = makeTab();
    // The document row sums its lines: 8+23=31 counted, 10+20=30 in the books, a difference of 1.
    // The pending stocktake of the 6th would show as a second row.
    EXPECT_EQ(rows(*tab->cxGrid2View, "gl_djh pd_sl kc_sl cysl ck_name"), "PD26120510001 31 30 1 主仓库");
    // The amount is the difference times the cost of 5: 3*5=15 for G2 and -2*5=-10 for G1. This
    // grid has G2 first, the line list below G1 first.
    EXPECT_EQ(rows(*tab->cxGrid22View, "g_sn pd_sl kc_sl cysl pd_zje"), "G2 23 20 3 15,G1 8 10 -2 -10");
    // Switching to the line list needs no new search; its rows are expected at once.
    tab->rMxb->setChecked(true);
    EXPECT_EQ(rows(*tab->cxGrid6View, "gl_djh g_sn cysl pd_rq"), "PD26120510001 G1 -2 2026-12-05,PD26120510001 G2 3 2026-12-05");
    // The goods key matches the goods' name.
    tab->key->setText("香蕉");
    tab->search();
    EXPECT_EQ(rows(*tab->cxGrid6View, "g_sn"), "G2");
}

struct StocktakeCancelCase {
    const char* name;
    int view;
    bool cancelled;
    const char* shown;
};
TARV_PRINTS_AS_NAME(StocktakeCancelCase)

class KcpdTabCancelTest : public KcpdTabTest, public ::testing::WithParamInterface<StocktakeCancelCase> {};

// The same button is pressed in both views with a yes waiting. In the lines the refusal must be
// the only text shown, so the question never came up.
TEST_P(KcpdTabCancelTest, CancelsOnlyInTheDocuments)
{
    const StocktakeCancelCase& c = GetParam();
    auto tab = makeTab();
    tab->setView(c.view);
    test::ScriptedMessages m;
    m.yes();
    tab->btn_UnChk->click();
    EXPECT_EQ(m.texts.join(','), QString::fromUtf8(c.shown));
    EXPECT_EQ(status("PD26120510001"), c.cancelled ? "0" : "1");
    // Searched again: a cancelled stocktake is listed no more.
    EXPECT_EQ(tab->listGrid(c.view)->rowCount(), c.cancelled ? 0 : c.view == 0 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Stocktake, KcpdTabCancelTest,
                         ::testing::Values(StocktakeCancelCase{"documents", 0, true, "您的操作将取消当前的单据，确认吗？"},
                                           StocktakeCancelCase{"lines", 1, false, "取消审核操作只能在“单据表”进行。"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The right-click menu views and cancels from the documents; in the lines its cancel is grey.
TEST_F(KcpdTabTest, MenuCancelsOnlyFromTheDocumentList)
{
    auto tab = makeTab();
    auto* menu = tab->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* cancel = menu->actions()[1];
    EXPECT_EQ(cancel->text(), "取消审核(&Z)");
    // Emits the signal a right click would send, then closes the menu again. The cancel action is
    // enabled or greyed for the grid the menu was opened on, so its state means something only
    // after this call.
    const auto popUp = [&](ui::Grid* g) {
        emit g->view()->customContextMenuRequested(QPoint(5, 5));
        menu->close();
    };
    popUp(tab->cxGrid22View);
    EXPECT_FALSE(cancel->isEnabled());
    popUp(tab->cxGrid2View);
    // Has to stop the test here, since triggering a disabled action does nothing and the status
    // check would then blame the cancel.
    ASSERT_TRUE(cancel->isEnabled());
    test::ScriptedMessages m;
    m.yes();
    cancel->trigger();
    EXPECT_EQ(status("PD26120510001"), "0");
}

TEST_F(KcpdTabTest, CancelAllInTheLinesIsRefused)
{
    saveStock("BS26120610001", "2026-12-06", "100001", {{.goods = "G1", .quantity = 1}});
    audited("BS26120610001");
    auto tab = makeTab();
    tab->setView(1);
    test::ScriptedMessages m;
    // No answer is scripted: the refusal has to come before the question, and the later document
    // stays audited.
    stock::cancelAfterLastStocktakeClick(*tab, db(), s);
    EXPECT_EQ(m.texts, QStringList{"取消审核操作只能在“单据表”进行。"});
    EXPECT_EQ(status("BS26120610001"), "1");
}

TEST_F(KcpdTabTest, CostColumnsNeedTheCostRight)
{
    for (const bool right : {true, false}) {
        // The right is changed before the tab is made, so each pass looks at columns built under
        // it.
        s.canSeeCostPrice = right;
        auto tab = makeTab();
        for (ui::Grid* g : {tab->cxGrid22View, tab->cxGrid6View})
            EXPECT_EQ(g->columnOrder().contains("pd_dj") && g->columnOrder().contains("pd_zje"), right) << g->objectName().toStdString();
        // The quantities print either way.
        EXPECT_TRUE(tab->printAllowed());
    }
}

} // namespace
