/*
 * Runs the cash and bank journal form as a cashier would: entering money in and out, transferring,
 * auditing, cancelling and recomputing. Page 0 of the form lists movements that wait for their
 * audit and page 1 the audited ones, so the tests switch pages to follow a movement. Dialog
 * handlers and answers are set before the click that needs them. A balance changes only with the
 * audit, which happens at once when the setting for audit on save is on.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/xjyh.h"
#include "finance/xjyh_entry.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::CashMovementDialog;
using finance::TF_Xjyh;

class XjyhFormTest : public test::FinanceFixture {
protected:
    TF_Xjyh& open()
    {
        w = forms->form<TF_Xjyh>(QStringLiteral("TF_Xjyh"));
        // Ends the test with a message instead of a crash on a null form.
        if (!w) throw std::runtime_error("TF_Xjyh is not registered");
        w->show();
        return *w;
    }
    // The next 进款 / 出款 dialog gets the amount and is confirmed with F5.
    void enterAmount(double amount, double* shown = nullptr)
    {
        // The handler runs later, inside the click, so it captures by value. What shown points to
        // must still exist then; it receives the amount the dialog proposed, read before it is
        // overwritten.
        dialogs.drive([=](QDialog& d) {
            d.show();
            auto* edit = d.findChild<ui::CurrencyEdit*>("tfyje");
            if (shown) *shown = edit->value();
            edit->setValue(amount);
            QTest::keyClick(&d, Qt::Key_F5);
            return d.result();
        });
    }
    // Joins the numbers in list order. A transfer has two rows under one number and so appears
    // twice.
    QString pendingNumbers()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid2View->rowCount(); ++r) out << w->cxGrid2View->row(r).text("gl_djh");
        return out.join(',');
    }

    TF_Xjyh* w = nullptr;
};

TEST_F(XjyhFormTest, OpensOnTheAuditedDetailOfThisMonth)
{
    // Lies one day before the month the form opens on, so it appears only after the period is
    // widened to all time.
    journalRow("现金", "2026-11-30", 10, "SK26113010001", "收款单");
    journalRow("现金", "2026-12-01", 20, "SK26120110001", "收款单");
    open();
    EXPECT_EQ(w->cxPage->currentIndex(), 1);
    EXPECT_TRUE(w->rMxb->isChecked());
    EXPECT_EQ(w->findChild<QDateEdit*>("tdate21")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->comYhzh2->currentText(), "全部账户");
    ASSERT_EQ(w->cxGrid3View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid3View->footerText("xj_rq"), "记录数：1");
    EXPECT_TRUE(w->btn_UnChk->isEnabled());

    w->period2->choose(ui::Period::AllTime);
    EXPECT_EQ(w->findChild<QDateEdit*>("tdate22")->date(), QDate(9999, 12, 31));
    EXPECT_EQ(w->cxGrid3View->rowCount(), 2);

    w->rHzb->setChecked(true);
    EXPECT_FALSE(w->RzPanel_Mx->isVisibleTo(w));
    ASSERT_EQ(w->cxGrid1View->rowCount(), 1);
    // The summary adds both rows of the account, 10 + 20, because the period is still all time.
    EXPECT_DOUBLE_EQ(w->cxGrid1View->row(0).number("ljje"), 30);
}

TEST_F(XjyhFormTest, MoneyInIsEnteredAuditedAndCancelledAgain)
{
    open();
    w->cxPage->setCurrentIndex(0);
    enterAmount(200);
    w->btn_Rukuan->click();
    EXPECT_EQ(s.formMode, "") << "the opener clears the hand-over";
    ASSERT_EQ(pendingNumbers(), "XJ26121510001");
    EXPECT_EQ(w->cxGrid2View->row(0).text("u_name"), "默认员工");
    // A movement that was entered but not audited leaves the balance alone. The audit takes it to
    // 200 and the cancel back to 0.
    EXPECT_DOUBLE_EQ(balance("现金"), 0);

    messages.yes();
    w->btn_Check->click();
    EXPECT_EQ(messages.questions.last(), "您确定要审核当前信息吗！");
    EXPECT_EQ(pendingNumbers(), "");
    EXPECT_DOUBLE_EQ(balance("现金"), 200);

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid3View->rowCount(), 1);
    messages.yes();
    w->btnRUnChk->trigger();
    EXPECT_EQ(messages.questions.last(), "您确定要取消审核当前信息吗！");
    EXPECT_EQ(w->cxGrid3View->rowCount(), 0);
    EXPECT_DOUBLE_EQ(balance("现金"), 0);

    w->cxPage->setCurrentIndex(0);
    // The cancel was made on the other page; F2 reads the waiting list again and shows the
    // movement under its old number.
    QTest::keyClick(w->tKey1, Qt::Key_F2);
    EXPECT_EQ(pendingNumbers(), "XJ26121510001");
    QTest::keyClick(w->tKey1, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Tab walks the boxes top down and then the buttons, as they stand; the print button, made
// before the boxes, once came right after the account.
TEST_F(XjyhFormTest, TabWalksTheMovementDialogAsItStands)
{
    open();
    w->cxPage->setCurrentIndex(0);
    QStringList walked;
    dialogs.drive([&](QDialog& d) {
        d.show();
        QWidget* start = d.findChild<QWidget*>("comYhzh");
        QWidget* at = start;
        // The focus chain is a ring, so the walk ends where it began; the limit of 20 stops it if
        // it never gets back to the start.
        do {
            // Leaves out what Tab would not stop at, hidden widgets, and the inner widgets Qt
            // names with "qt_", such as the line edit inside a spin box.
            if ((at->focusPolicy() & Qt::TabFocus) && !at->objectName().startsWith("qt_") && at->isVisibleTo(&d)) walked << at->objectName();
            at = at->nextInFocusChain();
        } while (at != start && walked.size() < 20);
        // Rejecting closes the dialog without entering a movement.
        return int(QDialog::Rejected);
    });
    w->btn_Rukuan->click();
    EXPECT_EQ(walked.join(','), "comYhzh,tfyje,comUser,dateCg,tnote,btnOK,btnPrin,btnExit");
}

TEST_F(XjyhFormTest, AuditOnSaveBooksANewMovementAtOnceEvenWithoutTheAuditRight)
{
    const QString none(64, '0');
    // Each rights column holds a row of flags, and only flag 9 of rcgl is set. The role can
    // therefore enter movements but not audit them.
    QString journalOnly = none;
    journalOnly[9] = '1'; // 现金银行, not 现金银行审核
    foundation::execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) VALUES ('200001', '出纳', ?, ?, ?, ?, ?, ?, ?)",
                        {none, none, none, none, none, journalOnly, none});
    // Role and setting are in place before the form opens, since the buttons are checked right
    // after it.
    s.operatorRoleNo = "200001";
    setSetting("cs_shdj='1'");
    open();
    EXPECT_FALSE(w->btn_UnChk->isEnabled());
    EXPECT_FALSE(w->btnRUnChk->isEnabled());
    w->cxPage->setCurrentIndex(0);
    EXPECT_FALSE(w->btn_Check->isEnabled());
    enterAmount(75);
    w->btn_Rukuan->click();
    // Nothing waits and no question was asked: the save itself booked the 75, though the audit
    // button is disabled for this role.
    EXPECT_EQ(pendingNumbers(), "");
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_DOUBLE_EQ(balance("现金"), 75);
}

TEST_F(XjyhFormTest, ModifyingIsForMoneyInAndOutOnly)
{
    journalRow("现金", "2026-12-01", 500);
    open();
    w->cxPage->setCurrentIndex(0);
    enterAmount(100);
    w->btn_Chuk->click();
    dialogs.drive([](QDialog& d) {
        d.show();
        d.findChild<QComboBox*>("comYhzh1")->setCurrentIndex(1);
        d.findChild<ui::CurrencyEdit*>("tfyje")->setValue(300);
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w->btn_Yhzz->click();
    // The newest stands first: rows 0 and 1 are the two sides of the transfer, row 2 the money
    // out. The row numbers used below depend on this order.
    ASSERT_EQ(pendingNumbers(), "XZ26121510001,XZ26121510001,XC26121510001");

    w->cxGrid2View->setCurrentRow(0);
    w->btn_Modi->click();
    EXPECT_EQ(messages.notices.last(), "只能修改出款和入款信息！");

    double shown = 0;
    enterAmount(120, &shown);
    w->cxGrid2View->setCurrentRow(2);
    w->btn_Modi->click();
    EXPECT_DOUBLE_EQ(shown, 100) << "money out shown positive";
    // Money out is stored negative, so the 120 typed in becomes -120. The %g drops the decimals
    // for the comparison.
    EXPECT_EQ(scalar("SELECT gl_djh || ':' || printf('%g', xj_je) FROM qvd_xjyh WHERE gl_djh LIKE 'XC%'"), "XC26121510001:-120");

    messages.yes();
    // One side of the transfer is enough; deleting it takes the other side along, so no half
    // transfer remains.
    w->cxGrid2View->setCurrentRow(1);
    w->btn_Dele->click();
    EXPECT_EQ(pendingNumbers(), "XC26121510001") << "both rows of the transfer";
}

TEST_F(XjyhFormTest, OpeningSetUpOpensTheAccountsAndRecomputeAsksFirst)
{
    open();
    w->cxPage->setCurrentIndex(0);
    w->btn_Qcjz->click();
    EXPECT_EQ(dialogs.shown.last(), "TF_Yhzh");

    w->cxPage->setCurrentIndex(1);
    // Answering no must end the command before any work, which shows in the missing completion
    // notice.
    messages.no();
    w->btn_Cxjs->click();
    EXPECT_EQ(messages.questions.last(),
              "当前账户：全部账户，开始计算日期：2026-12-01\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
    EXPECT_TRUE(messages.notices.isEmpty());
    messages.yes();
    w->btn_Cxjs->click();
    EXPECT_EQ(messages.notices.last(), "重新计算完成！");
}

TEST_F(XjyhFormTest, TheLayoutCommandSavesOnceTheTipWasConfirmed)
{
    journalRow("现金", "2026-12-01", 20, "SK26120110001", "收款单");
    open();
    // The first use of the command only shows a tip. Confirming it turns the same command into the
    // one that saves.
    dialogs.drive([](QDialog& d) {
        d.show();
        QTest::keyClick(&d, Qt::Key_F5);
        return int(QDialog::Accepted);
    });
    w->btnRDybj2->trigger();
    EXPECT_EQ(dialogs.shown.last(), "TF_GridMsg");
    // The menu is not really opened here, so its signal is sent by hand to have the command's text
    // renewed.
    emit w->detailMenu->aboutToShow();
    EXPECT_EQ(w->btnRDybj2->text(), "保存当前列表布局(&B)");
    w->btnRDybj2->trigger();
    EXPECT_EQ(messages.notices.last(), "布局调整成功！");
    EXPECT_TRUE(QFile::exists(home() + "/Layout/xjyhtj.ini"));
}

} // namespace
