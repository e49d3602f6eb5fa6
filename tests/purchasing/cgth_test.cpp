/*
 * Drives the purchase return window with key presses, button slots and direct calls, then reads
 * the database to see what a return did to stock, the supplier's balance, the log and the receipt
 * it came from. Tests put lines straight into the window's entry, save, and compare the stored
 * rows. Scripted answers and dialog handlers must be queued before the action that needs them,
 * because saving and opening a dialog finish inside that call. Whole returns are started both
 * directly by receipt number and from the window through the query centre.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgth.h"
#include "shell/user.h"
#include "tests/support/places.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/keybox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgth;

class CgthTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // With these values a save leaves the return pending and a shortage is refused outright.
        // Tests that need direct auditing, a refund typed by hand or a question about the shortage
        // change the setting themselves.
        setSetting("cs_shdj='0', cs_cgje='0', cs_kc='0', cs_xjyh='1'");
        w = forms->form<TF_Cgth>(QStringLiteral("TF_Cgth"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null w.
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // An audited receipt of 5 G1 at 10, nothing paid.
    QString auditedReceipt()
    {
        // Paying 0 leaves the full 5 × 10 = 50 owed to the supplier, the balance the later checks
        // start from.
        const QString number = save(QStringLiteral("CJ26121010001"), {{"G1", 5, 10}}, {.paid = 0});
        test::YesToAll yes;
        // ASSERT_TRUE would not compile here, because it returns without a value and this function
        // returns a QString.
        EXPECT_TRUE(auditDocument(db(), s, number, yes));
        return number;
    }

    // The line goes into the entry behind the window's back, so the grid is reloaded and the
    // totals recalculated afterwards; without that the window would still show the state before
    // the line.
    void addLine(const QString& goods, double qty, double price)
    {
        w->entry().appendLine({.goods = goods, .quantity = qty, .price = price});
        w->openGridViewData();
        w->updateBottomJe();
    }

    // Callers that need several columns join them with '/' in the SQL, so one string comparison
    // covers them all.
    QString q(const char* sql, const SqlParams& p = {}) { return row(QString::fromUtf8(sql), p); }

    TF_Cgth* w = nullptr;
};

TEST_F(CgthTest, AReturnSavedAndAuditedFromTheWindowTakesStockPayableAndCashBack)
{
    const QString receipt = auditedReceipt();
    ASSERT_EQ(q("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "50");
    setSetting("cs_shdj='1', cs_cgje='1'");
    // The window was opened under the old settings, so it is activated again once the new ones are
    // stored.
    w->FormActivate();
    EXPECT_TRUE(w->jsn->text().startsWith("CT"));
    addLine("G1", 2, 10);
    EXPECT_EQ(w->tyfje->property("value").toDouble(), 20);
    EXPECT_EQ(w->tsfje->value(), 0); // "1": the refund received waits to be typed
    EXPECT_FALSE(w->comCk->isEnabled()) << "supplier and warehouse are fixed once lines exist";
    // Only 5 of the 20 comes back in cash; the other 15 lowers what is owed to the supplier, from
    // 50 to 35.
    w->tsfje->setValue(5);
    // The number is read before saving, because a successful save empties the window for the next
    // document.
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后将直接审核"));
    // A return is stored with negative amounts: 2 × 10 becomes -20 and the refund of 5 becomes -5.
    // Status 1 means audited. The '.0' comes from joining the number into text in SQL.
    EXPECT_EQ(q("SELECT th_status||'/'||th_yfje||'/'||th_sfje||'/'||th_jsfs||'/'||th_qk FROM qvd_thd WHERE gl_djh=?", {number}),
              "1/-20.0/-5.0/1/0");
    EXPECT_EQ(q("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "13"); // 10 + 5 − 2
    EXPECT_EQ(q("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "35");          // 50 − 20 + 5
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xjyh WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=? AND gl_flag='ct'", {number}), "1");
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    EXPECT_TRUE(w->comCk->isEnabled());
    EXPECT_EQ(q("SELECT coalesce(j_th,0) FROM qvd_jhd WHERE j_sn=?", {receipt}), "0") << "only a whole return marks the receipt";

    test::YesToAll yes;
    // Cancelling the audit must undo both effects exactly: stock goes from 13 back to 15 and the
    // balance from 35 back to 50.
    ASSERT_TRUE(unauditPurchaseReturn(db(), s, number, yes));
    EXPECT_EQ(q("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "15");
    EXPECT_EQ(q("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "50");
}

TEST_F(CgthTest, TheHeaderStaysWhereItWasWhenTheFirstLineLocksTheSupplier)
{
    const auto names = {"LabelTitle", "jsn", "tghs", "comCk", "LabelRq", "dateCg", "btnAddOld", "cxGridView"};
    const auto before = test::placesIn(*w, names);
    addLine("G1", 2, 10);
    // This proves that the lock really took place; without it, equal positions would say nothing
    // about the layout after locking.
    ASSERT_TRUE(w->btnSeleGhs->isHidden()) << "the supplier is fixed";
    EXPECT_EQ(test::placesIn(*w, names), before);
}

TEST_F(CgthTest, TheSaveRefusesInOrderAndAsksOrRefusesAShortage)
{
    // Now both the lines and the supplier are missing, so the notice shows which check comes
    // first. Each later step cures one fault and leaves the next standing: no lines, then no
    // supplier, then too little stock.
    w->tghs->clear();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages.notices.last(), "单据中没有业务发生，不能保存！");
    w->btnAddOldClick();
    EXPECT_EQ(messages.notices.last(), "请选择供货商！") << "the picker needs the supplier";
    addLine("G1", 12, 10); // 10 on hand
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages.notices.last(), "请选择供货商！");
    w->tghs->setText(QStringLiteral("某供货商"));
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.notices.last().contains("不能退货")) << messages.notices.last().toStdString();
    EXPECT_EQ(q("SELECT count(*) FROM qvd_thd"), "0");

    // With '1' a shortage is no longer refused but asked about, and answering no must leave
    // nothing stored.
    setSetting("cs_kc='1'");
    messages.no();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().contains("负库存"));
    EXPECT_EQ(q("SELECT count(*) FROM qvd_thd"), "0");

    // Two answers are needed, the first for the negative stock and the second for the save itself.
    messages.yes().yes();
    const QString number = w->jsn->text();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().contains("“待审核\r\n\r\n退货单”面板"));
    // Status 0 is pending, since direct auditing is off here; 12 × 10 is stored as -120.
    EXPECT_EQ(q("SELECT th_status||'/'||th_yfje FROM qvd_thd WHERE gl_djh=?", {number}), "0/-120.0");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_log WHERE log_note=?", {"增加未审核采购退货单" + number + "，共1种商品"}), "1");
}

TEST_F(CgthTest, AWholeReturnMarksTheReceiptUntilItsPendingReturnIsDeleted)
{
    const QString receipt = auditedReceipt();
    EXPECT_EQ(purchasing::startWholeReturn(*forms, "CT261201100001"), purchasing::WholeReturn::Refused);
    EXPECT_EQ(messages.notices.last(), "单据CT261201100001不能退货，只有“CJ”开头的单据才能退货！");

    // From the query centre opened by the menu: the return window comes up with the receipt's lines.
    QString number;
    // The handler runs while startWholeReturn is still waiting for its dialog, so the return is
    // checked and saved in there. Only the number is carried out, for the database checks that
    // follow.
    dialogs.drive([&](QDialog& d) {
        auto* window = qobject_cast<TF_Cgth*>(&d);
        if (!window) return int(QDialog::Rejected);
        EXPECT_EQ(window->cxGridView->rowCount(), 1);
        EXPECT_EQ(window->tyfje->property("value").toDouble(), 50);
        EXPECT_FALSE(window->tghs->isEnabled());
        number = window->jsn->text();
        messages.yes();
        window->btnOKClick();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(purchasing::startWholeReturn(*forms, receipt), purchasing::WholeReturn::Shown);
    // The receipt keeps both the mark and the number of its return, which is how deleting that
    // return can find it again.
    EXPECT_EQ(q("SELECT j_th||'/'||j_dhdid FROM qvd_jhd WHERE j_sn=?", {receipt}), "1/" + number);
    EXPECT_EQ(q("SELECT th_yfje||'/'||count(*) FROM qvd_thd h JOIN qvd_thsp l USING (gl_djh) WHERE gl_djh=?", {number}), "-50.0/1");
    // A receipt number left in the session could tie the next, unrelated return to this receipt.
    EXPECT_TRUE(s.formReturnedDocNo.isEmpty());

    EXPECT_EQ(purchasing::startWholeReturn(*forms, receipt), purchasing::WholeReturn::Refused);
    EXPECT_EQ(messages.notices.last(), "该单据已经进行过整单退货，不能重复退货！");

    // Deleting the pending return lets the receipt be returned again.
    w->cxPage->setCurrentIndex(1);
    // The delete button acts on the current row, so this makes sure it is the whole return.
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->findChild<QPushButton*>("btn_Dele")->click();
    EXPECT_EQ(q("SELECT j_th||'/'||j_dhdid FROM qvd_jhd WHERE j_sn=?", {receipt}), "0/");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_log WHERE log_note=?", {"删除采购退货单：" + number}), "1");
}

TEST_F(CgthTest, AWholeReturnFromTheWindowFillsItBehindTheQueryCentre)
{
    const QString receipt = auditedReceipt();
    // A date other than today's is set first, so that the check on the new number shows the whole
    // return replacing it.
    w->dateCg->setDate(QDate(2026, 12, 1));
    dialogs.drive([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "TF_Jthcx");
        EXPECT_EQ(s.formMode, "cgth");
        // While the query centre is open for this window, the call fills the waiting window and
        // asks the caller to close the query centre, instead of showing a return window of its
        // own.
        EXPECT_EQ(purchasing::startWholeReturn(*forms, receipt), purchasing::WholeReturn::CloseQueryCentre);
        return int(QDialog::Accepted);
    });
    w->btnZdthClick();
    EXPECT_TRUE(s.formMode.isEmpty());
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    // The number carries the date as yyMMdd, so 2026-12-10 would give CT261210.
    EXPECT_TRUE(w->jsn->text().startsWith("CT" + QDate::fromString(s.clock.today(), "yyyy-MM-dd").toString("yyMMdd")))
        << "the return is dated today and numbered so";
    EXPECT_FALSE(w->comCk->isEnabled());
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(q("SELECT j_th FROM qvd_jhd WHERE j_sn=?", {receipt}), "1");

    // An unsaved line now stands in the window, and a whole return must not be mixed with it.
    w->entry().appendLine({.goods = "G1", .quantity = 1, .price = 1});
    w->openGridViewData();
    w->btnZdthClick();
    EXPECT_EQ(messages.notices.last(), "请先保存本次的退货单据！");
}

TEST_F(CgthTest, DeletingTheLastLineOfAPendingWholeReturnFreesTheReceipt)
{
    const QString receipt = auditedReceipt();
    // These steps set up a whole return by hand: the receipt's lines are copied under the window's
    // number, and the session names the receipt that the save has to mark.
    purchasing::copyReceiptLinesToReturn(db(), s, receipt, w->entry().number());
    s.formReturnedDocNo = receipt;
    w->tghs->setText(QStringLiteral("供货商"));
    w->openGridViewData();
    w->updateBottomJe();
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    ASSERT_EQ(q("SELECT j_th||'/'||j_dhdid FROM qvd_jhd WHERE j_sn=?", {receipt}), "1/" + number);

    const qint64 line = q("SELECT id FROM qvd_thsp WHERE gl_djh=?", {number}).toLongLong();
    // The receipt had one line, so deleting it leaves the return empty; the header must go too and
    // the receipt become returnable again.
    EXPECT_TRUE(deletePendingLine(db(), s, *findKind("CT"), number, line));
    EXPECT_EQ(q("SELECT count(*) FROM qvd_thd WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(q("SELECT j_th||'/'||j_dhdid FROM qvd_jhd WHERE j_sn=?", {receipt}), "0/");
}

TEST_F(CgthTest, TheAuditDialogStoresTheCorrectedRefundAndTheNoteCutAt100)
{
    addLine("G1", 1, 100);
    w->tghs->setText(QStringLiteral("供货商"));
    w->tsfje->setValue(100);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    ASSERT_EQ(q("SELECT th_sfje FROM qvd_thd WHERE gl_djh=?", {number}), "-100");

    auto* check = forms->form<purchasing::TF_Cgth_Check>(QStringLiteral("TF_Cgth_Check"));
    ASSERT_NE(check, nullptr);
    dialogs.drive([&](QDialog&) {
        // The dialog shows the stored -100 as a positive 100, and the 80 typed over it is stored
        // as -80 again.
        EXPECT_DOUBLE_EQ(check->tsfje->value(), 100);
        check->tsfje->setValue(80);
        check->tnote->setPlainText(QString(150, QLatin1Char('x')));
        check->btnOKClick();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(check->check(number));
    EXPECT_EQ(q("SELECT th_status||'/'||th_sfje||'/'||length(th_note) FROM qvd_thd WHERE gl_djh=?", {number}), "1/-80.0/100");
}

TEST_F(CgthTest, TheStaffBoxOffersTheEmployeePicker)
{
    execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy, u_cg, u_xs) VALUES ('100009', '采购乙', 0, 1, 0)");
    w->comUser->setFocus();
    // The button appears when the staff box gains focus, so pending events are handled before it
    // is looked for.
    QApplication::processEvents();
    ASSERT_TRUE(w->btnUser->isVisible());
    dialogs.drive([](QDialog& d) {
        // Casting to a reference throws if some other dialog opens, which fails the test at once.
        auto& picker = dynamic_cast<shell::TF_User2&>(d);
        picker.show();
        picker.cxGrid->locate(QStringLiteral("u_sn"), QStringLiteral("100009"));
        picker.btnOKClick();
        return int(QDialog::Accepted);
    });
    w->btnUser->click();
    EXPECT_EQ(w->comUser->currentText(), QStringLiteral("采购乙"));
    w->tnote->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w->btnUser->isVisible());
}

} // namespace
