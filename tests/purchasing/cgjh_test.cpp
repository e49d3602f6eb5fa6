/*
 * Drives the purchase receipt window through real widgets, key presses and scripted dialogs, then
 * checks what ends up in the database, the message log and the on-screen layout. The fixture
 * supplies the database, session, form factory, message answers and dialog driver that the tests
 * share. Lines are stored in qvd_jhsp under the number the window shows as soon as goods are
 * added, while the header in qvd_jhd appears on saving, so many tests are about who owns the lines
 * under a number. Answers and dialog callbacks have to be set before the action that needs them,
 * because the question or dialog comes up inside that action. A second, parameterised group checks
 * layout and focus on two windows through their common base type.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "platform/report/report.h"
#include "purchasing/cgjh.h"
#include "purchasing/modidatejh.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "tests/support/printers.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgjh;

// Opens a fresh receipt window per test with two scannable goods. The expected sums rest on the
// fixture's unit prices, 10 for G1 and 5 for G2.
class CgjhTest : public test::PurchasingFixture {
protected:
    // Barcodes and settings are written before the form is created, so the window opens with them
    // in place. If the form can't be made, the fatal assertion here keeps the test body from
    // running with a null w.
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002' WHERE g_sn='G2'");
        setSetting("cs_shdj='0', cs_possk='0', cs_cgje='0'");
        w = forms->form<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // Acts like a hand scanner: text into the barcode box, then Enter. setText replaces whatever
    // an earlier unmatched scan left behind, so scans can follow one another without clearing the
    // box.
    void scan(const QString& code)
    {
        w->tSptm->setFocus();
        w->tSptm->setText(code);
        QTest::keyClick(w->tSptm, Qt::Key_Return);
    }

    // Reads one text value. Tests that check several columns join them with '/' in the SQL, so one
    // comparison covers them all and shows the whole row when it fails.
    QString scalar1(const char* sql, const SqlParams& p = {}) { return row(QString::fromUtf8(sql), p); }

    TF_Cgjh* w = nullptr;
};

TEST_F(CgjhTest, ABarcodeReceiptIsSavedPendingAndAuditedFromTheWindow)
{
    // The number is CJ, the date as six digits, then a counter that starts at 10001 for a day
    // without receipts.
    EXPECT_EQ(w->jsn->text(), "CJ" + QDate::currentDate().toString("yyMMdd") + "10001");
    scan("690001");
    scan("690002");
    scan("690002");
    // Scanning the same barcode twice gives two lines of quantity 1, not one line of quantity 2,
    // hence three rows.
    ASSERT_EQ(w->cxGridView->rowCount(), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "a scan's Enter went on to the line grid";
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20); // paid follows payable: 10 + 5 + 5
    // An unknown barcode adds no line and stays in the box, so the operator can see what was read.
    scan("nothing");
    EXPECT_EQ(messages.notices.last(), "没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(w->tSptm->text(), "nothing");

    // Part paid, the rest owed to the supplier.
    w->comJsfs->setCurrentIndex(1);
    // Set after the last scan, since the paid amount follows the payable total whenever lines are
    // added and would overwrite the 5.
    w->tsfje->setValue(5);
    // Taken before saving, because the save clears the window and moves it to the next number.
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    // Status 0 is pending. The payable is 20 and the paid amount 5, followed by the supplier and
    // the warehouse.
    EXPECT_EQ(scalar1("SELECT j_status||'/'||j_yfje||'/'||j_sfje||'/'||ghs_sn||'/'||ck_sn FROM qvd_jhd WHERE j_sn=?", {number}),
              "0/20.0/5.0/100001/100001");
    // The window starts the next receipt at once.
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    EXPECT_NE(w->jsn->text(), number);

    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->pending->currentNumber(), number);

    // The header editor moves it to the day before, with its lines.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // The callback receives the dialogs opened from here on and rejects those it doesn't know, so
    // an unexpected dialog can't block the run. It captures yesterday by reference, so that local
    // has to outlive the calls.
    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<purchasing::TF_ModiDateJh*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(yesterday);
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    // Moving the date also renumbers the receipt. Yesterday has no receipts yet, so the counter
    // starts again at 10001.
    const QString moved = "CJ" + yesterday.toString("yyMMdd") + "10001";
    EXPECT_EQ(w->pending->currentNumber(), moved);
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhsp WHERE j_sn=?", {moved}), "3");

    // 审核全部 books what the list holds: stock and the supplier's payable follow.
    messages.yes();
    w->pending->findChild<QPushButton*>("btn_Check")->click();
    EXPECT_EQ(scalar1("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {moved}), "1");
    // Stock was 20 and the two G2 lines add 1 each, giving 22. The supplier is owed the unpaid
    // part, 20 - 5 = 15.
    EXPECT_EQ(scalar1("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'"), "22");
    EXPECT_EQ(scalar1("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "15");
    // An audited receipt leaves the pending list, and with nothing left in it the current number
    // is empty.
    EXPECT_EQ(w->pending->currentNumber(), "");

    test::YesToAll yes;
    // Reversing the audit has to restore both balances exactly: stock from 22 to 20 and the debt
    // from 15 to 0.
    ASSERT_TRUE(unauditPurchaseReceipt(db(), s, moved, yes));
    EXPECT_EQ(scalar1("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'"), "20");
    EXPECT_EQ(scalar1("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
}

TEST_F(CgjhTest, TheOldGoodsKeyTakesGoodsFromThePickerThroughTheLineDialog)
{
    // One callback serves both dialogs. addSelected brings up the line dialog, so the callback is
    // entered again, one level deeper, before the picker's own OK is pressed.
    dialogs.drive([](QDialog& d) {
        if (auto* picker = qobject_cast<ui::GoodsPicker*>(&d)) {
            picker->tsearch->setText(QStringLiteral("G2"));
            picker->addSelected(); // one goods: the line dialog
            picker->btnOKClick();
            return int(QDialog::Accepted);
        }
        if (auto* line = qobject_cast<ui::LineDialog*>(&d)) {
            line->tsl->setValue(4);
            line->btnOKClick();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Cgjh_Add", "TF_Cgjh_Sele"}));
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    // The line is already stored under the window's number and the operator's name although
    // nothing has been saved. Quantity 4 at price 5 gives the paid amount of 20.
    EXPECT_EQ(scalar1("SELECT g_sn||'/'||jh_sl||'/'||a_name FROM qvd_jhsp WHERE j_sn=?", {w->jsn->text()}), "G2/4.0/admin");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20);
}

TEST_F(CgjhTest, TheReportTakesTheBoxesBeforeTheSaveAndTheStoredDocumentAfter)
{
    scan("690001");
    scan("690002");
    // The quote inside the remark checks that it reaches the report variable unchanged.
    w->tnote->setText(QStringLiteral("急\"件"));
    platform::report::Report r;
    // Before the save there is no header row to read, so mode 1 has to fill the report from the
    // boxes. Mode 2 below reads the stored receipt by its number.
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    EXPECT_EQ(r.variable("ghsName"), "普通供货商");
    EXPECT_EQ(r.variable("Note"), "急\"件");
    // 10 + 5 = 15, given once in digits and once in Chinese capital numerals. The checker is empty
    // because nobody has audited the receipt.
    EXPECT_EQ(r.variable("xxyf"), "15");
    EXPECT_EQ(r.variable("yf"), "壹拾伍元整");
    EXPECT_EQ(r.variable("checker"), "");

    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    platform::report::Report stored;
    ASSERT_TRUE(w->setPrinPara(stored, number, 2));
    EXPECT_EQ(stored.variable("ghsName"), "普通供货商");
    w->printStored(number, true);
    // The list covers the whole test, so a count of 1 also shows that neither filling the reports
    // nor saving opened a dialog.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(CgjhTest, ARefusedSaveKeepsTheWindowAndItsLines)
{
    scan("690001");
    // A supplier of blanks counts as none. The refusal must leave the line in place and the button
    // enabled, so that the operator can correct the box and try again.
    w->tghs->setText(" ");
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages.notices.last(), "请选择供货商！");
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhd"), "0");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_TRUE(w->btnOK->isEnabled());

    // The second attempt passes the supplier check and is stopped by answering No to the question
    // instead. The outcome must be the same: no header, and the line kept.
    messages.no();
    w->tghs->setText(QStringLiteral("普通供货商"));
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhd"), "0");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
}

TEST_F(CgjhTest, ClosingWithLinesAsksAndNoDropsOnlyTheOwnLines)
{
    // Plants another operator's line under the number this window has proposed but not yet used.
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, a_name, jh_sl, jh_zje) VALUES (?, 'G2', '李四', 1, 5)", {w->jsn->text()});
    // The other operator's line under the proposed number moves this one on.
    scan("690001");
    EXPECT_NE(w->jsn->text(), scalar1("SELECT j_sn FROM qvd_jhsp WHERE a_name='李四'"));
    // Cancel keeps the window open, whereas No closes it and deletes its draft lines. The final
    // query reads the whole table, so it proves both that the own line is gone and that the other
    // operator's survived.
    messages.cancel();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(messages.questions.last(), "当前单据还未保存，是否保存？");
    EXPECT_TRUE(w->isVisible());
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scalar1("SELECT group_concat(a_name) FROM qvd_jhsp"), "李四");
}

TEST_F(CgjhTest, InGridEditsAreStoredAndTheTotalsFollow)
{
    scan("690001");
    const QVariant id = w->cxGridView->currentKey();
    // Emits the grid's signal directly, which tests the storing and totalling without a cell
    // editor. Quantity 3 at price 10 gives 30, and the paid amount follows.
    emit w->cxGridView->cellEdited(id, QStringLiteral("jh_sl"), QStringLiteral("3"));
    EXPECT_EQ(scalar1("SELECT jh_sl||'/'||jh_zje FROM qvd_jhsp WHERE id=?", {id}), "3.0/30.0");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 30);
}

// Covers a save that starts while the cell editor is still open. Without committing the editor
// first, the receipt would be stored with quantity 1 and a total of 10 instead of 30.
TEST_F(CgjhTest, ASaveWhileACellIsBeingTypedIntoSavesWhatWasTyped)
{
    scan("690001");
    QTableView* view = w->cxGridView->view();
    // The position in columnOrder is used as the model column, so the two must agree. A missing
    // column gives -1, which the assertion catches.
    const int column = w->cxGridView->columnOrder().indexOf("jh_sl");
    ASSERT_GE(column, 0);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, column));
    QTest::keyClick(view, Qt::Key_3);
    // Qt parents a cell editor to the view's viewport, so finding a visible one there proves that
    // the key press opened it and that it is still open.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(scalar1("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd WHERE j_sn=?", {number}), "30.0/30.0");
}

TEST_F(CgjhTest, ADateChangeRenumbersAndAFutureDateIsAsked)
{
    scan("690001");
    const QString before = w->jsn->text();
    // Answering No to the future date has to restore the date box and leave the number alone.
    messages.no();
    w->dateCg->setDate(QDate::currentDate().addDays(3));
    EXPECT_TRUE(messages.questions.last().startsWith("您选择的日期："));
    EXPECT_EQ(w->dateCg->date(), QDate::currentDate());
    EXPECT_EQ(w->jsn->text(), before);

    w->dateCg->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(w->jsn->text(), "CJ" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001");
    // The draft line is renumbered together with the window. Left under the old number, it would
    // no longer belong to the receipt being entered.
    EXPECT_EQ(scalar1("SELECT j_sn FROM qvd_jhsp"), w->jsn->text());
}

} // namespace

// ---- the layout the receipt and return windows share ----------------------------------------

namespace {

// Runs its tests against the window named by the parameter, using only the members of the shared
// base type.
class PurchaseWindowLayoutTest : public test::PurchasingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        setSetting("cs_xjyh='1'"); // the account panel is offered
        // A second supplier numbered after 100001 gives the sorting and search tests something to
        // tell apart.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid) VALUES ('100002', '新供货商', 0)");
        w = forms->form<ui::DocumentWindow>(QString::fromLatin1(GetParam()));
        ASSERT_NE(w, nullptr);
        // A fixed size, and processed events below, let the layout settle before any geometry is
        // read.
        w->resize(1180, 720);
        w->show();
        QApplication::processEvents();
    }
    // Converts a widget's rectangle to window coordinates, so that widgets with different parents
    // can be compared. The widget has to be a descendant of w, as mapTo requires.
    QRect at(const QWidget* x) const { return {x->mapTo(w, QPoint(0, 0)), x->size()}; }
    // Unites the rectangles of the bottom fields and buttons. It starts from a null rectangle,
    // which adds nothing to the union.
    QRect bottomRow() const
    {
        QRect r;
        for (const QWidget* x : std::initializer_list<const QWidget*>{w->tsfje, w->comUser, w->tnote, w->btnOK, w->btnCancel}) r |= at(x);
        return r;
    }

    ui::DocumentWindow* w = nullptr;
};

TEST_P(PurchaseWindowLayoutTest, TheAccountPanelShowsWithoutMovingTheFields)
{
    // Focus starts away from the paid box, so the reference positions are measured with the
    // account panel hidden.
    w->tSptm->setFocus();
    QApplication::processEvents();
    const QRect remark = at(w->tnote), row = bottomRow(), lines = at(w->cxGridView);
    w->tsfje->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->RzPanel_Yhzh->isVisible());
    EXPECT_EQ(at(w->tnote), remark);
    EXPECT_EQ(bottomRow(), row);
    EXPECT_EQ(at(w->cxGridView), lines);
    EXPECT_FALSE(at(w->RzPanel_Yhzh).intersects(row));
    w->tnote->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisible());
    EXPECT_EQ(at(w->tnote), remark);
}

TEST_P(PurchaseWindowLayoutTest, TabFromThePaidBoxReachesTheAccountAndMovesOn)
{
    w->tsfje->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->RzPanel_Yhzh->isVisible());
    // Keys go to whichever widget has the focus at that moment, so the test follows the real tab
    // chain. The panel must survive the step from the paid box into its own account box and close
    // only on the step after.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->comYhzh);
    EXPECT_TRUE(w->RzPanel_Yhzh->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->comYhzh);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisible()) << "the settlement or staff box put it away";
}

TEST_P(PurchaseWindowLayoutTest, TheRemarkCaptionIsOneLabelThatFits)
{
    const QLabel* caption = nullptr;
    for (const QLabel* l : w->cxTab1->findChildren<QLabel*>())
        if (l->text().startsWith(u'备')) caption = l;
    ASSERT_NE(caption, nullptr);
    // Comparing the full text fails if the caption is split over two labels, since the one found
    // would then hold just its first part. The width check below catches a clipped caption.
    EXPECT_EQ(caption->text(), "备注：");
    EXPECT_GE(caption->width(), caption->sizeHint().width());
}

TEST_P(PurchaseWindowLayoutTest, TheSupplierPanelLeavesTheHeaderAndButtonsInViewAndShowsItsOwn)
{
    w->btnSeleGhs->click();
    QApplication::processEvents();
    ui::PartnerChooser* panel = w->RzPanelGhs;
    ASSERT_TRUE(panel->isVisible());
    const QRect covered = at(panel);
    for (const QWidget* x : std::initializer_list<const QWidget*>{w->tghs, w->btnSeleGhs, w->comCk, w->dateCg, w->btnAddOld, w->btnAddNew,
                                                                  w->btnInOut}) {
        // Header buttons that the window under test doesn't show are skipped, as their rectangles
        // mean nothing.
        if (!x->isVisible()) continue;
        EXPECT_FALSE(covered.intersects(at(x))) << x->objectName().toStdString();
    }
    auto* add = panel->findChild<QPushButton*>("btnAdd");
    auto* order = panel->findChild<QComboBox*>("comSx");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(order, nullptr);
    for (const QWidget* x : std::initializer_list<const QWidget*>{add, order}) {
        EXPECT_TRUE(x->isVisible()) << x->objectName().toStdString();
        EXPECT_TRUE(covered.contains(at(x))) << x->objectName().toStdString();
        EXPECT_FALSE(at(&panel->grid()).intersects(at(x))) << x->objectName().toStdString();
    }
    EXPECT_EQ(add->text(), "添加(F8)");
    ASSERT_EQ(order->count(), 2);
    EXPECT_EQ(order->itemText(0), "编号顺序");
    EXPECT_EQ(order->itemText(1), "编号倒序");
    // Ascending order is the default, so 100001 comes first. Choosing the second entry has to
    // reorder the grid at once.
    EXPECT_EQ(panel->grid().row(0).text("ghs_sn"), "100001");
    order->setCurrentIndex(1);
    EXPECT_EQ(panel->grid().row(0).text("ghs_sn"), "100002");
}

// Enter in the supplier box, or in the panel's own search box, takes the row the panel shows for
// what was typed, as a click on it would, instead of moving on to the warehouse.
TEST_P(PurchaseWindowLayoutTest, EnterChoosesTheSupplierThePanelShows)
{
    for (const bool inPanel : {false, true}) {
        SCOPED_TRACE(inPanel ? "the panel's search box" : "the supplier box");
        // Cleared on each pass, so the second can't succeed on the number left by the first. The
        // box still holds the chosen name then, which is why its text is selected before typing.
        s.formSupplierNo.clear();
        w->tghs->setFocus();
        w->tghs->selectAll();
        QTest::keyClicks(w->tghs, inPanel ? QStringLiteral("1") : QStringLiteral("100002"));
        ASSERT_TRUE(w->RzPanelGhs->isVisible());
        if (inPanel) {
            // F2 moves the focus from the supplier box to the panel's search box. The "1" typed
            // before it and the "00002" after it together spell 100002.
            QTest::keyClick(w->tghs, Qt::Key_F2);
            QTest::keyClicks(w->focusWidget(), QStringLiteral("00002"));
        }
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(w->RzPanelGhs->isVisible());
        EXPECT_EQ(w->tghs->text(), "新供货商");
        EXPECT_EQ(s.formSupplierNo, "100002");
        EXPECT_EQ(w->focusWidget(), w->comCk);
    }
}

// Regression: on the day's first receipt, a pending receipt moved onto the number the window
// showed lost its lines to the window, which then dropped them when closed with No.
TEST_F(CgjhTest, APendingReceiptMovedOntoTheShownNumberKeepsItsLines)
{
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    const QString first = "CJ" + today.toString("yyMMdd") + "10001";
    ASSERT_EQ(w->jsn->text(), first);
    const QString pending = "CJ" + yesterday.toString("yyMMdd") + "10001";
    test::DocOptions o;
    o.date = yesterday.toString("yyyy-MM-dd");
    // Stores yesterday's pending receipt directly, leaving the open window on today's first
    // number, which is the one the receipt is about to be moved to.
    purchaseReceipt(pending, {{"G1", 2, 10}, {"G2", 1, 5}}, o);
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), pending);

    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<purchasing::TF_ModiDateJh*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(today);
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    ASSERT_EQ(w->pending->currentNumber(), first);
    // The window has to give up the number and show no rows. Keeping the number would make the
    // receipt's two lines look like its own draft.
    EXPECT_NE(w->jsn->text(), first);
    EXPECT_EQ(w->cxGridView->rowCount(), 0);

    w->cxPage->setCurrentIndex(0);
    scan("690002");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // The inner query sorts by id because group_concat alone doesn't promise an order.
    EXPECT_EQ(scalar1("SELECT group_concat(g_sn) FROM (SELECT g_sn FROM qvd_jhsp WHERE j_sn=? ORDER BY id)", {first}), "G1,G2");
}

// Regression: a number clash sorted out at an audit moved the operator's own pending copy onto
// the number the window showed, and the window took its lines as its own.
TEST_F(CgjhTest, ACopyRenumberedByAClashAtAuditKeepsItsLines)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QString day = "CJ" + yesterday.toString("yyMMdd");
    test::DocOptions o;
    o.date = yesterday.toString("yyyy-MM-dd");
    // Aaron saved under the number a moment before the window's operator did.
    purchaseReceipt(day + "10001", {{"G2", 1, 5}}, o);
    // These updates have no WHERE clause, so they must run while the other operator's receipt is
    // the only one stored. The second receipt is then created under 10002 and forced onto 10001,
    // which makes the clash.
    execSql(db(), "UPDATE qvd_jhd SET a_name='Aaron'");
    execSql(db(), "UPDATE qvd_jhsp SET a_name='Aaron'");
    purchaseReceipt(day + "10002", {{"G1", 2, 10}}, o);
    execSql(db(), "UPDATE qvd_jhd SET j_sn=? WHERE j_sn=?", {day + "10001", day + "10002"});
    execSql(db(), "UPDATE qvd_jhsp SET j_sn=? WHERE j_sn=?", {day + "10001", day + "10002"});
    w->dateCg->setDate(yesterday);
    // With 10001 taken, the window proposes 10002, the very number the audit will hand to the
    // operator's copy.
    ASSERT_EQ(w->jsn->text(), day + "10002");

    w->cxPage->setCurrentIndex(1);
    messages.yes();
    w->pending->findChild<QPushButton*>("btn_Check")->click();
    ASSERT_EQ(scalar1("SELECT a_name||'/'||j_status FROM qvd_jhd WHERE j_sn=?", {day + "10001"}), "Aaron/1");
    // The other operator's receipt is audited under 10001, while the own copy moves to 10002 and
    // stays pending.
    ASSERT_EQ(scalar1("SELECT a_name||'/'||j_status FROM qvd_jhd WHERE j_sn=?", {day + "10002"}), s.operatorName + "/0");

    w->cxPage->setCurrentIndex(0);
    scan("690002");
    // The scan must go to a new number. Closing with No then deletes just that draft, and G1
    // remains under 10002.
    EXPECT_NE(w->jsn->text(), day + "10002");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scalar1("SELECT group_concat(g_sn) FROM qvd_jhsp WHERE j_sn=?", {day + "10002"}), "G1");
}

// Bound to warehouses, an operator outside the administrators' role is offered only the
// warehouses that list him; binding partners to warehouses leaves the box whole.
TEST_P(PurchaseWindowLayoutTest, TheWarehouseBoxFollowsTheOperatorsBinding)
{
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100009', '别人的仓库', '100009,', '别人,')");
    // Counted after the insert, so it includes the warehouse that lists somebody else. Under the
    // first setting that one drops out, giving all - 1; under the second the full count is
    // offered.
    const int all = row("SELECT count(*) FROM qvd_ckxx").toInt();
    s.operatorRoleNo = "100002";
    for (const auto& [assignment, offered] : {std::pair{"cs_cgyh='1', cs_shtc='0'", all - 1}, std::pair{"cs_cgyh='0', cs_shtc='1'", all}}) {
        setSetting(QString::fromLatin1(assignment));
        // The window is already open when the setting changes, so it is activated again to refill
        // the warehouse box.
        w->FormActivate();
        EXPECT_EQ(w->comCk->count(), offered) << assignment;
    }
}

// Runs each layout test once per form name. A name added here must give a form of the shared base
// type, or SetUp stops at its null check.
INSTANTIATE_TEST_SUITE_P(Windows, PurchaseWindowLayoutTest, ::testing::Values("TF_Cgjh", "TF_Cgth"));

} // namespace
