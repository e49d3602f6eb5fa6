/*
 * Drives the form TF_Ywycgtj through its widgets and checks its three pages: the documents, their
 * ledger lines and a summary by goods. The fixture fills the shop, open() shows the form, and
 * advanced() goes through the search dialog, whose choices then stay pending in the form. The
 * session s carries values between test and form, such as formKey and formSupplierNo, so tests set
 * it before the form is shown and read it after a dialog has closed.
 */
#include "tests/reports/reports_fixture.h"

#include "foundation/db/dbo.h"
#include "reports/purchasefilter.h"
#include "reports/ywycgtj.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using reports::PurchaseFilter;
using reports::TF_Ywycgtj;

// Two buyers, a salesman who does not buy, a second supplier and warehouse; audited receipts and
// a return of both buyers, a pending receipt, and the ledger row of a receipt's discount.
class YwycgtjTest : public test::ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // u_cg is 1 for 李采购 and 0 for 王销售: the first can be selected in the form's employee combo,
        // the second cannot.
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_cg, u_xs, u_jy, ck_sn) VALUES ('100002', '李采购', 1, 0, 0, '-1'),"
                      " ('100003', '王销售', 0, 1, 0, '-1')");
        // The short code DFGY is what the supplier tests type, in lower case.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100002', '东方果业', 'DFGY', 0, '-1')");
        addWarehouse("100002", "二号仓");
        test::DocOptions east;
        east.party = "100002";
        east.warehouse = "100002";
        // 10 of G1 received here and 3 returned below make the 7 that the goods summary must show.
        audited("CJ26121000001", {{"G1", 10, 10}});
        audited("CJ26121000002", {{"G2", 4, 5}}, "100002", east);
        audited("CT26121000001", {{"G1", 3, 10}});
        // Saved but not audited, so the document list must leave it out.
        purchaseReceipt("CJ26121000003", {{"G1", 1, 10}});
        // The discount row has quantity 0, amount -2 and the goods number 00000000. It carries the
        // number of the first receipt, so that number stands twice among the ledger lines, and the
        // summary gets a row of its own for 00000000.
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_je, gl_zje, u_name, ck_sn,"
                      " ck_name, ghs_sn, ghs_name) VALUES ('cj', 'CJ26121000001', '2026-12-10', '00000000', '优惠商品', 0, -2, -2,"
                      " '默认员工', '100001', (SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'), '100001',"
                      " (SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn='100001'))");
    }

    TF_Ywycgtj& open()
    {
        // The function returns a reference, so a missing form is reported by an exception; ASSERT
        // macros work only in functions returning void.
        w = forms->form<TF_Ywycgtj>("TF_Ywycgtj");
        if (!w) throw std::runtime_error("TF_Ywycgtj is not registered");
        w->show();
        return *w;
    }
    // Closes and shows the same form object, so that what it keeps from one showing to the next
    // can be tested.
    void reopen()
    {
        w->close();
        w->show();
    }
    // What each page lists now: its numbers (documents, goods lines) or goods (summary), in order.
    QStringList page(int index)
    {
        // The page is really changed here, with everything a page change does in the form,
        // including dropping a picked supplier.
        w->cxPage->setCurrentIndex(index);
        ui::Grid* g = index == 0 ? w->cxGrid1View : index == 1 ? w->cxGrid3View : w->cxGrid4View;
        const QString field = index == 0 ? "djh" : index == 1 ? "gl_djh" : "g_sn";
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->row(r).text(field);
        return out;
    }
    // Reads the first grid without touching the page, unlike page(0), so a picked supplier still
    // counts.
    QStringList documents()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid1View->rowCount(); ++r) out << w->cxGrid1View->row(r).text("djh");
        return out;
    }
    // "查找" confirmed after `choose` set the dialog's controls.
    void advanced(const std::function<void(PurchaseFilter&)>& choose)
    {
        // The handler is set before the click, because the dialog opens and closes while the click
        // is being handled.
        dialogs.drive([&](QDialog& d) {
            d.show();
            // The cast to a reference throws if the button opened some other dialog.
            auto& f = dynamic_cast<PurchaseFilter&>(d);
            choose(f);
            // F5 in the supplier box takes the panel's row, so the F5 that confirms the dialog
            // goes to the warehouse combo.
            QTest::keyClick(f.comCk, Qt::Key_F5);
            d.hide();
            return d.result();
        });
        // The lambda holds `choose` by reference, so it is replaced by an empty handler before
        // this function returns.
        w->findChild<QPushButton*>("btn_Search1")->click();
        dialogs.drive({});
    }
    // Changes the document kind alone and confirms; the dialog's other controls stay as it opened
    // with them.
    void kind(const char* caption)
    {
        advanced([&](PurchaseFilter& f) { f.comDj->setCurrentText(QString::fromUtf8(caption)); });
    }

    // Set by open(). The other helpers use it unchecked, so each test calls open() first.
    TF_Ywycgtj* w = nullptr;
};

// formKey is the name left in the session before opening, selected the text the employee combo
// must then show, and documents the first page's list in its order.
struct KeyCase {
    const char* name;
    const char* formKey;
    const char* selected;
    QStringList documents;
};
TARV_PRINTS_AS_NAME(KeyCase)

class OpenedWithAName : public YwycgtjTest, public ::testing::WithParamInterface<KeyCase> {};

// The name is used up by the opening, whether it is a buyer's or not. One that is no buyer's
// leaves the combo at 所有业务员 and the list unlimited.
TEST_P(OpenedWithAName, SelectsTheBuyerAndLimitsTheFirstRun)
{
    const KeyCase& c = GetParam();
    s.formKey = QString::fromUtf8(c.formKey);
    open();
    EXPECT_EQ(w->comYwy->currentText(), QString::fromUtf8(c.selected));
    EXPECT_EQ(documents(), c.documents);
    EXPECT_TRUE(s.formKey.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ywycgtj, OpenedWithAName,
                         ::testing::Values(KeyCase{"buyer", "李采购", "李采购", {"CJ26121000002"}},
                                           KeyCase{"not_a_buyer", "王销售", "所有业务员", {"CT26121000001", "CJ26121000002", "CJ26121000001"}},
                                           KeyCase{"none", "", "所有业务员", {"CT26121000001", "CJ26121000002", "CJ26121000001"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(YwycgtjTest, PendingDocumentsNeverShowAndTheLedgerPagesCountTheDiscountRow)
{
    open();
    EXPECT_FALSE(documents().contains("CJ26121000003"));
    EXPECT_EQ(w->cxGrid1View->row(0).text("zflx"), "采购退货");

    // The last CJ26121000001 is the discount row, which was inserted after the audited documents'
    // rows.
    EXPECT_EQ(page(1), QStringList({"CJ26121000001", "CJ26121000002", "CT26121000001", "CJ26121000001"}));
    EXPECT_EQ(page(2), QStringList({"00000000", "G1", "G2"}));
    // Row 0 is 00000000, the discount, so G1 stands in row 1: 10 - 3 = 7.
    EXPECT_DOUBLE_EQ(w->cxGrid4View->row(1).number("sl"), 7) << "the return nets out";
    EXPECT_DOUBLE_EQ(w->cxGrid4View->row(0).number("zje"), -2);
}

TEST_F(YwycgtjTest, APendingKindHoldsOnEveryPageUntilConfirmedAgainAlsoAfterReopening)
{
    open();
    // The discount row belongs to a receipt, so with returns alone the summary keeps nothing but
    // G1.
    kind("退货单");
    EXPECT_EQ(documents(), QStringList{"CT26121000001"});
    EXPECT_EQ(w->pendingFilter().documentKind, "退货单");
    EXPECT_EQ(page(1), QStringList{"CT26121000001"});
    EXPECT_EQ(page(2), QStringList{"G1"});

    // The pending kind belongs to the form and outlives closing it.
    reopen();
    EXPECT_EQ(documents(), QStringList{"CT26121000001"});
    EXPECT_EQ(page(2), QStringList{"G1"});

    // Confirming the dialog with 所有单据 lifts the limit, and the three audited documents are back.
    kind("所有单据");
    EXPECT_EQ(page(2), QStringList({"00000000", "G1", "G2"}));
    EXPECT_EQ(page(0).size(), 3);
}

// Enter in the supplier box takes the row the panel shows, as F5 does, instead of moving on.
TEST_F(YwycgtjTest, EnterInTheSupplierBoxTakesThePanelsRow)
{
    open();
    advanced([](PurchaseFilter& f) {
        QTest::keyClicks(f.tGhs, "dfgy");
        ASSERT_TRUE(f.RzPanelGhs->isVisible());
        QTest::keyClick(f.tGhs, Qt::Key_Return);
        EXPECT_FALSE(f.RzPanelGhs->isVisible());
        EXPECT_EQ(f.tGhs->text(), "东方果业");
        EXPECT_TRUE(f.isVisible());
    });
    // The session gets the supplier's number, while the box shows the name.
    EXPECT_EQ(s.formSupplierNo, "100002");
}

TEST_F(YwycgtjTest, ThePickedSupplierLimitsTheNextRunAndAPageChangeDropsItButNotTheRest)
{
    open();
    advanced([](PurchaseFilter& f) {
        f.comYwy->setCurrentText("李采购");
        QTest::keyClicks(f.tGhs, "dfgy");
        EXPECT_TRUE(f.RzPanelGhs->isVisible());
        EXPECT_EQ(f.RzPanelGhs->grid().rowCount(), 1);
        // This F5 only takes the row and closes the panel. The dialog stays open until advanced()
        // sends its own F5 to the warehouse combo.
        QTest::keyClick(f.tGhs, Qt::Key_F5);
        EXPECT_FALSE(f.RzPanelGhs->isVisible());
        EXPECT_EQ(f.tGhs->text(), "东方果业");
    });
    EXPECT_EQ(s.formSupplierNo, "100002");
    EXPECT_EQ(w->comYwy->currentText(), "李采购");
    EXPECT_EQ(documents(), QStringList{"CJ26121000002"});

    // The employee stays, in the combo and pending; the supplier goes.
    EXPECT_EQ(page(1), QStringList{"CJ26121000002"});
    // The page change has cleared the supplier from the session, but the employee chosen in the
    // dialog still limits the ledger lines.
    EXPECT_TRUE(s.formSupplierNo.isEmpty());
    // The combo now names nobody in particular, yet 李采购 is still pending from the dialog and goes
    // on limiting the list.
    w->comYwy->setCurrentText("所有业务员");
    EXPECT_EQ(page(0), QStringList{"CJ26121000002"}) << "the pending employee";

    w->comYwy->setCurrentText("默认员工");
    // Both conditions hold at once: no document belongs to 默认员工 and to 李采购, so the list is empty.
    w->findChild<QPushButton*>("btnSearch1")->click();
    EXPECT_EQ(documents(), QStringList{}) << "the combo's employee and the pending one differ";
}

TEST_F(YwycgtjTest, AnEmptyListLeavesTheLinesClosed)
{
    open();
    // Opening makes the first document current, the return with its single line of G1.
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w->labDjxx->text(), "CT26121000001  默认员工  " + scalar("SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn='100001'"));
    // Row 1 is CJ26121000002, so the lower grid must change to its line of G2.
    w->cxGrid1View->setCurrentRow(1);
    EXPECT_EQ(w->cxGrid2View->row(0).text("g_sn"), "G2");

    // With the fixed clock yesterday is 19 December, a day without documents. The lines and the
    // caption of the last document must go with the list.
    w->period->choose(ui::Period::Yesterday);
    EXPECT_EQ(w->cxGrid1View->rowCount(), 0);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    EXPECT_TRUE(w->labDjxx->text().isEmpty());
}

TEST_F(YwycgtjTest, TheDocumentViewWorksOnTheDocumentsNotOnTheSummary)
{
    open();
    w->findChild<QPushButton*>("btn_ChaKan")->click();
    EXPECT_FALSE(dialogs.shown.isEmpty()) << "the document's preview";
    dialogs.shown.clear();

    w->cxPage->setCurrentIndex(2);
    // The summary must have rows, or the missing preview below would prove nothing.
    ASSERT_GT(w->cxGrid4View->rowCount(), 0);
    w->cxGrid4View->setCurrentRow(0);
    w->findChild<QPushButton*>("btn_ChaKan")->click();
    // Activating a row is the other way to the document view, and it must do nothing on the
    // summary either.
    emit w->cxGrid4View->activated(0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(YwycgtjTest, AnOperatorBoundToWarehousesSeesOnlyHisAndIsOfferedOnlyThem)
{
    s.operatorWarehouseBound = "1";
    s.operatorRoleNo = "100002";
    // Whole items of the list only: "1" + the operator's number is somebody else.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn=? WHERE ck_sn='100001'", {"1" + s.operatorNo + ","});
    // ck_asn is a list of operator numbers separated by commas. Here the operator is a whole item
    // after the 9, while in the other warehouse his number is only the tail of a longer one.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn=? WHERE ck_sn='100002'", {"9," + s.operatorNo + ","});
    open();
    EXPECT_EQ(documents(), QStringList{"CJ26121000002"});
    EXPECT_EQ(page(1), QStringList{"CJ26121000002"});

    QStringList offered;
    advanced([&](PurchaseFilter& f) {
        for (int i = 0; i < f.comCk->count(); ++i) offered << f.comCk->itemText(i);
    });
    EXPECT_EQ(offered, QStringList{"二号仓"});
    // The test chose no warehouse: the single one offered was already selected, and confirming
    // made it pending.
    EXPECT_EQ(w->pendingFilter().warehouse, "100002");
}

TEST_F(YwycgtjTest, EveryPagePrintsWithTheCostRightAndNothingPrintsOrShowsPricesWithoutIt)
{
    open();
    auto* print = w->findChild<QPushButton*>("btn_Prin");
    for (int p = 0; p < 3; ++p) {
        w->cxPage->setCurrentIndex(p);
        print->click();
    }
    // One preview for each of the three pages.
    EXPECT_EQ(dialogs.shown.size(), 3);

    w->close();
    // The right is changed while the form is closed, so the form has to apply it anew when it is
    // shown.
    s.canSeeCostPrice = false;
    w->show();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_TRUE(w->cxGrid2View->isColumnHidden("zje") && w->cxGrid2View->isColumnHidden("dj"));
    EXPECT_TRUE(w->cxGrid3View->isColumnHidden("gl_zje") && w->cxGrid3View->isColumnHidden("gl_dj"));
    EXPECT_TRUE(w->cxGrid4View->isColumnHidden("zje"));
    // The payable amount of a whole document stays visible without the right.
    EXPECT_FALSE(w->cxGrid1View->isColumnHidden("yfje"));
}

TEST_F(YwycgtjTest, TheLinesPanelGrowsWithTheFormOnlyPastItsFirstHeight)
{
    open();
    // Heights of 600 and 650 both leave the panel at 245, while 901 makes it 290. The grid inside
    // is 36 lower than the panel, so 209 and 254.
    for (const auto& [formHeight, panel] : {std::pair{600, 245}, std::pair{650, 245}, std::pair{901, 290}}) {
        w->resize(1000, formHeight);
        // Lets the pending resize and layout events run before the heights are read.
        QApplication::processEvents();
        // A form that refused the height would make the panel's numbers meaningless, so the test
        // stops here.
        ASSERT_EQ(w->height(), formHeight);
        EXPECT_EQ(w->RzPanel1->height(), panel) << formHeight;
        EXPECT_EQ(w->cxGrid2View->height(), panel - 36) << formHeight;
    }
}

} // namespace
