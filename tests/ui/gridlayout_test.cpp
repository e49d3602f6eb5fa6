/*
 * Checks that a grid's column order, widths and visibility survive being saved under a name and
 * restored into another grid, and that the layout command works in two steps. Both halves meet in
 * session().gridLayoutEditing: confirming the tip sets it to "1", and the next defineGridLayout
 * call then saves and empties it. The fixture clears that string before each test and supplies a
 * fresh four-column grid over a one-row model.
 */
#include "ui/grid/gridlayout.h"
#include "foundation/services/session.h"
#include "ui/grid/grid.h"
#include "tests/support/program_fixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

using namespace tarv;
using foundation::session;
using ui::Grid;

namespace {

class GridLayoutTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        session().gridLayoutEditing.clear();
        model.setHorizontalHeaderLabels({"g_sn", "g_name", "g_sl", "g_bz"});
        model.appendRow({new QStandardItem("1001"), new QStandardItem("苹果"), new QStandardItem("1"),
                         new QStandardItem("")});
        setUp(grid);
    }

    void setUp(Grid& g)
    {
        // The trailing false makes g_bz start hidden, so a test can tell a restored column from an
        // untouched one.
        g.setColumns({{"g_sn", "商品编号", {}, 80}, {"g_name", "商品名称", {}, 120}, {"g_sl", "数量", {}, 60},
                      {"g_bz", "备注", {}, 100, ui::PriceRight::None, false}});
        g.setModel(&model);
    }

    // The tip dialog answered with one key.
    void answerTipWith(int key)
    {
        // sendEvent delivers the key before it returns, so result() already reflects the answer.
        dialogs.drive([key](QDialog& d) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &press);
            return d.result();
        });
    }

    // Declared before grid so that it is destroyed after the grid that points to it.
    QStandardItemModel model;
    Grid grid;
};

TEST_F(GridLayoutTest, SavedLayoutComesBackInANewGrid)
{
    // Each change departs from the design (g_sl third, g_name 120 wide, g_sn shown, g_bz hidden),
    // so a restore that did nothing would fail below.
    grid.moveColumn("g_sl", 0);
    grid.setColumnWidth("g_name", 210);
    grid.setColumnHidden("g_sn", true);
    grid.setColumnHidden("g_bz", false);
    ui::saveGridLayout("spxxgl", grid);

    Grid other;
    setUp(other);
    // Switched on so the last check can show that restoring a saved layout turns it off.
    other.setAutoColumnWidth(true);
    ui::restoreGridLayout("spxxgl", other);
    EXPECT_EQ(other.columnOrder(), QStringList({"g_sl", "g_sn", "g_name", "g_bz"}));
    EXPECT_EQ(other.columnWidth("g_name"), 210);
    EXPECT_TRUE(other.isColumnHidden("g_sn"));
    EXPECT_FALSE(other.isColumnHidden("g_bz"));
    EXPECT_FALSE(other.autoColumnWidth());

    // Reloading the list keeps the arrangement.
    model.appendRow({new QStandardItem("1002")});
    // The new row sits at index 1, so this drops the original and leaves only 1002.
    model.removeRow(0);
    EXPECT_EQ(other.columnOrder(), QStringList({"g_sl", "g_sn", "g_name", "g_bz"}));
    EXPECT_EQ(other.columnWidth("g_name"), 210);
}

TEST_F(GridLayoutTest, NoSavedLayoutLeavesTheDesign)
{
    grid.setAutoColumnWidth(true);
    // A leftover "1" must be emptied by the restore even when no layout exists under the name.
    session().gridLayoutEditing = "1";
    ui::restoreGridLayout("hygl", grid);
    EXPECT_TRUE(grid.autoColumnWidth());
    EXPECT_EQ(grid.columnOrder(), QStringList({"g_sn", "g_name", "g_sl", "g_bz"}));
    EXPECT_TRUE(grid.isColumnHidden("g_bz"));
    EXPECT_TRUE(session().gridLayoutEditing.isEmpty());
}

TEST_F(GridLayoutTest, TipShowsItsLinesAndButtons)
{
    ui::TF_GridMsg tip;
    EXPECT_EQ(tip.windowTitle(), "列表信息界面布局调整操作提示");
    QStringList texts;
    for (const QLabel* l : tip.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("操作提示："));
    EXPECT_TRUE(texts.contains("您可以用鼠标调整当前列表中的列的宽度，"));
    EXPECT_TRUE(texts.contains("可以使用鼠标移动列的位置。"));
    EXPECT_TRUE(tip.findChild<QLabel*>("lblSave")->text().contains("鼠标右键"));
    EXPECT_EQ(tip.findChild<QPushButton*>("btnOK")->text(), "确定(F5)");
    EXPECT_EQ(tip.findChild<QPushButton*>("btnExit")->text(), "退出(Esc)");
}

TEST_F(GridLayoutTest, EscapedTipIsShownAgainInsteadOfSaving)
{
    answerTipWith(Qt::Key_Escape);
    grid.setAutoColumnWidth(true);
    ui::defineGridLayout("spxxgl", grid);
    EXPECT_TRUE(session().gridLayoutEditing.isEmpty());
    // Automatic width goes off even though the tip was escaped.
    EXPECT_FALSE(grid.autoColumnWidth());
    // The flag is still empty, so this call shows the tip a second time and saves nothing.
    ui::defineGridLayout("spxxgl", grid);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_GridMsg", "TF_GridMsg"}));
    EXPECT_TRUE(messages.notices.isEmpty());
}

TEST_F(GridLayoutTest, ConfirmedTipMakesTheNextCommandSaveIntoANewLayoutFolder)
{
    // With the folder gone, the save has to create it before writing the file.
    ASSERT_TRUE(QDir(home() + "/Layout").removeRecursively());
    answerTipWith(Qt::Key_F5);
    ui::defineGridLayout("hyglxs", grid);
    EXPECT_EQ(session().gridLayoutEditing, "1");
    EXPECT_TRUE(messages.notices.isEmpty());

    ui::defineGridLayout("hyglxs", grid);
    EXPECT_TRUE(QFileInfo::exists(home() + "/Layout/hyglxs.ini"));
    EXPECT_EQ(messages.notices, QStringList{"布局调整成功！"});
    EXPECT_TRUE(session().gridLayoutEditing.isEmpty());
    // One dialog over two calls: the second went straight to saving.
    EXPECT_EQ(dialogs.shown, QStringList{"TF_GridMsg"});
}

} // namespace
