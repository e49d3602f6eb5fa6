// The audit commands of 费用及收入 and 现金银行 follow the right the role dialog ticks by its
// caption, and no other.

#include "tests/finance/finance_fixture.h"

#include "finance/fyjsr.h"
#include "finance/xjyh.h"
#include "shell/desk.h"
#include "shell/role.h"
#include "tests/support/named.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;

// One ticked right and the state it must give the audit buttons of the two windows.
struct RightCase {
    const char* name;
    const char* caption; // ticked under 日常管理, beside the two windows' own rights
    bool expensesAudit;
    bool journalAudit;
};
TARV_PRINTS_AS_NAME(RightCase)

class AuditRightsTest : public test::FinanceFixture, public ::testing::WithParamInterface<RightCase> {
protected:
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        // The role dialog is opened by name further down, so the shell's forms must be registered
        // as well.
        shell::registerShellForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }

    // A role made in the dialog with 费用及收入, 现金银行 and `caption` ticked; the operator takes it.
    void roleWith(const QString& caption)
    {
        // One handler serves two nested dialogs. Clicking btn_Add in the role list opens the add
        // dialog, which enters this handler again and takes the first branch before the click
        // returns.
        dialogs.drive([&](QDialog& d) {
            if (auto* add = dynamic_cast<shell::TF_Role_Add*>(&d)) {
                add->show();
                add->tname->setText(QStringLiteral("出纳"));
                add->chkAll->click();
                // value(0) yields null when the branch is not found, and the loop then does
                // nothing; the tick is missed and the expectations of the test fail.
                QTreeWidgetItem* daily = add->chkTree->findItems(QStringLiteral("日常管理"), Qt::MatchExactly).value(0);
                for (int i = 0; daily && i < daily->childCount(); ++i) {
                    const QString text = daily->child(i)->text(0);
                    if (text == QStringLiteral("费用及收入") || text == QStringLiteral("现金银行") || text == caption)
                        daily->child(i)->setCheckState(0, Qt::Checked);
                }
                QTest::keyClick(add->tname, Qt::Key_F5);
                return add->result();
            }
            // The cast is to a reference, so a dialog of another type throws here instead of being
            // driven wrongly.
            auto& role = dynamic_cast<shell::TF_Role&>(d);
            role.show();
            role.btn_Add->click();
            role.reject();
            return role.result();
        });
        forms->exec(QStringLiteral("TF_Role"));
        // The role is read back from the database, which also proves it was saved. The number must
        // be in the session before the windows are opened, since their buttons follow the
        // operator's role.
        s.operatorRoleNo = scalar("SELECT r_sn FROM qvd_role WHERE r_name='出纳'");
        ASSERT_FALSE(s.operatorRoleNo.isEmpty());
    }
};

// Checks toolbar and popup entries alike. The cancel commands are examined on the page the window
// opens with, the audit commands after switching to page 0.
TEST_P(AuditRightsTest, TheTickedCaptionEnablesItsAuditAndNoOther)
{
    const RightCase& c = GetParam();
    roleWith(QString::fromUtf8(c.caption));

    auto* fy = forms->form<finance::TF_Fyjsr>(QStringLiteral("TF_Fyjsr"));
    fy->show();
    EXPECT_EQ(fy->btn_UnChk->isEnabled(), c.expensesAudit);
    EXPECT_EQ(fy->btnRUnChk->isEnabled(), c.expensesAudit);
    fy->cxPage->setCurrentIndex(0);
    EXPECT_EQ(fy->btn_Check->isEnabled(), c.expensesAudit);
    EXPECT_EQ(fy->btnRChk->isEnabled(), c.expensesAudit);
    fy->close();

    auto* xj = forms->form<finance::TF_Xjyh>(QStringLiteral("TF_Xjyh"));
    xj->show();
    EXPECT_EQ(xj->btn_UnChk->isEnabled(), c.journalAudit);
    EXPECT_EQ(xj->btnRUnChk->isEnabled(), c.journalAudit);
    xj->cxPage->setCurrentIndex(0);
    EXPECT_EQ(xj->btn_Check->isEnabled(), c.journalAudit);
    EXPECT_EQ(xj->btnRChk->isEnabled(), c.journalAudit);
    xj->close();
}

// The third case is the control: a right that has nothing to do with either audit must leave both
// windows' commands disabled.
INSTANTIATE_TEST_SUITE_P(Finance, AuditRightsTest, ::testing::Values(
    RightCase{"expenses_audit", "费用及收入审核", true, false},
    RightCase{"journal_audit", "现金银行审核", false, true},
    RightCase{"stock_query_only", "库存变动查询", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
