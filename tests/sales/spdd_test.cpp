/*
 * Drives the sales order window from scanning to saving, auditing, querying, cancelling and
 * editing the header. The fixture opens the window with known barcodes and prices; saveOrder scans
 * two goods and saves them, and the tests go on from there in the pending tab (page 1) or the
 * query tab (page 2). Scanned lines are in qvd_xssp before the save, and the save adds the header
 * in qvd_xsd. Answers to questions are queued before the step that asks them, and the outcome is
 * read from the tables and the recorded messages.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "sales/spdd.h"
#include "sales/spdd_modi.h"
#include "ui/document/orderquery.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Spdd;

class SpddTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001', g_sj=12 WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002', g_sj=6 WHERE g_sn='G2'");
        // Settings and prices are in place before the window is created, so it opens with them.
        setSetting("cs_shdj='0', cs_cs008='1', cs_kc='1', cs_xsje='0', cs_djzddy='0'");
        w = forms->form<TF_Spdd>(QStringLiteral("TF_Spdd"));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a null
        // window.
        ASSERT_NE(w, nullptr);
        w->show();
    }

    void scan(const QString& code)
    {
        const int before = w->cxGridView->rowCount();
        w->tSptm->setFocus();
        w->tSptm->setText(code);
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        // One new row is required, so this helper suits codes that must be found. A test of a code
        // that is refused types it in by hand.
        EXPECT_EQ(w->cxGridView->rowCount(), before + 1) << "the scan of " << code.toStdString() << " added no line";
    }

    // An order of one G1 and one G2, saved as the settings say; its number.
    QString saveOrder()
    {
        scan("690001");
        scan("690002");
        // The number is taken before the save, because the window shows a new number as soon as
        // the save is done.
        const QString number = w->jsn->text();
        messages.yes();
        w->btnOKClick();
        return number;
    }

    // On an empty list the index is -1, for which value() returns an empty string, so a missing
    // message fails the comparison and does not crash.
    static QString last(const QStringList& texts) { return texts.value(texts.size() - 1); }

    TF_Spdd* w = nullptr;
};

TEST_F(SpddTest, ASaveIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        // Spoils an order that is otherwise complete. Null means that nothing is scanned either,
        // which is the case without lines.
        std::function<void(TF_Spdd&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no lines", nullptr, "单据中没有业务发生，不能保存！"},
        {"no customer", [](TF_Spdd& w) { w.tghs->setText(" "); }, "请选择客户！"},
        {"no employee", [](TF_Spdd& w) { w.comUser->setCurrentIndex(-1); }, "请选择经办人！"},
        {"no warehouse", [](TF_Spdd& w) { w.comCk->setCurrentIndex(-1); }, "请选择仓库！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->initTab();
        // An employee is chosen anew in each round, so the index cleared by one case cannot decide
        // the next.
        w->comUser->setCurrentIndex(0);
        if (c.spoil) {
            scan("690001");
            c.spoil(*w);
        }
        // The notices are compared as a whole list, so those of earlier rounds must go first.
        messages.notices.clear();
        messages.questions.clear();
        QTest::keyClick(w, Qt::Key_F5);
        EXPECT_EQ(messages.notices, QStringList(QString::fromUtf8(c.message)));
        EXPECT_TRUE(messages.questions.isEmpty());
        // The header table is the one to check, since a scan writes its line to qvd_xssp before
        // any save.
        EXPECT_EQ(row("SELECT count(*) FROM qvd_xsd"), "0");
    }
}

// The audit readies the lines for the sales made from the order, whatever they held before, and
// leaves the closed flag and the log alone.
TEST_F(SpddTest, APendingOrderIsAuditedWithItsDeliveriesClearedAndThenQueried)
{
    // The number is the prefix XD, the date as yyMMdd and a counter that starts at 10001.
    EXPECT_EQ(w->jsn->text(), "XD" + QDate::currentDate().toString("yyMMdd") + "10001");
    EXPECT_EQ(w->cxPage->tabText(1), "待审核销售订单");
    EXPECT_EQ(w->cxPage->tabText(2), "销售订单查询");
    const QString number = saveOrder();
    EXPECT_EQ(last(messages.questions), "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售订单，可以在“待审核\r\n\r\n销售订单”面板中，进行修改及审核操作！");
    // 12 + 6 = 18, shown as 18.0 because the sum is stored as a real number and joined to text
    // without printf.
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_yfje||'/'||kh_sn||'/'||ck_sn||'/'||ls_qk||'/'||ls_th||'/'||ls_dhbz FROM qvd_xsd WHERE gl_djh=?", {number}),
              "0/18.0/100001/100001/0/0/0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log WHERE log_note=?", {"增加未审核销售订单" + number + "，共2种商品"}), "1");

    // Leftovers are planted in the delivery fields and the closed flag, so the test can tell what
    // the audit resets from what it leaves alone.
    execSql(db(), "UPDATE qvd_xssp SET ls_cksl=3, ls_qxsl=2, ls_dhbz=1, id2=0 WHERE gl_djh=?", {number});
    execSql(db(), "UPDATE qvd_xsd SET ls_qk=1 WHERE gl_djh=?", {number});
    const QString logs = row("SELECT count(*) FROM qvd_log");
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->checkOneClick();
    EXPECT_EQ(last(messages.questions), "您确定审核选中的单据吗？");
    // The trailing 1 is the planted closed flag, which outlives the audit.
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_checker||'/'||ls_chkrq||'/'||ls_qk FROM qvd_xsd WHERE gl_djh=?", {number}),
              "1/admin/" + s.clock.today() + "/1");
    // Both lines have their deliveries cleared, and id2 is set to the line's own id, the value
    // that sale lines carry in id3.
    EXPECT_EQ(row("SELECT group_concat(printf('%g/%g/%d/%d', ls_cksl, ls_qxsl, ls_dhbz, id2=id)) FROM qvd_xssp WHERE gl_djh=?", {number}),
              "0/0/0/1,0/0/0/1");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log"), logs);
    EXPECT_FALSE(w->pending->hasRows());

    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->query->currentNumber(), number);
    EXPECT_EQ(w->query->cxGrid32View->rowCount(), 2);
    EXPECT_EQ(w->query->LMsg->text(), row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'"));
}

TEST_F(SpddTest, AuditOnSaveGivesAnAuditedOrderWithoutTheLogRow)
{
    setSetting("cs_shdj='1'");
    const QString number = saveOrder();
    EXPECT_EQ(last(messages.questions), "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售订单查询”功能中取消审核！");
    EXPECT_EQ(row("SELECT ls_status FROM qvd_xsd WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log WHERE log_note LIKE '增加未审核销售订单%'"), "0");
    // After the save the window is ready for the next order, with a new number and an empty grid.
    EXPECT_TRUE(w->jsn->text() != number && w->cxGridView->rowCount() == 0);
}

// Goods are found in the order's warehouse; an order asks no stock question.
TEST_F(SpddTest, AScanTakesTheCodeBeforeTheFullWidthCommaFromTheWarehousesGoods)
{
    // The text after the full-width comma is dropped: the line below stores the bare code 690001.
    scan("690001，红色加大");
    EXPECT_EQ(w->tSptm->text(), "");
    EXPECT_EQ(row("SELECT g_sn||'/'||g_sptm||printf('/%g/%g', ls_dj, ls_sl) FROM qvd_xssp"), "G1/690001/12/1");

    // With cs_kc at 1 a goods without stock is still found, and the empty question list shows that
    // the shortage is passed over in silence.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0 WHERE g_sn='G2'");
    scan("690002");
    EXPECT_TRUE(messages.questions.isEmpty());

    // A box of G1 at the customer's grade price, counted and costed in pieces.
    setSetting("cs_fzdw='1', cs_cs013='1'");
    // Grade 1002 reads g_sj2, so the box sells at 90 and not at its sales price of 100.
    execSql(db(), "UPDATE qvd_khxx SET kt_sn='1002' WHERE kh_sn='100001'");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_sj2, g_lsj) VALUES ('G1', '箱', '690009', 12, 100, 90, 150)");
    scan("690009");
    // One box is 12 pieces. ls_cbj2 is the cost of a piece, 10, and ls_cbj that of the box, 12 x
    // 10 = 120.
    EXPECT_EQ(row("SELECT dw_name||printf('/%g/%g/%g/%g/%g', ls_dj, ls_zsl, ls_lsj, ls_cbj, ls_cbj2) FROM qvd_xssp WHERE g_sptm='690009'"),
              "箱/90/12/150/120/10");

    const char* missing = "当前仓库中没有找到与该条码匹配的商品，请检查！";
    setSetting("cs_kc='0'");
    // With cs_kc at 0 a goods without stock gets the same notice as a code that does not exist.
    // The code stays in the box after a miss, whereas a hit clears it.
    for (const char* code : {"690002", "690099"}) {
        messages.notices.clear();
        w->tSptm->setText(QString::fromLatin1(code));
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_EQ(messages.notices, QStringList(QString::fromUtf8(missing))) << code;
        EXPECT_EQ(w->tSptm->text(), code);
    }
    // The three lines are those of the scans that succeeded: G1, G2 and the box of G1.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xssp"), "3");
}

TEST_F(SpddTest, AnotherOperatorsPendingOrderUnderTheNumberKeepsItsLinesUnderANewOne)
{
    const QString number = saveOrder();
    // Copies the header under the same number but for another operator, giving two pending orders
    // that differ in a_name alone.
    execSql(db(), "INSERT INTO qvd_xsd (gl_djh, kh_sn, ck_sn, ls_xsrq, u_sn, a_name, ls_status) "
                  "SELECT gl_djh, kh_sn, ck_sn, ls_xsrq, u_sn, '李四', 0 FROM qvd_xsd WHERE gl_djh=?",
            {number});
    execSql(db(), "INSERT INTO qvd_xssp (gl_djh, g_sn, a_name, ls_sl, ls_zje) VALUES (?, 'G2', '李四', 4, 24)", {number});
    // Audits the own order. The other operator's header and line move to a fresh number together
    // and stay unaudited, so the old number is left with one header and its two lines.
    ASSERT_TRUE(w->checkDj(number));
    EXPECT_EQ(row("SELECT group_concat(a_name||':'||ls_status) FROM qvd_xsd WHERE gl_djh=?", {number}), "admin:1");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xssp WHERE gl_djh=?", {number}), "2");
    const QString moved = row("SELECT gl_djh FROM qvd_xsd WHERE a_name='李四'");
    EXPECT_TRUE(moved.startsWith("XD") && moved != number) << moved.toStdString();
    EXPECT_EQ(row("SELECT ls_status FROM qvd_xsd WHERE gl_djh=?", {moved}), "0");
    EXPECT_EQ(row("SELECT group_concat(g_sn||'/'||a_name) FROM qvd_xssp WHERE gl_djh=?", {moved}), "G2/李四");
}

TEST_F(SpddTest, DeletingTheLastLineOfAPendingOrderDeletesIt)
{
    const QString number = saveOrder();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->btnDeleClick();
    // The line of 12 is gone, and the order's total has dropped from 18 to 6 along with it.
    EXPECT_EQ(row("SELECT printf('%g', ls_yfje) FROM qvd_xsd WHERE gl_djh=?", {number}), "6");
    messages.yes();
    // Each deletion asks again and needs its own yes. With the second line the header goes too, so
    // no order without lines stays behind.
    w->pending->btnDeleClick();
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xsd WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xssp WHERE gl_djh=?", {number}), "0");
    EXPECT_FALSE(w->pending->hasRows());
}

TEST_F(SpddTest, TheCancelIsRefusedWhileAnAuditedSaleHoldsItsLines)
{
    setSetting("cs_shdj='1'");
    const QString number = saveOrder();
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ls_status) VALUES ('XS0001', '100001', 1)");
    // The hand-made sale is tied to the order by number and by line: id3 takes the order line's
    // id2, which the audit on save has filled.
    execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, gl_djh2, id3, ls_sl) SELECT 'XS0001', 'G1', gl_djh, id2, 1 FROM qvd_xssp WHERE gl_djh=? AND g_sn='G1'",
            {number});
    w->cxPage->setCurrentIndex(2);
    ui::OrderQueryTab& q = *w->query;
    ASSERT_EQ(q.currentNumber(), number);

    messages.yes();
    q.btn_UnChk->click();
    EXPECT_EQ(last(messages.questions), "您的操作将取消审核当前的单据，确认吗？");
    // The question comes first; the refusal follows after the yes and names the sale in the way.
    EXPECT_EQ(last(messages.notices), "销售订单：" + number +
                                          "，已有商品在商品销售单：XS0001中审核出库，\r\n\r\n请先取消审核该商品销售单，然后才能取消审核该订单！");
    EXPECT_EQ(row("SELECT ls_status FROM qvd_xsd WHERE gl_djh=?", {number}), "1");

    // Once the sale is no longer audited, the same click succeeds.
    execSql(db(), "UPDATE qvd_lsxsd SET ls_status=0");
    messages.yes();
    q.btn_UnChk->click();
    // Checker and date are emptied, not set to NULL, since a NULL would make the whole joined text
    // NULL.
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_checker||'/'||ls_chkrq FROM qvd_xsd WHERE gl_djh=?", {number}), "0//");
    EXPECT_FALSE(q.hasRows());
}

// Its goods must all be kept in the new warehouse, whether or not the warehouse changed.
TEST_F(SpddTest, TheHeaderEditorRefusesAWarehouseWithoutTheOrdersGoods)
{
    const QString number = saveOrder();
    addWarehouse("100002", "分店");
    // Only G1 gets a stock row in the second warehouse, so G2 is the goods that blocks the change.
    addStockRow("G1", "100002");
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    dialogs.drive([&](QDialog& d) {
        auto& editor = dynamic_cast<sales::TF_Spdd_Modi&>(d);
        // Casting to a reference throws if a different dialog opens, so the test cannot pass on
        // the wrong one.
        editor.comCk2->setCurrentIndex(editor.comCk2->findText("分店"));
        editor.btnSaveClick();
        // The refused save leaves the editor without a result, so the callback ends it as
        // rejected.
        return int(QDialog::Rejected);
    });
    w->pending->btn_DateClick();
    EXPECT_EQ(dialogs.shown, QStringList("TF_Spdd_Modi"));
    EXPECT_EQ(last(messages.notices), "当前仓库中不存在商品：“G2”，不能更换仓库！");
    EXPECT_EQ(row("SELECT ck_sn FROM qvd_xsd WHERE gl_djh=?", {number}), "100001");
}

} // namespace
