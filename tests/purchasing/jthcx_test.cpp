/*
 * Tests the query centre that lists audited receipts and returns: its amounts, filters and
 * searches, the cancelling of audits one by one or all together, and the refusal of whole returns.
 * Documents are created and audited first, then the window is opened, and its buttons act on the
 * current row or the whole list. Checks compare the listed numbers, the stored status and the
 * exact notices. The clock is fixed, so the dates searched do not depend on the day the tests run.
 */
#include "foundation/documents/protocol.h"
#include "purchasing/jthcx.h"
#include "purchasing/jthcx_search.h"
#include "tests/purchasing/purchasing_fixture.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using purchasing::TF_Jthcx;

// The prefix decides the kind of document, CJ for a receipt and CT for a return, and the helpers
// below pick their table by it. B is numbered after A so that the sort order can be checked.
constexpr auto receiptA = "CJ26121000001";
constexpr auto receiptB = "CJ26121000002";
constexpr auto returnR = "CT26121000001";

class JthcxTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    }

    void audited(const QString& number)
    {
        test::YesToAll yes;
        // The notices gathered by the scripted answers are printed on failure, since they hold the
        // reason for a refused audit.
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString() << yes.notices.join("|").toStdString();
    }

    test::DocOptions paid(double amount)
    {
        test::DocOptions o;
        o.paid = amount;
        return o;
    }

    TF_Jthcx& shown()
    {
        w = forms->form<TF_Jthcx>(QStringLiteral("TF_Jthcx"));
        if (!w) throw std::runtime_error("no TF_Jthcx");
        w->show();
        return *w;
    }

    // The numbers come in the order shown, so comparing with a list checks the sorting as well as
    // the content.
    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid2View->rowCount(); ++r) out << w->cxGrid2View->row(r).text("djh");
        return out;
    }

    void click(const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        // findChild gives null when no button has that name; the exception names the button
        // instead of letting the test crash.
        if (!b) throw std::runtime_error(std::string("no ") + name);
        b->click();
    }

    // 1 stands for audited and 0 for pending. A number that does not start with CJ is looked up
    // among the returns.
    QString status(const QString& number)
    {
        return number.startsWith("CJ") ? scalar("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {number})
                                        : scalar("SELECT th_status FROM qvd_thd WHERE gl_djh=?", {number});
    }

    // The operator's role holds every right; the auditor of `number` becomes someone without any.
    void auditedBySomeoneElse(const QString& number)
    {
        execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl, qtcz) VALUES ('100002', '采购员', ?, ?)", {QString(64, '1'), QString(64, '1')});
        // The role stays changed for the rest of the test, so other documents are cancelled under
        // it too, as receiptA and returnR are in the cancel-all test.
        s.operatorRoleNo = QStringLiteral("100002");
        if (number.startsWith("CJ")) execSql(db(), "UPDATE qvd_jhd SET j_checker='张三' WHERE j_sn=?", {number});
        else execSql(db(), "UPDATE qvd_thd SET th_checker='张三' WHERE gl_djh=?", {number});
    }

    TF_Jthcx* w = nullptr;
};

// receiptA 20 owed 15 after 5 paid, less a discount of 3 and a later payment of 4; receiptB paid in full;
// the return returnR of 10 of which 4 came back, so 6 still to be refunded.
TEST_F(JthcxTest, TheDocumentListOwesWhatIsLeftAfterDiscountAndLaterPaymentsAndTheDebtFilterLeavesReturnsOut)
{
    purchaseReceipt(receiptA, {{"G1", 2, 10}}, paid(5));
    purchaseReceipt(receiptB, {{"G2", 2, 5}}, paid(10));
    purchaseReturn(returnR, {{"G1", 1, 10}}, paid(4));
    for (const char* n : {receiptA, receiptB, returnR}) audited(n);
    execSql(db(), "UPDATE qvd_jhd SET j_yhje=3, j_hkje=4 WHERE j_sn=?", {receiptA});

    shown();
    struct Expected {
        const char* number;
        double payable, paidNow, discount, paidLater, owed;
        const char* type;
    };
    // What is owed is payable − paid − discount − paid later: 20 − 5 − 3 − 4 = 8 for receiptA, 10
    // − 10 = 0 for receiptB, and −10 − (−4) = −6 for the return.
    const std::vector<Expected> rows = {
        {receiptB, 10, 10, 0, 0, 0, "采购进货"}, {receiptA, 20, 5, 3, 4, 8, "采购进货"}, {returnR, -10, -4, 0, 0, -6, "采购退货"}};
    ASSERT_EQ(listed(), QStringList({receiptB, receiptA, returnR})) << "one day: receipts first, latest number first";
    for (int r = 0; r < int(rows.size()); ++r) {
        const ui::GridRow row = w->cxGrid2View->row(r);
        SCOPED_TRACE(rows[r].number);
        EXPECT_DOUBLE_EQ(row.number("yfje"), rows[r].payable);
        EXPECT_DOUBLE_EQ(row.number("sfje"), rows[r].paidNow);
        EXPECT_DOUBLE_EQ(row.number("yhje"), rows[r].discount);
        EXPECT_DOUBLE_EQ(row.number("hkje"), rows[r].paidLater);
        EXPECT_DOUBLE_EQ(row.number("wfje"), rows[r].owed);
        EXPECT_EQ(row.text("gtype"), rows[r].type);
    }

    // receiptB owes nothing and the return's −6 is money due from the supplier, so one receipt
    // remains.
    w->btnRQkClick();
    EXPECT_EQ(listed(), QStringList({receiptA}));
    // This filter replaces the debt filter rather than narrowing it; otherwise the return would
    // not show up here.
    w->btnThdClick();
    EXPECT_EQ(listed(), QStringList({returnR}));
    w->btnAllDJClick();
    EXPECT_EQ(listed().size(), 3);
    w->tchkKey->setText("nothing");
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    EXPECT_FALSE(w->hasDocuments());
}

struct PaymentCase {
    const char* number;
    double payable, paid, discount, later;
    bool needed;
};

TEST(JthcxPayment, ADocumentNeedsPaymentOnlyWhileSomethingIsOwedEitherWay)
{
    // The first pair differs only in the later payment: 100 − 60 − 10 − 30 leaves 0, while 20
    // instead of 30 leaves 10. In binary floating point 0.3 − 0.1 − 0.2 is not quite 0, so that
    // case fails on a plain comparison with zero. For the return, −10 + 4 leaves −6 until a later
    // −6 settles it.
    const std::vector<PaymentCase> cases = {
        {"CJ1", 100, 60, 10, 30, false}, {"CJ1", 100, 60, 10, 20, true}, {"CJ1", 0.3, 0.1, 0, 0.2, false},
        {"CT1", -10, -4, 0, 0, true},    {"CT1", -10, -4, 0, -6, false},
    };
    for (const PaymentCase& c : cases)
        EXPECT_EQ(foundation::needsPayment(c.number, c.payable, c.paid, c.discount, c.later), c.needed)
            << c.number << " " << c.payable << "/" << c.paid << "/" << c.discount << "/" << c.later;
}

TEST_F(JthcxTest, CancellingAnAuditIsRefusedByShortageAndByTheAuditorRuleAndCarriedOutOtherwise)
{
    purchaseReceipt(receiptA, {{"G1", 5, 10}});
    purchaseReceipt(receiptB, {{"G2", 1, 5}}, paid(5));
    audited(receiptA);
    audited(receiptB);
    shown();

    // Most of what receiptA brought in has gone again.
    setSetting("cs_kc='0'");
    // Cancelling receiptA has to take 5 G1 out of stock again, but only 2 are left, and with cs_kc
    // at '0' that is refused.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=2, kc_zsl=2 WHERE g_sn='G1' AND ck_sn='100001'");
    // The button works on the current row, so the document is located first.
    ASSERT_TRUE(w->cxGrid2View->locate("djh", receiptA));
    messages.yes();
    click("btn_UnChk");
    EXPECT_EQ(status(receiptA), "1");
    ASSERT_FALSE(messages.notices.isEmpty());
    EXPECT_TRUE(messages.notices.last().startsWith("该单据中至少一种商品库存不足")) << messages.notices.last().toStdString();

    // receiptB cancelled: the list reloads without it.
    ASSERT_TRUE(w->cxGrid2View->locate("djh", receiptB));
    messages.yes();
    click("btn_UnChk");
    EXPECT_EQ(messages.questions.last(), QString("您的操作将取消当前选中的已审核单据：") + receiptB + "，确认吗？");
    EXPECT_EQ(status(receiptB), "0");
    EXPECT_EQ(listed(), QStringList({receiptA}));

    // With plenty in stock again a shortage can no longer be the reason, which leaves the auditor
    // rule alone to refuse.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=20, kc_zsl=20 WHERE g_sn='G1' AND ck_sn='100001'");
    auditedBySomeoneElse(receiptA);
    // The count must not change: the auditor rule refuses before the user is asked anything.
    const int asked = int(messages.questions.size());
    click("btn_UnChk");
    EXPECT_EQ(messages.notices.last(), QString("单据：") + receiptA + "，的审核人：张三\r\n\r\n不允许其他人取消审核！");
    EXPECT_EQ(int(messages.questions.size()), asked);
    EXPECT_EQ(status(receiptA), "1");
}

TEST_F(JthcxTest, CancelAllCountsTheDocumentsItCancelledAndAsksOnlyOnce)
{
    purchaseReceipt(receiptA, {{"G1", 1, 10}});
    purchaseReceipt(receiptB, {{"G2", 1, 5}}, paid(5));
    purchaseReturn(returnR, {{"G1", 1, 10}}, paid(10));
    for (const char* n : {receiptA, receiptB, returnR}) audited(n);
    auditedBySomeoneElse(receiptB);
    shown();
    ASSERT_EQ(listed().size(), 3);

    // One answer is queued for the whole batch.
    messages.yes();
    click("btn_UnChkAll");

    EXPECT_EQ(messages.questions.size(), 1) << "the routines skip their own question";
    EXPECT_EQ(status(receiptA), "0");
    EXPECT_EQ(status(receiptB), "1");
    EXPECT_EQ(status(returnR), "0");
    // All 3 documents are counted but only 2 cancelled. The receipt audited by someone else is
    // passed over without stopping the rest, and it alone stays in the list.
    EXPECT_EQ(messages.notices.last(), "取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
    EXPECT_EQ(listed(), QStringList({receiptB}));
    EXPECT_TRUE(s.formContext.isEmpty());
}

// A user clicks at the end of the first date and types another over it; the list searches from it.
TEST_F(JthcxTest, ATypedFirstDateIsTheOneSearchedFrom)
{
    test::DocOptions november;
    november.date = QStringLiteral("2026-11-05");
    purchaseReceipt(receiptA, {{"G1", 1, 10}}, november);
    purchaseReceipt(receiptB, {{"G1", 1, 10}});
    audited(receiptA);
    audited(receiptB);
    shown();
    // Both are listed to begin with, so the default period reaches back to 5 November and only the
    // typed date can remove receiptA later.
    ASSERT_EQ(listed().size(), 2);

    w->activateWindow();
    // Keyboard focus needs an active window, so the test waits for that before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QDateEdit* from = w->period->tdate1;
    from->setFocus();
    auto* text = from->findChild<QLineEdit*>();
    // With the cursor behind the last character, the typed date has to replace the old one from
    // its start rather than be refused as surplus text. The slashes typed come out as dashes.
    text->setCursorPosition(int(text->text().size()));
    QTest::keyClicks(from, "2026/12/01");
    EXPECT_EQ(from->text(), "2026-12-01");
    w->btnSearch2Click();
    EXPECT_EQ(listed(), QStringList({receiptB}));
}

TEST_F(JthcxTest, TheAdvancedSearchFiltersByWarehouseAndOperatorButAllEntriesFilterNothing)
{
    addWarehouse("100002", "二号库");
    purchaseReceipt(receiptA, {{"G1", 1, 10}});
    test::DocOptions second = paid(10);
    second.warehouse = QStringLiteral("100002");
    purchaseReceipt(receiptB, {{"G1", 1, 10}}, second);
    audited(receiptA);
    audited(receiptB);
    shown();
    ASSERT_EQ(listed().size(), 2);

    // Opens the search dialog, picks a warehouse by its shown name, and confirms or cancels. The
    // handler may capture by reference because the click below runs it before this lambda returns.
    auto search = [&](const QString& warehouse, bool confirm) {
        dialogs.drive([&](QDialog& d) {
            auto* dialog = qobject_cast<purchasing::TF_Cgth_Zdth_Search*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            d.show();
            const int i = dialog->comCk->findText(warehouse);
            // findText gives −1 for an unknown name, and setting that index would merely clear the
            // choice.
            EXPECT_GE(i, 0) << warehouse.toStdString();
            dialog->comCk->setCurrentIndex(i);
            EXPECT_EQ(dialog->comAdmin->currentText(), "所有操作员");
            if (confirm) dialog->btnOKClick();
            else dialog->btnCancelClick();
            return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        click("btn_ChaZhao");
    };

    search(QStringLiteral("二号库"), true);
    // The box shows a name, but the filter holds the warehouse number.
    EXPECT_EQ(w->filter().warehouseNo, "100002");
    EXPECT_EQ(listed(), QStringList({receiptB}));

    // A different choice is made before cancelling, so the old filter can only survive if choices
    // are taken over on confirming.
    search(QStringLiteral("所有仓库"), false);
    EXPECT_EQ(w->filter().warehouseNo, "100002") << "leaving with Esc keeps the filters";

    search(QStringLiteral("所有仓库"), true);
    // The entries for all warehouses and all operators must turn into empty filters; taken
    // literally, their texts would match no document.
    EXPECT_TRUE(w->filter().warehouseNo.isEmpty());
    EXPECT_TRUE(w->filter().operatorName.isEmpty());
    EXPECT_TRUE(w->filter().classCode.isEmpty());
    EXPECT_EQ(listed().size(), 2);
}

TEST_F(JthcxTest, AWholeReturnIsRefusedForAReturnAndForAReceiptReturnedAlready)
{
    purchaseReceipt(receiptA, {{"G1", 1, 10}});
    purchaseReturn(returnR, {{"G1", 1, 10}}, paid(10));
    audited(receiptA);
    audited(returnR);
    // The mark is written directly, so the refusal is tested without carrying out a real whole
    // return.
    execSql(db(), "UPDATE qvd_jhd SET j_th=1 WHERE j_sn=?", {receiptA});
    shown();

    ASSERT_TRUE(w->cxGrid2View->locate("djh", returnR));
    click("btn_Zdth");
    EXPECT_EQ(messages.notices.last(), QString("单据") + returnR + "不能退货，只有“CJ”开头的单据才能退货！");

    ASSERT_TRUE(w->cxGrid2View->locate("djh", receiptA));
    click("btn_Zdth");
    EXPECT_EQ(messages.notices.last(), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "the return window never opened";

    // Its 单据类型 is drawn in red.
    QAbstractItemModel* m = w->cxGrid2View->view()->model();
    int type = -1;
    // The column is found by its heading, so the check does not depend on the order of the
    // columns.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == "单据类型") type = c;
    ASSERT_GE(type, 0);
    // This is still receiptA's row, located above for the refused return.
    const int row = w->cxGrid2View->currentRow();
    EXPECT_EQ(m->data(m->index(row, type), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

} // namespace
