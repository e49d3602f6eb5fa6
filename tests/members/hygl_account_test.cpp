#include "tests/members/members_fixture.h"

#include "members/hygl.h"
#include "members/hygl_account.h"
#include "shell/formregistry.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class AccountDialogsTest : public MemberFormsFixture {
protected:
    void SetUp() override
    {
        MemberFormsFixture::SetUp();
        giver = addMember(QStringLiteral("A1"), QStringLiteral("100001"), 80);
        addMember(QStringLiteral("B2"), QStringLiteral("100001"), 1);
        addMember(QStringLiteral("C3"));
        list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
        list->show();
        list->cxGrid1View->locate(QStringLiteral("hy_sn"), giver);
    }
    QString giver;
    TF_Hygl* list = nullptr;
};

TEST_F(AccountDialogsTest, TransferPicksByTypingAndEnterAndTheListFollows)
{
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mm='pw' WHERE hy_sn=?"), {giver});
    QStringList pickerCards;
    dialogs.drive([&](QDialog& d) {
        d.show();
        if (auto* zz = qobject_cast<TF_Hygl_Zz*>(&d)) {
            zz->tmm->setText(QStringLiteral("bad"));
            QTest::keyClick(&d, Qt::Key_F5);
            zz->tmm->setText(QStringLiteral("pw"));
            QTest::keyClick(&d, Qt::Key_F5);
        } else if (auto* zz2 = qobject_cast<TF_Hygl_Zz2*>(&d)) {
            EXPECT_FALSE(zz2->tje->isEnabled());
            EXPECT_DOUBLE_EQ(zz2->tje->value(), 80);
            for (int r = 0; r < zz2->cxGridHy->rowCount(); ++r) pickerCards << zz2->cxGridHy->row(r).text(QStringLiteral("hy_bh"));
            QTest::keyClick(&d, Qt::Key_F5); // nobody picked yet
            zz2->tbh->setFocus();
            QTest::keyClicks(zz2->tbh, QStringLiteral("B"));
            QTest::keyClick(zz2->tbh, Qt::Key_Return);
            EXPECT_EQ(zz2->lblInBh->text(), QStringLiteral("B2"));
            zz2->rPart->setChecked(true);
            zz2->tje->setValue(30);
            QTest::keyClick(&d, Qt::Key_F5);
        }
        d.hide();
        return d.result();
    });
    list->btnRHyzz->trigger();
    EXPECT_EQ(pickerCards, (QStringList{"C3", "B2"}));
    EXPECT_EQ(messages.notices, (QStringList{"密码不正确，请重新输入！", "请选择转入会员！", "转账成功"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hy_bh||':'||hy_zhje) FROM (SELECT * FROM qvd_hyxx WHERE hy_bh IN ('A1','B2') ORDER BY id)")),
              QStringLiteral("A1:50.0,B2:31.0"));
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_sn")), giver);
    EXPECT_DOUBLE_EQ(list->cxGrid1View->current().number(QStringLiteral("hy_zhje")), 50);
}

TEST_F(AccountDialogsTest, CardChangeAndPointsFromTheMenu)
{
    dialogs.drive([&](QDialog& d) {
        d.show();
        if (auto* hk = qobject_cast<TF_Hygl_Hk*>(&d)) {
            hk->tbh->setText(QStringLiteral("B2"));
            QTest::keyClick(&d, Qt::Key_F5);
            hk->tbh->setText(QStringLiteral("N1"));
            QTest::keyClick(&d, Qt::Key_F5);
        } else if (auto* jf = qobject_cast<TF_Hygl_Jf*>(&d)) {
            EXPECT_EQ(jf->lblBh->text(), QStringLiteral("N1"));
            jf->tjf->setValue(25);
            QTest::keyClick(&d, Qt::Key_F5);
        }
        d.hide();
        return d.result();
    });
    list->btnRHyhk->trigger();
    list->btnRCurrJf->trigger();
    EXPECT_EQ(messages.notices, (QStringList{"会员卡号不能重复！", "换卡成功！"}));
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_bh")), QStringLiteral("N1"));
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_jf")).toDouble(), 25);
}

} // namespace
} // namespace tarv::test
