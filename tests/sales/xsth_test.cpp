/*
 * Drives the sales return window and its dialogs as an operator would, then reads the tables back
 * to see what was stored. Each test puts sales, stock and settings into the fixture's database,
 * enters lines through the window's own entry, and saves or audits them. Two scripted helpers
 * stand in for the operator: messages holds the answers to questions, and dialogs holds a callback
 * that works a dialog. Both must be set before the call that opens the question or dialog. Amounts
 * are typed and shown positive in the window but stored negative on the return header, so most SQL
 * checks expect a minus sign.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "platform/report/report.h"
#include "sales/modidatexs.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Xsth;

// Common ground for the return tests: both price rights are granted and the window is open on the
// default customer and warehouse. The window comes from forms and is not deleted here.
class XsthTest : public test::SalesFixture {
protected:
    // The settings are written before the window is created. With cs_shdj='0' a saved return stays
    // pending, with cs_xsje='0' the refund follows the receivable, and with cs_xt='1' the picker
    // is limited to goods the customer was sold. Tests that need something else change the setting
    // and then call FormActivate.
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        setSetting("cs_shdj='0', cs_xsje='0', cs_kc='0', cs_xjyh='1', cs_xt='1'");
        w = forms->form<TF_Xsth>(QStringLiteral("TF_Xsth"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // An audited sale to the default customer from warehouse 100001, nothing received.
    QString auditedSale(const QString& number, const std::vector<test::Line>& lines)
    {
        // With nothing paid the whole amount becomes the customer's debt once audited, so 5 at 20
        // gives a balance of 100.
        salesDoc(number, lines, {.paid = 0, .party = s.formCustomerNo});
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, number, yes));
        return number;
    }

    // Puts a line straight into the entry without the line dialog. The grid and the totals are
    // therefore refreshed by hand, or the window would still show the state before the line.
    void addLine(const QString& goods, double qty, double price)
    {
        w->entry().appendLine({.goods = goods, .quantity = qty, .price = price});
        w->openGridViewData();
        w->updateBottomJe();
    }

    QString q(const char* sql, const SqlParams& p = {}) { return row(QString::fromUtf8(sql), p); }
    double balance() { return q("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn=?", {s.formCustomerNo}).toDouble(); }

    TF_Xsth* w = nullptr;
};

// Follows one partial return from entry to audit. The customer owes 100, returns goods worth 40
// and gets 15 back in cash, so 75 remains owed.
TEST_F(XsthTest, AReturnSavedAndAuditedFromTheWindowTakesStockBackAndCreditsTheCustomer)
{
    EXPECT_EQ(w->windowTitle(), "顾客退货");
    EXPECT_EQ(w->cxPage->tabText(0), "销售退货");
    EXPECT_EQ(w->cxPage->tabText(1), "待审核退货单");
    EXPECT_EQ(w->findChild<ui::KeyBox*>("tkh"), w->tghs);
    EXPECT_EQ(w->findChild<QLabel*>("gldjh"), w->jsn);
    auditedSale("XS26121010001", {{"G1", 5, 20}});
    ASSERT_DOUBLE_EQ(balance(), 100);

    // Saving now audits at once, and the refund stays at 0 until it is typed. FormActivate must
    // follow for the open window to work under the changed settings.
    setSetting("cs_shdj='1', cs_xsje='1'");
    w->FormActivate();
    EXPECT_TRUE(w->jsn->text().startsWith("XT"));
    addLine("G1", 2, 20);
    EXPECT_EQ(w->tyfje->property("value").toDouble(), 40);
    EXPECT_EQ(w->tsfje->value(), 0) << "\"1\": the refund waits to be typed";
    EXPECT_FALSE(w->comCk->isEnabled()) << "customer and warehouse are fixed once lines exist";
    EXPECT_FALSE(w->tghs->isEnabled());
    w->tsfje->setValue(15);
    platform::report::Report r;
    // The print variables are taken before the save: khqk is the debt as it stands, ljqkje the
    // debt this return would leave.
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    EXPECT_EQ(r.variable("khqk"), "100");
    EXPECT_EQ(r.variable("ljqkje"), "75"); // 100 − 40 + 15

    // The number is kept now because the save empties the window for the next return, and the
    // checks below need it.
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages.questions.last(), "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    // Joining the columns with || checks them in one go. A NULL in one of them would make the
    // whole result NULL, so the comparison also shows that each column was filled.
    EXPECT_EQ(q("SELECT th_status||'/'||th_yfje||'/'||th_sfje||'/'||th_jsfs||'/'||th_qk FROM qvd_xsthd WHERE gl_djh=?", {number}),
              "1/-40.0/-15.0/1/0");
    EXPECT_EQ(q("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 7); // 10 − 5 + 2
    EXPECT_DOUBLE_EQ(balance(), 75);
    EXPECT_EQ(q("SELECT count(*) FROM qvd_xjyh WHERE gl_djh=?", {number}), "1") << "the refund paid out in cash";
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    EXPECT_TRUE(w->comCk->isEnabled());
    EXPECT_EQ(q("SELECT coalesce(ls_th,0) FROM qvd_lsxsd WHERE gl_djh='XS26121010001'"), "0") << "only a whole return marks the sale";
}

// Each missing item is refused with its own notice before a dialog opens. The whole return looks
// at the warehouse before it looks at unsaved lines: with one line entered it first asks for a
// save, and once the warehouse is cleared it asks for the warehouse, although the line is still
// there.
TEST_F(XsthTest, ThePickerAndTheWholeReturnAreRefusedInOrder)
{
    w->tghs->clear();
    w->btnAddOldClick();
    EXPECT_EQ(messages.notices.last(), "请选择客户！");
    QTest::keyClick(w, Qt::Key_F7);
    EXPECT_EQ(messages.notices.last(), "请选择客户！");
    w->tghs->setText(QStringLiteral("普通客户"));
    addLine("G1", 1, 20);
    w->btnZdthClick();
    EXPECT_EQ(messages.notices.last(), "请先保存本次的退货单据！");
    w->comCk->clear();
    w->btnZdthClick();
    EXPECT_EQ(messages.notices.last(), "请添加仓库信息！");
    w->btnAddOldClick();
    EXPECT_EQ(messages.notices.last(), "请添加仓库信息！");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The window's receivable and refund, and a pending return's after one of its lines went.
class XsthTotalsTest : public XsthTest, public ::testing::WithParamInterface<const char*> {};

// Runs once with cs_xsje='0' and once with '1'. The lines come to 3 × 10 + 1 × 5 = 35. With '0'
// the refund is 35 and shrinks when a pending line is deleted; with '1' it is the typed 12 and
// stays 12 after the deletion.
TEST_P(XsthTotalsTest, TheRefundFollowsTheReceivableOnlyWhenTheSettingSaysSo)
{
    const bool follows = QString::fromLatin1(GetParam()) == "0";
    setSetting(QStringLiteral("cs_xsje='%1'").arg(QString::fromLatin1(GetParam())));
    w->FormActivate();
    addLine("G1", 3, 10);
    addLine("G2", 1, 5);
    EXPECT_EQ(w->tyfje->property("value").toDouble(), 35);
    EXPECT_EQ(w->tsfje->value(), follows ? 35 : 0);
    if (!follows) w->tsfje->setValue(12);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    ASSERT_EQ(q("SELECT th_status||'/'||th_yfje||'/'||th_sfje FROM qvd_xsthd WHERE gl_djh=?", {number}),
              follows ? "0/-35.0/-35.0" : "0/-35.0/-12.0");

    // The return was saved unaudited, so it is now the current document of the pending tab.
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->btnDeleClick();
    // Deleting takes one line away, leaving either 30 or 5 depending on which was selected. The
    // remaining amount is read back so that the check does not depend on that choice.
    const double left = q("SELECT th_zje FROM qvd_xsthsp WHERE gl_djh=?", {number}).toDouble();
    EXPECT_EQ(q("SELECT th_yfje FROM qvd_xsthd WHERE gl_djh=?", {number}).toDouble(), -left);
    EXPECT_EQ(q("SELECT th_sfje FROM qvd_xsthd WHERE gl_djh=?", {number}).toDouble(), follows ? -left : -12);
}

// The readable suffix comes from the first character of the parameter: '0' gives "receivable",
// anything else gives "zero".
INSTANTIATE_TEST_SUITE_P(Xsth, XsthTotalsTest, ::testing::Values("0", "1"),
                         [](const auto& info) { return std::string(info.param[0] == '0' ? "receivable" : "zero"); });

// The confirmation of one pending return: the refund typed is stored negated, the note cut to 100.
TEST_F(XsthTest, TheAuditConfirmationStoresTheRefundNegatedAndTheNoteCut)
{
    // Two at 40 make a receivable of 80, stored as -80 but shown in the confirmation without its
    // sign.
    addLine("G1", 2, 40);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    // The note is 3 + 120 = 123 characters long, so it must lose 23. Its ASCII comma checks a
    // second rule: it is stored as a full-width comma.
    const QString note = QStringLiteral("a,b") + QString(120, QLatin1Char('x'));
    // The callback runs inside checkOneClick further down, while the dialog is open. A dialog of
    // another type is rejected, so the test goes on to fail at its checks.
    dialogs.drive([&](QDialog& d) {
        auto* check = qobject_cast<sales::TF_Xsth_Check*>(&d);
        if (!check) return int(QDialog::Rejected);
        EXPECT_TRUE(check->labYfje->text().contains("80")) << "shown as entered: " << check->labYfje->text().toStdString();
        EXPECT_FALSE(check->labYfje->text().contains('-'));
        EXPECT_EQ(check->findChild<ui::CurrencyEdit*>("tssje"), check->tsfje);
        check->tsfje->setValue(50);
        check->tnote->setPlainText(note);
        check->btnOKClick();
        return check->result();
    });
    messages.yes().yes();
    w->pending->checkOneClick();
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Xsth_Check"}));
    EXPECT_EQ(q("SELECT th_status||'/'||th_yfje||'/'||th_sfje||'/'||length(th_note) FROM qvd_xsthd WHERE gl_djh=?", {number}),
              "1/-80.0/-50.0/100");
    EXPECT_EQ(q("SELECT substr(th_note,1,3) FROM qvd_xsthd WHERE gl_djh=?", {number}), "a，b");
    // There was no sale before this return, so the stock goes from 10 to 12.
    EXPECT_EQ(q("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 12);
}

// The sales query centre's whole return, opened from the main window ("") or from this window ("xsth").
class XsthWholeReturnTest : public XsthTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A sale of 5 G1 at 20 and 2 G2 at 5, with a gift of one G2 and the rounding line of -10.
    QString saleWithGiftAndDiscount()
    {
        // The sale is built in three steps because salesDoc is given only the two ordinary lines.
        // The gift and the rounding line are inserted directly, and the audit comes last so that
        // it sees all four lines.
        const QString number = QStringLiteral("XS26121010001");
        salesDoc(number, {{"G1", 5, 20}, {"G2", 2, 5}}, {.paid = 0, .party = s.formCustomerNo});
        execSql(db(),
                "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_taxdj, ls_dzl, ls_je, ls_zje, "
                "ls_cbj, ls_zcb, t_zp) VALUES (?, 'G2', 'admin', '个', 1, 1, 1, 0, 0, 1, 0, 0, 5, 5, '(赠品)')",
                {number});
        execSql(db(),
                "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, ls_sl, ls_zsl, ls_dj, ls_taxdj, ls_dzl, ls_je, ls_zje) "
                "VALUES (?, '00000000', 'admin', 1, 1, -10, -10, 1, -10, -10)",
                {number});
        // The direct inserts do not touch the header, so its receivable is set by hand to 100 + 10
        // + 0 - 10 = 100. The note is set here too, to see whether the return takes it over.
        execSql(db(), "UPDATE qvd_lsxsd SET ls_yfje=100, ls_note='整单' WHERE gl_djh=?", {number});
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, number, yes));
        return number;
    }
};

// Both routes must give the same return. They differ in where it appears: "xsth" fills the window
// that is already open and tells the query centre to close, while the empty mode opens the return
// window as a dialog.
TEST_P(XsthWholeReturnTest, AllLinesAreCopiedTheSaleIsMarkedAndASecondIsRefused)
{
    const bool fromWindow = QString::fromLatin1(GetParam()) == "xsth";
    const QString sale = saleWithGiftAndDiscount();
    ASSERT_EQ(q("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=?", {sale}), "4");
    // The inner query orders by id so that the lines are joined in the order they were copied,
    // which puts the gift third and the rounding line last.
    const QString copied = "SELECT group_concat(g_sn||':'||th_sl||':'||th_zje, ' ') FROM (SELECT * FROM qvd_xsthsp WHERE gl_djh=? ORDER BY id)";
    const QString expected = "G1:5.0:100.0 G2:2.0:10.0 G2:1.0:0.0 00000000:1.0:-10.0";

    QString number;
    // Shared by both routes. The copied lines are already in the table before the save, so they
    // are compared here and again after it. The number is handed out through the captured variable
    // because the window moves on once saved.
    const auto saveShown = [&](TF_Xsth& window) {
        EXPECT_EQ(window.cxGridView->rowCount(), 4);
        EXPECT_EQ(window.tyfje->property("value").toDouble(), 100) << "the sale's receivable, not the lines' sum";
        EXPECT_EQ(window.tnote->text(), "整单");
        EXPECT_FALSE(window.tghs->isEnabled());
        number = window.jsn->text();
        EXPECT_EQ(row(copied, {number}), expected);
        messages.yes();
        window.btnOKClick();
    };
    s.formMode = QString::fromLatin1(GetParam());
    if (fromWindow) {
        EXPECT_EQ(sales::startSalesWholeReturn(*forms, sale), ui::WholeReturn::CloseQueryCentre);
        // The mode is cleared before the save, so from here on both routes run with an empty one.
        s.formMode.clear();
        saveShown(*w);
    } else {
        // Must be installed before the whole return starts, since that call does not come back
        // until the dialog has been worked.
        dialogs.drive([&](QDialog& d) {
            auto* window = qobject_cast<TF_Xsth*>(&d);
            if (!window) return int(QDialog::Rejected);
            saveShown(*window);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(sales::startSalesWholeReturn(*forms, sale), ui::WholeReturn::Shown);
    }
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    EXPECT_EQ(q("SELECT th_status||'/'||th_yfje FROM qvd_xsthd WHERE gl_djh=?", {number}), "0/-100.0");
    EXPECT_EQ(row(copied, {number}), expected);
    // The whole-return mark is the engine's, set by the save from the returned sale.
    EXPECT_EQ(q("SELECT ls_th||'/'||ls_fdmc FROM qvd_lsxsd WHERE gl_djh=?", {sale}), "1/" + number);
    EXPECT_TRUE(s.formReturnedDocNo.isEmpty());

    EXPECT_EQ(sales::startSalesWholeReturn(*forms, sale), ui::WholeReturn::Refused);
    EXPECT_EQ(messages.notices.last(), "该单据已经进行过整单退货，不能重复退货！");
    // Trying to return the return itself fails on its prefix: its number starts with XT, and only
    // XS numbers are accepted.
    EXPECT_EQ(sales::startSalesWholeReturn(*forms, number), ui::WholeReturn::Refused);
    EXPECT_EQ(messages.notices.last(), "单据" + number + "不能退货，只有“XS”开头的单据才能退货！");
}

// An empty parameter has the terminating zero as its first character, which counts as false and
// gives "from_the_menu".
INSTANTIATE_TEST_SUITE_P(Xsth, XsthWholeReturnTest, ::testing::Values("", "xsth"),
                         [](const auto& info) { return std::string(info.param[0] ? "from_the_window" : "from_the_menu"); });

// With returnOnlySoldGoods the picker offers what the customer was sold from the warehouse; a
// quick add carries the latest batch.
TEST_F(XsthTest, ThePickerOffersOnlyGoodsSoldToTheCustomer)
{
    auditedSale("XS26121010001", {{"G1", 2, 20}});
    salesDoc("XS26121010002", {{"G2", 1, 5}}, {.paid = 0, .party = s.formCustomerNo}); // pending
    // This receipt gives G1 a batch dated 2026-12-05, the date the quick add is expected to carry
    // into the return line.
    purchaseReceipt("CJ26121010001", {{"G1", 3, 10, "2026-12-05"}});
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, "CJ26121010001", yes));

    // The first pass adds G1 through the quick add. The second only looks: it clears its selection
    // and cancels, so the line from the first pass is still there for the last check.
    for (const bool soldOnly : {true, false}) {
        SCOPED_TRACE(soldOnly);
        setSetting(soldOnly ? "cs_xt='1'" : "cs_xt='0'");
        w->FormActivate();
        QStringList offered;
        dialogs.drive([&](QDialog& d) {
            auto* picker = qobject_cast<sales::TF_Xsth_Add*>(&d);
            if (!picker) return int(QDialog::Rejected);
            for (int r = 0; r < picker->cxGrid1->rowCount(); ++r) offered << picker->cxGrid1->row(r).text("g_sn");
            if (soldOnly) {
                picker->autoSelect();
                picker->btnOKClick();
            } else {
                picker->deleteAll();
                picker->btnCancelClick();
            }
            return picker->result();
        });
        w->btnAddOldClick();
        // Sorted because the test cares about which goods are offered, not about the order of the
        // grid.
        offered.sort();
        EXPECT_EQ(offered, soldOnly ? QStringList({"G1"}) : QStringList({"G1", "G2"}));
    }
    // The quick add takes a quantity of 1, although 2 were sold.
    EXPECT_EQ(q("SELECT g_sn||'/'||th_sl||'/'||t_scrq FROM qvd_xsthsp WHERE gl_djh=?", {w->jsn->text()}), "G1/1.0/2026-12-05");
}

// The header editor of the pending tab on a return: no freight, and its goods must be kept in the
// warehouse it moves to.
TEST_F(XsthTest, TheHeaderEditorMovesAPendingReturnOnlyWhereItsGoodsAreKept)
{
    // The new warehouse is given no goods, so G1 is missing there and the move must be refused.
    addWarehouse("100002", "二号仓");
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100002', '华联超市', 0)");
    const QString number = QStringLiteral("XT26121010001");
    salesReturn(number, {{"G1", 2, 20}});
    // Opens the header editor on the return, lets work change it and presses save. The result is
    // the document number after a successful save and an empty string after a refusal.
    const auto edit = [&](const std::function<void(sales::TF_ModiDateXs&)>& work) {
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<sales::TF_ModiDateXs&>(d);
            // Shown before work runs, because Qt reports each child of a hidden dialog as not
            // visible and the freight check would then pass without proving anything.
            dialog.show();
            work(dialog);
            dialog.btnSaveClick();
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        return forms->form<sales::TF_ModiDateXs>(QStringLiteral("TF_ModiDateXs"))->editHeader(QStringLiteral("xsth"), number);
    };
    const auto choose = [](QComboBox* box, const char* code) { box->setCurrentIndex(box->findData(QString::fromLatin1(code))); };
    EXPECT_EQ(edit([&](sales::TF_ModiDateXs& d) {
        EXPECT_FALSE(d.tyf->isVisible());
        choose(d.comCk2, "100002");
    }), QString());
    EXPECT_EQ(messages.notices.last(), "当前仓库中不存在商品：“G1”，不能更换仓库！");
    // Changing only the customer is accepted. The row read afterwards also shows that the refused
    // warehouse change left nothing behind.
    EXPECT_EQ(edit([&](sales::TF_ModiDateXs& d) { choose(d.comGhs, "100002"); }), number);
    EXPECT_EQ(q("SELECT kh_sn||'|'||ck_sn FROM qvd_xsthd WHERE gl_djh=?", {number}), "100002|100001");
}

// A quantity of 0 keeps the dialog open with a notice, while -2 with a discount of 0 goes through
// and is stored as typed.
TEST_F(XsthTest, TheLineDialogRefusesOnlyAQuantityOfZero)
{
    auto* dialog = forms->form<sales::TF_Xsth_Sele>(QStringLiteral("TF_Xsth_Sele"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "商品信息(销售退货)");
    EXPECT_NE(dialog->findChild<ui::CurrencyEdit*>("tgsj"), nullptr) << "the price-level picker writes here";
    EXPECT_NE(dialog->findChild<QObject*>("gsn"), nullptr);
    bool keptOpen = false;
    dialogs.drive([&](QDialog& d) {
        auto& line = dynamic_cast<sales::TF_Xsth_Sele&>(d);
        line.tsl->setValue(0);
        line.btnOKClick();
        // Recorded before the second OK, which changes the result. value(0) gives an empty string
        // if no notice came, so a missing refusal fails the later check and does not stop the run
        // on an index.
        keptOpen = messages.notices.value(0) == "数量不能为0！" && line.result() == 0;
        // A negative quantity and no discount are taken as typed.
        line.tsl->setValue(-2);
        line.tdzl->setValue(0);
        line.tdj->setValue(10);
        line.btnOKClick();
        return line.result();
    });
    EXPECT_TRUE(dialog->edit(ui::LineMode::NewLine, "G1", 0, w->newTarget()));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(messages.notices.size(), 1);
    EXPECT_EQ(q("SELECT th_sl||'/'||th_dzl FROM qvd_xsthsp WHERE gl_djh=?", {w->jsn->text()}), "-2.0/0.0");
}

} // namespace
