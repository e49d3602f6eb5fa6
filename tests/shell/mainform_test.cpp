/*
 * Drives the main window through its own widgets and checks what the operator would see:
 * activation, the first login, leaving the program, function keys, the buttons each setting shows,
 * and the rights behind each menu entry. MainFormTest builds the window on the fixture's data
 * module and session, and MenuTest adds an operator with a role, plain dialogs for unregistered
 * forms and a driver that records each dialog shown. Tests put their state into the database or
 * the session first, then activate the window or click, and read the result from the widgets, the
 * session and the recorded messages and dialogs. Answers to questions are set beforehand, because
 * a question is asked and answered inside the call that raises it.
 */
#include "foundation/db/dbo.h"
#include "shell/mainform.h"
#include "shell/mainmenu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace tarv;
using shell::MenuEntry;
using shell::Panel;

namespace {

class MainFormTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the window is built from the dm and s it provides.
        ShellFixture::SetUp();
        main = std::make_unique<shell::TF_MainForm>(*dm, s);
    }
    void TearDown() override
    {
        // The window was built on dm and s, so it goes before the base tears down. Left to the
        // unique_ptr, it would live until the fixture object itself is destroyed.
        main.reset();
        ShellFixture::TearDown();
    }
    std::unique_ptr<shell::TF_MainForm> main;
};

TEST_F(MainFormTest, ActivationClearsTheHandOverValuesAndReloadsTheSettings)
{
    // Both hand-over values are given leftovers, so finding them empty later proves that
    // activation cleared them.
    s.formHandOver = QStringLiteral("17");
    s.formReturnedDocNo = QStringLiteral("XS26010100001");
    // The two updates go straight to the tables and leave the session alone. The currency symbol
    // and the shop name in the title can only follow if activation reads the rows again.
    execSql(db(), QStringLiteral("UPDATE qvd_xtcs SET cs_hbfh='$'"));
    execSql(db(), QStringLiteral("UPDATE qvd_company SET c_jc='一号店'"));
    // Sales is chosen before the activation, so the panel checks below show that activating keeps
    // the operator's panel and does not go back to Purchasing.
    main->menuBtnClick(Panel::Sales);
    main->FormActivate();

    EXPECT_TRUE(s.formHandOver.isEmpty());
    EXPECT_TRUE(s.formReturnedDocNo.isEmpty());
    EXPECT_EQ(s.currencySymbol, QStringLiteral("$"));
    EXPECT_FALSE(main->panel(Panel::Sales)->isHidden());
    EXPECT_TRUE(main->panel(Panel::Purchasing)->isHidden());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("塔凡超市Tarvane管理系统 [一号店] 2021V2"));
}

// The maker has no web site: the status bar names no address, and neither it nor the slogans
// lead anywhere.
TEST_F(MainFormTest, TheStatusBarAndTheSlogansShowNoWebAddress)
{
    main->show();
    main->FormActivate();
    EXPECT_EQ(main->RzStatusPane_Help->text(), QStringLiteral("按F1键查看帮助文档        专注完美 近乎苛求"));
    // Qt passes mouse events through a widget with this attribute, so a click on the help text is
    // never delivered to the label.
    EXPECT_TRUE(main->RzStatusPane_Help->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (QLabel* slogan : {main->homeUrl, main->homeUrl_Left}) {
        // A QLabel link needs an href in its rich text, so its absence means there is nothing to
        // click.
        EXPECT_FALSE(slogan->text().contains(QStringLiteral("href"))) << slogan->text().toStdString();
        EXPECT_TRUE(slogan->text().contains(QStringLiteral("管理软件  塔凡是专家"))) << slogan->text().toStdString();
    }
}

TEST_F(MainFormTest, FirstShowOpensTheWindowOnlyAfterALogin)
{
    setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    // An empty session has no operator, which makes FormShow ask for a login. The password set
    // above is the one the second attempt answers with.
    s = foundation::Session{};
    EXPECT_FALSE(main->FormShow());
    EXPECT_FALSE(main->isVisible());

    answerLoginsWith(QStringLiteral("pw"));
    EXPECT_TRUE(main->FormShow());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    // The list holds both attempts: the one that failed and left the window hidden, and the one
    // that opened it.
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("TF_Login"), QStringLiteral("TF_Login")}));
}

TEST_F(MainFormTest, AnsweringNoKeepsTheProgramAndWritesNoLogRow)
{
    main->FormActivate();
    // The answer is set before close(), which asks the question and acts on the reply before it
    // returns.
    messages.no();
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("是否要退出系统？")});
    // The row count is 0 after a no and 1 after a yes, so the log row belongs to a confirmed exit
    // and not to the attempt.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_log WHERE log_note='退出系统'")), QStringLiteral("0"));
    messages.yes();
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_log WHERE log_note='退出系统'")), QStringLiteral("1"));
}

// Keys typed while a panel button has the focus, as after a click on it.
TEST_F(MainFormTest, F2FromAFocusedButtonLocksTheScreen)
{
    main->show();
    // With the focus on a button, the key goes to that button first. The test fails if the window
    // handles F2 only when it has the focus itself.
    main->findChild<QToolButton*>(QStringLiteral("btn_Menu1_Btn1"))->setFocus();
    // focusWidget() returns the child last given the focus even while the window is not the active
    // one, so there is no need to wait for activation.
    QTest::keyClick(main->focusWidget(), Qt::Key_F2);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_Xtsd")});
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainFormTest, EscFromAFocusedButtonAsksTheExitQuestion)
{
    main->show();
    main->findChild<QToolButton*>(QStringLiteral("btn_Menu1_Btn2"))->setFocus();
    // Answering no keeps the window open, so the test can tell a question from a plain close on
    // Esc.
    messages.no();
    QTest::keyClick(main->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("是否要退出系统？")});
    EXPECT_TRUE(main->isVisible());
}

// One row of the visibility table: the settings to store, the panel to choose and the outcome for
// its widgets. A watched name that is missing from visible must be hidden, so each row checks
// absence as well as presence.
struct VisibilityCase {
    const char* name;
    // An assignment list with column names and values, handed to setSetting as it stands.
    const char* settings;
    Panel panel;
    std::vector<const char*> watched;
    // Held as std::string so that count() compares the text. A set of const char* would compare
    // addresses.
    std::set<std::string> visible;
};

TARV_PRINTS_AS_NAME(VisibilityCase)

class PanelVisibilityTest : public MainFormTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(PanelVisibilityTest, ButtonsAndPicturesBySettings)
{
    const VisibilityCase& c = GetParam();
    setSetting(QString::fromLatin1(c.settings));
    // The settings are stored before this call, because activation is what brings them to the
    // buttons.
    main->FormActivate();
    main->menuBtnClick(c.panel);

    QWidget* panel = main->panel(c.panel);
    for (const char* name : c.watched) {
        auto* w = panel->findChild<QWidget*>(QString::fromLatin1(name));
        // Stops at an unknown name, since the next line would use a null pointer.
        ASSERT_TRUE(w) << name;
        // The window is never shown here, so isVisible() would be false for all widgets.
        // isVisibleTo(panel) tells whether the widget would appear if the panel did.
        EXPECT_EQ(w->isVisibleTo(panel), c.visible.count(name) > 0) << name;
    }
    // isHidden() reads the widget's own hidden state, so it also works in a window that is not
    // shown. Exactly the chosen panel may be without it.
    for (const shell::PanelSwitch& other : shell::panelSwitches())
        EXPECT_EQ(main->panel(other.panel)->isHidden(), other.panel != c.panel) << other.panelName;
}

// Shared by the four purchasing rows, so a widget that belongs to one combination is checked as
// hidden in the others.
const std::vector<const char*> purchasing = {"img_Menu1_Center", "img_Menu1_Center1", "img_Menu1_Center2",
                                             "btn_Menu1_Btn1", "btn_Menu1_Btn6", "btn_Menu1_Btn7",
                                             "btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA"};
// The sales counterpart, shared by the four rows that combine cs_spck and cs_cs008.
const std::vector<const char*> sales = {"img_Menu2_Center", "img_Menu2_Center2", "btn_Menu2_Btn1", "btn_Menu2_Btn3",
                                        "btn_Menu2_Btn8", "btn_Menu2_Btn9", "btn_Menu2_BtnA", "btn_Menu2_BtnB"};

// Purchasing and sales each go through all four combinations of two settings; the other rows
// switch a single setting on and off. For example, cs_sprk=1 with cs_cs007=0 must show
// img_Menu1_Center1, btn_Menu1_Btn1 and btn_Menu1_Btn6, and hide the other six watched names. The
// names become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Panels, PanelVisibilityTest, ::testing::Values(
    VisibilityCase{"purchase_receipt_only", "cs_sprk=0, cs_cs007=0", Panel::Purchasing, purchasing,
                   {"img_Menu1_Center", "btn_Menu1_Btn1"}},
    VisibilityCase{"purchase_with_stock_in", "cs_sprk=1, cs_cs007=0", Panel::Purchasing, purchasing,
                   {"img_Menu1_Center1", "btn_Menu1_Btn1", "btn_Menu1_Btn6"}},
    VisibilityCase{"purchase_with_orders", "cs_sprk=0, cs_cs007=1", Panel::Purchasing, purchasing,
                   {"img_Menu1_Center1", "btn_Menu1_Btn7", "btn_Menu1_Btn8"}},
    VisibilityCase{"purchase_with_both", "cs_sprk=1, cs_cs007=1", Panel::Purchasing, purchasing,
                   {"img_Menu1_Center2", "btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA"}},
    VisibilityCase{"sales_only", "cs_spck=0, cs_cs008=0", Panel::Sales, sales,
                   {"img_Menu2_Center2", "btn_Menu2_Btn1", "btn_Menu2_Btn8"}},
    VisibilityCase{"sales_with_stock_out", "cs_spck=1, cs_cs008=0", Panel::Sales, sales,
                   {"img_Menu2_Center2", "btn_Menu2_Btn1", "btn_Menu2_Btn3", "btn_Menu2_Btn8"}},
    VisibilityCase{"sales_with_orders", "cs_spck=0, cs_cs008=1", Panel::Sales, sales,
                   {"img_Menu2_Center", "btn_Menu2_Btn9", "btn_Menu2_BtnA", "btn_Menu2_BtnB"}},
    VisibilityCase{"sales_with_both", "cs_spck=1, cs_cs008=1", Panel::Sales, sales,
                   {"img_Menu2_Center", "btn_Menu2_Btn3", "btn_Menu2_Btn9", "btn_Menu2_BtnA", "btn_Menu2_BtnB"}},
    VisibilityCase{"waybills", "cs_kddy=1", Panel::Sales, {"btn_Menu2_Btn2", "btn_Menu2_Btn7"}, {"btn_Menu2_Btn2"}},
    VisibilityCase{"no_waybills", "cs_kddy=0", Panel::Sales, {"btn_Menu2_Btn2", "btn_Menu2_Btn7"}, {"btn_Menu2_Btn7"}},
    VisibilityCase{"mobile_pay", "cs_wxzf=1", Panel::Statistics, {"btn_Menu4_BtnC", "btn_Menu4_Btn5"}, {"btn_Menu4_BtnC"}},
    VisibilityCase{"no_mobile_pay", "cs_wxzf=0", Panel::Statistics, {"btn_Menu4_BtnC", "btn_Menu4_Btn5"}, {"btn_Menu4_Btn5"}},
    VisibilityCase{"invoices", "cs_kp=1", Panel::Receivables,
                   {"img_Menu8_Center", "img_Menu8_Center2", "btn_Menu8_Btn7", "btn_Menu8_Btn8"},
                   {"img_Menu8_Center", "btn_Menu8_Btn7", "btn_Menu8_Btn8"}},
    VisibilityCase{"no_invoices", "cs_kp=0", Panel::Receivables,
                   {"img_Menu8_Center", "img_Menu8_Center2", "btn_Menu8_Btn7", "btn_Menu8_Btn8"},
                   {"img_Menu8_Center2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tab walks each panel's tiles row by row as they stand, whichever of them the settings show.
TEST_F(MainFormTest, TabWalksEachPanelsTilesRowByRow)
{
    // With these four on, the purchasing and sales panels show the sets listed under
    // purchase_with_both and sales_with_both above.
    setSetting("cs_sprk=1, cs_spck=1, cs_cs007=1, cs_cs008=1");
    main->FormActivate();
    for (const shell::PanelSwitch& which : shell::panelSwitches()) {
        main->menuBtnClick(which.panel);
        QWidget* panel = main->panel(which.panel);
        // Tiles are grouped by parent because x() and y() count from the parent's corner, and
        // positions under different parents cannot be compared.
        std::map<QWidget*, std::vector<QWidget*>> tiles;
        // Hidden buttons and those Tab does not stop at are left out, since they have no place in
        // the expected order.
        for (auto* b : panel->findChildren<QToolButton*>())
            if (b->isVisibleTo(panel) && (b->focusPolicy() & Qt::TabFocus)) tiles[b->parentWidget()].push_back(b);
        for (auto& [parent, group] : tiles) {
            // Compares y first and x second: a tile at x 200, y 10 comes before one at x 0, y 60.
            // Tiles of one row must share exactly the same y, or the higher one comes first.
            const auto before = [](const QWidget* a, const QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); };
            std::sort(group.begin(), group.end(), before);
            // From the first tile, the chain meets the others in the order they stand.
            std::vector<QWidget*> met{group.front()};
            // The focus chain is a ring through the whole window, so the walk skips foreign
            // widgets and ends when it is back at the start or has met the whole group.
            for (QWidget* at = group.front()->nextInFocusChain(); at != group.front() && met.size() < group.size(); at = at->nextInFocusChain())
                if (std::find(group.begin(), group.end(), at) != group.end()) met.push_back(at);
            QStringList expected, walked;
            // Names are compared instead of pointers, so a failure prints both orders in readable
            // form.
            for (QWidget* w : group) expected << w->objectName();
            for (QWidget* w : met) walked << w->objectName();
            EXPECT_EQ(walked, expected) << which.panelName;
        }
    }
}

// ---- The menu and its gates ----

class MenuTest : public MainFormTest {
protected:
    // Prepares a window whose entries can all find a form, and an operator whose rights come from
    // role 200001 alone. The role starts without any right, and each test grants what it needs.
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The forms later parts of the program bring, as plain dialogs.
        for (const MenuEntry& e : shell::menuEntries()) {
            // An entry may have no form; the null pointer becomes an empty string and is skipped
            // on the next line.
            const QString form = QString::fromLatin1(e.form ? e.form : "");
            // Forms that are already registered keep their real dialog. A form named by several
            // entries is added once, because the second time it is found registered.
            if (form.isEmpty() || shell::FormRegistry::isRegistered(form)) continue;
            shell::FormRegistry::add(form, [](const shell::FormContext& c) { return new QDialog(c.parent); });
            stubs << form;
        }
        addOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("200001"), QStringLiteral("x"));
        // The session is switched by hand, without a login dialog, and must match the operator
        // added above.
        s.operatorNo = QStringLiteral("100002");
        s.operatorName = QStringLiteral("clerk");
        s.operatorRoleNo = QStringLiteral("200001");
        setRole(QStringLiteral("200001"), QStringLiteral("cggl"), {});
        // Activation comes after the stubs are registered, because it greys the entries whose form
        // is missing and click() needs them enabled.
        main->FormActivate();
        dialogs.drive([this](QDialog& d) {
            // The hand-over value is copied while the dialog is open, since it is cleared when the
            // form closes. Returning Rejected ends the dialog at once.
            shown.push_back({&d, d.objectName(), d.windowTitle(), s.formHandOver});
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // The registry is reached through static calls and outlives the test. A stub left behind
        // would look like a registered form to the next SetUp, which would then not list it for
        // removal.
        for (const QString& form : stubs) shell::FormRegistry::remove(form);
        MainFormTest::TearDown();
    }

    // Finds the entry's control by name, first as a tool button and then as a menu action, and
    // triggers it as the operator would. A failed ASSERT only leaves this helper, so callers still
    // check what was shown.
    void click(const MenuEntry& e)
    {
        const QString name = QString::fromLatin1(e.control);
        if (auto* b = main->findChild<QToolButton*>(name)) {
            // click() on a disabled button does nothing, which could pass for a refusal.
            ASSERT_TRUE(b->isEnabled());
            b->click();
        } else {
            auto* item = main->findChild<QAction*>(name);
            ASSERT_TRUE(item);
            item->trigger();
        }
    }

    // What the driver saw at the moment a dialog came up. The pointer serves to tell instances
    // apart; the texts are copies and do not change when the dialog does.
    struct Shown {
        QDialog* form;
        QString name, caption, handOver;
    };
    // Holds only the forms SetUp added itself, so TearDown leaves the real ones registered.
    QStringList stubs;
    std::vector<Shown> shown;
};

// Collects the entries that open a form, split by whether a module guards them. The module is read
// from openingOf(e), not from e, because the entry that describes the opening may be another one.
// The pointers refer to elements of menuEntries().
std::vector<const MenuEntry*> formEntries(bool gated)
{
    std::vector<const MenuEntry*> list;
    for (const MenuEntry& e : shell::menuEntries())
        if (e.action == shell::MenuAction::OpenForm && (shell::openingOf(e).module != nullptr) == gated) list.push_back(&e);
    return list;
}

TEST_F(MenuTest, EachEntryRefusesWithoutItsRightsAndOpensItsOneFormWithAnyOfThem)
{
    std::map<QString, QDialog*> instances;
    // Checks the one dialog recorded since shown was last cleared: its form, caption, hand-over
    // value and instance.
    const auto opened = [&](const MenuEntry& o) {
        ASSERT_EQ(shown.size(), 1u);
        const Shown& it = shown.front();
        EXPECT_EQ(it.name, QString::fromLatin1(o.form));
        // emplace keeps the dialog already stored under that name. If two entries open the same
        // form, the second must bring the same pointer as the first, or the next check fails.
        const auto [kept, first] = instances.emplace(it.name, it.form);
        EXPECT_EQ(kept->second, it.form) << "a second instance";
        if (o.formCaption) {
            EXPECT_EQ(it.caption, QString::fromUtf8(o.formCaption));
        }
        EXPECT_EQ(it.handOver, QString::fromLatin1(o.handOver ? o.handOver : ""));
    };

    for (const MenuEntry* e : formEntries(true)) {
        SCOPED_TRACE(e->control);
        const MenuEntry& o = shell::openingOf(*e);
        const QString module = QString::fromLatin1(o.module);
        // The role is changed without activating the window again, so the click has to go by the
        // rights as they are now.
        setRole(QStringLiteral("200001"), module, {});
        messages.notices.clear();
        shown.clear();
        click(*e);
        EXPECT_EQ(messages.notices, QStringList{shell::refusalText(QString::fromUtf8(o.refusal))});
        EXPECT_TRUE(shown.empty());
        // Rights are granted one at a time, so any single one of them has to be enough. A position
        // of 0 is passed over.
        for (int position : o.rights) {
            if (position == 0) continue;
            setRole(QStringLiteral("200001"), module, {position});
            shown.clear();
            click(*e);
            opened(o);
        }
    }
    // Entries without a module must open whatever the role holds.
    for (const MenuEntry* e : formEntries(false)) {
        SCOPED_TRACE(e->control);
        shown.clear();
        click(*e);
        opened(shell::openingOf(*e));
    }
    EXPECT_EQ(s.formHandOver, QString()) << "cleared when the form closed";
}

TEST_F(MenuTest, WarehouseBindingWithoutABoundWarehouseRefusesEveryGate)
{
    setSetting(QStringLiteral("cs_cgyh=1"));
    const char* modules[] = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
    // Writes 64 ones into each module column, so that a refusal cannot come from a missing right.
    // A column name cannot be a bound parameter and is put into the text from the fixed list
    // above; the value is bound.
    for (const char* m : modules) execSql(db(), QStringLiteral("UPDATE qvd_role SET %1=? WHERE r_sn='200001'").arg(QLatin1String(m)),
                                          {QString(64, QLatin1Char('1'))});
    for (const MenuEntry* e : formEntries(true)) {
        SCOPED_TRACE(e->control);
        messages.notices.clear();
        click(*e);
        // The refusal reads the same as the one for a missing right.
        EXPECT_EQ(messages.notices, QStringList{shell::refusalText(QString::fromUtf8(shell::openingOf(*e).refusal))});
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(MenuTest, ThePanelChosenStaysWhenItsFormClosesAndAfterAChangeOfOperator)
{
    const auto onlyShown = [this](Panel p) {
        for (const shell::PanelSwitch& other : shell::panelSwitches())
            EXPECT_EQ(main->panel(other.panel)->isHidden(), other.panel != p) << other.panelName;
    };
    // Nothing has been chosen yet, so this is the panel the window starts with.
    onlyShown(Panel::Purchasing);
    for (const shell::PanelSwitch& which : shell::panelSwitches()) {
        SCOPED_TRACE(which.panelName);
        // Takes the panel's first form entry that names a module itself, because its module and
        // rights are used directly below.
        const auto entry = std::find_if(shell::menuEntries().begin(), shell::menuEntries().end(), [&](const MenuEntry& e) {
            return e.panel == which.panel && e.action == shell::MenuAction::OpenForm && e.module;
        });
        // Without a match the iterator is the end of the list and must not be dereferenced.
        ASSERT_NE(entry, shell::menuEntries().end());
        setRole(QStringLiteral("200001"), QString::fromLatin1(entry->module), {entry->rights[0]});
        main->menuBtnClick(which.panel);
        // Drops the dialogs recorded in earlier rounds, so the size check counts this click alone.
        shown.clear();
        click(*entry);
        ASSERT_EQ(shown.size(), 1u) << entry->control;
        onlyShown(which.panel);
        main->btn_HbglClick();
        onlyShown(which.panel);
    }
}

TEST_F(MenuTest, EntriesWhoseFormIsMissingAreGreyed)
{
    shell::FormRegistry::remove(QStringLiteral("TF_Cgjh"));
    // Taken off the list too, since TearDown would otherwise remove the form a second time.
    stubs.removeAll(QStringLiteral("TF_Cgjh"));
    // The buttons were enabled by the activation in SetUp, so a second one is needed to see the
    // change.
    main->FormActivate();
    // One removed form greys both this button and btn_Menu1_Btn9, while btn_Menu1_Right5 stays
    // usable.
    EXPECT_FALSE(main->findChild<QToolButton*>(QStringLiteral("btn_Menu1_Btn1"))->isEnabled());
    EXPECT_FALSE(main->findChild<QToolButton*>(QStringLiteral("btn_Menu1_Btn9"))->isEnabled());
    EXPECT_TRUE(main->findChild<QToolButton*>(QStringLiteral("btn_Menu1_Right5"))->isEnabled());
}

} // namespace
