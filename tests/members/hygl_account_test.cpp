/*
 * Drives the account dialogs of the member list with key presses and checks the notices, the
 * stored values and the row the list ends on. Each test first hands dialogs.drive a callback and
 * then triggers an action of the list, because the callback answers the dialogs while trigger() is
 * still running. The callback runs for each dialog that opens, tells which one it got by casting,
 * and returns the result the dialog's own keys have set. SetUp makes giver the list's current
 * member, the one the actions work on.
 */
#include "tests/members/members_fixture.h"

#include "members/hygl.h"
#include "members/hygl_account.h"
#include "shell/formregistry.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
        // The giver holds 80 and B2 holds 1; both balances are needed to see that a transfer takes
        // from one what it adds to the other.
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
            // The amount box opens locked on the giver's whole balance, 80; the test ticks rPart
            // before it enters the smaller 30.
            EXPECT_FALSE(zz2->tje->isEnabled());
            EXPECT_DOUBLE_EQ(zz2->tje->value(), 80);
            // Gathers the cards offered as receivers: C3 and B2 are listed, the giver's own A1 is
            // not.
            for (int r = 0; r < zz2->cxGridHy->rowCount(); ++r) pickerCards << zz2->cxGridHy->row(r).text(QStringLiteral("hy_bh"));
            QTest::keyClick(&d, Qt::Key_F5); // nobody picked yet
            zz2->tbh->setFocus();
            // The single letter B is enough: Enter takes B2 as the receiver, and the next F5 no
            // longer asks for one.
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
    // The inner query sorts by id so that the two members come out in a steady order: 80 - 30 = 50
    // and 1 + 30 = 31.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hy_bh||':'||hy_zhje) FROM (SELECT * FROM qvd_hyxx WHERE hy_bh IN ('A1','B2') ORDER BY id)")),
              QStringLiteral("A1:50.0,B2:31.0"));
    // The list has to show the new balance with the giver still current, without the test
    // reloading it.
    EXPECT_EQ(list->cxGrid1View->current().text(QStringLiteral("hy_sn")), giver);
    EXPECT_DOUBLE_EQ(list->cxGrid1View->current().number(QStringLiteral("hy_zhje")), 50);
}

TEST_F(AccountDialogsTest, CardChangeAndPointsFromTheMenu)
{
    dialogs.drive([&](QDialog& d) {
        d.show();
        if (auto* hk = qobject_cast<TF_Hygl_Hk*>(&d)) {
            // B2 belongs to another member, so the first F5 is refused and the dialog stays open
            // for a second try with N1.
            hk->tbh->setText(QStringLiteral("B2"));
            QTest::keyClick(&d, Qt::Key_F5);
            hk->tbh->setText(QStringLiteral("N1"));
            QTest::keyClick(&d, Qt::Key_F5);
        } else if (auto* jf = qobject_cast<TF_Hygl_Jf*>(&d)) {
            // The points dialog already shows the card changed a moment before, so the two actions
            // triggered below cannot change places.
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

// One refused card change: the texts typed into the four boxes, the notice expected, and the
// object name of the box that must end up with the focus.
struct CardRefusalCase {
    const char* name;
    const char* card, *old, *pw, *again;
    const char* notice;
    const char* refusedBox;
};
TARV_PRINTS_AS_NAME(CardRefusalCase)

class CardRefusalTest : public AccountDialogsTest, public ::testing::WithParamInterface<CardRefusalCase> {};

// Confirmed from its button, a refused card change puts the focus on the box refused, its text
// selected for typing over.
TEST_P(CardRefusalTest, TheRefusedBoxIsToBeTypedAgain)
{
    const CardRefusalCase& c = GetParam();
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mm='pw' WHERE hy_sn=?"), {giver});
    QString focused;
    bool selected = false;
    dialogs.drive([&](QDialog& d) {
        d.show();
        auto& hk = dynamic_cast<TF_Hygl_Hk&>(d);
        const std::pair<QLineEdit*, const char*> typed[] = {{hk.tbh, c.card}, {hk.toldmm, c.old}, {hk.tmm, c.pw}, {hk.tmm1, c.again}};
        for (const auto& [box, text] : typed) {
            box->setFocus();
            QTest::keyClicks(box, QString::fromUtf8(text));
        }
        // The focus goes to the button first; finding it on a box afterwards shows that the
        // refusal moved it there.
        hk.btnOK->setFocus();
        QTest::keyClick(hk.btnOK, Qt::Key_Return);
        focused = d.focusWidget()->objectName();
        const auto* box = qobject_cast<QLineEdit*>(d.focusWidget());
        // The whole text counts as selected when both lengths agree. In an empty box that is 0 and
        // 0, so the check holds there too.
        selected = box && box->selectionLength() == int(box->text().size());
        d.hide();
        return d.result();
    });
    list->btnRHyhk->trigger();
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.notice)});
    EXPECT_EQ(focused, c.refusedBox);
    EXPECT_TRUE(selected);
}

// Each case has one thing wrong and the rest acceptable, so the notice can come from one check
// alone: passwords_differ, for example, types a free card and the right old password.
INSTANTIATE_TEST_SUITE_P(CardChange, CardRefusalTest, ::testing::Values(
    CardRefusalCase{"old_password_wrong", "N1", "bad", "n", "n", "旧卡密码不正确！", "toldmm"},
    CardRefusalCase{"passwords_differ", "N1", "pw", "n", "m", "两次密码输入不一致！", "tmm"},
    CardRefusalCase{"card_taken", "B2", "pw", "n", "n", "会员卡号不能重复！", "tbh"},
    CardRefusalCase{"no_card", "", "pw", "n", "n", "会员编号必须填写！", "tbh"}),
    [](const auto& info) { return std::string(info.param.name); });

// The transfer's password box takes Enter as 确定(F5); a wrong password is to be typed again.
TEST_F(AccountDialogsTest, TheTransfersPasswordIsConfirmedWithEnter)
{
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mm='pw' WHERE hy_sn=?"), {giver});
    bool wrongSelected = false;
    QStringList shown;
    dialogs.drive([&](QDialog& d) {
        d.show();
        shown << d.objectName();
        if (auto* zz = qobject_cast<TF_Hygl_Zz*>(&d)) {
            QTest::keyClicks(zz->tmm, QStringLiteral("bad"));
            QTest::keyClick(zz->tmm, Qt::Key_Return);
            // All 3 letters of the wrong password must be selected, because the next keys are
            // typed without clearing the box; unselected letters would stay in it and spoil the
            // second try.
            wrongSelected = d.isVisible() && d.focusWidget() == zz->tmm && zz->tmm->selectionLength() == 3;
            QTest::keyClicks(zz->tmm, QStringLiteral("pw"));
            QTest::keyClick(zz->tmm, Qt::Key_Return);
        }
        d.hide();
        return d.result();
    });
    list->btnRHyzz->trigger();
    EXPECT_EQ(messages.notices, QStringList{"密码不正确，请重新输入！"});
    EXPECT_TRUE(wrongSelected);
    // The receiver dialog opens only after the right password. It is hidden unconfirmed, so no
    // money moves and the password notice stays the only one.
    EXPECT_EQ(shown, (QStringList{"TF_Hygl_Zz", "TF_Hygl_Zz2"}));
}

} // namespace
} // namespace tarv::test
