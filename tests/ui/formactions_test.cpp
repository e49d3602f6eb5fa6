/*
 * Checks how a table of form actions ties shortcut keys and buttons to the methods of a form. A
 * small list form records each method that ran, so the tests can press keys or click and compare
 * the record. Key and click must pass the same gate: the button's own state, the operator's rights
 * and the form's condition. The rights come from a role row and are read when the form is shown or
 * refreshed, so a test sets them before that. The later tests cover Enter in boxes, on buttons and
 * on a grid row.
 */
#include "foundation/db/dbo.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "tests/support/named.h"
#include "tests/support/shop_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace tarv;

namespace {

// A list form as the document and master-data forms build theirs: a box to type in, buttons in
// a group, one more on a second tab.
class ListForm : public QDialog {
public:
    ListForm(foundation::Db& db, const foundation::Session& s);

    void save() { ran << QStringLiteral("save"); }
    void print() { ran << QStringLiteral("print"); }
    void remove() { ran << QStringLiteral("delete"); }
    void modify() { ran << QStringLiteral("modify"); }
    // Notes the call before closing, so the record shows that Esc went through the action and not
    // through the dialog's own handling.
    void leave()
    {
        ran << QStringLiteral("exit");
        reject();
    }
    // The condition for btnModi. A test that changes rows has to call refresh before the button
    // follows.
    bool hasRows() const { return rows > 0; }

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QGroupBox* buttons = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnPrint = nullptr;
    QTabWidget* tabs = nullptr;
    ui::FormActions* actions = nullptr;
    // The names of the methods that ran, in order; an empty list means the gate held.
    QStringList ran;
    int rows = 1;
};

// An action without a module needs no right. Where rights lists several positions, one of them is
// enough: btnDel opens with 6 or with 10. A missing right greys the button unless withoutRight
// asks for it to be hidden, as for btnModi.
const std::vector<ui::FormAction<ListForm>> listActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &ListForm::save},
    {.control = "btnPrint", .keys = {Qt::Key_F6}, .run = &ListForm::print},
    {.control = "btnDel", .keys = {Qt::Key_F8}, .module = "cggl", .rights = {6, 10}, .run = &ListForm::remove},
    {.control = "btnModi", .keys = {Qt::Key_F9}, .module = "cggl", .rights = {6}, .enabled = &ListForm::hasRows,
     .run = &ListForm::modify, .withoutRight = ui::WithoutRight::Hidden},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &ListForm::leave},
};

QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(name), parent);
    // The object name is what the table's control entry is matched against.
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line edit
    // would then press one of them. The tests on Enter need it to do nothing by itself.
    b->setAutoDefault(false);
    parent->layout()->addWidget(b);
    return b;
}

ListForm::ListForm(foundation::Db& db, const foundation::Session& s)
{
    setObjectName(QStringLiteral("TF_List"));
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    auto* first = new QWidget;
    first->setLayout(new QVBoxLayout);
    tname = new QLineEdit(first);
    tname->setObjectName(QStringLiteral("tname"));
    first->layout()->addWidget(tname);
    tnote = new QLineEdit(first);
    tnote->setObjectName(QStringLiteral("tnote"));
    first->layout()->addWidget(tnote);
    auto* second = new QWidget;
    second->setLayout(new QVBoxLayout);
    // On the second tab, which is not the current one, so the button is out of sight without
    // having been hidden.
    btnPrint = button("btnPrint", second);
    tabs->addTab(first, QStringLiteral("录入"));
    tabs->addTab(second, QStringLiteral("查询"));
    layout->addWidget(tabs);
    buttons = new QGroupBox(this);
    buttons->setLayout(new QHBoxLayout);
    btnSave = button("btnSave", buttons);
    btnDel = button("btnDel", buttons);
    btnModi = button("btnModi", buttons);
    btnExit = button("btnExit", buttons);
    layout->addWidget(buttons);
    // Comes last, because the table's controls are looked up by name here and one that is not
    // found throws.
    actions = new ui::FormActions(*this, listActions, db, s);
}

class FormActionsTest : public test::ShopFixture {
protected:
    void TearDown() override
    {
        // The form was given the fixture's database and session, so it has to go before the base
        // class takes them down.
        form.reset();
        ShopFixture::TearDown();
    }

    // The operator's role holds these purchasing rights and no others.
    void holdPurchasingRights(const std::vector<int>& positions)
    {
        // Rights are a string of 64 flags, and positions count from 1: {6, 10} sets the characters
        // at index 5 and 9. A position must lie between 1 and 64.
        QString rights(64, QLatin1Char('0'));
        for (int p : positions) rights[p - 1] = QLatin1Char('1');
        // The old row is removed first, so a test can call this again to change the rights midway.
        foundation::execSql(db(), "DELETE FROM qvd_role WHERE r_sn='100002'");
        foundation::execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl) VALUES ('100002', '店员', ?)", {rights});
        // Without this the session keeps the administrator, for whom the gate asks no purchasing
        // right.
        s.operatorRoleNo = QStringLiteral("100002");
    }

    ListForm& shownForm()
    {
        // Replaces the form of an earlier call, so a reference obtained from that call is no
        // longer valid. Rights must be set before, as they are read when the form is shown.
        form = std::make_unique<ListForm>(db(), s);
        form->show();
        form->tname->setFocus();
        return *form;
    }

    // Where the user types: the form's focused control.
    QWidget* focused() const { return form->focusWidget(); }

    std::unique_ptr<ListForm> form;
};

// One key press and what should come of it. ran is the expected record, and open tells whether the
// form is still on screen afterwards.
struct KeyCase {
    const char* name;
    int key;
    // No value and an empty list differ: the first leaves the administrator, the second gives a
    // clerk with no purchasing right at all.
    std::optional<std::vector<int>> purchasingRights; // none: the administrator
    std::function<void(ListForm&)> arrange;           // after the form is shown
    QStringList ran;
    bool open = true;
};
TARV_PRINTS_AS_NAME(KeyCase)

class FormKeyTest : public FormActionsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FormKeyTest, KeyRunsItsActionOnlyThroughTheGateOfItsButton)
{
    const KeyCase& c = GetParam();
    if (c.purchasingRights) holdPurchasingRights(*c.purchasingRights);
    ListForm& f = shownForm();
    if (c.arrange) c.arrange(f);
    // The key goes to the focused box and not to the form, as when a user types; the action has to
    // catch it on its way.
    QTest::keyClick(focused(), static_cast<Qt::Key>(c.key));

    EXPECT_EQ(f.ran, c.ran);
    EXPECT_EQ(f.isVisible(), c.open);
}

// Covers each way the gate can be closed: the button or its group hidden or disabled, a right
// missing, the list empty. Two cases go the other way. F6 still prints although its tab is not the
// current one, since nobody hid the button, and F8 needs just one of its two rights. For btnDel
// the rights {1, 9} contain neither 6 nor 10, so nothing runs.
INSTANTIATE_TEST_SUITE_P(FormActions, FormKeyTest, ::testing::Values(
    KeyCase{"f5_saves", Qt::Key_F5, {}, {}, {"save"}},
    KeyCase{"f5_with_the_button_hidden", Qt::Key_F5, {}, [](ListForm& f) { f.btnSave->hide(); }, {}},
    KeyCase{"f5_with_the_button_disabled", Qt::Key_F5, {}, [](ListForm& f) { f.btnSave->setEnabled(false); }, {}},
    KeyCase{"f5_with_the_button_group_disabled", Qt::Key_F5, {}, [](ListForm& f) { f.buttons->setEnabled(false); }, {}},
    KeyCase{"f5_with_the_button_group_hidden", Qt::Key_F5, {}, [](ListForm& f) { f.buttons->hide(); }, {}},
    KeyCase{"f6_of_a_tab_not_shown", Qt::Key_F6, {}, {}, {"print"}},
    KeyCase{"f8_with_the_right", Qt::Key_F8, std::vector<int>{6}, {}, {"delete"}},
    KeyCase{"f8_with_another_of_its_rights", Qt::Key_F8, std::vector<int>{10}, {}, {"delete"}},
    KeyCase{"f8_without_its_rights", Qt::Key_F8, std::vector<int>{1, 9}, {}, {}},
    KeyCase{"f8_without_its_rights_though_the_form_enabled_it", Qt::Key_F8, std::vector<int>{}, [](ListForm& f) { f.btnDel->setEnabled(true); }, {}},
    KeyCase{"f9_with_rows", Qt::Key_F9, {}, {}, {"modify"}},
    KeyCase{"f9_with_an_empty_list", Qt::Key_F9, {}, [](ListForm& f) { f.rows = 0; f.actions->refresh(); }, {}},
    KeyCase{"f9_without_its_right", Qt::Key_F9, std::vector<int>{10}, {}, {}},
    KeyCase{"esc_closes", Qt::Key_Escape, {}, {}, {"exit"}, false},
    // The dialog's own Esc would close the form behind the greyed button's back.
    KeyCase{"esc_with_the_button_disabled", Qt::Key_Escape, {}, [](ListForm& f) { f.btnExit->setEnabled(false); }, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormActionsTest, ClickGoesThroughTheSameGateAsTheKey)
{
    // A button the form turned on again behind the table's back still asks the gate.
    ListForm& admin = shownForm();
    // No refresh follows, so the button still looks usable; the condition is asked again at the
    // click and stops it. The save button has no condition and runs, which leaves save as the only
    // entry.
    admin.rows = 0;
    admin.btnModi->setEnabled(true);
    admin.btnModi->click();
    admin.btnSave->click();
    EXPECT_EQ(admin.ran, QStringList{"save"});

    // Position 9 is neither of the two that btnDel accepts, so turning the button on by hand does
    // not help.
    holdPurchasingRights({9});
    ListForm& clerk = shownForm();
    clerk.btnDel->setEnabled(true);
    clerk.btnDel->click();
    EXPECT_TRUE(clerk.ran.isEmpty());
}

// Follows btnModi through its three states: hidden without the right, greyed with the right but no
// rows, enabled with both.
TEST_F(FormActionsTest, GateClosedGreysOrHidesTheControl)
{
    // Position 10 is enough for btnDel but not for btnModi, which takes 6 alone.
    holdPurchasingRights({10});
    ListForm& f = shownForm();
    f.rows = 0;
    f.actions->refresh();
    EXPECT_TRUE(f.btnDel->isEnabled());
    EXPECT_TRUE(f.btnModi->isHidden());

    holdPurchasingRights({6});
    // refresh reads the rights again as well as the condition, so the new role counts without the
    // form being shown anew.
    f.actions->refresh();
    EXPECT_FALSE(f.btnModi->isHidden());
    EXPECT_FALSE(f.btnModi->isEnabled()); // the empty list
    f.rows = 2;
    f.actions->refresh();
    EXPECT_TRUE(f.btnModi->isEnabled());
}

// The administrator has the right and the list has a row, so the gate is open, yet refresh must
// not undo what the form did. It may enable again only what it greyed itself, as with the empty
// list in the test above.
TEST_F(FormActionsTest, WhatTheFormTurnedOffItselfStaysOff)
{
    ListForm& f = shownForm();
    f.btnModi->setEnabled(false);
    f.actions->refresh();
    EXPECT_FALSE(f.btnModi->isEnabled());
}

TEST_F(FormActionsTest, RightsAreReadAgainEachTimeTheFormIsShown)
{
    holdPurchasingRights({});
    ListForm& f = shownForm();
    // The first press meets a form shown without rights; nothing runs and the button is grey.
    QTest::keyClick(focused(), Qt::Key_F8);
    EXPECT_FALSE(f.btnDel->isEnabled());

    holdPurchasingRights({6});
    QTest::keyClick(focused(), Qt::Key_F8);
    EXPECT_TRUE(f.ran.isEmpty()); // what was allowed when it showed

    // Hiding and showing the form makes it read the role again, and from here on F8 deletes.
    f.hide();
    f.show();
    QTest::keyClick(focused(), Qt::Key_F8);
    EXPECT_EQ(f.ran, QStringList{"delete"});
    EXPECT_TRUE(f.btnDel->isEnabled());
    EXPECT_FALSE(f.btnModi->isHidden());
}

// Both windows are children of the form, so their keys could reach its actions. The box must take
// Esc for itself, and neither F5 nor F8 in the second dialog may run anything on the form below.
TEST_F(FormActionsTest, MessageBoxesAndOtherWindowsKeepTheirKeys)
{
    ListForm& f = shownForm();
    QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), QStringLiteral("已保存"), QMessageBox::Ok, &f);
    // show returns at once, where exec would wait and the keys below could not be sent.
    box.show();
    QTest::keyClick(&box, Qt::Key_F5);
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());

    QDialog over(&f);
    auto* box2 = new QLineEdit(&over);
    over.show();
    QTest::keyClick(box2, Qt::Key_F5);
    QTest::keyClick(box2, Qt::Key_F8);

    EXPECT_TRUE(f.ran.isEmpty());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(FormActionsTest, EnterMovesOnWhenTheFormSaysSo)
{
    ListForm& f = shownForm();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.tname); // left to the dialog: no default button, nothing happens

    // With this on, Return goes from tname to tnote, the next box in line.
    f.actions->setEnterMovesOn(true);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.tnote);
    QTest::keyClick(focused(), Qt::Key_Enter);
    // The keypad's Enter counts as well. The test only asks that the focus leaves tnote, not where
    // it lands.
    EXPECT_NE(focused(), f.tnote);
    EXPECT_TRUE(f.ran.isEmpty());
}

// Names the control that has the focus, the key, and what should have run. focusedAfter is nullptr
// where the place of the focus afterwards is not checked, as when the exit button closes the form.
struct ButtonEnterCase {
    const char* name;
    const char* focused;
    Qt::Key key;
    bool enterMovesOn;
    QStringList ran;
    const char* focusedAfter;
};
TARV_PRINTS_AS_NAME(ButtonEnterCase)

class ButtonEnterTest : public FormActionsTest, public ::testing::WithParamInterface<ButtonEnterCase> {};

// Enter on a button presses it, whether or not Enter moves on from the form's boxes.
TEST_P(ButtonEnterTest, EnterPressesTheFocusedButtonAndMovesOnFromABox)
{
    // The key is sent with the focus on a button or a box. A button runs its action in either
    // setting of enterMovesOn; a box runs nothing and passes the focus on.
    const ButtonEnterCase& c = GetParam();
    ListForm& f = shownForm();
    f.actions->setEnterMovesOn(c.enterMovesOn);
    auto* at = f.findChild<QWidget*>(QString::fromLatin1(c.focused));
    // A wrong name in the case table ends the test here instead of using a null pointer.
    ASSERT_NE(at, nullptr);
    at->setFocus();
    QTest::keyClick(at, c.key);
    EXPECT_EQ(f.ran, c.ran);
    if (c.focusedAfter) {
        EXPECT_EQ(focused()->objectName(), c.focusedAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(FormActions, ButtonEnterTest, ::testing::Values(
    ButtonEnterCase{"return_on_save", "btnSave", Qt::Key_Return, false, {"save"}, "btnSave"},
    ButtonEnterCase{"keypad_enter_on_delete", "btnDel", Qt::Key_Enter, false, {"delete"}, nullptr},
    ButtonEnterCase{"return_on_exit_where_enter_moves_on", "btnExit", Qt::Key_Return, true, {"exit"}, nullptr},
    ButtonEnterCase{"return_in_a_box_moves_on", "tname", Qt::Key_Return, true, {}, "tnote"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a window with no table of keys, too: push and tool buttons are pressed, a check box is a box.
TEST(ButtonEnter, EveryWindowsButtonsTakeEnter)
{
    // A bare widget without FormActions, so the pressing cannot come from a form's table.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* push = new QPushButton(QStringLiteral("入款"), &window);
    auto* tool = new QToolButton(&window);
    tool->setFocusPolicy(Qt::StrongFocus);
    auto* box = new QCheckBox(QStringLiteral("打印"), &window);
    for (QWidget* w : std::initializer_list<QWidget*>{push, tool, box}) layout->addWidget(w);
    window.show();
    // The spies are set up before the keys are sent, as they count only clicks made while they
    // exist.
    QSignalSpy pushed(push, &QPushButton::clicked), tooled(tool, &QToolButton::clicked);
    for (QWidget* w : std::initializer_list<QWidget*>{push, tool, box}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_EQ(tooled.count(), 1);
    // Enter must not toggle the check box; it is treated like a box to type in.
    EXPECT_FALSE(box->isChecked());
}

// The dialog has no control called btnOk, so building the table throws. A misspelt name shows up
// when the form is made, not when someone presses the key.
TEST_F(FormActionsTest, ControlNamedWrongIsRefusedAtOnce)
{
    QDialog bare;
    const std::vector<ui::FormAction<QDialog>> table = {{.control = "btnOk", .keys = {Qt::Key_F5}, .run = &QDialog::accept}};
    EXPECT_THROW({ ui::FormActions actions(bare, table); }, std::logic_error);
}

// ---- A grid inside a form ----

TEST_F(FormActionsTest, EnterOnAGridRowActivatesItAndTheFormSeesNothing)
{
    ListForm& f = shownForm();
    // Turned on so that the test means something: without the grid taking Enter for itself, the
    // focus would move on.
    f.actions->setEnterMovesOn(true);
    QStandardItemModel model(0, 2);
    // The header labels are the field names that setColumns asks for below.
    model.setHorizontalHeaderLabels({"g_sn", "g_name"});
    for (const char* sn : {"1001", "1002", "1003"})
        model.appendRow({new QStandardItem(QString::fromLatin1(sn)), new QStandardItem(QStringLiteral("商品"))});
    auto* grid = new ui::Grid(f.tabs->widget(0));
    f.tabs->widget(0)->layout()->addWidget(grid);
    grid->setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}});
    grid->setModel(&model);
    grid->show();
    grid->setCurrentRow(1);
    // The focus goes to the view inside the grid, which is where the keys arrive.
    grid->view()->setFocus();
    QSignalSpy activated(grid, &ui::Grid::activated);

    QTest::keyClick(focused(), Qt::Key_Return);

    ASSERT_EQ(activated.count(), 1);
    // Rows count from 0, so 1 is the second row, 1002.
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(focused(), grid->view());
    // The model is local, while the grid belongs to the form and lives until TearDown, so the grid
    // lets go of it first.
    grid->setModel(nullptr);
}

} // namespace
