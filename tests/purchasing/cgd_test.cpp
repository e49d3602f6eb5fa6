/*
 * The purchase order window is worked from the outside, by scans, keys, button handlers and
 * scripted answers, and the results are read from qvd_cgd (headers) and qvd_cgsp (lines). An order
 * starts on the first tab, where scanned lines are stored under the window's number before any
 * save; a save moves it to the pending tab, and an audit from there to the query tab. The tests
 * mostly begin with savePending() and then switch to the tab they are about. Answers and dialog
 * handlers have to be set before the action that asks for them.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "purchasing/cgd.h"
#include "purchasing/cgd_import.h"
#include "purchasing/cgd_modi.h"
#include "purchasing/cgd_query.h"
#include "tests/support/workbooks.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgd;

class CgdTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // The barcodes that scan() types; the goods themselves come from the base fixture.
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002' WHERE g_sn='G2'");
        // Orders are saved pending by default. Tests that want the audit on save change cs_shdj
        // after the window is open, which works because the setting counts at the time of the
        // save.
        setSetting("cs_shdj='0', cs_possk='0', cs_cgje='0'");
        w = forms->form<TF_Cgd>(QStringLiteral("TF_Cgd"));
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use w
        // without checking it.
        ASSERT_NE(w, nullptr);
        w->show();
    }

    void scan(const QString& code)
    {
        // Counting before and after lets a scan that added nothing fail here, with its code in the
        // message, and not later in some total.
        const int before = w->cxGridView->rowCount();
        w->tSptm->setFocus();
        w->tSptm->setText(code);
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_EQ(w->cxGridView->rowCount(), before + 1) << "the scan of " << code.toStdString() << " added no line";
    }

    // For an empty list the index is -1, and QStringList::value then returns an empty string, so a
    // missing message shows as a failed comparison.
    static QString last(const QStringList& texts) { return texts.value(texts.size() - 1); }

    // Saves an order of G1 (10) and G2 (5) pending; its number.
    QString savePending()
    {
        scan("690001");
        scan("690002");
        // Read before the save, because the window is emptied for the next order afterwards.
        const QString number = w->jsn->text();
        messages.yes();
        w->btnOKClick();
        return number;
    }

    QString sql(const char* text, const SqlParams& p = {}) { return row(QString::fromUtf8(text), p); }

    // Set afresh by SetUp for each test; the fixture does not delete it.
    TF_Cgd* w = nullptr;
};

TEST_F(CgdTest, ASaveIsRefusedBeforeAnythingIsWritten)
{
    // spoil takes away one thing a valid order needs; message is the notice expected for it.
    struct Case {
        const char* name;
        std::function<void(TF_Cgd&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no lines", [](TF_Cgd&) {}, "单据中没有业务发生，不能保存！"},
        {"no supplier", [](TF_Cgd& w) { w.tghs->setText(" "); }, "请选择供货商！"},
        {"no employee", [](TF_Cgd& w) { w.comUser->setCurrentIndex(-1); }, "请选择经办人！"},
        {"no warehouse", [](TF_Cgd& w) { w.comCk->setCurrentIndex(-1); }, "请选择仓库！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from a fresh order. The employee is chosen explicitly as well, so that
        // nothing but the spoiled part is missing.
        w->initTab();
        w->comUser->setCurrentIndex(0);
        if (QLatin1String(c.name) != QLatin1String("no lines")) scan("690001");
        // Spoiling comes after the scan, so the order has a line and the refusal is due to the
        // missing field.
        c.spoil(*w);
        messages.notices.clear();
        messages.questions.clear();
        QTest::keyClick(w, Qt::Key_F5);
        EXPECT_EQ(messages.notices, QStringList(QString::fromUtf8(c.message)));
        // The check comes before the confirmation: the user sees one notice and is not asked
        // whether to save.
        EXPECT_TRUE(messages.questions.isEmpty());
        EXPECT_EQ(sql("SELECT count(*) FROM qvd_cgd"), "0");
        // The save button has to be usable again, or the user could not retry after filling in the
        // field.
        EXPECT_TRUE(w->btnOK->isEnabled());
    }
}

TEST_F(CgdTest, APendingOrderIsListedAuditedAndThenQueried)
{
    // The number is the kind, the date as yyMMdd and a counter that starts at 10001, so the first
    // order of 10 December 2026 would be CD26121010001.
    EXPECT_EQ(w->jsn->text(), "CD" + QDate::currentDate().toString("yyMMdd") + "10001");
    EXPECT_EQ(w->cxPage->tabText(2), "采购订单查询");
    const QString number = savePending();
    EXPECT_EQ(last(messages.questions), "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单，可以在“待审核\r\n\r\n采购订单”面板中，进行修改及审核操作！");
    // G1 at 10 and G2 at 5 make 15 payable. The paid amount was not touched and equals the total;
    // the last 0 says the order is still open.
    EXPECT_EQ(sql("SELECT j_status||'/'||j_yfje||'/'||j_sfje||'/'||ghs_sn||'/'||ck_sn||'/'||j_qk FROM qvd_cgd WHERE gl_djh=?", {number}),
              "0/15.0/15.0/100001/100001/0");
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_log WHERE log_note=?", {"增加未审核采购订单" + number + "，共2种商品"}), "1");
    EXPECT_EQ(w->cxGridView->rowCount(), 0);

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->checkOneClick();
    EXPECT_EQ(last(messages.questions), "您确认审核当前单据吗？");
    // The audit records the operator and the date of the session's clock.
    EXPECT_EQ(sql("SELECT j_status||'/'||j_checker||'/'||j_chkrq FROM qvd_cgd WHERE gl_djh=?", {number}), "1/admin/" + s.clock.today());
    // Each of the two lines starts with nothing received and not complete, and id2 is set to the
    // line's own id. Receipt lines refer to that value in id3.
    EXPECT_EQ(sql("SELECT group_concat(jh_rksl||'/'||jh_qxsl||'/'||(id2=id)) FROM qvd_cgsp WHERE gl_djh=?", {number}), "0.0/0.0/1,0.0/0.0/1");
    // An audited order leaves the pending list at once, without a new search.
    EXPECT_EQ(w->pending->currentNumber(), "");

    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->query->currentNumber(), number);
    EXPECT_EQ(w->query->cxGrid32View->rowCount(), 2);
    EXPECT_EQ(w->query->LMsg->text(), "普通供货商");
}

TEST_F(CgdTest, AuditOnSaveGivesAnAuditedOrderWithoutTheLogRow)
{
    setSetting("cs_shdj='1'");
    const QString number = savePending();
    EXPECT_EQ(last(messages.questions), "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购订单查询”功能中取消审核！");
    // One save leaves the same status, checker and date as saving pending and auditing by hand.
    EXPECT_EQ(sql("SELECT j_status||'/'||j_checker||'/'||j_chkrq FROM qvd_cgd WHERE gl_djh=?", {number}), "1/admin/" + s.clock.today());
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_log WHERE log_note LIKE '增加未审核采购订单%'"), "0");
    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->query->currentNumber(), number);
}

TEST_F(CgdTest, TheSettlementByThePaidAmountStoresItAsPayable)
{
    setSetting("cs_xsjgts='0'");
    struct Case {
        int settlement;
        const char* stored;
    };
    // Total 15, paid 6. Settlement 0 stores the paid 6 as payable too, so no debt remains;
    // settlement 1 keeps 15 payable against 6 paid. The same window serves both rounds, since a
    // save leaves it ready for another order.
    for (const Case c : {Case{0, "6.0/6.0/0"}, Case{1, "15.0/6.0/1"}}) {
        scan("690001");
        scan("690002");
        w->comJsfs->setCurrentIndex(c.settlement);
        // Set after the scans because the window fills this box with the total of the lines.
        w->tsfje->setValue(6);
        const QString number = w->jsn->text();
        messages.yes();
        w->btnOKClick();
        EXPECT_EQ(sql("SELECT j_yfje||'/'||j_sfje||'/'||j_jsfs FROM qvd_cgd WHERE gl_djh=?", {number}), c.stored) << c.settlement;
    }
}

TEST_F(CgdTest, DeletingEveryLineOfAPendingOrderRemovesIt)
{
    const QString number = savePending();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->btnDeleClick();
    // The line of 10 went first, and the header's payable amount follows down to the 5 that is
    // left.
    EXPECT_EQ(sql("SELECT j_yfje FROM qvd_cgd WHERE gl_djh=?", {number}), "5");
    messages.yes();
    // With the last line the header goes as well, so no order without lines stays behind.
    w->pending->btnDeleClick();
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_cgd WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_cgsp WHERE gl_djh=?", {number}), "0");
    EXPECT_FALSE(w->pending->hasRows());
}

TEST_F(CgdTest, AuditAllAuditsTheListedOrdersOnly)
{
    const QString first = savePending();
    const QString second = savePending();
    const QString third = savePending();
    w->cxPage->setCurrentIndex(1);
    // The key narrows the list to the first two.
    execSql(db(), "UPDATE qvd_cgd SET j_note='急' WHERE gl_djh IN (?,?)", {first, second});
    w->pending->findChild<ui::KeyBox*>("tchkKey")->setText(QStringLiteral("急"));
    // The tab was opened before the notes were changed, so its list still holds the three orders
    // until this search applies the key.
    w->pending->search();
    messages.yes();
    w->pending->findChild<QPushButton*>("btn_Check")->click();
    EXPECT_TRUE(last(messages.questions).startsWith("您的操作将审核当前列表中所有未审核的单据，确认吗？"));
    // The third order is pending like the others but was not in the list, so it keeps status 0.
    EXPECT_EQ(sql("SELECT group_concat(gl_djh||':'||j_status) FROM (SELECT * FROM qvd_cgd ORDER BY id)"),
              first + ":1," + second + ":1," + third + ":0");
}

TEST_F(CgdTest, TheCancelAsksItsQuestionAndIsRefusedWhileReceiptsHoldItsGoods)
{
    // Audited by the save, the order is in the query tab without a detour through the pending one.
    setSetting("cs_shdj='1'");
    const QString number = savePending();
    w->cxPage->setCurrentIndex(2);
    purchasing::OrderQueryTab& q = *w->query;
    ASSERT_EQ(q.currentNumber(), number);

    q.rMxb->setChecked(true);
    EXPECT_EQ(q.cxGrid33View->rowCount(), 2);
    messages.questions.clear();
    // With the line list showing, the command is turned down before its question is asked.
    q.btn_UnChk->click();
    EXPECT_EQ(last(messages.notices), "取消审核操作只能在“单据表”进行。");
    EXPECT_TRUE(messages.questions.isEmpty());
    q.rDjb->setChecked(true);

    // An audited receipt took goods of the order.
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, j_status) VALUES ('CJ0001', 1)");
    // The receipt line is tied to the order by gl_djh2 and by id3, which takes the order line's
    // id2. One piece of G1 on an audited receipt is enough to hold the order.
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, gl_djh2, id3, jh_sl) SELECT 'CJ0001', 'G1', gl_djh, id2, 1 FROM qvd_cgsp WHERE gl_djh=? AND g_sn='G1'",
            {number});
    messages.yes();
    q.btn_UnChk->click();
    EXPECT_EQ(last(messages.questions), "您的操作将取消审核当前的单据，确认吗？");
    // The question is put first and the refusal follows the yes; the notice begins with the number
    // of the order.
    EXPECT_TRUE(last(messages.notices).startsWith("采购订单：" + number));
    EXPECT_EQ(sql("SELECT j_status FROM qvd_cgd WHERE gl_djh=?", {number}), "1");

    // With its receipt back to pending, the order is no longer held, and the answer alone decides.
    execSql(db(), "UPDATE qvd_jhd SET j_status=0");
    messages.no();
    q.btn_UnChk->click();
    EXPECT_EQ(sql("SELECT j_status FROM qvd_cgd WHERE gl_djh=?", {number}), "1");
    messages.yes();
    q.btn_UnChk->click();
    // Cancelling clears checker and date along with the status, which leaves the two slashes with
    // nothing between.
    EXPECT_EQ(sql("SELECT j_status||'/'||j_checker||'/'||j_chkrq FROM qvd_cgd WHERE gl_djh=?", {number}), "0//");
    EXPECT_FALSE(q.hasRows());
}

TEST_F(CgdTest, ClosingWithNoDropsOnlyTheOwnLinesOfTheNumber)
{
    // The scan already stores a line under the number, so closing without saving has something to
    // clean up.
    scan("690001");
    const QString number = w->jsn->text();
    // Another operator started an order under the same number meanwhile.
    execSql(db(), "INSERT INTO qvd_cgsp (gl_djh, g_sn, a_name, jh_sl, jh_zje) VALUES (?, 'G2', '李四', 1, 5)", {number});
    // Same operator, other number. Together with the row above it shows that the cleanup has to
    // match number and operator both.
    execSql(db(), "INSERT INTO qvd_cgsp (gl_djh, g_sn, a_name, jh_sl, jh_zje) VALUES ('CD0000000099', 'G2', ?, 1, 5)", {s.operatorName});
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(last(messages.questions), "当前单据还未保存，是否保存？");
    EXPECT_FALSE(w->isVisible());
    // The scanned G1 is gone, and the two inserted rows remain in the order of their ids.
    EXPECT_EQ(sql("SELECT group_concat(gl_djh||':'||a_name) FROM (SELECT * FROM qvd_cgsp ORDER BY id)"),
              number + ":李四,CD0000000099:" + s.operatorName);
}

TEST_F(CgdTest, TheImportPutsTheGoodRowsUnderTheWindowsNumber)
{
    const QString path = home() + "/订单.xlsx";
    // G9 is not among the goods, so its row is the one that fails: three read, two taken in.
    test::writeWorkbook(path, {{"商品编号", "商品名称", "单价", "数量", "备注"},
                               {"G1", "苹果", "10", "2", "批1"},
                               {"G2", "香蕉", "5", "3", ""},
                               {"G9", "无", "1", "1", ""}});
    // The handler is entered twice: btnOpenClick of the import dialog opens the file dialog while
    // the first call is still running. The file dialog is therefore recognised first and answered
    // with the path.
    dialogs.drive([&](QDialog& d) {
        if (auto* file = qobject_cast<QFileDialog*>(&d)) {
            file->selectFile(path);
            return QDialog::Accepted;
        }
        // The cast to a reference throws if some other dialog turns up, so a wrong one cannot pass
        // unnoticed.
        auto& import = dynamic_cast<purchasing::TF_Cgd_Import&>(d);
        import.show();
        import.btnOpenClick();
        import.findChild<QPushButton*>("btnNext3")->click();
        QTest::keyClick(&import, Qt::Key_F5);
        return QDialog::Accepted;
    });
    w->findChild<QAction*>("actImport")->trigger();
    EXPECT_EQ(dialogs.shown.value(0), "TF_Cgd_Import");
    EXPECT_EQ(messages.notices, QStringList{"导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条"});
    EXPECT_TRUE(w->jsn->text().startsWith("CD"));
    EXPECT_EQ(sql("SELECT group_concat(g_sn||' '||jh_sl||'@'||jh_dj||' '||jh_bz) FROM (SELECT * FROM qvd_cgsp WHERE gl_djh=? AND a_name=? ORDER BY id)",
                  {w->jsn->text(), s.operatorName}),
              "G1 2.0@10.0 批1,G2 3.0@5.0 ");
    EXPECT_EQ(w->cxGridView->rowCount(), 2);
    // 2 * 10 + 3 * 5 = 35, taken over as the paid amount without a scan.
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 35);
}

TEST_F(CgdTest, TheHeaderEditorsDateChangeRenumbersAndMovesEveryLine)
{
    const QString number = savePending();
    // A line of another operator in the same saved order; it has to move with the two saved ones.
    execSql(db(), "INSERT INTO qvd_cgsp (gl_djh, g_sn, a_name, jh_sl, jh_zje) VALUES (?, 'G2', '李四', 1, 5)", {number});
    w->cxPage->setCurrentIndex(1);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    dialogs.drive([&](QDialog& d) {
        auto& editor = dynamic_cast<purchasing::TF_Cgd_Modi&>(d);
        editor.dateCg->setDate(yesterday);
        // The editor shows the new number as soon as the date changes, before anything is stored.
        // It is the first one of yesterday, since that day has no orders.
        EXPECT_EQ(editor.gldjh->text(), "CD" + yesterday.toString("yyMMdd") + "10001");
        editor.btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    const QString moved = "CD" + yesterday.toString("yyMMdd") + "10001";
    EXPECT_EQ(dialogs.shown, QStringList("TF_Cgd_Modi"));
    EXPECT_EQ(w->pending->currentNumber(), moved);
    EXPECT_EQ(sql("SELECT j_jhrq FROM qvd_cgd WHERE gl_djh=?", {moved}), yesterday.toString("yyyy-MM-dd"));
    // The change of number takes the order's lines whoever entered them, unlike closing the
    // window, which touches the operator's own.
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_cgsp WHERE gl_djh=?", {moved}), "3");
    EXPECT_EQ(sql("SELECT count(*) FROM qvd_cgsp WHERE gl_djh=?", {number}), "0");
}

// The query's warehouse box: a bound operator outside the administrators' role gets only the
// warehouses that list him, without the all item; binding partners leaves every warehouse.
TEST_F(CgdTest, TheQueryWarehouseBoxFollowsTheOperatorsBinding)
{
    // A warehouse that lists another person alone, so the bound operator must not be offered it.
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100009', '别人的仓库', '100009,', '别人,')");
    const int all = row("SELECT count(*) FROM qvd_ckxx").toInt();
    s.operatorRoleNo = "100002";
    // Binding warehouses hides the one above and the all item, hence all - 1. Binding partners
    // shows every warehouse plus the all item, hence all + 1. With two warehouses in the table
    // that would be 1 and 3 entries.
    for (const auto& [assignment, offered] : {std::pair{"cs_cgyh='1', cs_shtc='0'", all - 1}, std::pair{"cs_cgyh='0', cs_shtc='1'", all + 1}}) {
        setSetting(QString::fromLatin1(assignment));
        // Fills the box again under the setting just written.
        w->query->reset();
        EXPECT_EQ(w->query->comCk3->count(), offered) << assignment;
    }
}

} // namespace
