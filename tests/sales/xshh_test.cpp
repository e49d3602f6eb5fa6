/*
 * Drives the exchange window from entering lines through saving, auditing and redating to querying
 * and cancelling. A saved exchange waits with status 0; auditing sets it to 1 and books it, and
 * cancelling takes it back to 0. Test lines are written straight into the table under the window's
 * current number, after which the window has to be refreshed; a save moves it on to a new number.
 * Questions are answered from a script, so the answers must be given before the click that asks.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "platform/report/report.h"
#include "sales/modidatexs.h"
#include "sales/xsdjcx.h"
#include "sales/xshh.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Xshh;

class XshhTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // Rights and settings are put in place before the form is created, so the window comes up
        // under them.
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        setSetting("cs_shdj='0', cs_xsje='0', cs_kc='0', cs_xjyh='1'");
        w = forms->form<TF_Xshh>(QStringLiteral("TF_Xshh"));
        // A fatal failure in SetUp also keeps gtest from running the test body, which uses `w`
        // unchecked.
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // One line of the window's number as the picker writes it: given out, taken back, net.
    void addLine(const QString& goods, double given, double price, double back, double backPrice, double cost = 6)
    {
        // The number is read from the window on each call, so lines added after a save belong to
        // the next exchange.
        execSql(db(),
                QStringLiteral("INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_zje, ls_je, ls_zhje, ls_cbj, ls_zcb, "
                               "ls_dzl, ls_tax, ls_taxje, ls_taxdj, ls_bz, a_name) VALUES (?,?,?,?,?,?,?,?,?,?,?,1,0,0,?,'',?)"),
                {w->jsn->text(), goods, given, price, back, backPrice, given * price - back * backPrice, given * price - back * backPrice,
                 given * price - back * backPrice, cost, (given - back) * cost, price, s.operatorName});
        // The insert goes past the window, so both its grid and its bottom totals are refreshed
        // here; otherwise they would still show the earlier state.
        w->openGridViewData();
        w->updateBottomJe();
    }

    // The window's exchange saved pending; its number.
    QString savePending()
    {
        // Must be read before the click: the save starts a new exchange, and jsn then shows
        // another number.
        const QString number = w->jsn->text();
        messages.yes();
        w->btnOKClick();
        return number;
    }

    QString q(const char* sql, const SqlParams& p = {}) { return row(QString::fromUtf8(sql), p); }

    TF_Xshh* w = nullptr;
};

TEST_F(XshhTest, AnExchangeSavedFromTheWindowWaitsWithItsNetAmountsAndSettlementOne)
{
    EXPECT_EQ(w->windowTitle(), "商品换货");
    ASSERT_EQ(w->cxPage->count(), 3);
    EXPECT_EQ(w->cxPage->tabText(0), "商品换货");
    EXPECT_EQ(w->cxPage->tabText(1), "待审核换货单");
    EXPECT_EQ(w->cxPage->tabText(2), "商品销售查询");
    // Both widgets are also reachable by an object name that differs from the member's name;
    // lookups by name depend on it.
    EXPECT_EQ(w->findChild<ui::KeyBox*>("tkh"), w->tghs);
    EXPECT_EQ(w->findChild<QLabel*>("gldjh"), w->jsn);
    EXPECT_FALSE(w->RzPanel_Tm->isVisible()) << "no barcode box";
    EXPECT_FALSE(w->comJsfs->isVisible()) << "no settlement choice";
    EXPECT_TRUE(w->jsn->text().startsWith("XH"));
    QStringList captions;
    for (int c = 0; c < w->cxGridView->view()->model()->columnCount(); ++c)
        captions << w->cxGridView->view()->model()->headerData(c, Qt::Horizontal).toString();
    // Only presence is checked, so further columns and their order are left open.
    for (const char* c : {"换出单价", "换出数量", "退回单价", "退回数量", "总金额"}) EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;

    addLine("G1", 2, 10, 1, 8);
    addLine("G2", 0, 0, 1, 5);
    EXPECT_EQ(w->tyfje->property("value").toDouble(), 7) << "20 − 8, less the 5 taken back of G2";
    EXPECT_EQ(w->tsfje->value(), 7) << "\"0\": the received amount follows";
    w->tsn2->setText(QStringLiteral("YS-1"));
    // Differs from the 7 due, so the stored header shows that the two amounts are kept apart.
    w->tsfje->setValue(4);
    const QString number = savePending();
    EXPECT_EQ(messages.questions.last(),
              "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！");
    // One string covers the header: pending, 7 due, 4 received, settlement 1, the typed second
    // number and the customer. In standard SQL a NULL makes a whole || chain NULL, so a column
    // left unset fails here too.
    EXPECT_EQ(q("SELECT ls_status||'/'||ls_yfje||'/'||ls_sfje||'/'||ls_jsfs||'/'||gl_djh2||'/'||kh_sn FROM qvd_xshhd WHERE gl_djh=?", {number}),
              "0/7.0/4.0/1/YS-1/" + s.formCustomerNo);
    EXPECT_EQ(q("SELECT count(*) FROM qvd_log WHERE log_note LIKE ?", {"增加未审核销售单" + number + "%"}), "1");
    platform::report::Report r;
    EXPECT_TRUE(w->setPrinPara(r, number, 2)) << "the saved exchange prints as xshh";
    EXPECT_EQ(w->cxGridView->rowCount(), 0) << "a new exchange after the save";
    EXPECT_NE(w->jsn->text(), number);

    w->cxPage->setCurrentIndex(1);
    // The saved exchange is the only one, so the tab lands on it without a selection.
    EXPECT_EQ(w->pending->currentNumber(), number);
}

TEST_F(XshhTest, ThePendingTabAuditsOneExchangeAndDeletesAnother)
{
    addLine("G1", 2, 10, 1, 8);
    const QString audited = savePending();
    addLine("G2", 1, 5, 0, 0);
    const QString deleted = savePending();
    w->cxPage->setCurrentIndex(1);
    auto* list = w->pending->findChild<ui::Grid*>("cxGrid2View");
    ASSERT_EQ(list->rowCount(), 2);

    // The list is expected in the order of saving; the assertion below confirms the right exchange
    // is current before anything is booked.
    list->setCurrentRow(0);
    ASSERT_EQ(w->pending->currentNumber(), audited);
    // The questions come from inside the click, so the answers go first. Only one wording is
    // checked, wherever it falls among them.
    messages.yes().yes().yes();
    w->pending->checkOneClick();
    EXPECT_TRUE(messages.questions.contains("您确定要审核当前选中的单据吗！"));
    // Booked by the engine's exchange rule: stock of G1 down by the net 1.
    EXPECT_EQ(q("SELECT ls_status FROM qvd_xshhd WHERE gl_djh=?", {audited}), "1");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_lsxsd WHERE gl_djh=?", {audited}), "1");

    // The audited exchange has left the list, which makes the remaining one current without
    // selecting it.
    ASSERT_EQ(w->pending->currentNumber(), deleted);
    messages.yes();
    w->pending->btn_DeleClick();
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xshhd WHERE gl_djh=?", {deleted}), "0");
    // The lines must go with the header; none may stay behind under a number that no longer
    // exists.
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xshhsp WHERE gl_djh=?", {deleted}), "0");
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(XshhTest, TheQueryTabListsAnAuditedExchangeAndCancelsItOneByOneOrAll)
{
    EXPECT_FALSE(w->query->warehouses->isVisibleTo(w->query)) << "the exchange's query has no warehouse box";
    EXPECT_NE(w->query->findChild<ui::KeyBox*>("tKhName1"), nullptr);
    addLine("G1", 2, 10, 1, 8);
    const QString first = savePending();
    addLine("G2", 1, 5, 0, 0);
    const QString second = savePending();
    // These audits go through the engine and not the pending tab; this object answers its
    // questions in place of the message script.
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, first, yes));
    ASSERT_TRUE(auditDocument(db(), s, second, yes));

    // Opened after the audits, so both exchanges are there when the list is first looked at.
    w->cxPage->setCurrentIndex(2);
    ui::Grid* documents = w->query->listGrid(0);
    ASSERT_EQ(documents->rowCount(), 2);
    EXPECT_EQ(w->query->detailGrid(0)->rowCount(), 1) << "the lines of the current exchange";

    // The order of the list is not assumed: if row 0 is not the wanted number, it is the other of
    // the two.
    documents->setCurrentRow(documents->row(0).text("djh") == first ? 0 : 1);
    messages.yes().yes();
    w->query->cancelClick();
    EXPECT_EQ(q("SELECT ls_status FROM qvd_xshhd WHERE gl_djh=?", {first}), "0");
    EXPECT_EQ(documents->rowCount(), 1);

    // A customer named in the key, chosen from its panel; "查询全部客户" lists them all again.
    const QString customer = q("SELECT kh_name FROM qvd_khxx WHERE kh_sn=?", {s.formCustomerNo});
    auto* panel = w->query->partyPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "RzPanel_Kh2");
    // A name that matches nobody must empty the list; this shows that the key filters before the
    // real name is tried.
    w->query->key->setText(QStringLiteral("没有这个客户"));
    w->query->search();
    EXPECT_EQ(documents->rowCount(), 0);
    w->query->key->setText(customer);
    // setText() does not emit textEdited, so the test sends the signal that typing would; the
    // panel opens on it.
    emit w->query->key->textEdited(customer);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_GT(panel->grid().rowCount(), 0);
    QTest::keyClick(w->query->key, Qt::Key_F5);
    EXPECT_FALSE(panel->isVisible()) << "F5 in the key chooses, and saves nothing";
    EXPECT_EQ(w->query->key->text(), customer);
    EXPECT_EQ(documents->rowCount(), 1);
    w->query->partyAll->setChecked(true);
    EXPECT_EQ(w->query->key->text(), "全部客户");
    EXPECT_EQ(documents->rowCount(), 1) << "the placeholder filters nothing";

    // The batch cancel works on the document list alone; from another view it gives a notice and
    // changes nothing.
    w->query->setView(1);
    w->btn_UnChkAllClick();
    EXPECT_EQ(messages.notices.last(), "取消审核只能在单据表进行！");
    w->query->setView(0);
    messages.yes();
    w->btn_UnChkAllClick();
    EXPECT_EQ(q("SELECT ls_status FROM qvd_xshhd WHERE gl_djh=?", {second}), "0");
    // The count is 1 of 1, because the first exchange was cancelled above and is no longer listed.
    EXPECT_EQ(messages.notices.last(),
              "取消审核完成，共 1 个单据，\r\n\r\n取消审核 1 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
    EXPECT_EQ(documents->rowCount(), 0);
}

TEST_F(XshhTest, TheSummarySumsGivenTakenBackAndNetPerGoods)
{
    addLine("G1", 2, 10, 1, 8);
    addLine("G2", 0, 0, 1, 5);
    const QString first = savePending();
    // More comes back than goes out: 10 − 24 = −14, which pulls the sum for G1 below zero.
    addLine("G1", 1, 10, 3, 8);
    const QString second = savePending();
    // Audited as far as the query is concerned.
    execSql(db(), QStringLiteral("UPDATE qvd_xshhd SET ls_status=1 WHERE gl_djh IN (?,?)"), {first, second});

    w->cxPage->setCurrentIndex(2);
    w->query->setView(1);
    ui::Grid* summary = w->query->listGrid(1);
    ASSERT_EQ(summary->rowCount(), 2);
    // The order of the summary is not assumed; with two rows, the one that is not G1 must be G2.
    const ui::GridRow g1 = summary->row(0).text("g_sn") == "G1" ? summary->row(0) : summary->row(1);
    // G1 over both exchanges: 2 + 1 given, 1 + 3 taken back, and 12 − 14 = −2 net.
    EXPECT_EQ(g1.value("sl").toDouble(), 3);
    EXPECT_EQ(g1.value("sl2").toDouble(), 4);
    EXPECT_EQ(g1.value("zje").toDouble(), 30 - 32);
    summary->setCurrentRow(summary->row(0).text("g_sn") == "G1" ? 0 : 1);
    EXPECT_EQ(w->query->detailGrid(1)->rowCount(), 2) << "the goods' lines in both exchanges";
    w->query->setView(2);
    // Three lines were saved, two in the first exchange and one in the second, and here G1 is not
    // merged.
    EXPECT_EQ(w->query->listGrid(2)->rowCount(), 3);
}

// The header editor on a pending exchange: a new date renumbers it with its lines; an exchange
// has neither freight nor invoice.
TEST_F(XshhTest, TheHeaderEditorRedatesAPendingExchangeWithItsLines)
{
    addLine("G1", 2, 10, 1, 8);
    const QString number = savePending();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    const QDate yesterday = QDate::fromString(s.clock.today(), "yyyy-MM-dd").addDays(-1);
    dialogs.drive([&](QDialog& d) {
        auto& editor = dynamic_cast<sales::TF_ModiDateXs&>(d);
        // A child of a hidden window is never visible, so without this the two checks below would
        // pass whatever the editor does.
        editor.show();
        EXPECT_FALSE(editor.tyf->isVisible());
        EXPECT_FALSE(editor.tfpno->isVisible());
        editor.dateCg->setDate(yesterday);
        QTest::keyClick(&editor, Qt::Key_F5);
        const int result = editor.result();
        editor.hide();
        return result;
    });
    w->pending->btn_DateClick();
    const QString moved = w->pending->currentNumber();
    // The number carries the date as yyMMdd: 2026-12-09 gives one that starts with XH261209.
    EXPECT_TRUE(moved.startsWith("XH" + yesterday.toString("yyMMdd"))) << moved.toStdString();
    EXPECT_EQ(q("SELECT ls_xsrq FROM qvd_xshhd WHERE gl_djh=?", {moved}), yesterday.toString("yyyy-MM-dd"));
    // The line has followed its header, and the old number is gone: a move, not a copy.
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xshhsp WHERE gl_djh=?", {moved}), "1");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xshhd WHERE gl_djh=?", {number}), "0");
}

} // namespace

// The fixture and the using directives of the unnamed namespace above remain visible down here, so
// the test can stand outside it.
TEST_F(XshhTest, AnAuditedExchangeIsListedAmongTheSalesOfTheQueryCentreAndCancelsThere)
{
    addLine("G1", 2, 10, 1, 8);
    const QString number = savePending();
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, number, yes));

    auto* centre = forms->form<sales::TF_Xsdjcx>(QStringLiteral("TF_Xsdjcx"));
    ASSERT_NE(centre, nullptr);
    centre->show();
    ui::Grid* documents = centre->cxGrid2View;
    // Stays −1 when the number is not listed; the assertion then ends the test before a row is
    // looked up with it.
    int at = -1;
    for (int r = 0; r < documents->rowCount(); ++r)
        if (documents->row(r).text("gl_djh") == number) at = r;
    ASSERT_GE(at, 0) << "the exchange among the sales";
    // The exchange goes under the type of an ordinary sale here, and its amount due is the net 20
    // − 8.
    EXPECT_EQ(documents->row(at).text("gtype"), "商品销售");
    EXPECT_DOUBLE_EQ(documents->row(at).number("yfje"), 12);

    documents->setCurrentRow(at);
    messages.yes();
    centre->btn_UnChkClick();
    // Cancelling undoes both traces of the audit: the status returns to 0 and the qvd_lsxsd row
    // goes.
    EXPECT_EQ(q("SELECT ls_status FROM qvd_xshhd WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(q("SELECT count(*) FROM qvd_lsxsd WHERE gl_djh=?", {number}), "0");
    centre->close();
}
