/*
 * Tests the expense and income form by working its widgets and reading its grids back. A test
 * opens the form, queues a handler for the dialog it expects, and then clicks the button that
 * opens that dialog. The click runs the dialog inside it, so the handler must be in place first,
 * and the grids can be read once the click returns. Answers to confirmation questions are queued
 * ahead of the click in the same way. The remaining checks read the account balance and the
 * database.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/expenses.h"
#include "finance/fyjsr.h"
#include "finance/fyjsr_add.h"
#include "finance/fylx.h"
#include "platform/report/preview.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::ExpenseDialog;
using finance::TF_Fyjsr;

class FyjsrFormTest : public test::FinanceFixture {
protected:
    // Sets w, which the other helpers and the tests use, so it has to run before them. It throws
    // because a gtest ASSERT cannot be used in a function that returns a value.
    TF_Fyjsr& open()
    {
        w = forms->form<TF_Fyjsr>(QStringLiteral("TF_Fyjsr"));
        if (!w) throw std::runtime_error("TF_Fyjsr is not registered");
        w->show();
        w->cxPage->setCurrentIndex(0);
        return *w;
    }
    // The next dialog gets the type and amount typed and ends with `key`; previews are noted.
    void enter(const char* type, const char* amount, Qt::Key key = Qt::Key_F5)
    {
        // The pointers and the key are copied because the handler runs after enter() has returned.
        // The string literals passed in outlive it.
        dialogs.drive([=, this](QDialog& d) {
            // With F4 the same handler also receives the preview opened for printing. It has to be
            // told apart first, since the cast to ExpenseDialog below would give null for it.
            if (dynamic_cast<platform::report::ReportPreview*>(&d)) {
                ++previews;
                return int(QDialog::Rejected);
            }
            d.show();
            auto* e = dynamic_cast<ExpenseDialog*>(&d);
            e->comFy->setCurrentIndex(e->comFy->findText(QString::fromUtf8(type)));
            e->tfyje->setFocus();
            QTest::keyClicks(e->tfyje, QString::fromLatin1(amount));
            QTest::keyClick(&d, key);
            return d.result();
        });
    }
    // Joins one column of the pending list in row order; an empty list gives an empty string.
    QString pending(const char* field = "gl_djh")
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid2View->rowCount(); ++r) out << w->cxGrid2View->row(r).text(QString::fromLatin1(field));
        return out.join(',');
    }

    TF_Fyjsr* w = nullptr;
    int previews = 0;
};

TEST_F(FyjsrFormTest, AnExpenseAndAnIncomeAreEnteredByKeyboardAndAuditedWithTheFilteredList)
{
    // The cash account starts at 100, the base for the 50 and 100 expected below.
    journalRow("现金", "2026-12-01", 100);
    open();
    enter("运费", "50");
    w->btn_Zjfy->click();
    enter("收入", "80");
    w->btn_Zjsr->click();
    EXPECT_EQ(pending(), "FY26121510001,SR26121510001");
    // An expense typed as 50 is held as -50, while an income keeps its sign.
    EXPECT_EQ(pending("fy_je"), "-50,80");
    EXPECT_EQ(w->cxGrid2View->footerText("gl_djh"), "记录数：2");
    EXPECT_TRUE(s.formMode.isEmpty() && s.formContext.isEmpty() && s.formHandOver.isEmpty());

    // Only what the list shows is audited.
    w->comFylx->setCurrentIndex(w->comFylx->findText("运费"));
    // F2 in the type box applies the chosen filter; further down the search button does the same.
    QTest::keyClick(w->comFylx, Qt::Key_F2);
    ASSERT_EQ(pending(), "FY26121510001");
    messages.yes();
    w->btn_Check->click();
    EXPECT_EQ(messages.questions.last(), "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    // 100 - 50 = 50. The income of 80 was filtered out of the list, so it stays pending and out of
    // the balance.
    EXPECT_DOUBLE_EQ(balance("现金"), 50);
    w->comFylx->setCurrentIndex(0);
    w->btnSearch1->click();
    EXPECT_EQ(pending(), "SR26121510001");

    w->cxPage->setCurrentIndex(1);
    w->rHzb->setChecked(true);
    // One summary row, because the expense is the one audited voucher so far.
    ASSERT_EQ(w->cxGrid3View->rowCount(), 1);
    w->btn_UnChk->click();
    EXPECT_EQ(messages.notices.last(), "取消审核只能在“明细表”进行！");
    w->rMxb->setChecked(true);
    ASSERT_EQ(w->cxGrid1View->rowCount(), 1);
    messages.yes();
    w->btn_UnChk->click();
    EXPECT_EQ(w->cxGrid1View->rowCount(), 0);
    // Cancelling the audit gives the 50 back: 50 + 50 = 100.
    EXPECT_DOUBLE_EQ(balance("现金"), 100);
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FyjsrFormTest, PrintingFromTheDialogSavesFirstAndPrintsTheSavedRow)
{
    open();
    // F4 saves and then prints, so this one click brings up two dialogs, both served by the
    // handler.
    enter("费用", "30", Qt::Key_F4);
    w->btn_Zjfy->click();
    EXPECT_EQ(pending(), "FY26121510001");
    EXPECT_EQ(previews, 1);
    const qint64 id = w->cxGrid2View->row(0).value("id").toLongLong();
    const finance::CashVoucher v = finance::expenseVoucher(db(), s, id);
    EXPECT_EQ(v.number, "FY26121510001");
    EXPECT_TRUE(v.title.endsWith("付款单"));
    // The voucher carries the amount without the sign that the pending list gives an expense.
    EXPECT_DOUBLE_EQ(v.amount, 30);

    // A refused save closes the dialog too, printing nothing.
    enter("费用", "0", Qt::Key_F4);
    w->btn_Zjfy->click();
    EXPECT_EQ(messages.notices.last(), "金额必须填写！");
    // Still 1 from the first save: the refused amount of 0 opened no preview and added no row.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(pending(), "FY26121510001");
}

TEST_F(FyjsrFormTest, AuditOnSaveBooksANewExpenseEvenWithoutTheAuditRight)
{
    const QString none(64, '0');
    QString entryOnly = none;
    // One digit per right, counted from 0. The string goes into rcgl, the sixth of the seven right
    // columns, and the others stay all zeros.
    entryOnly[8] = '1'; // 费用及收入, not 费用及收入审核
    foundation::execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) VALUES ('200001', '出纳', ?, ?, ?, ?, ?, ?, ?)",
                        {none, none, none, none, none, entryOnly, none});
    s.operatorRoleNo = "200001";
    // With this setting a saved voucher is audited at once, even though the audit buttons are
    // disabled for this role.
    setSetting("cs_shdj='1'");
    open();
    EXPECT_FALSE(w->btn_Check->isEnabled());
    EXPECT_FALSE(w->btnRChk->isEnabled());
    enter("费用", "20");
    w->btn_Zjfy->click();
    // Nothing is pending because the row was audited as it was saved, and the cash balance went
    // from 0 to -20.
    EXPECT_EQ(pending(), "");
    EXPECT_DOUBLE_EQ(balance("现金"), -20);
}

TEST_F(FyjsrFormTest, ModifyingShowsTheEnteredAmountAndRewritesThePendingRow)
{
    open();
    enter("费用", "30");
    w->btn_Zjfy->click();
    // Filled by the handler while the click below runs, so it can be checked after the dialog has
    // closed.
    double shown = 0;
    dialogs.drive([&](QDialog& d) {
        d.show();
        auto* e = dynamic_cast<ExpenseDialog*>(&d);
        shown = e->tfyje->value();
        e->tfyje->setValue(45);
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w->btn_Modi->click();
    // The dialog shows 30 for a row held as -30, and the 45 set there is written back as -45 to
    // the same single row.
    EXPECT_DOUBLE_EQ(shown, 30);
    EXPECT_EQ(pending("fy_je"), "-45");
    messages.yes();
    w->btn_Dele->click();
    EXPECT_EQ(pending(), "");
}

TEST_F(FyjsrFormTest, TheTypeButtonAddsATypeTheDialogThenOffers)
{
    open();
    // One handler serves three nested dialogs: the type button opens the type list, whose add
    // button opens the editor. Each click returns when the inner dialog has closed, so the new
    // type can be looked up right after it.
    dialogs.drive([&](QDialog& d) {
        d.show();
        if (d.objectName() == "TF_Fyjsr_Add") {
            auto* e = dynamic_cast<ExpenseDialog*>(&d);
            e->btnType->click();
            EXPECT_EQ(e->comFy->itemText(e->comFy->count() - 1), "房租");
            return int(QDialog::Rejected);
        }
        if (d.objectName() == "TF_Fylx") {
            d.findChild<QPushButton*>("btn_Add")->click();
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(d.objectName(), "TF_Fylx_Sele");
        d.findChild<QLineEdit*>("tname")->setText("房租");
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w->btn_Zjfy->click();
    // The type gets direction 0, the value the next test inserts for a type that the expense
    // dialog offers.
    EXPECT_EQ(scalar("SELECT fy_fx FROM qvd_fylx WHERE fy_lx='房租'"), "0");
    EXPECT_TRUE(s.formCaller.isEmpty());
}

// Worked from the keyboard, the type list and its editor press the focused button on Enter; the
// type made there is the one the expense dialog then shows chosen, and without one the choice stays.
TEST_F(FyjsrFormTest, ATypeMadeThroughTheTypeButtonIsChosenAtOnce)
{
    foundation::execSql(db(), "INSERT INTO qvd_fylx (fy_lx, fy_fx, fy_note) VALUES ('水电', 0, '')");
    open();
    // The order matters: the first pass creates the type and the second makes none, which leaves
    // the count at 1 at the end.
    for (const char* made : {"房租", ""}) {
        SCOPED_TRACE(*made ? "a type made" : "none made");
        QString chosen;
        dialogs.drive([&](QDialog& d) {
            d.show();
            const auto press = [&](const char* name) {
                auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Return);
            };
            if (d.objectName() == "TF_Fyjsr_Add") {
                auto* e = dynamic_cast<ExpenseDialog*>(&d);
                // Chosen beforehand so that both outcomes can be told apart: the new type replaces
                // it, and without a new type it stays.
                e->comFy->setCurrentIndex(e->comFy->findText("水电"));
                e->btnType->click();
                chosen = e->comFy->currentText();
                return int(QDialog::Rejected);
            }
            if (d.objectName() == "TF_Fylx") {
                // Without a name the editor is not opened at all, and the list is just closed.
                if (*made) press("btn_Add");
                d.reject();
                return d.result();
            }
            d.findChild<QLineEdit*>("tname")->setText(QString::fromUtf8(made));
            press("btnOK");
            return d.result();
        });
        w->btn_Zjfy->click();
        EXPECT_EQ(chosen, *made ? QString::fromUtf8(made) : QStringLiteral("水电"));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_fylx WHERE fy_lx='房租'"), "1");
}

} // namespace
