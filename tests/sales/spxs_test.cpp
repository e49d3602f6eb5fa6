/*
 * Exercises the sales window from goods lines through saving, auditing, deleting, printing and
 * WeChat collection. Lines are inserted straight into qvd_lsxssp under the window's current
 * number, then a key or button handler is triggered and the qvd_ tables, the messages and the
 * window's boxes are compared. Answers and dialog scripts are queued before the action that needs
 * them, and are used up in the order the window asks. Settings start switched off and each test
 * turns on what it needs; some of them reach the window once it is activated or shown again. Other
 * dialogs talk to the window through fields of the session.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/printing.h"
#include "masterdata/masterdata.h"
#include "platform/report/report.h"
#include "sales/spxs.h"
#include "tests/support/printers.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/auditconfirmation.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Spxs;

class SpxsTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        // A common baseline set before the window is made, so that a test's outcome depends on the
        // settings it turns on itself.
        setSetting("cs_shdj='0', cs_xsje='0', cs_kc='0', cs_cs001='0', cs_djzddy='0'");
        // The window comes from the form registry, and the fixture keeps a plain pointer that it
        // does not delete.
        w = forms->form<TF_Spxs>(QStringLiteral("TF_Spxs"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // A working line of an operator under the window's number, as the picker writes it.
    void addLine(const char* goods, double quantity, double price, const QString& operatorName = QStringLiteral("admin"))
    {
        // The amounts follow from the arguments: 5 at 20 gives ls_je and ls_zje 100 with no tax
        // and discount 1, and the fixed cost 10 gives ls_zcb 50.
        execSql(db(),
                "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_tax, ls_taxdj, ls_dzl, ls_je, "
                "ls_taxje, ls_zje, ls_cbj, ls_zcb, ls_cksl, ls_qxsl, t_zp) VALUES (?, ?, ?, '个', 1, ?, ?, ?, 0, ?, 1, ?, 0, ?, 10, ?, ?, 0, '')",
                {w->jsn->text(), goods, operatorName, quantity, quantity, price, price, quantity * price, quantity * price, quantity * 10, quantity});
        // The insert goes past the window, so the grid and then the amount boxes have to be
        // refreshed by hand.
        w->openGridViewData();
        w->updateBottomJe();
    }

    TF_Spxs* w = nullptr;
};

TEST_F(SpxsTest, TheWindowIsTheSalesSideOfTheDocument)
{
    EXPECT_EQ(w->windowTitle(), "商品销售");
    EXPECT_EQ(w->cxPage->tabText(0), "商品销售");
    EXPECT_EQ(w->cxPage->tabText(1), "待审核销售单");
    // The object name differs from the member name here, and both must lead to the same box.
    EXPECT_EQ(w->findChild<ui::KeyBox*>("tkh"), w->tghs);
    EXPECT_EQ(w->findChild<QLabel*>("gldjh"), w->jsn);
    // The number is built from today's real date: on 10 December 2026 it would be XS26121010001.
    EXPECT_EQ(w->jsn->text(), "XS" + QDate::currentDate().toString("yyMMdd") + "10001");
    EXPECT_EQ(w->chkZj->text(), "本单商品直接出库");
    QStringList captions;
    for (const QLabel* l : w->cxTab1->findChildren<QLabel*>()) captions << l->text();
    for (const char* c : {"客户：", "出货仓库：", "开单日期：", "应收金额：", "实收金额："})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
    EXPECT_FALSE(w->tghs->text().isEmpty()) << "the default customer";
    EXPECT_FALSE(w->chkZj->isVisible());
    setSetting("cs_spck='1'");
    // The check box follows cs_spck when the window is activated; changing the setting alone is
    // not expected to show it.
    w->FormActivate();
    EXPECT_TRUE(w->chkZj->isVisible());
}

// With goods-out a step of its own, a sale waits for it unless its goods were issued at once.
TEST_F(SpxsTest, GoodsIssuedAtOnceAreMarkedOnTheSavedSale)
{
    setSetting("cs_spck='1'");
    // Both rounds use the same window: the first save leaves it empty for the second, and
    // activating it again starts each round afresh.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        w->FormActivate();
        addLine("G1", 2, 20);
        // Kept before the save, because the window's number label is no reliable key to the stored
        // sale once the window has moved on.
        const QString number = w->jsn->text();
        w->chkZj->setChecked(atOnce);
        messages.yes();
        w->btnOKClick();
        EXPECT_EQ(row("SELECT ls_crk||'/'||ls_qk||'/'||ls_th FROM qvd_lsxsd WHERE gl_djh=?", {number}), atOnce ? "1/1/0" : "0/0/0");
    }
}

// Each refusal of the save tells its text and writes nothing.
TEST_F(SpxsTest, ARefusedSaveTellsWhyAndWritesNothing)
{
    // Presses the save key and returns how many sales are stored, so 0 proves that the refusal
    // wrote no sale.
    const auto saveAsked = [&] {
        QTest::keyClick(w, Qt::Key_F5);
        return row("SELECT count(*) FROM qvd_lsxsd").toInt();
    };
    // The refusals are met in the order of the checks, each step mending just the fault that
    // stopped the one before.
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.notices.last(), "单据中没有业务发生，不能保存！");

    addLine("G1", 12, 20); // 10 in stock
    // The line is already short of stock, 12 against 10, yet the customer notice must come first.
    // A single blank counts as no customer.
    w->tghs->setText(" ");
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.notices.last(), "请选择客户！");

    w->tghs->setText(QStringLiteral("普通客户"));
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.notices.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！");

    // The same shortage becomes a question under cs_kc='1', and No still refuses the save.
    setSetting("cs_kc='1'");
    messages.no();
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.questions.last(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？");

    // Left owed beyond the customer's advance: asked before the confirmation.
    setSetting("cs_kc='1', cs_cs001='1'");
    // The line comes to 12 * 20 = 240, so receiving 40 leaves 200 owed.
    w->comJsfs->setCurrentIndex(1);
    w->tsfje->setValue(40);
    // The Yes passes the stock question, which still comes first; the No answers the one about the
    // advance.
    messages.yes().no();
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_TRUE(messages.questions.last().startsWith("该客户当前的预付款余额为：")) << messages.questions.last().toStdString();
    EXPECT_TRUE(messages.questions.last().endsWith("不足以支付本单的金额。\r\n\r\n继续保存吗？"));

    // The confirmation names the pending panel of the sale.
    setSetting("cs_kc='1', cs_cs001='0'");
    messages.yes().no();
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.questions.last(),
              "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！");
    // With cs_shdj='1' the confirmation speaks of an immediate audit instead of the pending state.
    setSetting("cs_kc='1', cs_shdj='1'");
    messages.yes().no();
    EXPECT_EQ(saveAsked(), 0);
    EXPECT_EQ(messages.questions.last(), "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    // After all the refusals the working line is still in the window, ready for another try.
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
}

// Another operator's lines under the same number are neither totalled, stock-tested nor saved
// with this operator's.
TEST_F(SpxsTest, TwoOperatorsUnderOneNumberEachTotalTestAndSaveTheirOwnLines)
{
    const QString shared = w->jsn->text();
    // 8 and 5 make 13 against a stock of 10, so the save below can succeed only if the stock test
    // counts this operator's 5 alone.
    addLine("G1", 8, 20, QStringLiteral("李四"));
    addLine("G1", 5, 20);
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    // 5 * 20 = 100; counting the other operator's line as well would give 260.
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 100);
    EXPECT_EQ(w->tyfje->property("value").toDouble(), 100);

    messages.yes();
    QTest::keyClick(w, Qt::Key_F5); // 13 of 10 in stock under the number, 5 of them this operator's
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    const QString saved = row("SELECT gl_djh FROM qvd_lsxsd");
    ASSERT_FALSE(saved.isEmpty());
    // The other operator's line still holds the shared number, so this sale is stored under a
    // different one and takes its own line along.
    EXPECT_NE(saved, shared);
    EXPECT_EQ(row("SELECT ls_yfje||'/'||ls_sfje||'/'||a_name||'/'||ls_status FROM qvd_lsxsd"), "100.0/100.0/admin/0");
    EXPECT_EQ(row("SELECT group_concat(a_name||':'||ls_sl) FROM qvd_lsxssp WHERE gl_djh=?", {saved}), "admin:5.0");
    EXPECT_EQ(row("SELECT group_concat(a_name) FROM qvd_lsxssp WHERE gl_djh=?", {shared}), "李四");
    // The number found in the table is used in the log pattern, so the log must name the number
    // finally given and not the one the window showed.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log WHERE log_note LIKE ?", {"增加未审核销售单" + saved + "%"}), "1");
}

TEST_F(SpxsTest, ASavedSaleWaitsOnThePendingTabAndIsAuditedThere)
{
    addLine("G1", 5, 20);
    addLine("G2", 2, 8);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    ASSERT_EQ(row("SELECT ls_status FROM qvd_lsxsd WHERE gl_djh=?", {number}), "0");
    // Saving empties the window's grid; the lines now belong to the stored sale.
    EXPECT_EQ(w->cxGridView->rowCount(), 0);

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);

    // The single audit goes through the sale's confirmation.
    dialogs.drive([](QDialog& d) {
        // Just the audit confirmation is carried through. Another dialog would be rejected, which
        // would leave the sale unaudited and fail the checks below.
        auto* check = qobject_cast<ui::AuditConfirmation*>(&d);
        if (!check) return int(QDialog::Rejected);
        check->btnOKClick();
        return check->result();
    });
    messages.yes().yes();
    w->pending->checkOneClick();
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Spxs_Check"}));
    EXPECT_EQ(row("SELECT ls_status FROM qvd_lsxsd WHERE gl_djh=?", {number}), "1");
    // Stock moves at the audit: G1 goes from 10 to 5 and G2 from 20 to 18.
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 5);
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'").toDouble(), 18);
    // Status 1 takes the sale off the pending tab, and with no row left the current number is
    // empty.
    EXPECT_EQ(w->pending->currentNumber(), "");
}

TEST_F(SpxsTest, TheDeleteOfAPendingSaleIsLoggedByTheSalesTexts)
{
    addLine("G1", 1, 20);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    // Its contract goes with it.
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ghs_sn, gl_djh) VALUES ('100001', '100001', ?)", {number});
    // Sale and contract point at each other, through ht_sn here and gl_djh in the contract, so the
    // delete has to clear both tables.
    execSql(db(), "UPDATE qvd_lsxsd SET ht_sn='100001' WHERE gl_djh=?", {number});
    w->cxPage->setCurrentIndex(1);
    // Makes sure the pending tab stands on this sale, because the delete works on the tab's
    // current row.
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->btn_DeleClick();
    EXPECT_EQ(row("SELECT count(*) FROM qvd_lsxsd"), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log WHERE log_note LIKE ?", {"删除商品销售单：" + number + "%"}), "1");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_htgl"), "0");
}

TEST_F(SpxsTest, ASaleIsPrintedFromTheBoxesAndStoredToPdf)
{
    // 30 owed from an earlier sale.
    salesDoc(QStringLiteral("XS26121010009"), {{"G2", 2, 15}}, {.paid = 0});
    test::YesToAll yes;
    auditDocument(db(), s, QStringLiteral("XS26121010009"), yes);
    execSql(db(), "UPDATE qvd_khxx SET kh_note='老主顾' WHERE kh_sn=?", {s.formCustomerNo});
    addLine("G1", 5, 20);
    // 60 of the new sale's 100 is received, which leaves 40 to add to the 30 owed from before.
    w->tsfje->setValue(60);
    platform::report::Report fromBoxes;
    // The last argument is 1 while the sale exists just in the window's boxes and 2 once it is
    // stored and looked up by number.
    ASSERT_TRUE(w->setPrinPara(fromBoxes, w->jsn->text(), 1));
    EXPECT_EQ(fromBoxes.variable("khName"), w->tghs->text().trimmed());
    EXPECT_EQ(fromBoxes.variable("khNote"), "老主顾");
    EXPECT_EQ(fromBoxes.variable("khqk"), "30");
    EXPECT_EQ(fromBoxes.variable("ljqkje"), "70"); // 30 + 100 - 60
    EXPECT_EQ(fromBoxes.variable("xxyf"), "100");

    // The number is noted before the save so that the stored sale can be printed after the window
    // has been emptied.
    const QString number = w->jsn->text();
    // Index 1 is also what the refused-save test picks for a sale that is partly left owed.
    w->comJsfs->setCurrentIndex(1);
    messages.yes();
    w->btnOKClick();
    platform::report::Report stored;
    ASSERT_TRUE(w->setPrinPara(stored, number, 2));
    EXPECT_EQ(stored.variable("xxyf"), "100");
    const PrintLinesSql lines = getPrintLinesSql(db(), s, number, "XS");
    // The report is given a pointer to this query, so the query must be open and stay alive until
    // the PDF has been written.
    NamedQuery goods(db(), "Q_GoodsPrin");
    openQuery(goods, lines.sql, lines.values);
    stored.setDataset("frxDBDataset1", &goods);
    QTemporaryDir dir;
    ASSERT_TRUE(stored.exportPdf(dir.filePath("spxs.pdf")));
    EXPECT_GT(QFileInfo(dir.filePath("spxs.pdf")).size(), 0);
}

// With the time kept, the sale is stored and printed at the moment of its save and still audits.
TEST_F(SpxsTest, TheDateCarriesTheTimeWhenTheSettingAsks)
{
    // The day stays the real one and just the time is pinned, so the expected text can be built
    // from today's date and 14:30:05.
    s.clock.fixed = QDateTime(QDate::currentDate(), QTime(14, 30, 5));
    setSetting("cs_cs014='1'");
    addLine("G1", 1, 20);
    platform::report::Report r;
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(r.variable("jhDate"), day + " 14:30:05");
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(row("SELECT ls_xsrq FROM qvd_lsxsd WHERE gl_djh=?", {number}), day + " 14:30:05");
    test::YesToAll yes;
    // A date with a time in it must still be accepted by the audit, which takes 1 of G1 and leaves
    // 9.
    auditDocument(db(), s, number, yes);
    EXPECT_EQ(row("SELECT ls_status FROM qvd_lsxsd WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 9);
}

// Bound salesmen: the chosen customer's own salesmen come first in the handler box.
TEST_F(SpxsTest, TheHandlersFollowTheCustomerWhenSalesmenAreBound)
{
    execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_xs, u_jy) VALUES ('100077', '王销售', 1, 0)");
    // kh_usn is a list of user numbers in which each number is followed by a comma, even when
    // there is one.
    execSql(db(), "UPDATE qvd_khxx SET kh_usn='100077,' WHERE kh_sn=?", {s.formCustomerNo});
    setSetting("cs_xsyh='1'");
    w->FormActivate();
    // With binding on, activating the window selects the bound salesman; with it off, he just has
    // to be somewhere in the list.
    EXPECT_EQ(w->comUser->currentText(), "王销售");
    setSetting("cs_xsyh='0'");
    w->FormActivate();
    EXPECT_NE(w->comUser->findText("王销售"), -1);
}

// F8 in the customer panel: the customer the editor added becomes the sale's customer.
TEST_F(SpxsTest, ACustomerAddedFromThePanelIsTakenAtOnce)
{
    masterdata::registerMasterdataForms();
    // The script plays the customer editor: it finds "xs" in formContext, stores a customer and
    // leaves "xs9" there for the window to read on return.
    dialogs.drive([&](QDialog&) {
        EXPECT_EQ(s.formContext, "xs");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid, kt_sn, ck_sn) SELECT '999999', '新客户', 0, kt_sn, ck_sn FROM qvd_khxx WHERE kh_sn='100001'");
        s.formContext = QStringLiteral("xs9");
        return int(QDialog::Accepted);
    });
    // F8 has its meaning for the customer panel, so the panel is opened first.
    w->btnSeleGhs->click();
    ASSERT_TRUE(w->RzPanelGhs->isVisible());
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(dialogs.shown.size(), 1); // the customer editor
    EXPECT_EQ(w->tghs->text(), "新客户");
    EXPECT_EQ(s.formCustomerNo, "999999");
    EXPECT_FALSE(w->RzPanelGhs->isVisible());
    // The window clears the context once it has used it, so that the next dialog does not find a
    // stale value.
    EXPECT_TRUE(s.formContext.isEmpty());
}

} // namespace

namespace {

// The payment dialog as the sales window sees it: what it was handed, and what it hands back.
class PaymentDialogStandIn : public QDialog {
public:
    // Takes the name under which the window asks for the payment dialog, and keeps a reference to
    // the session because the exchange runs through its fields.
    explicit PaymentDialogStandIn(Session& s) : s_(s) { setObjectName(QStringLiteral("TF_Wxfk")); }
    // The exchange happens on showing: the document number, amount and caller are noted in seen,
    // and then formResult, which carried the amount asked for, is overwritten with the amount
    // confirmed.
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        seen = s_.formPayDocNo + QLatin1Char('/') + s_.formResult + QLatin1Char('/') + s_.formCallerKind;
        s_.formResult = confirmed;
    }
    // The test sets confirmed before the dialog is shown and reads seen afterwards.
    QString seen, confirmed;

private:
    Session& s_;
};

TEST_F(SpxsTest, WeChatCollectionRecordsOnlyTheAmountTheDialogHandsBack)
{
    EXPECT_FALSE(w->btnWxsk->isVisible());
    PaymentDialogStandIn* dialog = nullptr;
    // The factory refers to locals of this test, which is why the name is taken out of the
    // registry at the end.
    shell::FormRegistry::add(QStringLiteral("TF_Wxfk"), [&](const shell::FormContext&) -> QDialog* {
        dialog = new PaymentDialogStandIn(s);
        return dialog;
    });
    setSetting("cs_wxzf='1'");
    // Hiding and showing makes the window look at cs_wxzf again and bring out the button.
    w->hide();
    w->show();
    ASSERT_TRUE(w->btnWxsk->isVisible());
    QTest::keyClick(w, Qt::Key_F6);
    // F6 on a sale without lines must stop at this notice and open no dialog.
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("单据中没有业务发生，不能收款！"));
    addLine("10000001", 2, 10);
    w->tsfje->setValue(20);
    dialogs.drive([&](QDialog& d) {
        d.show();
        d.hide();
        return int(QDialog::Accepted);
    });
    for (const char* confirmed : {"0", "19.99"}) {
        // The round before has overwritten the box, so the amount to collect is put back to 20.
        w->tsfje->setValue(20);
        // In the first round the dialog does not exist yet. Asking the registry for it here allows
        // confirmed to be set before F6, and the window must then show this same instance, since
        // seen is read from it.
        PaymentDialogStandIn* d = dialog ? dialog : forms->form<PaymentDialogStandIn>(QStringLiteral("TF_Wxfk"));
        d->confirmed = QLatin1String(confirmed);
        QTest::keyClick(w, Qt::Key_F6);
        EXPECT_EQ(d->seen, w->jsn->text() + QStringLiteral("/20.00/spxs"));
        // The window must take over what came back, 0 or 19.99, and not the 20 it asked for.
        EXPECT_DOUBLE_EQ(w->tsfje->value(), QString::fromLatin1(confirmed).toDouble());
    }
    // The session fields of the exchange are emptied afterwards, so a later dialog cannot mistake
    // them for its own.
    EXPECT_TRUE(s.formPayDocNo.isEmpty());
    EXPECT_TRUE(s.formCallerKind.isEmpty());
    shell::FormRegistry::remove(QStringLiteral("TF_Wxfk"));
}

// What WeChat collected is the sale's received amount in the account the settings name for
// WeChat, and the audit books it there rather than in 现金.
TEST_F(SpxsTest, AWeChatCollectionIsBookedToTheWeChatAccount)
{
    PaymentDialogStandIn* dialog = nullptr;
    shell::FormRegistry::add(QStringLiteral("TF_Wxfk"), [&](const shell::FormContext&) -> QDialog* {
        dialog = new PaymentDialogStandIn(s);
        // Set in the factory because here the window itself creates the dialog on F6.
        dialog->confirmed = QStringLiteral("20.00");
        return dialog;
    });
    setSetting("cs_wxzf='1', cs_zhwx='工行帐号'");
    // The account name reaches the session only by reloading the settings.
    reloadSettings();
    ASSERT_EQ(s.wechatTenderAccount, QStringLiteral("工行帐号"));
    w->hide();
    w->show();
    addLine("G1", 2, 10);
    // Starting from 现金 shows that the later change of account comes from the collection.
    ASSERT_EQ(w->comYhzh->currentText(), QStringLiteral("现金"));
    dialogs.drive([&](QDialog& d) {
        d.show();
        d.hide();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w, Qt::Key_F6);
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20);
    EXPECT_EQ(w->comYhzh->currentText(), QStringLiteral("工行帐号"));
    shell::FormRegistry::remove(QStringLiteral("TF_Wxfk"));
    // A line added afterwards leaves the received amount at what WeChat confirmed.
    addLine("G1", 1, 10);
    // The lines now come to 2 * 10 + 1 * 10 = 30, while the received amount stays at the 20
    // collected.
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20);

    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    const QString saved = row("SELECT gl_djh FROM qvd_lsxsd");
    ASSERT_FALSE(saved.isEmpty()) << messages.notices.join("|").toStdString();
    EXPECT_EQ(row("SELECT ls_kmmc||'/'||ls_sfje FROM qvd_lsxsd"), "工行帐号/20.0");
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, saved, yes)) << yes.notices.join(u'\n').toStdString();
    // The concatenation would also show a second entry, so the 20 must be booked once and in this
    // account alone.
    EXPECT_EQ(row("SELECT group_concat(xj_kmmc||':'||xj_je) FROM qvd_xjyh WHERE gl_djh=?", {saved}), "工行帐号:20.0");
}

} // namespace
