/*
 * Tests the member forms from the outside: opening a member, the member list, and the top-up and
 * refund of a balance. The tests fill in the boxes of a form and send keys, then read the notices,
 * the session and the tables. Money passes through the charge window TF_Hygl_Sf, which opens
 * during the F5 of the calling form. Its answer therefore has to be queued with dialogs before
 * that F5 is sent. The single top-up form learns its member from s.formMode, which is set before
 * it is shown.
 */
#include "tests/members/members_fixture.h"

#include "masterdata/masterdata.h"
#include "members/hygl.h"
#include "members/hygl_add.h"
#include "members/hyxf.h"
#include "members/members.h"
#include "shell/formregistry.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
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
    // Leaves the new member form open and filled in, with an opening balance of 100, but saves
    // nothing. The caller sends F5, which asks for the 100 in the charge window.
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
        // Only queues the answer; it runs when the window opens, after this method has returned.
        // That is why the values are captured by copy, and why a list passed in texts must outlive
        // the key that opens the window. The change is read after the key, as it then stands.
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
    // The value ok in s.formCaller marks a member as saved, so a cancelled charge must not leave
    // it there.
    EXPECT_NE(s.formCaller, QStringLiteral("ok"));
}

TEST_F(MemberFormsTest, ShortTendersAreRefusedThenAConfirmedChargeWritesEverything)
{
    TF_Hygl_Add& add = openAdd();
    dialogs.driveShown<TF_Hygl_Sf>([](TF_Hygl_Sf& sf) {
        // 40 and 30 make 70 of the 100 due, so the first F5 is refused. With the card raised to 70
        // the tenders make 110, and the window shows 10.00 as change.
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

TEST_F(MemberFormsTest, ASecondOpeningStartsEveryFieldAfreshTheSexIncluded)
{
    // The clock is fixed before the first opening because the date defaults come from today:
    // expiry one year later, birthday thirty years earlier, joining date today.
    s.clock.fixed = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
    auto* add = forms->form<TF_Hygl_Add>(QStringLiteral("TF_Hygl_Add"));
    add->show();
    // The fields are moved off their defaults first; one left at its default would pass even if
    // reopening did not reset it.
    for (QLineEdit* e : {add->hy_bh, add->hy_name, add->hy_mm, add->hy_mm1, add->hy_mobile, add->hy_tele, add->hy_email, add->hy_zjlx,
                         add->hy_zjhm, add->hy_dwzy, add->hy_address, add->hy_qtxx, add->hy_note})
        e->setText(QStringLiteral("x"));
    add->comSex->setCurrentText(QStringLiteral("女"));
    add->hy_jf->setValue(5);
    add->hy_zhje->setValue(50);
    add->chkStatus->setChecked(false);
    add->chkQx->setChecked(true);
    add->chkSj->setChecked(false);
    add->hy_sr->setDate(QDate(1990, 5, 1));
    add->hy_jrrq->setDate(QDate(2020, 1, 1));
    add->hide();

    // The same form object is shown again, so the reset cannot come from the constructor.
    add->show();
    EXPECT_EQ(add->comSex->currentText(), QStringLiteral("男"));
    for (QLineEdit* e : {add->hy_bh, add->hy_name, add->hy_mm, add->hy_mm1, add->hy_mobile, add->hy_tele, add->hy_email, add->hy_zjlx,
                         add->hy_zjhm, add->hy_dwzy, add->hy_address, add->hy_qtxx, add->hy_note})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(add->hy_jf->value(), 0);
    EXPECT_DOUBLE_EQ(add->hy_zhje->value(), 0);
    EXPECT_TRUE(add->chkStatus->isChecked());
    EXPECT_FALSE(add->chkQx->isChecked());
    EXPECT_FALSE(add->hy_dqrq->isEnabled());
    EXPECT_TRUE(add->chkSj->isChecked());
    EXPECT_EQ(add->hy_dqrq->date(), QDate(2027, 12, 18));
    EXPECT_EQ(add->hy_sr->date(), QDate(1996, 12, 18));
    EXPECT_EQ(add->hy_jrrq->date(), QDate(2026, 12, 18));
}

TEST_F(MemberFormsTest, ListFindsByMobileAndGreysTheFormsStillToCome)
{
    const QString m = addMember(QStringLiteral("M1"), QStringLiteral("100001"), 0, QStringLiteral("13512345678"));
    addMember(QStringLiteral("M2"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    EXPECT_EQ(list->cxGrid1View->rowCount(), 2);
    // The key is a piece from the middle of the mobile number 13512345678, so this also proves
    // that a partial match is enough.
    QTest::keyClicks(list->tKey, QStringLiteral("2345"));
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_EQ(list->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_sn")), m);
    for (QPushButton* b : {list->btnSms}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(list->btn_Cz->isEnabled());
    EXPECT_TRUE(list->btn_Hysz->isEnabled());
    EXPECT_TRUE(list->btn_In->isEnabled());
}

// Greyed while automatic SMS is off, 发送短信 says where to switch it on; on, it says nothing.
TEST_F(MemberFormsTest, AGreyedSmsButtonSaysWhereAutomaticSmsIsSwitchedOn)
{
    addMember(QStringLiteral("M1"), QStringLiteral("100001"), 0, QStringLiteral("13512345678"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    const QString where = QStringLiteral("请先在 其它操作 → 系统设置 → 系统参数 中勾选“会员充值、消费时自动发短信”。");
    EXPECT_FALSE(list->btnSms->isEnabled());
    EXPECT_EQ(list->btnSms->toolTip(), where);
    EXPECT_EQ(list->btnSms->statusTip(), where);
    list->hide();

    // The setting changes while the list is hidden; showing it again has to refresh the button and
    // clear both hints.
    smsOn();
    list->show();
    EXPECT_TRUE(list->btnSms->isEnabled());
    EXPECT_TRUE(list->btnSms->toolTip().isEmpty());
    EXPECT_TRUE(list->btnSms->statusTip().isEmpty());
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
        // The answer for the inner charge window is queued from within the outer dialog, just
        // before the F5 that opens it.
        charge(50, 0, Qt::Key_F5);
        QTest::keyClick(hyxf, Qt::Key_F5);
        hyxf->hide();
        return hyxf->result();
    });
    list->btn_CzClick();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {m}), 50);
    EXPECT_DOUBLE_EQ(list->cxGrid1View->current().number(QStringLiteral("hy_zhje")), 50);
    // s.formMode carries the member number to the top-up form; left behind, it would still name
    // this member to the next form that reads it.
    EXPECT_TRUE(s.formMode.isEmpty());
}

// Every tender of a top-up or an opening top-up lands in the account the settings name for it,
// 现金 where none is named: one journal row per account, under the movement's number.
struct TenderCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool registration; // the opening top-up of a new member, else a single top-up
    // What is typed into the four boxes. The tenders may exceed the 100 due, and the surplus is
    // change, taken off the cash.
    double cash, card, wechat, alipay;
    bool accountsNamed;
    const char* rows; // account:amount of the movement's journal rows, in order
};
TARV_PRINTS_AS_NAME(TenderCase)

class TenderAccountTest : public MemberFormsTest, public ::testing::WithParamInterface<TenderCase> {};

TEST_P(TenderAccountTest, EachTenderGoesToItsAccount)
{
    const TenderCase& c = GetParam();
    // Both accounts start at 0, which the balance check at the end relies on: it compares the
    // whole balance of an account with this one movement.
    execSql(db(), QStringLiteral("INSERT INTO qvd_yhzh (yh_sn, yh_type, yh_name, yh_zje) VALUES ('100004', '微信', '微信账户', 0),"
                                 " ('100005', '支付宝', '支付宝账户', 0)"));
    if (c.accountsNamed) {
        s.cardTenderAccount = QStringLiteral("工行帐号");
        s.wechatTenderAccount = QStringLiteral("微信账户");
        s.alipayTenderAccount = QStringLiteral("支付宝账户");
    }
    dialogs.driveShown<TF_Hygl_Sf>([&](TF_Hygl_Sf& sf) {
        sf.tfkje->setValue(c.cash);
        sf.tyhk->setValue(c.card);
        sf.twx->setValue(c.wechat);
        sf.tzfb->setValue(c.alipay);
        QTest::keyClick(&sf, Qt::Key_F5);
    });
    QString member;
    if (c.registration) {
        TF_Hygl_Add& add = openAdd();
        QTest::keyClick(&add, Qt::Key_F5);
        member = scalar(QStringLiteral("SELECT hy_sn FROM qvd_hyxx WHERE hy_bh='V1'"));
    } else {
        member = addMember(QStringLiteral("M1"));
        auto* hyxf = forms->form<TF_Hyxf>(QStringLiteral("TF_Hyxf"));
        s.formMode = member;
        hyxf->show();
        hyxf->tje->setValue(100);
        QTest::keyClick(hyxf, Qt::Key_F5);
    }
    ASSERT_TRUE(dialogs.shown.contains(QStringLiteral("TF_Hygl_Sf")));
    const QString number = scalar(QStringLiteral("SELECT gl_djh FROM qvd_hyxf WHERE hy_sn=?"), {member});
    ASSERT_FALSE(number.isEmpty()) << messages.notices.join(u'|').toStdString();
    // The inner SELECT sorts by id, so the joined text has the rows in id order, such as
    // 现金:50,微信账户:50.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(xj_kmmc||':'||CAST(xj_je AS INTEGER)) FROM (SELECT * FROM qvd_xjyh WHERE gl_djh=? ORDER BY id)"),
                     {number}),
              QString::fromUtf8(c.rows));
    // The number of rows is the number of commas plus one: two accounts give one comma and two
    // rows. Counting again with the member and xj_chk='1' shows that each row carries both.
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh"), QStringLiteral("gl_djh=? AND ghs_sn=? AND xj_chk='1'"), {number, member}),
              int(QString::fromUtf8(c.rows).count(u',')) + 1);
    for (const QString& r : QString::fromUtf8(c.rows).split(u','))
        EXPECT_DOUBLE_EQ(foundation::getCashAccountBalance(db(), r.section(u':', 0, 0)).toDouble(), r.section(u':', 1).toDouble()) << r.toStdString();
}

// The amount due is 100 in each case. In the registration, 40 cash and 70 card make 110; the 10 of
// change leaves the cash, so 现金 gets 30 and the card account the full 70.
INSTANTIATE_TEST_SUITE_P(
    Tenders, TenderAccountTest,
    ::testing::Values(TenderCase{"top_up_half_cash_half_wechat", false, 50, 0, 50, 0, true, "现金:50,微信账户:50"},
                      TenderCase{"top_up_wholly_by_wechat", false, 0, 0, 100, 0, true, "微信账户:100"},
                      TenderCase{"registration_by_card_with_change", true, 40, 70, 0, 0, true, "现金:30,工行帐号:70"},
                      TenderCase{"every_tender_once", false, 10, 20, 30, 40, true, "现金:10,工行帐号:20,微信账户:30,支付宝账户:40"},
                      TenderCase{"no_account_named_all_cash", false, 0, 0, 100, 0, false, "现金:100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemberFormsTest, ARefundAboveTheBalanceIsRefusedBeforeTheChargeWindow)
{
    const QString m = addMember(QStringLiteral("M1"));
    auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
    list->show();
    dialogs.drive([](QDialog& d) {
        auto* hyxf = qobject_cast<TF_Hyxf*>(&d);
        if (!hyxf) return int(QDialog::Rejected);
        hyxf->show();
        // The member's balance is 0, so a refund of 30 is more than there is. No answer for the
        // charge window is queued, as it must not get that far.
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
    // The actual amount follows the typed amount, -50, until it is overtyped. With a balance of
    // 100 the refund itself would be covered, so it is the sign of the 500 that causes the
    // refusal.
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
        // -1000 and 1100 add up to exactly the 100 due, so a check of the sum alone would let this
        // through.
        sf.tfkje->setValue(-1000);
        sf.tyhk->setValue(1100);
        QTest::keyClick(&sf, Qt::Key_F5);
        EXPECT_TRUE(sf.isVisible());
        // The refusal keeps the window open, so Esc is needed to leave it and return from the
        // outer F5.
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
