/*
 * Tests the supplier overview window, which shows one supplier at a time with its documents,
 * totals, contacts and remark. Data is written first, through the fixture's document helpers or
 * plain SQL, and only then is the window opened, because it loads a supplier on opening. Later
 * steps work the window's own controls and compare its labels and grids with the session and the
 * database.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "purchasing/ghszhgl.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using purchasing::TF_GhsZhgl;

class OverviewTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // A second supplier gives the window something to fall back on when 100001 is forbidden,
        // and gives the search a name, short code, phone and address to tell apart.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, ghs_forbid, ck_sn) "
                      "VALUES ('100002', '东方果业', 'DFGY', '王五', '0571-1', '杭州', 0, '-1')");
    }

    // It throws rather than asserts, since a fatal assertion cannot leave a function that returns
    // a reference.
    TF_GhsZhgl& open()
    {
        w = forms->form<TF_GhsZhgl>(QStringLiteral("TF_GhsZhgl"));
        if (!w) throw std::runtime_error("TF_GhsZhgl is not registered");
        w->show();
        return *w;
    }
    void audit(const QString& number)
    {
        test::YesToAll yes;
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString();
    }
    // The order is payable, paid, owed.
    QString amounts() { return w->labYf->text() + "/" + w->labSf->text() + "/" + w->labQk->text(); }

    TF_GhsZhgl* w = nullptr;
};

TEST_F(OverviewTest, OpeningShowsTheFirstSupplierNotForbidden)
{
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_forbid=1 WHERE ghs_sn='100001'");
    open();
    EXPECT_EQ(s.formSupplierNo, "100002");
    EXPECT_EQ(w->labName->text(), "东方果业");
    EXPECT_EQ(w->labLxr->text() + "/" + w->labTele->text() + "/" + w->labAddress->text(), "王五/0571-1/杭州");
    EXPECT_EQ(w->cxGrid1View->rowCount(), 0);
    EXPECT_EQ(amounts(), "0/0/0");
    EXPECT_FALSE(w->RzPanelGhs->isVisible());
}

TEST_F(OverviewTest, AReturnCountsNegativeInWhatIsPayableAndTheLedgerGivesWhatIsOwed)
{
    test::DocOptions credit;
    credit.paid = 0;
    // Payable comes to 60 × 10 + 80 × 5 − 20 × 10 = 800. The pending receipt would make it 810 if
    // it were counted.
    purchaseReceipt("CJ26121000001", {{"G1", 60, 10}}, credit);
    purchaseReceipt("CJ26121000002", {{"G2", 80, 5}}, credit);
    purchaseReturn("CT26121000001", {{"G1", 20, 10}}, credit);
    purchaseReceipt("CJ26121000003", {{"G1", 1, 10}}, credit); // pending: not listed
    // The receipts are audited before the return, so the 20 G1 it takes out have already come in.
    for (const char* n : {"CJ26121000001", "CJ26121000002", "CT26121000001"}) audit(n);
    // Paid in the payables view meanwhile: only the ledger knows.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_djlx, k_rq, k_sfje, k_ljje, gl_djh) "
                  "VALUES ('100001', 'ghs', 'FK', '2026-12-11', 100, 700, 'FK26121110001')");

    open();
    EXPECT_EQ(s.formSupplierNo, "100001");
    ASSERT_EQ(w->cxGrid1View->rowCount(), 3);
    EXPECT_EQ(w->cxGrid1View->row(2).text("zflx"), "退货单") << "receipts first";
    EXPECT_EQ(w->cxGrid1View->row(0).text("zflx"), "进货单");
    EXPECT_EQ(amounts(), "800/0/700");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1) << "the lines of the current document";

    // Moving to another document reloads the lines below it. The quantity of a return is shown as
    // a positive 20, although its amount counts as negative.
    w->cxGrid1View->setCurrentRow(2);
    EXPECT_EQ(w->cxGrid2View->row(0).text("g_name"), "苹果");
    EXPECT_DOUBLE_EQ(w->cxGrid2View->row(0).number("sl"), 20);
}

TEST_F(OverviewTest, TheSearchTextFiltersThePanelOnNameShortCodeAndNumberOnly)
{
    open();
    // Each call starts from an empty box and returns how many suppliers the panel then lists.
    // sendEvent delivers the key before it returns, so the rows can be counted straight away.
    const auto typed = [&](const char* text) {
        w->tkey->setFocus();
        w->tkey->clear();
        // Typed as one key carrying the whole text, as an input method hands it over.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(w->tkey, &key);
        return w->RzPanelGhs->grid().rowCount();
    };
    // Lower case finds DFGY, so the short code is matched without regard to case.
    EXPECT_EQ(typed("dfgy"), 1);
    EXPECT_TRUE(w->RzPanelGhs->isVisible());
    EXPECT_EQ(typed("100002"), 1);
    // Both this text and the phone number below belong to supplier 100002, so a search over those
    // columns would have returned 1.
    EXPECT_EQ(typed("杭州"), 0) << "not the address";
    EXPECT_EQ(typed("0571"), 0) << "not the phone";

    typed("东方");
    QTest::keyClick(w->tkey, Qt::Key_F5);
    EXPECT_EQ(s.formSupplierNo, "100002");
    EXPECT_FALSE(w->RzPanelGhs->isVisible());
}

TEST_F(OverviewTest, DeletingAContactAsksAndNoKeepsIt)
{
    execSql(db(), "INSERT INTO qvd_ghslx (lx_rq, lx_note, u_sn, ghs_sn) VALUES ('2026-12-01', '谈价格', '100001', '100001')");
    open();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid3View->rowCount(), 1);
    // Counting in the table shows that the row itself is gone, not just its line in the grid.
    const auto remaining = [&] { return scalar("SELECT count(*) FROM qvd_ghslx"); };

    messages.no();
    w->btnDele->click();
    // Comparing the whole list also proves that exactly one question was asked.
    EXPECT_EQ(messages.questions, QStringList{"您确定要删除该联系信息吗！"});
    EXPECT_EQ(remaining(), "1");

    messages.yes();
    w->btnDele->click();
    EXPECT_EQ(remaining(), "0");
    EXPECT_EQ(w->cxGrid3View->rowCount(), 0);
    EXPECT_FALSE(w->btnDele->isEnabled());
}

TEST_F(OverviewTest, TheRemarkTabShowsAndSavesTheSuppliersRemark)
{
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_note='老客户' WHERE ghs_sn='100001'");
    open();
    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->tnote->toPlainText(), "老客户");
    w->tnote->setPlainText("  月底结账  ");
    w->btnSave->click();
    // The spaces around the typed text are trimmed before it is stored.
    EXPECT_EQ(scalar("SELECT ghs_note FROM qvd_ghsxx WHERE ghs_sn='100001'"), "月底结账");
}

TEST_F(OverviewTest, TheStatementIsOpenedWithTheSuppliersName)
{
    open();
    QString handed;
    dialogs.drive([&](QDialog& d) {
        // The key is read while the statement is open, which shows that it was set before the
        // dialog came up.
        if (d.objectName() == "TF_WlzwGhs") handed = s.formKey;
        return int(QDialog::Rejected);
    });
    w->btnGhszw->click();
    // The dialog can only appear if its form is registered in this program; the session key is
    // expected either way.
    if (shell::FormRegistry::isRegistered("TF_WlzwGhs")) {
        EXPECT_EQ(handed, w->labName->text());
    }
    EXPECT_EQ(s.formKey, w->labName->text());
}

} // namespace
