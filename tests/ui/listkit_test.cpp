#include "ui/formkit.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/listkit/periodbox.h"
#include "ui/listkit/tips.h"
#include "tests/support/program_fixture.h"
#include "tests/ui/ui_fixture.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tarv;
using ui::Period;
using tarv::test::showActive;

namespace {

struct PeriodCase {
    const char* name;
    QDate today;
    Period period;
    QDate from, to;
};

class PeriodRangeTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodRangeTest, DatesOfTheMenuItem)
{
    const PeriodCase& c = GetParam();
    EXPECT_EQ(ui::periodRange(c.period, c.today), (ui::DateRange{c.from, c.to}));
}

const QDate mid2026(2026, 3, 15);

INSTANTIATE_TEST_SUITE_P(Period, PeriodRangeTest, ::testing::Values(
    PeriodCase{"today", mid2026, Period::Today, mid2026, mid2026},
    PeriodCase{"yesterday", mid2026, Period::Yesterday, {2026, 3, 14}, {2026, 3, 14}},
    PeriodCase{"day_before", mid2026, Period::DayBeforeYesterday, {2026, 3, 13}, {2026, 3, 13}},
    PeriodCase{"seven_days", mid2026, Period::LastSevenDays, {2026, 3, 8}, mid2026},
    PeriodCase{"since_last_month", mid2026, Period::SinceLastMonth, {2026, 2, 1}, mid2026},
    PeriodCase{"this_month", mid2026, Period::ThisMonth, {2026, 3, 1}, mid2026},
    PeriodCase{"last_month", mid2026, Period::LastMonth, {2026, 2, 1}, {2026, 2, 28}},
    PeriodCase{"all_time", mid2026, Period::AllTime, {2000, 1, 1}, {9999, 12, 31}},
    PeriodCase{"last_month_leap_year", {2024, 3, 15}, Period::LastMonth, {2024, 2, 1}, {2024, 2, 29}},
    PeriodCase{"last_month_in_january", {2026, 1, 1}, Period::LastMonth, {2025, 12, 1}, {2025, 12, 31}},
    PeriodCase{"since_last_month_in_january", {2026, 1, 1}, Period::SinceLastMonth, {2025, 12, 1}, {2026, 1, 1}},
    PeriodCase{"seven_days_over_new_year", {2026, 1, 1}, Period::LastSevenDays, {2025, 12, 25}, {2026, 1, 1}},
    PeriodCase{"this_month_on_its_first", {2026, 1, 1}, Period::ThisMonth, {2026, 1, 1}, {2026, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodBox, BoundsCoverTheWholeLastDay)
{
    const ui::PeriodBounds b = ui::periodBounds({2026, 2, 1}, {2026, 2, 28});
    EXPECT_EQ(b.from, "2026-02-01");
    EXPECT_EQ(b.to, "2026-02-28 23:59:59");
}

TEST(PeriodBox, MenuByKeyboardSetsTheDatesAndAnnouncesTheChoice)
{
    ui::PeriodBox box(nullptr, [] { return mid2026; });
    QStringList captions;
    for (QAction* a : box.PopupMenu_Date->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "最近七天(&W)", "最近一月(&X)", "本月(&Y)",
                                     "上月(&Z)", "所有时间(&A)"}));
    EXPECT_EQ(box.from(), QDate(2026, 3, 1));
    EXPECT_EQ(box.to(), mid2026);

    showActive(box);
    box.tdate2->setFocus();
    QSignalSpy chosen(&box, &ui::PeriodBox::periodChosen);
    QTest::keyClick(box.tdate2, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box.PopupMenu_Date->isVisible());
    QTest::keyClick(box.PopupMenu_Date, Qt::Key_Z);
    EXPECT_EQ(box.tdate1->text(), "2026-02-01");
    EXPECT_EQ(box.tdate2->text(), "2026-02-28");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<Period>(), Period::LastMonth);
    EXPECT_EQ(box.bounds().to, "2026-02-28 23:59:59");
}

// The menu button shows only an arrow: its tooltip and a screen reader say what it opens.
TEST(PeriodBox, TheArrowButtonSaysWhatItOpens)
{
    ui::PeriodBox box(nullptr, [] { return mid2026; });
    EXPECT_TRUE(box.btnMenu->text().isEmpty());
    EXPECT_EQ(box.btnMenu->toolTip(), "常用日期范围（Alt+↓）");
    EXPECT_EQ(box.btnMenu->accessibleName(), "常用日期范围");
}

class KeyBoxTest : public ::testing::TestWithParam<char> {};

TEST_P(KeyBoxTest, TypedAndPastedCharacterIsDiscarded)
{
    const QString c(QChar::fromLatin1(GetParam()));
    ui::KeyBox box;
    QTest::keyClicks(&box, "a" + c + "b");
    EXPECT_EQ(box.text(), "ab");

    box.clear();
    QGuiApplication::clipboard()->setText("x" + c + "#-y");
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.text(), "x#-y");
}

INSTANTIATE_TEST_SUITE_P(KeyBox, KeyBoxTest, ::testing::Values('!', '"', '%', '&', '\'', ',', '=', '?', '@', '[', '\\', ']', '^'),
    [](const auto& info) { return "code_" + std::to_string(int(info.param)); });

// Typing stops at the box's length; a read-only box takes none.
TEST(LineBox, TakesAtMostItsLengthAndNothingWhenReadOnly)
{
    QWidget parent;
    QLineEdit* code = ui::lineBox(&parent, "tsqm", 4);
    QLineEdit* shown = ui::lineBox(&parent, "tzje", 10, true);
    QTest::keyClicks(code, QStringLiteral("123456"));
    QTest::keyClicks(shown, QStringLiteral("9"));
    EXPECT_EQ(code->text(), QStringLiteral("1234"));
    EXPECT_EQ(shown->text(), QString());
    EXPECT_EQ(parent.findChild<QLineEdit*>(QStringLiteral("tsqm")), code);
}

TEST(BuddyCaption, ItsAcceleratorReachesTheBox)
{
    QWidget parent;
    QLineEdit* box = ui::lineBox(&parent, "tjf", 5);
    QLabel* label = ui::buddyCaption("积分(&J)：", box, &parent);
    EXPECT_EQ(label->text(), QStringLiteral("积分(&J)："));
    EXPECT_EQ(label->buddy(), box);
    EXPECT_EQ(label->parent(), &parent);
}

TEST(KeyBox, TextSetByTheFormIsKept)
{
    ui::KeyBox box;
    box.setText("M&M, 50%");
    EXPECT_EQ(box.text(), "M&M, 50%");
}

class GoodsClassTreeTest : public test::ProgramFixture {};

TEST_F(GoodsClassTreeTest, SeedTreeAndKeyboardSelection)
{
    ui::GoodsClassTree tree;
    tree.load(db());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    const QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有类别");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "默认类别");
    EXPECT_EQ(tree.selectedKey(), 1);
    EXPECT_EQ(tree.selectedSn(), "");

    showActive(tree);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.selectedSn(), "1000");
    EXPECT_EQ(tree.selectedKey(), 2);
    EXPECT_EQ(tree.selectedCid(), 2);
}

TEST_F(GoodsClassTreeTest, ReloadShowsNewClassesAndKeepsTheSelection)
{
    ui::GoodsClassTree tree;
    tree.load(db());
    ASSERT_TRUE(tree.selectKey(2));
    foundation::execSql(db(), "insert into qvd_goodsclass (gc_sn, gc_name, gc_key, gc_pid, gc_cid) values"
                              " ('10000001', '饮料', 3, 2, 3), ('2000', '无上级', 4, 99, 4)");
    tree.reload();
    EXPECT_EQ(tree.selectedName(), "默认类别");
    const QTreeWidgetItem* defaultClass = tree.topLevelItem(0)->child(0);
    ASSERT_EQ(defaultClass->childCount(), 1);
    EXPECT_EQ(defaultClass->child(0)->text(0), "饮料");
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "无上级");
}

TEST_F(GoodsClassTreeTest, PickersMarkTheFirstLeafAndFollowTheSelectionAcrossAReload)
{
    foundation::execSql(db(), "insert into qvd_goodsclass (gc_sn, gc_name, gc_key, gc_pid, gc_cid) values ('10000001', '饮料', 3, 2, 3)");
    ui::GoodsClassTree tree;
    tree.load(db());
    tree.markSelection();
    tree.selectFirstLeaf();
    const auto marked = [](const QTreeWidgetItem* i) { return i->font(0).bold() && i->foreground(0).color() == QColor(Qt::red); };
    ASSERT_EQ(tree.selectedName(), "饮料");
    EXPECT_TRUE(marked(tree.currentItem()));

    ASSERT_TRUE(tree.selectKey(2));
    EXPECT_TRUE(marked(tree.currentItem()));
    EXPECT_FALSE(marked(tree.itemOfKey(3))) << "the previous class loses the mark";

    tree.reload(); // the marked item goes with the old items
    ASSERT_TRUE(tree.selectKey(3));
    EXPECT_TRUE(marked(tree.currentItem()));
}

TEST(TF_Tips, RisesRestsSinksAndClosesWithoutTakingTheFocus)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    (new QVBoxLayout(&form))->addWidget(edit);
    showActive(form);
    edit->setFocus();

    QDateTime now = QDateTime::fromString("2026-03-15 10:00:00", "yyyy-MM-dd HH:mm:ss");
    ui::TF_Tips tips(nullptr, [&now] { return now; });
    const QRect w = QGuiApplication::primaryScreen()->availableGeometry();
    const int bottom = w.y() + w.height();
    tips.tipMsg = "商品条码添加操作执行完毕！";
    tips.show();
    EXPECT_EQ(tips.windowTitle(), "系统提示");
    EXPECT_EQ(tips.size(), QSize(194, 76));
    EXPECT_EQ(tips.Label1->text(), "商品条码添加操作执行完毕！");
    EXPECT_EQ(tips.y(), bottom);
    EXPECT_EQ(tips.frameGeometry().right(), w.right() - 1);
    EXPECT_TRUE(tips.Timer1->isActive());
    // The offscreen platform activates every window it shows; on a real display the form keeps
    // the keyboard.
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() != "offscreen") {
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(QApplication::activeWindow(), &form);
    }

    tips.Timer1->stop(); // driven by hand below
    for (int i = 0; i < 100 && tips.Step == 1; ++i) tips.Timer1Timer();
    EXPECT_EQ(tips.y(), bottom - 100);
    now = now.addMSecs(2999);
    tips.Timer1Timer();
    EXPECT_EQ(tips.Step, 2);
    now = now.addMSecs(1);
    tips.Timer1Timer();
    tips.Timer1Timer();
    EXPECT_FALSE(tips.Timer1->isActive());
    EXPECT_TRUE(tips.Timer2->isActive());

    tips.Timer2->stop();
    for (int i = 0; i < 100 && tips.isVisible(); ++i) tips.Timer2Timer();
    EXPECT_FALSE(tips.isVisible());
    EXPECT_GE(tips.y(), bottom);
}

TEST(TF_Tips, ShowTipReusesTheOneWindow)
{
    ui::TF_Tips& first = ui::showTip("商品信息已成功保存！\r\n\r\n现在可以继续添加新的商品。");
    EXPECT_EQ(first.Label1->text(), "商品信息已成功保存！\n\n现在可以继续添加新的商品。");
    ui::TF_Tips& second = ui::showTip("商品条码添加操作执行完毕！");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Label1->text(), "商品条码添加操作执行完毕！");
    second.close();
}

} // namespace

namespace {

TEST(ListForm, TabPeriodBoxNamesItsControlsByTheTab)
{
    foundation::Session s;
    s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    QWidget parent;
    ui::PeriodBox* p = ui::tabPeriodBox(3, s, &parent);
    EXPECT_EQ(p->tdate1->objectName(), QStringLiteral("tdate31"));
    EXPECT_EQ(p->tdate2->objectName(), QStringLiteral("tdate32"));
    EXPECT_EQ(p->btnMenu->objectName(), QStringLiteral("btnMenu3"));
    p->choose(Period::Today);
    EXPECT_EQ(p->from(), QDate(2026, 12, 15));
}

TEST(ListForm, LayoutCommandFollowsTheEditingFlag)
{
    foundation::Session s;
    QMenu menu;
    QAction* a = menu.addAction(QString());
    ui::captionLayoutCommand(a, s);
    EXPECT_EQ(a->text(), QStringLiteral("定义列表布局(&B)"));
    s.gridLayoutEditing = QStringLiteral("1");
    ui::captionLayoutCommand(a, s);
    EXPECT_EQ(a->text(), QStringLiteral("保存当前列表布局(&B)"));
}

} // namespace

#include "ui/background.h"

#include <QProgressDialog>
#include <thread>

namespace {

TEST(Background, WorkRunsOffTheUserInterfaceThreadAndCanBeCancelled)
{
    QWidget parent;
    std::thread::id worker;
    int steps = 0;
    ui::runBehindProgress(&parent, QStringLiteral("正在处理"), 3, [&](ui::BackgroundWork& w) {
        worker = std::this_thread::get_id();
        for (int i = 1; i <= 3; ++i) {
            w.step(i);
            ++steps;
        }
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(steps, 3);

    bool sawCancel = false;
    QTimer::singleShot(50, [&parent] {
        if (auto* d = parent.findChild<QProgressDialog*>(QStringLiteral("backgroundProgress"))) d->cancel();
    });
    ui::runBehindProgress(&parent, QStringLiteral("正在处理"), 0, [&](ui::BackgroundWork& w) {
        for (int i = 0; i < 500 && !w.cancelled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sawCancel = w.cancelled();
    });
    EXPECT_TRUE(sawCancel);
}

} // namespace
