/*
 * Walks the set-up guide through its steps with button clicks and reads the database after them.
 * The fixture stores one article with a stock of 25 and one ledger row; whether that row survives
 * tells if a step cleared data. Steps 1 to 5 run from the choice of use through company data,
 * clearing and a further step to the closing choice, and messages.no() and yes() queue the answers
 * to the questions asked on the way.
 */
#include "foundation/db/dbo.h"
#include "shell/guide.h"
#include "tests/shell/shell_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::shell;

namespace {

class GuideTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addGoods("10000001", "苹果");
        addStockRow("10000001", "100001", 25, 3);
        foundation::execSql(db(), "UPDATE qvd_goods SET g_kc=25 WHERE g_sn='10000001'");
        addLedger();
        guide = forms->form<TF_Guide>("TF_Guide");
        guide->show();
    }
    void addLedger() { foundation::execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_djh) VALUES ('10000001', '100001', 'CJ1')"); }
    void click(const char* name) { guide->findChild<QPushButton*>(name)->click(); }

    TF_Guide* guide = nullptr;
};

TEST_F(GuideTest, OnlyTheAdministratorRoleGoesOnToTheInitialisation)
{
    // The guide is already showing by now, so the role has to be read from the session after that,
    // not when the form opens.
    s.operatorRoleNo = "100002";
    guide->rbInit->setChecked(true);
    EXPECT_EQ(guide->btnOK1->text(), "下一步");
    click("btnOK1");
    EXPECT_EQ(messages.notices, QStringList{"只有系统管理员才能使用此功能！"});
    EXPECT_EQ(guide->step(), 1);

    // The first choice closes the guide and changes nothing, for every role.
    guide->rbTry->setChecked(true);
    EXPECT_EQ(guide->btnOK1->text(), "确定");
    click("btnOK1");
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "1");
}

TEST_F(GuideTest, StepsStoreTheCompanyAndClearKeepingGoodsAndStock)
{
    guide->rbInit->setChecked(true);
    click("btnOK1");
    ASSERT_EQ(guide->step(), 2);
    // Blanks alone do not count as a name: the guide stays on step 2.
    guide->tname->setText("  ");
    click("btnNext2");
    EXPECT_EQ(guide->step(), 2);

    guide->tname->setText(" 塔凡商店 ");
    guide->tjc->setText("");
    guide->ttele->setText(" 123 ");
    guide->taddress->setText("");
    click("btnNext2");
    ASSERT_EQ(guide->step(), 3);
    // One row, with the blanks around name and phone trimmed. The short name and address must be
    // empty strings, since a NULL would turn the whole SQL concatenation into NULL.
    EXPECT_EQ(scalar("SELECT count(*)||'|'||c_name||'|'||c_jc||'|'||c_tele||'|'||c_address FROM qvd_company"), "1|塔凡商店||123|");

    guide->rbClear[2]->setChecked(true);
    // Answers for the two clicks below: the first refuses and stays on step 3, the second clears
    // and goes on.
    messages.no().yes();
    click("btnNext3");
    EXPECT_EQ(guide->step(), 3);
    click("btnNext3");
    ASSERT_EQ(guide->step(), 4);
    EXPECT_EQ(messages.questions, (QStringList{"您确定要进行数据清理操做吗？", "您确定要进行数据清理操做吗？"}));
    EXPECT_EQ(scalar("SELECT g_kc FROM qvd_goods WHERE g_sn='10000001'"), "0");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='10000001'"), "25");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "0");

    // Back to the company and on again: the row is written again, nothing is cleared.
    addLedger();
    click("btnPrev4");
    click("btnPrev3");
    ASSERT_EQ(guide->step(), 2);
    guide->tjc->setText("塔凡");
    click("btnNext2");
    EXPECT_EQ(guide->step(), 3);
    EXPECT_EQ(scalar("SELECT c_jc FROM qvd_company"), "塔凡");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "1");

    // This choice is confirmed as well but leaves the ledger alone; the count of 1 at the end
    // shows it.
    guide->rbClear[3]->setChecked(true);
    messages.yes();
    click("btnNext3");
    click("btnNext4");
    ASSERT_EQ(guide->step(), 5);
    guide->rbQcjz->setChecked(true);
    click("btnNext5");
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Qcjz"});
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist"), "1");
}

} // namespace
