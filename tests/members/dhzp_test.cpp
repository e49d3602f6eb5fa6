/*
 * Drives the gift exchange form through its buttons and keys and reads the outcome from the
 * notices, the grids and the database. The fixture sets up a member with 50 points, two gifts and
 * one article that is no gift. A gift goes from the picker into the lines grid, and F5 then books
 * the lines. F5 thus has two jobs: with the picker open it takes a gift, with it closed it books.
 * Without a member, or F7 for the ordinary customer, a pick is refused.
 */
#include "tests/members/members_fixture.h"

#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/members.h"
#include "shell/formregistry.h"
#include "tests/support/emptylist.h"
#include "tests/support/named.h"
#include "tests/support/places.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class DhzpFormTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        registerMemberForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
        member = addMember(QStringLiteral("M1"));
        foundation::execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_jf=50 WHERE hy_sn=?"), {member});
        // One gift costs 20 points and the other 10, with 5 of each in warehouse 100001, so the 50
        // points of M1 pay for one of the first and two of the second.
        for (const auto& [sn, points] : {std::pair{"20000001", 20}, std::pair{"20000002", 10}}) {
            addGoods(QLatin1String(sn), QStringLiteral("赠品") + QLatin1String(sn), 2);
            foundation::execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=?, g_kc=5, g_jm='ZP' WHERE g_sn=?"),
                                {points, QLatin1String(sn)});
            addStockRow(QLatin1String(sn), QStringLiteral("100001"), 5, 2);
        }
        // This article has stock but is not marked as a gift, so a picker that filtered on stock
        // alone would show three rows instead of two.
        addGoods(QStringLiteral("20000003"), QStringLiteral("不是赠品"), 1);
        addStockRow(QStringLiteral("20000003"), QStringLiteral("100001"), 5, 1);
    }
    void TearDown() override
    {
        // The registry was built on the fixture's dm and session, so it goes first, before the
        // fixture takes its own state down.
        forms.reset();
        MembersFixture::TearDown();
    }
    // Takes one gift by its number: the text must narrow the picker to a single row, and F5 then
    // takes that row. A failed ASSERT here leaves only this helper, so the calling test runs on.
    void pickGift(TF_Dhzp& d, const QString& text)
    {
        d.btnGoodsClick();
        d.tzpmc->setText(text);
        ASSERT_EQ(d.cxGrid6View->rowCount(), 1);
        QTest::keyClick(&d, Qt::Key_F5);
    }

    QString member;
    std::unique_ptr<shell::FormRegistry> forms;
};

// From the member list: the focused member comes preset, two gifts of the list are picked, F5 books.
TEST_F(DhzpFormTest, MemberListOpensTheExchangeThatBooksTwoGifts)
{
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    ASSERT_TRUE(list->btnDhzp->isEnabled());
    bool ran = false;
    dialogs.driveShown<TF_Dhzp>([&](TF_Dhzp& d) {
        ran = true;
        EXPECT_EQ(d.hy_bh->text(), QStringLiteral("M1"));
        EXPECT_EQ(d.hy_jf->text(), QStringLiteral("50"));
        d.btnGoodsClick();
        EXPECT_EQ(d.cxGrid6View->rowCount(), 2); // the goods that is no gift is not offered
        d.hidePicker();
        pickGift(d, QStringLiteral("20000001"));
        pickGift(d, QStringLiteral("20000002"));
        // The second pick of the same gift joins its line, so three picks leave two lines.
        pickGift(d, QStringLiteral("20000002"));
        EXPECT_EQ(d.cxGridView->rowCount(), 2);
        EXPECT_FALSE(d.comCk->isEnabled());
        QTest::keyClick(&d, Qt::Key_F5);
        EXPECT_EQ(messages.notices.value(0), QStringLiteral("赠品兑换成功！"));
        // After booking the form stands ready for the next exchange: no lines, the next document
        // number and no member.
        EXPECT_EQ(d.cxGridView->rowCount(), 0);
        EXPECT_EQ(d.gldjh->text(), QStringLiteral("DH26121510002"));
        EXPECT_EQ(d.hy_bh->text(), QString());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    list->btnDhzpClick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(s.formDocKind.isEmpty());
    // 50 points less 20 for the first gift and 2 x 10 for the second leave 10; the stock of 5
    // loses the two pieces.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_jf FROM qvd_hyxx WHERE hy_sn=?"), {member}), 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='20000002'")), 3);
    EXPECT_EQ(count(QStringLiteral("qvd_goodslist"), QStringLiteral("gl_flag='dh'")), 2);
}

// The walk-in customer: the member box goes off; closing with lines asks, and No drops them.
TEST_F(DhzpFormTest, TheQuantityPanelAndThePickerShowOverTheLinesWithoutMovingThem)
{
    auto* d = forms->form<TF_Dhzp>(QStringLiteral("TF_Dhzp"));
    d->show();
    d->thybh->setText(QStringLiteral("M1"));
    QTest::keyClick(d->thybh, Qt::Key_Return);
    pickGift(*d, QStringLiteral("20000001"));
    ASSERT_EQ(d->cxGridView->rowCount(), 1);
    const auto names = {"cxGridView", "tzpmc", "comCk", "btnSl", "btnOk", "btnExit"};
    const auto before = placesIn(*d, names);

    QTest::keyClick(d, Qt::Key_F4);
    ASSERT_TRUE(d->quantityShown());
    EXPECT_EQ(placesIn(*d, names), before);
    EXPECT_TRUE(d->txsl->isVisible());
    d->hideQuantity();

    d->btnGoodsClick();
    ASSERT_TRUE(d->pickerShown());
    EXPECT_EQ(placesIn(*d, names), before);
    EXPECT_TRUE(d->cxGrid6View->isVisible());
}

// By keyboard: Enter in the gift box opens the list on the gifts the text leaves, Enter on a row takes it.
TEST_F(DhzpFormTest, EnterOpensThePickerAndEnterOnARowTakesTheGift)
{
    auto* d = forms->form<TF_Dhzp>(QStringLiteral("TF_Dhzp"));
    d->show();
    QApplication::setActiveWindow(d);
    // Qt reports a focus widget only while one of the application's windows is active, so the test
    // waits for that before it checks the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->thybh->setText(QStringLiteral("M1"));
    QTest::keyClick(d->thybh, Qt::Key_Return);
    d->tzpmc->setFocus();
    QTest::keyClicks(d->tzpmc, QStringLiteral("20000001"));
    QTest::keyClick(d->tzpmc, Qt::Key_Return);
    ASSERT_TRUE(d->pickerShown());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget(), d->cxGrid6View->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d->pickerShown());
    EXPECT_EQ(d->cxGridView->rowCount(), 1);
}

// An empty picker says why: no goods offered for exchange yet, or none kept in the warehouse.
class DhzpEmptyPickerTest : public DhzpFormTest, public ::testing::WithParamInterface<EmptyListCase> {};

TEST_P(DhzpEmptyPickerTest, SaysWhyAndWhereGiftsAreSet)
{
    const EmptyListCase& c = GetParam();
    // An empty statement leaves the gifts as SetUp made them, the case in which the picker has
    // rows and nothing to explain.
    if (*c.change) foundation::execSql(db(), QString::fromUtf8(c.change));
    auto* d = forms->form<TF_Dhzp>(QStringLiteral("TF_Dhzp"));
    d->show();
    d->btnGoodsClick();
    ASSERT_TRUE(d->pickerShown());
    expectSaysWhyEmpty(*d->lblNoGifts, d->cxGrid6View->rowCount(), c);
}

// Clearing either flag, g_sy or g_iszp, gives the same advice. The last case keeps both flags and
// deletes only the two gifts' stock rows, so the message must speak of the warehouse and not of
// the settings.
INSTANTIATE_TEST_SUITE_P(Dhzp, DhzpEmptyPickerTest, ::testing::Values(
    EmptyListCase{"gifts_listed", "", nullptr},
    EmptyListCase{"none_offered", "UPDATE qvd_goods SET g_sy=0",
                   "还没有设置赠品：请在 日常管理 → 赠品管理 → 赠品设置 中把商品设为赠品（商品须先在 其它操作 → 商品管理 中勾选“该商品可作为赠品”）。"},
    EmptyListCase{"none_a_gift", "UPDATE qvd_goods SET g_iszp=0",
                   "还没有设置赠品：请在 日常管理 → 赠品管理 → 赠品设置 中把商品设为赠品（商品须先在 其它操作 → 商品管理 中勾选“该商品可作为赠品”）。"},
    EmptyListCase{"none_kept_here", "DELETE FROM qvd_kcsp WHERE g_sn IN ('20000001','20000002')", "该仓库中没有赠品的库存。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DhzpFormTest, OrdinaryCustomerAndClosingWithLines)
{
    auto* d = forms->form<TF_Dhzp>(QStringLiteral("TF_Dhzp"));
    d->show();
    pickGift(*d, QStringLiteral("20000001"));
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("请先选择会员！"));
    // F7 switches to the ordinary customer, for whom the gift at 20 points is refused for another
    // reason; the second F7 goes back to choosing a member.
    QTest::keyClick(d, Qt::Key_F7);
    EXPECT_FALSE(d->thybh->isEnabled());
    pickGift(*d, QStringLiteral("20000001"));
    EXPECT_EQ(messages.notices.value(1), QStringLiteral("普通顾客只能兑换积分为0的商品！"));
    QTest::keyClick(d, Qt::Key_F7);
    d->thybh->setText(QStringLiteral("nobody"));
    QTest::keyClick(d->thybh, Qt::Key_Return);
    EXPECT_EQ(messages.notices.value(2), QStringLiteral("该会员信息不存在，请重新输入！"));
    d->thybh->setText(QStringLiteral("M1"));
    QTest::keyClick(d->thybh, Qt::Key_Return);
    pickGift(*d, QStringLiteral("20000001"));
    ASSERT_EQ(d->cxGridView->rowCount(), 1);
    messages.no();
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(messages.questions.value(0), QStringLiteral("当前单据还未保存，是否保存？"));
    EXPECT_FALSE(d->isVisible());
    // Picked lines are stored in qvd_dhzp before booking, so answering No has to delete them and
    // not just close the form.
    EXPECT_EQ(count(QStringLiteral("qvd_dhzp")), 0);
}

} // namespace
} // namespace tarv::test
