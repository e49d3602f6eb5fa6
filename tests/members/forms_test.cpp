#include "tests/members/members_fixture.h"

#include "masterdata/masterdata.h"
#include "members/hygl.h"
#include "members/hygl_add.h"
#include "members/hyxf.h"
#include "members/members.h"
#include "shell/formregistry.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class MemberFormsTest : public MemberFormsFixture {
protected:
    TF_Hygl_Add& openAdd()
    {
        auto* d = forms->form<TF_Hygl_Add>(QStringLiteral("TF_Hygl_Add"));
        d->show();
        d->hy_bh->setText(QStringLiteral("V1"));
        d->hy_name->setText(QStringLiteral("王五"));
        d->hy_mobile->setText(QStringLiteral("13600000000"));
        d->chkSj->setChecked(false);
        d->hy_zhje->setValue(100);
        return *d;
    }
    // The charge window gets the tenders and the key.
    void charge(double cash, double card, Qt::Key key, QStringList* texts = nullptr)
    {
        dialogs.driveShown<TF_Hygl_Sf>([=](TF_Hygl_Sf& sf) {
            sf.tfkje->setValue(cash);
            sf.tyhk->setValue(card);
            QTest::keyClick(&sf, key);
            if (texts) *texts << sf.zlje->text();
        });
    }
};

TEST_F(MemberFormsTest, EscInTheChargeWindowWritesNothingAndKeepsTheDialog)
{
    TF_Hygl_Add& add = openAdd();
    charge(100, 0, Qt::Key_Escape);
    QTest::keyClick(&add, Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx"), QStringLiteral("hy_bh='V1'")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(add.hy_name->text(), QStringLiteral("王五"));
    EXPECT_DOUBLE_EQ(add.hy_zhje->value(), 100);
    EXPECT_NE(s.formCaller, QStringLiteral("ok"));
}

TEST_F(MemberFormsTest, ShortTendersAreRefusedThenAConfirmedChargeWritesEverything)
{
    TF_Hygl_Add& add = openAdd();
    dialogs.driveShown<TF_Hygl_Sf>([](TF_Hygl_Sf& sf) {
        sf.tfkje->setValue(40);
        sf.tyhk->setValue(30);
        QTest::keyClick(&sf, Qt::Key_F5); // short: stays open
        EXPECT_TRUE(sf.isVisible());
        sf.tyhk->setValue(70);
        EXPECT_EQ(sf.zlje->text(), QStringLiteral("10.00"));
        QTest::keyClick(&sf, Qt::Key_F5);
    });
    QTest::keyClick(&add, Qt::Key_F5);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("付款金额不足，不能保存！")});
    const QString member = scalar(QStringLiteral("SELECT hy_sn FROM qvd_hyxx WHERE hy_bh='V1'"));
    ASSERT_FALSE(member.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(xf_xj AS INTEGER)||'/'||CAST(xf_xyk AS INTEGER)||'/'||CAST(xf_zlje AS INTEGER) FROM qvd_hyxf WHERE hy_sn=?"), {member}),
              QStringLiteral("40/70/10"));
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh"), QStringLiteral("ghs_sn=?"), {member}), 1);
    EXPECT_EQ(s.formCaller, QStringLiteral("ok"));
    EXPECT_FALSE(add.isVisible());
}

TEST_F(MemberFormsTest, ListFindsByMobileAndGreysTheFormsStillToCome)
{
    const QString m = addMember(QStringLiteral("M1"), QStringLiteral("100001"), 0, QStringLiteral("13512345678"));
    addMember(QStringLiteral("M2"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    EXPECT_EQ(list->cxGrid1View->rowCount(), 2);
    QTest::keyClicks(list->tKey, QStringLiteral("2345"));
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_EQ(list->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_sn")), m);
    for (QPushButton* b : {list->btnSms}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(list->btn_Cz->isEnabled());
    EXPECT_TRUE(list->btn_Hysz->isEnabled());
    EXPECT_TRUE(list->btn_In->isEnabled());
}

TEST_F(MemberFormsTest, SingleTopUpThroughTheChargeWindowReturnsToTheList)
{
    const QString m = addMember(QStringLiteral("M1"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    dialogs.drive([this](QDialog& d) {
        auto* hyxf = qobject_cast<TF_Hyxf*>(&d);
        if (!hyxf) return int(QDialog::Rejected);
        hyxf->show();
        hyxf->tje->setValue(50);
        charge(50, 0, Qt::Key_F5);
        QTest::keyClick(hyxf, Qt::Key_F5);
        hyxf->hide();
        return hyxf->result();
    });
    list->btn_CzClick();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {m}), 50);
    EXPECT_DOUBLE_EQ(list->cxGrid1View->current().number(QStringLiteral("hy_zhje")), 50);
    EXPECT_TRUE(s.formMode.isEmpty());
}

TEST_F(MemberFormsTest, ARefundAboveTheBalanceIsRefusedBeforeTheChargeWindow)
{
    const QString m = addMember(QStringLiteral("M1"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    dialogs.drive([](QDialog& d) {
        auto* hyxf = qobject_cast<TF_Hyxf*>(&d);
        if (!hyxf) return int(QDialog::Rejected);
        hyxf->show();
        hyxf->tje->setValue(-30);
        QTest::keyClick(hyxf, Qt::Key_F5);
        hyxf->hide();
        return int(QDialog::Rejected);
    });
    list->btn_CzClick();
    EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("TF_Hygl_Sf")));
    EXPECT_TRUE(messages.notices.contains(QStringLiteral("退款金额不能大于卡内余额！")));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {m}), 0);
}

// The top-up form refuses before the charge window what the booking would refuse.
TEST_F(MemberFormsTest, ATypedActualAgainstTheRefundsSignIsRefusedBeforeTheChargeWindow)
{
    const QString m = addMember(QStringLiteral("M1"), QStringLiteral("100001"), 100);
    auto* hyxf = forms->form<TF_Hyxf>(QStringLiteral("TF_Hyxf"));
    s.formMode = m;
    hyxf->show();
    hyxf->tje->setValue(-50);
    EXPECT_DOUBLE_EQ(hyxf->tsjje->value(), -50);
    hyxf->tsjje->setValue(500);
    charge(-50, 0, Qt::Key_F5);
    QTest::keyClick(hyxf, Qt::Key_F5);
    EXPECT_TRUE(hyxf->isVisible());
    EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("TF_Hygl_Sf")));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("实际续费与续费金额的正负必须一致！")});
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {m}), 100);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
}

TEST_F(MemberFormsTest, TheChargeWindowRefusesANegativeTender)
{
    const QString m = addMember(QStringLiteral("M1"));
    auto* hyxf = forms->form<TF_Hyxf>(QStringLiteral("TF_Hyxf"));
    s.formMode = m;
    hyxf->show();
    hyxf->tje->setValue(100);
    dialogs.driveShown<TF_Hygl_Sf>([](TF_Hygl_Sf& sf) {
        sf.tfkje->setValue(-1000);
        sf.tyhk->setValue(1100);
        QTest::keyClick(&sf, Qt::Key_F5);
        EXPECT_TRUE(sf.isVisible());
        QTest::keyClick(&sf, Qt::Key_Escape);
    });
    QTest::keyClick(hyxf, Qt::Key_F5);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("付款金额不能为负数！")});
    EXPECT_TRUE(hyxf->isVisible());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {m}), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_hyxf")), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
}

} // namespace
} // namespace tarv::test
