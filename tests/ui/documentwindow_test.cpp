// The document window, pending tab and goods picker over kinds of every party side, and a window
// over a pair.
#include "tests/support/document_builders.h"
#include "tests/support/named.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "ui/document/documentwindow.h"
#include "ui/document/goodspicker.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/columns.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

// A plain function, because the window kind holds a pointer to it and asks for the columns when it
// needs them.
std::vector<ui::GridColumn> noLineColumns()
{
    return {{.field = "g_sn", .caption = "商品编号"}};
}

// The least a window needs: what the kind says is left to it.
ui::DocumentWindowKind windowOf(const char* prefix, const ui::PendingTabKind& (*pending)(), const char* pair = nullptr)
{
    return {.prefix = prefix, .formName = "TestWindow", .caption = "测试单据", .pendingCaption = "待审核", .module = "cggl",
            .addRight = 1, .newGoodsRight = 0, .settlementKind = "cg", .printKind = "cgjh",
            .templateSetting = nullptr, .remarkCaller = nullptr, .savedLogName = "测试单", .lineColumns = noLineColumns,
            .linesStatement = nullptr, .pendingKind = pending, .pair = pair};
}

// The grids show what their columns name; the rest is the document kind's.
ui::PendingTabKind derivedPending(const char* prefix)
{
    // The column for the document number is named differently from kind to kind, so it is taken
    // from the kind. findKind is dereferenced unchecked; the prefix must be that of a known kind.
    const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(prefix));
    return ui::completedPendingKind({.prefix = prefix,
                                     .listColumns = {{.field = k.number, .caption = "单据号"}, ui::hiddenColumn("id"), ui::hiddenColumn("ck_sn")},
                                     .lineColumns = {{.field = "g_sn", .caption = "商品编号"}, ui::hiddenColumn("id")},
                                     .rightsModule = "cggl",
                                     .auditRight = 6});
}

const ui::PendingTabKind& receiptPending()
{
    // Built at the first call and kept, so the returned reference stays valid for the windows and
    // tabs that hold it.
    static const ui::PendingTabKind kind = derivedPending("CJ");
    return kind;
}

const ui::PendingTabKind& salePending()
{
    static const ui::PendingTabKind kind = derivedPending("XS");
    return kind;
}

const ui::PendingTabKind& transferPending()
{
    static const ui::PendingTabKind kind = derivedPending("DB");
    return kind;
}

class DocumentWindowTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        // The session may see cost prices, so money boxes that are missing are missing because of
        // the kind and not because of a right.
        s.canSeeCostPrice = true;
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100002', '华联超市', 0)");
    }
};

// What a window should look like for one party side. Kinds without a party leave the three texts
// empty, and the test then expects no caption and no search text.
struct SideCase {
    const char* name;
    const ui::PendingTabKind& (*pending)();
    const char* prefix;
    bool party;
    bool money;
    const char* partyCaption; // the window's box
    const char* allParties;   // the pending tab's search over every party
    const char* refusal;      // a save without a party
};
TARV_PRINTS_AS_NAME(SideCase)

class DocumentWindowSideTest : public DocumentWindowTest, public ::testing::WithParamInterface<SideCase> {};

// Opens a window of each side and checks that the party box, its button, the caption and the money
// boxes appear or stay away together. Where there is a party, a save without one must be refused
// in words that name the side.
TEST_P(DocumentWindowSideTest, ThePartyBoxPanelAndMoneyBoxesFollowTheSide)
{
    const SideCase& c = GetParam();
    const ui::DocumentWindowKind kind = windowOf(c.prefix, c.pending);
    ui::DocumentWindow w(db(), s, kind);
    w.FormActivate();
    EXPECT_TRUE(w.jsn->text().startsWith(c.prefix)) << w.jsn->text().toStdString();
    EXPECT_EQ(w.tghs->isVisibleTo(&w), c.party);
    EXPECT_EQ(w.btnSeleGhs->isVisibleTo(&w), c.party);
    EXPECT_EQ(w.tyfje->isVisibleTo(&w), c.money);
    EXPECT_EQ(w.tsfje->isVisibleTo(&w), c.money);
    // The caption is searched by its text among the labels of the first tab, and a label that is
    // there but hidden does not count. For a transfer the text is empty and the party flag false,
    // so no visible label there may have an empty text.
    bool captionShown = false;
    for (const QLabel* l : w.cxTab1->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(c.partyCaption) && l->isVisibleTo(&w)) captionShown = true;
    EXPECT_EQ(captionShown, c.party);
    if (c.party) {
        w.tghs->clear();
        // The document gets a line so that the missing party is what stands in the way of the
        // save. The line goes straight into the entry, past the window, which is why the grid is
        // loaded again before OK is pressed.
        w.entry().appendLine({.goods = "G1", .quantity = 1, .price = 10});
        w.openGridViewData();
        w.btnOKClick();
        // Stops here if no notice came, as last() must not be called on an empty list.
        ASSERT_FALSE(messages.notices.isEmpty());
        EXPECT_EQ(messages.notices.last(), QString::fromUtf8(c.refusal));
    }

    // The pending tab lists the kind's saved documents with its party's name.
    w.cxPage->setCurrentIndex(1);
    auto* all = w.pending->findChild<QCheckBox*>(QStringLiteral("chkGhsAll"));
    ASSERT_NE(all, nullptr);
    // With a party the text is 查询 plus the side's words, for example 查询全部客户; without one it has to
    // be empty.
    EXPECT_EQ(all->text(), QString::fromUtf8(c.allParties).isEmpty() ? QString() : QStringLiteral("查询") + QString::fromUtf8(c.allParties));
    EXPECT_EQ(w.pending->findChild<QLineEdit*>(QStringLiteral("tGhsName"))->isVisibleTo(w.pending), c.party);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, DocumentWindowSideTest,
    ::testing::Values(SideCase{"supplier", receiptPending, "CJ", true, true, "供货商：", "全部供货商", "请选择供货商！"},
                      SideCase{"customer", salePending, "XS", true, true, "客户：", "全部客户", "请选择客户！"},
                      SideCase{"none", transferPending, "DB", false, false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The picker learns the side from documentPrefix alone: CJ gives the supplier's text, XS the
// customer's, and DB has no party to filter by, so the box is hidden.
TEST_F(DocumentWindowTest, ThePickersPartyFilterNamesTheSideAndGoesWithoutOne)
{
    struct Case {
        const char* prefix;
        const char* text; // nullptr: not offered
    };
    for (const Case& c : {Case{"CJ", "只显示当前供货商的商品信息"}, Case{"XS", "只显示当前客户的商品信息"}, Case{"DB", nullptr}}) {
        SCOPED_TRACE(c.prefix);
        const ui::GoodsPickerKind kind{.formName = "TestPicker", .caption = "选择商品", .documentPrefix = c.prefix};
        ui::GoodsPicker picker(db(), s, kind);
        EXPECT_EQ(picker.chkSupplier->isVisibleTo(&picker), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(picker.chkSupplier->text(), QString::fromUtf8(c.text));
        }
    }
}

// One receipt and one sale are saved side by side, and each tab must find its own. The prefix of
// the current number shows that neither tab lists the other's document.
TEST_F(DocumentWindowTest, TheDerivedPendingListShowsTheSavedDocumentsWithTheirLines)
{
    purchaseReceipt(QStringLiteral("CJ26121010001"), {{"G1", 2, 10}, {"G2", 1, 8}}, {.paid = 0});
    salesDoc(QStringLiteral("XS26121010001"), {{"G1", 3, 15}}, {.party = QStringLiteral("100002")});
    for (const ui::PendingTabKind* kind : {&receiptPending(), &salePending()}) {
        SCOPED_TRACE(kind->prefix);
        ui::PendingTab tab(db(), s, *kind);
        tab.applySession();
        tab.search();
        EXPECT_TRUE(tab.hasRows());
        EXPECT_TRUE(tab.hasLines());
        EXPECT_TRUE(tab.currentNumber().startsWith(kind->prefix));
    }
}

// Loss and overflow are entered in one window; a made-up pair of two kinds at hand stands in.
TEST_F(DocumentWindowTest, APairSwitchesItsKindOnlyWhileTheDocumentHasNoLines)
{
    // The window starts as CJ, and CD is the kind it can switch to.
    const ui::DocumentWindowKind kind = windowOf("CJ", receiptPending, "CD");
    ui::DocumentWindow w(db(), s, kind);
    w.FormActivate();
    ASSERT_TRUE(w.jsn->text().startsWith("CJ"));

    ASSERT_TRUE(w.switchPair());
    EXPECT_STREQ(w.documentKind().prefix, "CD");
    // The switch takes a number of the new kind at once: CD, 261215 from the fixed clock, and the
    // first counter of that day.
    EXPECT_EQ(w.jsn->text(), "CD26121510001");
    // Compares addresses: new lines must be aimed at the very kind the window now has, not at the
    // one it was opened with.
    EXPECT_EQ(w.newTarget().kind, &w.documentKind());

    w.entry().appendLine({.goods = "G1", .quantity = 2, .price = 10});
    // The line was added through the entry, so the window has to reload its grid before it can
    // tell that the document has lines.
    w.openGridViewData();
    ASSERT_TRUE(w.hasLines());
    EXPECT_EQ(row("SELECT count(*) FROM qvd_cgsp WHERE gl_djh='CD26121510001'"), "1") << "the line went into the order's lines";
    EXPECT_FALSE(w.switchPair()) << "lines belong to the kind they were entered under";
    // A refused switch leaves the kind as it was.
    EXPECT_STREQ(w.documentKind().prefix, "CD");

    // With the lines deleted and the grid loaded again the way back is open, and the second switch
    // returns to the first kind.
    w.entry().deleteOwnLines();
    w.openGridViewData();
    ASSERT_TRUE(w.switchPair());
    EXPECT_STREQ(w.documentKind().prefix, "CJ");
    EXPECT_TRUE(w.jsn->text().startsWith("CJ"));
}

// Without a pair the switch reports false and changes nothing, even though the document has no
// lines that could stand in its way.
TEST_F(DocumentWindowTest, AWindowOfOneKindHasNoPairToSwitchTo)
{
    const ui::DocumentWindowKind kind = windowOf("CJ", receiptPending);
    ui::DocumentWindow w(db(), s, kind);
    w.FormActivate();
    EXPECT_FALSE(w.switchPair());
    EXPECT_STREQ(w.documentKind().prefix, "CJ");
}

// What the tab and the window derive from a kind names only columns its tables have.
TEST_F(DocumentWindowTest, EveryKindsDerivedStatementsRunOnTheSchema)
{
    // Goes through every known kind, so a new one is covered as soon as it is in the list. The
    // statements only have to run; the number X is a filler, and what they return is not looked
    // at.
    for (const foundation::DocumentKind& k : foundation::documentKinds()) {
        SCOPED_TRACE(k.prefix);
        // The statements are built from the kind's line table, status and warehouse columns, so
        // kinds that lack one of these are passed over.
        if (!k.lines || !k.status || !k.warehouse) continue;
        EXPECT_NO_THROW(foundation::openSelect(db(), ui::pendingListStatement(k, nullptr)));
        EXPECT_NO_THROW(foundation::openSelect(db(), ui::pendingLinesStatement(k), {QStringLiteral("X")}));
        // Takes two values, the document number and the operator, where the pending lines above
        // take the number alone.
        EXPECT_NO_THROW(foundation::openSelect(db(), ui::entryLinesStatement(k), {QStringLiteral("X"), QStringLiteral("admin")}));
    }
}

} // namespace
