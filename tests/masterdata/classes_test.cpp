/*
 * Checks creating, renaming, deleting, moving and looking up goods classes, first by direct calls
 * on the database, then through the tree's menu and the move dialog. A class row holds a key, its
 * parent's key and a code; below the top level the code is the parent's plus three digits. Goods
 * are filed by that code, so a move has to rewrite the codes of the subtree and of its goods.
 * Siblings are ordered by key, so a move beside a sibling changes keys too, and tests then find
 * classes by name.
 */
#include "masterdata/classmenu.h"
#include "masterdata/goodsclass.h"
#include "masterdata/spxxgl_move.h"
#include "tests/masterdata/masterdata_fixture.h"
#include "ui/listkit/goodsclasstree.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace tarv::test {
namespace {

using masterdata::ClassPlacement;

class GoodsClassFixture : public MasterdataFixture {
protected:
    int create(int parent)
    {
        const masterdata::ClassOutcome out = masterdata::createGoodsClass(db(), parent);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        return out.key;
    }
    // New classes start out with the same name, 新类别, so a test that looks them up by name has to
    // rename them at once.
    int create(int parent, const QString& name)
    {
        const int key = create(parent);
        masterdata::renameGoodsClassByName(db(), key, name);
        return key;
    }
    // A class row put in place as it stands, for codes the tree would take long to reach.
    int insertClass(int key, int pid, const QString& sn, const QString& name = QStringLiteral("插入"))
    {
        // gc_cid is set to the key, as it is for a created class, but the short code gc_jm stays
        // empty. Nothing here checks that the parent exists or that the code fits it.
        foundation::execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_sn, gc_name, gc_jm, gc_cid) VALUES (?, ?, ?, ?, '', ?)",
                            {key, pid, sn, name, key});
        return key;
    }
    QString sn(int key) { return scalar("SELECT gc_sn FROM qvd_goodsclass WHERE gc_key=?", {key}); }
    // A sibling move renumbers keys, so afterwards the name is what still identifies a class;
    // names must be unique within a test.
    int keyOf(const QString& name) { return scalar("SELECT gc_key FROM qvd_goodsclass WHERE gc_name=?", {name}).toInt(); }
    // The table as one string, with 3:1:1001:鞋 standing for one class, compared before and after
    // to show that a refusal wrote nothing. The inner ORDER BY keeps the rows in a fixed order, so
    // equal tables give equal strings.
    QString classes() { return scalar("SELECT group_concat(gc_key || ':' || gc_pid || ':' || gc_sn || ':' || gc_name, ' ') FROM "
                                      "(SELECT * FROM qvd_goodsclass ORDER BY id)"); }
    void fileGoods(const QString& goods, const QString& code)
    {
        addGoods(goods, goods);
        foundation::execSql(db(), "UPDATE qvd_goods SET gc_sn=? WHERE g_sn=?", {code, goods});
    }
    // Names of the sub-classes in tree order.
    QString childrenOf(int key)
    {
        return scalar("SELECT group_concat(gc_name, ',') FROM (SELECT gc_name FROM qvd_goodsclass WHERE gc_pid=? ORDER BY gc_key)", {key});
    }
};

TEST_F(GoodsClassFixture, CreateNumbersKeysAndCodes)
{
    // Keys 1 and 2 belong to the built-in classes, so the first new one is 3. Codes below it count
    // from 100: 1001 gives 1001100, then 1001101.
    const int top = create(1);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(scalar("SELECT gc_sn || ' ' || gc_name || ' ' || gc_jm || ' ' || gc_cid || ' ' || gc_pid FROM qvd_goodsclass WHERE gc_key=3"),
              "1001 新类别 XLB 3 1");
    EXPECT_EQ(sn(create(top)), "1001100");
    EXPECT_EQ(sn(create(top)), "1001101");
}

struct KeyCase {
    int greatest, next;
};
class GoodsClassKeys : public GoodsClassFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GoodsClassKeys, KeysAboveTenEndingInZeroAreSkipped)
{
    // This row's key becomes the greatest, and the next one counts on from it. 19 gives 21 because
    // 20 is skipped, while 9 gives 10, since the rule starts above ten.
    insertClass(GetParam().greatest, 1, "1500");
    EXPECT_EQ(create(1), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(GoodsClass, GoodsClassKeys, ::testing::Values(KeyCase{9, 10}, KeyCase{19, 21}, KeyCase{109, 111}, KeyCase{20, 21}));

struct DepthCase {
    const char* parentCode;
    bool accepted;
};
class GoodsClassDepth : public GoodsClassFixture, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(GoodsClassDepth, SubClassesOnlyBelowSixteenCharacters)
{
    // Codes take four characters at the top and three for a level below. A parent of 13 can still
    // have a child of 16; a parent of 16 is at the bottom and is refused.
    const int parent = insertClass(3, 1, GetParam().parentCode);
    const masterdata::ClassOutcome out = masterdata::createGoodsClass(db(), parent);
    EXPECT_EQ(out.ok, GetParam().accepted);
    if (out.ok) EXPECT_EQ(sn(out.key), QString(GetParam().parentCode) + "100");
    else EXPECT_EQ(out.message, "该类别层数已到底层，不能添加下级类别！");
    // The two built-in classes and the inserted parent make 3 rows; an accepted creation adds the
    // fourth.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodsclass"), out.ok ? "4" : "3");
}

INSTANTIATE_TEST_SUITE_P(GoodsClass, GoodsClassDepth,
                         ::testing::Values(DepthCase{"1001100100100", true}, DepthCase{"1001100100100100", false}));

TEST_F(GoodsClassFixture, RenameTrimsAndKeepsTheOldNameForAnEmptyOne)
{
    const int key = create(1);
    EXPECT_EQ(masterdata::renameGoodsClassByName(db(), key, "  饮料 ").name, "饮料");
    // Blanks are trimmed to nothing, so the name from the call before stays and is returned. The
    // short code follows the name, 饮料 to YL, while the code 1001 does not depend on it.
    EXPECT_EQ(masterdata::renameGoodsClassByName(db(), key, "   ").name, "饮料");
    EXPECT_EQ(scalar("SELECT gc_name || ' ' || gc_jm || ' ' || gc_sn FROM qvd_goodsclass WHERE gc_key=?", {key}), "饮料 YL 1001");
}

TEST_F(GoodsClassFixture, DeleteRefusesBuiltInsAndClassesHoldingGoods)
{
    const int top = create(1);
    const int sub = create(top);
    // The goods sit in sub only, yet top is refused as well, so the check has to cover the whole
    // subtree.
    fileGoods("G9", sn(sub));
    const struct {
        int key;
        const char* message;
    } cases[] = {{1, "该类别是系统内置类别，不能删除！"}, {2, "该类别是系统内置类别，不能删除！"}, {top, "该类别下有商品信息，不能删除！"},
                 {sub, "该类别下有商品信息，不能删除！"}};
    const QString before = classes();
    for (const auto& c : cases) {
        EXPECT_EQ(masterdata::checkDeleteGoodsClass(db(), c.key).message, c.message) << c.key;
        // Must refuse with the same message as the check: the delete applies the rules itself and
        // does not rely on its caller having asked first.
        EXPECT_EQ(masterdata::deleteGoodsClass(db(), c.key).message, c.message) << c.key;
    }
    EXPECT_EQ(classes(), before);
}

TEST_F(GoodsClassFixture, DeleteTakesTheSubtreeByCodeAndByParent)
{
    const int top = create(1, "甲");
    const int sub = create(top, "乙");
    create(sub, "丙");
    insertClass(20, sub, "9999", "失码"); // lost its parent's code, still hangs below it
    const int other = create(1, "丁");
    create(other, "戊");
    ASSERT_TRUE(masterdata::checkDeleteGoodsClass(db(), top).ok);
    ASSERT_TRUE(masterdata::deleteGoodsClass(db(), top).ok);
    // 失码 is gone although its code 9999 does not begin with 甲's, so it was reached through its
    // parent's key. Deleting by code alone would leave it hanging below a class that no longer
    // exists.
    EXPECT_EQ(scalar("SELECT group_concat(gc_name, ',') FROM (SELECT gc_name FROM qvd_goodsclass ORDER BY id)"), "所有类别,默认类别,丁,戊");
}

TEST_F(GoodsClassFixture, MoveUnderAnotherClassRewritesTheSubtreeAndItsGoods)
{
    const int a = create(1);          // 1001
    const int aSub = create(a);       // 1001100
    const int b = create(1);          // 1002
    fileGoods("G9", sn(aSub));
    const masterdata::ClassOutcome out = masterdata::moveGoodsClass(db(), a, b, ClassPlacement::Child);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.message, "类别移动成功！");
    // The class becomes the first child of 1002. The new beginning 1002100 replaces 1001 in its
    // sub-class too, so 1001100 turns into 1002100100, and the goods filed there follow. Key and
    // gc_cid stay as they were, so a still finds the row.
    EXPECT_EQ(sn(a), "1002100");
    EXPECT_EQ(sn(aSub), "1002100100");
    EXPECT_EQ(scalar("SELECT gc_pid FROM qvd_goodsclass WHERE gc_key=?", {a}), QString::number(b));
    EXPECT_EQ(scalar("SELECT g_sn FROM qvd_goods WHERE gc_sn='1002100100'"), "G9");
    EXPECT_EQ(scalar("SELECT gc_cid FROM qvd_goodsclass WHERE gc_key=?", {a}), QString::number(a));
}

struct DepthMoveCase {
    const char* targetCode;
    const char* result; // the moved class's code, or empty when refused
};
class GoodsClassMoveDepth : public GoodsClassFixture, public ::testing::WithParamInterface<DepthMoveCase> {};

TEST_P(GoodsClassMoveDepth, MovedClassMustFitBelowTheTarget)
{
    const int source = create(1, "鞋"); // 1001
    const int target = insertClass(9, 1, GetParam().targetCode);
    const QString before = classes();
    const masterdata::ClassOutcome out = masterdata::moveGoodsClass(db(), source, target, ClassPlacement::Child);
    if (QString(GetParam().result).isEmpty()) {
        EXPECT_EQ(out.message, "类别‘鞋’ 层数移动之后超过底层，不能移动到下级类别！");
        EXPECT_EQ(classes(), before);
    } else {
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(sn(source), GetParam().result);
    }
}

// A move stops one level sooner than a creation: a target of 13 characters is refused even for a
// class without sub-classes. A target of 10 is accepted, 1002100100 giving the moved class
// 1002100100100.
INSTANTIATE_TEST_SUITE_P(GoodsClass, GoodsClassMoveDepth,
                         ::testing::Values(DepthMoveCase{"1002100100100", ""}, DepthMoveCase{"1002100100", "1002100100100"}));

struct SiblingCase {
    const char* name;
    const char* source;
    const char* target;
    ClassPlacement placement;
    const char* order;
};
class GoodsClassSiblingMove : public GoodsClassFixture, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(GoodsClassSiblingMove, ClassTakesItsPlaceAndSubClassesFollow)
{
    // Builds P with X, Y and S below it, X1 below X and S1 below S. Both classes that get moved
    // have a child, so a child left pointing at its parent's old key would show up.
    const int parent = create(1, "P");
    create(parent, "X");
    create(parent, "Y");
    const int s = create(parent, "S");
    create(s, "S1");
    create(keyOf("X"), "X1");
    fileGoods("G9", sn(keyOf("S1")));
    const SiblingCase& c = GetParam();
    // Keys are looked up by name here and again below, because the move may hand one class's key
    // to another.
    ASSERT_TRUE(masterdata::moveGoodsClass(db(), keyOf(c.source), keyOf(c.target), c.placement).ok);

    EXPECT_EQ(childrenOf(keyOf("P")), c.order);
    EXPECT_EQ(childrenOf(keyOf("S")), "S1");
    EXPECT_EQ(childrenOf(keyOf("X")), "X1");
    // Every code still begins with its parent's, keys stay unique, and the goods follow S1.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodsclass c JOIN qvd_goodsclass p ON p.gc_key=c.gc_pid "
                     "WHERE p.gc_pid<>0 AND substr(c.gc_sn, 1, length(p.gc_sn))<>p.gc_sn"), "0");
    // Two built-in classes and P, X, Y, S, S1 and X1 make eight; a key used twice would lower the
    // distinct count.
    EXPECT_EQ(scalar("SELECT count(DISTINCT gc_key) FROM qvd_goodsclass"), "8");
    EXPECT_EQ(scalar("SELECT gc_sn FROM qvd_goods WHERE g_sn='G9'"), sn(keyOf("S1")));
}

// The cases move a class up and down, before and after its target. With X moved behind S the
// others close the gap: X,Y,S becomes Y,S,X.
INSTANTIATE_TEST_SUITE_P(GoodsClass, GoodsClassSiblingMove, ::testing::Values(
    SiblingCase{"previous_of_first", "S", "X", ClassPlacement::PreviousSibling, "S,X,Y"},
    SiblingCase{"next_of_first", "S", "X", ClassPlacement::NextSibling, "X,S,Y"},
    SiblingCase{"next_of_last_moving_down", "X", "S", ClassPlacement::NextSibling, "Y,S,X"},
    SiblingCase{"previous_of_last_moving_down", "X", "S", ClassPlacement::PreviousSibling, "Y,X,S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsClassFixture, PreviousOfTheFirstSiblingShiftsTheKeysBetween)
{
    const int parent = create(1, "P"); // 3
    const int x = create(parent, "X"); // 4
    create(parent, "Y");               // 5
    const int s = create(parent, "S"); // 6
    ASSERT_TRUE(masterdata::moveGoodsClass(db(), s, x, ClassPlacement::PreviousSibling).ok);
    // S takes X's key 4, and the classes it passed shift up by one, X to 5 and Y to 6. A key kept
    // from before the move may now name another class: x is still 4, which is S.
    EXPECT_EQ(keyOf("S"), 4);
    EXPECT_EQ(keyOf("X"), 5);
    EXPECT_EQ(keyOf("Y"), 6);
}

TEST_F(GoodsClassFixture, MoveRefusals)
{
    const int a = create(1);
    const int aSub = create(a);
    // The root is refused as a sibling target because nothing may stand beside it. A class moved
    // below its own sub-class would form a loop cut off from the root.
    const struct {
        int target;
        ClassPlacement placement;
        const char* message;
    } cases[] = {
        {a, ClassPlacement::Child, "移动的类别不能与目标类别相同，请选择其他类别！"},
        {1, ClassPlacement::NextSibling, "当前类别是最高级类别，不能出现同级别的类别！"},
        {1, ClassPlacement::PreviousSibling, "当前类别是最高级类别，不能出现同级别的类别！"},
        {aSub, ClassPlacement::Child, "不能将类别移动到它自己的下级类别中，请选择其他类别！"},
    };
    const QString before = classes();
    for (const auto& c : cases)
        EXPECT_EQ(masterdata::moveGoodsClass(db(), a, c.target, c.placement).message, c.message) << c.message;
    EXPECT_EQ(classes(), before);
}

TEST_F(GoodsClassFixture, LookupByShortCodeOrNameBeginning)
{
    create(1, "饮料"); // YL
    create(1, "水果"); // SG
    // yl finds YL, so case does not matter, and 水 finds 水果 by its beginning, but L is not at the
    // start of YL. The root's name finds nothing. % has to be taken literally, since as a LIKE
    // wildcard it would match any name.
    const struct {
        const char* text;
        std::optional<int> key;
    } cases[] = {{"yl", 3}, {"水", 4}, {"MR", 2}, {"所有", std::nullopt}, {"L", std::nullopt}, {"%", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(masterdata::findGoodsClass(db(), c.text), c.key) << c.text;
}

TEST_F(GoodsClassFixture, MenuCreatesEditsAndDisablesOnTheRoot)
{
    ui::GoodsClassTree tree;
    tree.load(db());
    masterdata::ClassCommands commands(&tree, db(), masterdata::ClassCommands::Captions::List, &tree);
    QAction move(QStringLiteral("类别移动(&Z)"));
    // With true the extra action goes along with rename and delete: off on the root, on once the
    // new class is selected.
    commands.addExtra(&move, true);
    QSignalSpy changed(&commands, &masterdata::ClassCommands::classesChanged);
    QSignalSpy renamed(&commands, &masterdata::ClassCommands::classRenamed);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    EXPECT_FALSE(commands.renameAction()->isEnabled());
    EXPECT_FALSE(commands.deleteAction()->isEnabled());
    EXPECT_FALSE(move.isEnabled());
    EXPECT_EQ(commands.createAction()->text(), "创建类别(&V)");

    // One trigger adds the class, selects it and opens the in-place editor. The root then has two
    // children, the default class and the new one.
    commands.createAction()->trigger();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tree.selectedSn(), "1001");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_TRUE(commands.renameAction()->isEnabled());
    EXPECT_TRUE(move.isEnabled());
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("饮料"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes on a queued call
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(scalar("SELECT gc_name || ' ' || gc_jm FROM qvd_goodsclass WHERE gc_key=3"), "饮料 YL");
    // The row is not left editable after the rename, so the view does not start another edit on it
    // by itself.
    EXPECT_FALSE(tree.currentItem()->flags().testFlag(Qt::ItemIsEditable));

    // The answer has to be ready first, as the question comes up while trigger() is still running.
    messages.yes();
    commands.deleteAction()->trigger();
    EXPECT_EQ(messages.questions, QStringList{"您确定要删除当前类别吗?"});
    // Two in all, from the create and the delete; the rename is reported by classRenamed alone.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.selectedKey(), 1);
}

TEST_F(GoodsClassFixture, MoveDialogAsksForATargetThenMoves)
{
    const int a = create(1);
    const int b = create(1);
    auto* dialog = forms->form<masterdata::TF_Spxxgl_Move>("TF_Spxxgl_Move");
    ASSERT_NE(dialog, nullptr);
    // Runs while moveClass has the dialog open, so it has to be set up before that call. The first
    // F5 finds no target selected and brings only the notice; the second, with b selected, carries
    // out the move.
    dialogs.drive([&](QDialog& d) {
        d.show();
        QTest::keyClick(&d, Qt::Key_F5);
        dialog->tvClass->selectKey(b);
        QTest::keyClick(&d, Qt::Key_F5);
        d.hide();
        return d.result();
    });
    EXPECT_TRUE(dialog->moveClass(a));
    EXPECT_EQ(dialog->windowTitle(), "商品类别移动");
    EXPECT_EQ(messages.notices, (QStringList{"请选择类别！", "类别移动成功！"}));
    // b has the code 1002, so 1002100 shows that the dialog placed the class as a child, without
    // the test choosing a placement.
    EXPECT_EQ(sn(a), "1002100");
}

} // namespace
} // namespace tarv::test
