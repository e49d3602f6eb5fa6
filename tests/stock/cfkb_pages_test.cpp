/*
 * Drives the pending and query pages for splits (CF) and bundles (KB) against the fixture's
 * database. A test saves documents through the foundation functions, switches the tab so that the
 * page loads them, calls the page's click handler and then compares the grid with the tables.
 * Answers to questions and the callbacks that play a dialog must be queued before the click that
 * needs them. Tabs 0 and 1 are blank placeholders, so 2 and 3 are the pending pages and 4 and 5
 * the query pages, split before bundle.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/parts.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "shell/modidate.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_pages.h"
#include "stock/stock.h"
#include "tests/support/named.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/document/stockquery.h"
#include "ui/document/target.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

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

// What the stand-in line editor writes into the line it is given, and what it was given.
struct EditorScript {
    // Set by the test before the click; the editor hands both to setPartLine unchanged.
    double cost = 0, quantity = 0;
    // Copied from the line target, so a test can check which header goods the page passed along.
    QString headerGoods{};
    int edits = 0;
};
// A global, because the registry builds the editor from a lambda without captures and the test
// never holds the dialog itself. SetUp resets it, so no script leaks into the next test.
EditorScript editorScript;

// The part line editors are forms of their own; this one rewrites the line as told.
class ScriptedPartEditor : public QDialog, public ui::LineEditor {
public:
    explicit ScriptedPartEditor(const shell::FormContext& c) : QDialog(c.parent), db_(c.db), s_(c.session) {}
    // Only a change to a saved pending line is played; other modes report that nothing was edited.
    // The target's kind is dereferenced, so the page has to fill it in.
    bool edit(ui::LineMode mode, const QString&, qint64 id, const ui::LineTarget& target) override
    {
        if (mode != ui::LineMode::ModifyPending) return false;
        ++editorScript.edits;
        editorScript.headerGoods = target.headerGoods;
        setPartLine(db_, s_, *target.kind, id, editorScript.cost, editorScript.quantity, {}, true);
        return true;
    }

private:
    Db& db_;
    Session& s_;
};

// The default warehouse differs from the header's 100001, so stock taken from one side and stock
// added on the other land in separate rows and can be checked apart.
struct Part {
    const char* goods;
    double quantity, cost;
    const char* warehouse = "100002";
};

// Split and bundle pages after two entry pages, as the window orders them; today is 2026-12-20.
class CfkbPagesTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        // The base comes first: the lines below already use its session, and addPartPages its
        // database and forms.
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        // The query page opens on the current month, so this date decides that December 2026
        // documents are listed and older ones are not.
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        for (const char* editor : {"TF_Cfkb_Sele", "TF_Cfkb_Sele2"})
            shell::FormRegistry::add(QString::fromLatin1(editor), [](const shell::FormContext& c) -> QDialog* { return new ScriptedPartEditor(c); });
        editorScript = {};
        tabs = std::make_unique<QTabWidget>();
        // The blank pages stand where the two entry pages would be; without them the indexes 2 to
        // 5 used by the tests would shift.
        tabs->addTab(new QWidget, QStringLiteral("商品拆分"));
        tabs->addTab(new QWidget, QStringLiteral("商品捆绑"));
        // The callback stands in for the entry pages: instead of renewing a number it records the
        // prefix of the kind concerned.
        pages = stock::addPartPages(*tabs, db(), s, *forms, [this](const foundation::DocumentKind& k) { renewed << QString::fromLatin1(k.prefix); });
        tabs->show();
    }
    void TearDown() override
    {
        // The pages work on the fixture's database, session and forms, so they are destroyed
        // before the base tears those down.
        tabs.reset();
        // The stand-ins replaced the real editors for the whole process; later tests want them back.
        stock::registerStockForms();
        StockFixture::TearDown();
    }

    // A pending split (CF) or bundle (KB) of G1 in 100001 with its parts; its number.
    QString part(const char* prefix, double quantity, double cost, const std::vector<Part>& parts, const QString& date = "2026-12-10",
                 const QString& warehouse = "100001")
    {
        // The header describes the whole goods: what is split up, or what the bundle yields. The
        // parts follow as lines.
        DocumentHeader h{.date = date, .warehouse = warehouse, .staff = "100001"};
        h.goods = "G1";
        h.goodsQuantity = quantity;
        h.goodsCost = cost;
        std::vector<DocumentLine> lines;
        for (const Part& p : parts)
            lines.push_back({.goods = p.goods, .quantity = p.quantity, .cost = p.cost, .warehouse = QString::fromLatin1(p.warehouse)});
        const SavedDocument d = saveDocument(db(), s, *findKind(QString::fromLatin1(prefix)), h, lines);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a refusal the test runs on with whatever number came back.
        EXPECT_TRUE(d.refusal.isEmpty()) << d.refusal.toStdString();
        return d.number;
    }
    // Saves and audits a document whose two sides are worth the same, 1 at 10 against 2 at 5, so
    // no cost difference arises.
    QString audited(const char* prefix, const QString& date, const QString& warehouse = "100001")
    {
        const QString number = part(prefix, 1, 10, {{"G2", 2, 5}}, date, warehouse);
        test::YesToAll ask;
        EXPECT_TRUE(auditDocument(db(), s, number, ask)) << ask.notices.join('/').toStdString();
        return number;
    }

    // Joins the document numbers in row order, so one comparison checks both the content and the
    // sorting; an empty grid gives an empty string.
    static QString numbers(const ui::Grid& g)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text("gl_djh");
        return out.join(',');
    }
    // The name must be the grid's object name on that page, because the result of the lookup is
    // dereferenced at once.
    static ui::Grid& list(QWidget* page, const char* name) { return *page->findChild<ui::Grid*>(QLatin1String(name)); }
    QString splitsPending() { return numbers(list(pages.splitPending, "cxGrid2View")); }

    std::unique_ptr<QTabWidget> tabs;
    stock::PartPages pages;
    // Prefixes of the kinds for which the pages asked the entry page to renew itself, in the order
    // of the calls.
    QStringList renewed;
};

// Each split takes 1 of G1 worth 10 and yields 2 of G2 at 6, worth 12, so auditing has to book an
// expense row of 2 for each document.
TEST_F(CfkbPagesTest, AuditAllAuditsEverySplitListedAndBooksItsCostDifference)
{
    QStringList made;
    for (int i = 0; i < 3; ++i) made << part("CF", 1, 10, {{"G2", 2, 6}});
    // The splits are saved first, as opening the tab is what makes the page list them.
    tabs->setCurrentIndex(2);
    ASSERT_EQ(splitsPending(), made.join(','));
    EXPECT_EQ(pages.splitPending->findChild<ui::KeyBox*>("tchkKey")->text(), "");
    EXPECT_EQ(pages.bundlePending->findChild<ui::KeyBox*>("tchkKey2")->objectName(), "tchkKey2");

    // The answer is queued before the click, since the handler asks its question while it runs.
    messages.yes();
    pages.splitPending->btn_CheckClick();
    EXPECT_EQ(messages.questions.value(0), "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    EXPECT_EQ(splitsPending(), "") << "none pending is left";
    EXPECT_FALSE(pages.splitPending->hasRows());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfd WHERE cf_status=1 AND cf_checker='admin'"), "3");
    // Three splits of one piece each leave 7 of G1, and three times 2 parts bring G2 in the parts'
    // warehouse to 6.
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "7");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100002'"), "6");
    for (const QString& n : made)
        EXPECT_EQ(scalar("SELECT fy_lx||' '||printf('%g', fy_je)||' '||fy_note FROM qvd_yyfy WHERE gl_djh=?", {n}), "费用 2 拆分单" + n + "成本差额");
    // Tab 4 was never opened here, so these rows show that the audit itself refreshed the query
    // page. It sorts the newest number first, the reverse of the pending list.
    EXPECT_EQ(numbers(*pages.splitQuery->listGrid(0)), QStringList({made[2], made[1], made[0]}).join(',')) << "the query searched again";
}

TEST_F(CfkbPagesTest, DeletingTheOnlyLineOfAPendingSplitRemovesIt)
{
    const QString number = part("CF", 1, 10, {{"G2", 2, 5}});
    tabs->setCurrentIndex(2);
    ASSERT_EQ(splitsPending(), number);
    messages.yes();
    pages.splitPending->btnDeleClick();
    EXPECT_EQ(splitsPending(), "");
    // The header row must go along with its last line, or an empty document would stay pending.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfd WHERE gl_djh=?", {number}), "0");
}

struct LineCase {
    const char* name;
    const char* prefix;
    bool deleteLine; // else the editor makes the first line 4 at 5
    // The unit cost expected in the header afterwards, both in the table and in the list.
    double headerCost;
};

class CfkbLineTest : public CfkbPagesTest, public ::testing::WithParamInterface<LineCase> {};

// Two parts worth 10 and 6 against 2 of G1 saved at cost 7.
TEST_P(CfkbLineTest, ABundlesCostFollowsItsLinesASplitsStays)
{
    const LineCase& c = GetParam();
    // The kind decides the tab, the page and the column prefix below; the two pages otherwise run
    // through the same steps.
    const bool bundle = QLatin1String(c.prefix) == QLatin1String("KB");
    const QString number = part(c.prefix, 2, 7, {{"G2", 2, 5}, {"G2", 3, 2}});
    tabs->setCurrentIndex(bundle ? 3 : 2);
    ui::PendingTab* pending = bundle ? pages.bundlePending : pages.splitPending;
    // The handlers below act on the selected document, so the test stops here if opening the tab
    // did not select this one.
    ASSERT_EQ(pending->currentNumber(), number);
    editorScript.cost = 5;
    editorScript.quantity = 4;
    if (c.deleteLine) {
        messages.yes();
        pending->btnDeleClick();
    } else {
        pending->btnTab2ModiClick();
        EXPECT_EQ(editorScript.edits, 1);
        EXPECT_EQ(editorScript.headerGoods, "G1") << "the part lists leave the header goods out";
    }
    const char* p = bundle ? "kb" : "cf";
    // Both placeholders are the same %1, so one argument gives cf_cbj in qvd_cfd or kb_cbj in
    // qvd_kbd. The exact comparison of doubles holds because 13, 3 and 7 have exact binary values.
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1_cbj FROM qvd_%1d WHERE gl_djh=?").arg(p), {number}).toDouble(), c.headerCost);
    EXPECT_EQ(pending->currentNumber(), number) << "the document stays selected";
    const ui::Grid& shown = list(pending, "cxGrid2View");
    EXPECT_EQ(shown.current().number(QStringLiteral("%1_cbj").arg(p)), c.headerCost) << "the list shows the cost";
}

INSTANTIATE_TEST_SUITE_P(Lines, CfkbLineTest,
                         ::testing::Values(LineCase{"bundle_line_edited", "KB", false, (20.0 + 6) / 2},
                                           LineCase{"bundle_line_deleted", "KB", true, 6.0 / 2},
                                           LineCase{"split_line_edited", "CF", false, 7},
                                           LineCase{"split_line_deleted", "CF", true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// A number counts as taken even when only line rows carry it and no header exists yet. The number
// holds the date as yymmdd, so moving to 2026-12-15 would give CF26121510001, and the next free
// one ends in 2.
TEST_F(CfkbPagesTest, ADateChangeToADayWhoseNumberAnotherOperatorHoldsTakesTheNextOne)
{
    const QString number = part("CF", 1, 10, {{"G2", 2, 5}});
    // Lines of an entry page not saved yet, under the day's first number.
    execSql(db(), "INSERT INTO qvd_cfsp (gl_djh, g_sn, cf_sl, cf_dj, cf_zje, ck_sn, a_name) VALUES ('CF26121510001', 'G2', 1, 1, 1, '100002', 'other')");
    tabs->setCurrentIndex(2);
    // The callback plays the operator once the page opens its date dialog; any other dialog is
    // rejected, so an unexpected one cannot pass for the date change.
    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<shell::TF_ModiDate*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(QDate(2026, 12, 15));
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    pages.splitPending->btn_DateClick();
    EXPECT_EQ(pages.splitPending->currentNumber(), "CF26121510002");
    EXPECT_EQ(scalar("SELECT cf_cfrq FROM qvd_cfd WHERE gl_djh='CF26121510002'"), "2026-12-15");
    // The lines must move along with the header: none may stay under the old number, and the other
    // operator's line must not be swept up.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfsp WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_cfsp WHERE gl_djh='CF26121510001' AND a_name='other'"), "1");
    EXPECT_EQ(renewed, QStringList{"CF"}) << "the entry page takes a fresh number";
}

TEST_F(CfkbPagesTest, AllTimeListsEveryAuditedDocumentAndTheAdvancedWarehouseHoldsOnBothPages)
{
    // Outside the current month, so it appears only once the period is widened.
    const QString old = audited("CF", "2025-06-01");
    const QString december = audited("CF", "2026-12-05");
    const QString shop = audited("CF", "2026-12-06", "100002");
    part("CF", 1, 10, {{"G2", 2, 5}}); // pending: never listed here
    const QString bundleHere = audited("KB", "2026-12-07");
    const QString bundleShop = audited("KB", "2026-12-08", "100002");
    ui::QueryTab& splits = *pages.splitQuery;
    tabs->setCurrentIndex(4);
    EXPECT_EQ(numbers(*splits.listGrid(0)), shop + ',' + december) << "this month, newest number first";
    // Choosing a period searches by itself; no search call is needed before the list is read.
    splits.period->choose(ui::Period::AllTime);
    EXPECT_EQ(numbers(*splits.listGrid(0)), shop + ',' + december + ',' + old);
    // The first row becomes the current one after a search, and the label and the detail grid
    // follow it.
    EXPECT_EQ(splits.findChild<QLabel*>("cfdjbh")->text(), shop);
    EXPECT_EQ(splits.detailGrid(0)->rowCount(), 1);

    // The dialog is fetched from the registry beforehand so that the callbacks can reach its
    // controls; the page then opens this same form.
    stock::TF_Cfkb_Cx* cx = forms->form<stock::TF_Cfkb_Cx>("TF_Cfkb_Cx");
    ASSERT_NE(cx, nullptr);
    QString seen;
    dialogs.drive([&](QDialog& d) {
        d.show();
        seen = cx->windowTitle() + ' ' + cx->ckname->text();
        cx->comCk->setCurrentIndex(cx->comCk->findText("门店"));
        cx->btnOkClick();
        return d.result();
    });
    splits.findChild<QPushButton*>("btn_Cx5")->click();
    EXPECT_EQ(seen, "拆分/捆绑查询 拆分仓库：");
    // Of the three audited splits only the one with header warehouse 100002 is left, though the
    // period still covers all time.
    EXPECT_EQ(numbers(*splits.listGrid(0)), shop);
    splits.search();
    EXPECT_EQ(numbers(*splits.listGrid(0)), shop) << "a later search keeps the warehouse";

    tabs->setCurrentIndex(5);
    // Nothing was searched on the bundle page; opening its tab is enough to apply the warehouse
    // chosen from the split page.
    EXPECT_EQ(numbers(*pages.bundleQuery->listGrid(0)), bundleShop) << "the bundle page shares it";
    tabs->setCurrentIndex(4);
    EXPECT_EQ(numbers(*splits.listGrid(0)), shop) << "a new visit too";

    dialogs.drive([&](QDialog& d) {
        d.show();
        // The dialog opens with its first item selected again, not the warehouse chosen last time,
        // so a plain OK lifts the filter. The label now names the bundle side, as the bundle page
        // opened it.
        seen = cx->ckname->text();
        cx->btnOkClick(); // the first item: every warehouse
        return d.result();
    });
    pages.bundleQuery->findChild<QPushButton*>("btn_Cx6")->click();
    EXPECT_EQ(seen, "捆绑仓库：");
    tabs->setCurrentIndex(5);
    EXPECT_EQ(numbers(*pages.bundleQuery->listGrid(0)), bundleShop + ',' + bundleHere);
}

struct CancelCase {
    const char* name;
    bool confirmed;
    // Whether the document should end up in the pending list, and so whether its status should be
    // 0 or 1.
    bool pendingAgain;
};

class CfkbCancelTest : public CfkbPagesTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CfkbCancelTest, TheCancelBringsTheDocumentBackToPending)
{
    const CancelCase& c = GetParam();
    const QString number = audited("CF", "2026-12-05");
    // The pending page is visited while still empty, so the row expected there after the cancel
    // must come from a refresh, not from a first load.
    tabs->setCurrentIndex(2);
    ASSERT_EQ(splitsPending(), "");
    tabs->setCurrentIndex(4);
    ASSERT_EQ(pages.splitQuery->currentNumber(), number);
    if (c.confirmed) messages.yes();
    else messages.no();
    pages.splitQuery->cancelClick();
    // The question is asked in both cases, and only the answer decides what happens to the
    // document.
    EXPECT_EQ(messages.questions.value(0), "您的操作将取消当前选中的已审核单据：" + number + "，确认吗？");
    EXPECT_EQ(numbers(*pages.splitQuery->listGrid(0)), c.pendingAgain ? "" : number);
    EXPECT_EQ(splitsPending(), c.pendingAgain ? number : "");
    EXPECT_EQ(scalar("SELECT cf_status FROM qvd_cfd WHERE gl_djh=?", {number}), c.pendingAgain ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Cancel, CfkbCancelTest,
                         ::testing::Values(CancelCase{"confirmed", true, true}, CancelCase{"declined", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrintCase {
    const char* name;
    bool costRight;
};

class CfkbPrintTest : public CfkbPagesTest, public ::testing::WithParamInterface<PrintCase> {};

// Both lists print cost prices: without the right to see them their "打印" stays grey.
TEST_P(CfkbPrintTest, TheListPrintsNeedTheCostRight)
{
    // SetUp built the pages with the right granted, so the buttons have to follow the session when
    // a tab is opened, not when the page is created.
    s.canSeeCostPrice = GetParam().costRight;
    // One pending and one audited document give both lists a row, so a grey button cannot be put
    // down to an empty list.
    part("CF", 1, 10, {{"G2", 2, 5}});
    audited("CF", "2026-12-05");
    tabs->setCurrentIndex(2);
    EXPECT_EQ(pages.splitPending->findChild<QPushButton*>("btn_Prin")->isEnabled(), GetParam().costRight);
    tabs->setCurrentIndex(4);
    EXPECT_EQ(pages.splitQuery->findChild<QPushButton*>("btn_Prin5")->isEnabled(), GetParam().costRight);
    // The export button does not depend on the cost right.
    EXPECT_TRUE(pages.splitQuery->findChild<QPushButton*>("btn_Export5")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rights, CfkbPrintTest, ::testing::Values(PrintCase{"with_cost_right", true}, PrintCase{"without", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Declared ahead because the case holds a function taking the test class, while that class needs
// the complete case type as its parameter.
class CfkbCostPrintTest;
struct CostPrintCase {
    const char* name;
    const char* printed; // as the page shows it
    // Runs one way of printing; it gets the fixture for the pages and the number of the split
    // saved by the test.
    std::function<void(CfkbCostPrintTest&, const QString& number)> print;
};
TARV_PRINTS_AS_NAME(CostPrintCase)

class CfkbCostPrintTest : public CfkbPagesTest, public ::testing::WithParamInterface<CostPrintCase> {
public:
    using CfkbPagesTest::db;
    using CfkbPagesTest::pages;
    using CfkbPagesTest::s;
    using CfkbPagesTest::tabs;
    // The print functions are lambdas outside the class and cannot reach protected members, hence
    // this accessor and the using declarations above.
    shell::FormRegistry& registry() { return *forms; }
};

// Amounts in three places with totals in two: a split of 8 pieces at 1.875 into 8 parts at 1.875
// prints its costs as they are booked.
TEST_P(CfkbCostPrintTest, TheCostPrintsInTheAmountPlaces)
{
    // Three places keep 1.875 as it is, while the two places for totals would turn it into 1.88;
    // that makes a cost formatted with the wrong setting visible.
    s.amountDecimals = 3;
    s.roundTotalsSeparately = QStringLiteral("1");
    s.totalDecimals = QStringLiteral("2");
    const QString number = part("CF", 8, 1.875, {{"G2", 8, 1.875}});
    const QString html = printedHtml([&] { GetParam().print(*this, number); });
    ASSERT_FALSE(html.isEmpty()) << "nothing was printed";
    EXPECT_TRUE(html.contains(QString::fromUtf8(GetParam().printed))) << html.toStdString();
    // The wrong rounding is looked for both as a table cell and after a label's colon, the two
    // places where a cost is printed.
    EXPECT_FALSE(html.contains(QStringLiteral(">1.88<")) || html.contains(QStringLiteral("：1.88<"))) << html.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cfkb, CfkbCostPrintTest,
    ::testing::Values(CostPrintCase{"pending_list", ">1.875<",
                                    [](CfkbCostPrintTest& t, const QString&) {
                                        t.tabs->setCurrentIndex(2);
                                        t.pages.splitPending->btn_PrinClick();
                                    }},
                      CostPrintCase{"saved_document", "成本价：1.875<",
                                    [](CfkbCostPrintTest& t, const QString& number) { stock::printPartDocument(t.registry(), number, true); }},
                      CostPrintCase{"saved_document_lines", ">1.875<",
                                    [](CfkbCostPrintTest& t, const QString& number) { stock::printPartDocument(t.registry(), number, true); }},
                      CostPrintCase{"query_list", ">1.875<",
                                    [](CfkbCostPrintTest& t, const QString& number) {
                                        // The query page lists audited documents only, so the
                                        // pending split must be audited before this list has a row
                                        // to print.
                                        test::YesToAll ask;
                                        ASSERT_TRUE(auditDocument(t.db(), t.s, number, ask)) << ask.notices.join('/').toStdString();
                                        t.tabs->setCurrentIndex(4);
                                        t.pages.splitQuery->search();
                                        t.pages.splitQuery->findChild<QPushButton*>("btn_Prin5")->click();
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Viewing a document previews it; the print lines write the log row once per view.
TEST_F(CfkbPagesTest, ViewingASplitLogsItsPrint)
{
    audited("CF", "2026-12-05");
    tabs->setCurrentIndex(4);
    pages.splitQuery->viewClick();
    // Exactly one row: the print writes several lines but must not log once for each of them.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log WHERE log_note='打印商品拆分单'"), "1");
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join('/').toStdString();
}

} // namespace
