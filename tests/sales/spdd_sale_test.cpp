/*
 * Follows a sales order through the sales made from it: import into the sales window or an entry,
 * save, audit, cancel and audit again. Orders are written and audited through the engine, then
 * imported by the dialog or by importWholeOrder, and the results are read from the order and sales
 * tables. Saving a sale closes its order, but only the audit moves the delivered quantity, so the
 * checks after each step depend on the order of the steps. Scripted dialogs and answers have to be
 * queued before the click or key that needs them.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/fromorder.h"
#include "foundation/documents/protocol.h"
#include "sales/spxs.h"
#include "sales/spxs_importdd.h"
#include "tests/support/scripted.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Spxs;
using sales::TF_Spxs_ImportDD;

struct OrderLine {
    QString goods;
    double qty;
    double price;
};

class SpddSaleTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        // cs_shdj at 0 leaves a saved sale unaudited, so a test can look at the order between the
        // save and the audit. cs_cs008 at 1 makes the window offer the import of orders.
        setSetting("cs_cs008='1', cs_shdj='0', cs_kc='1', cs_xsje='0', cs_djzddy='0'");
        today = s.clock.today();
    }

    // Saved and audited through the engine, as the order window does. The order's lines carry a
    // cost of 3, which the sales made from it do not keep.
    QString order(const std::vector<OrderLine>& lines, const QString& note = QStringLiteral("急单"))
    {
        DocumentEntry e(db(), s, *findKind("XD"));
        e.start(today);
        // The lines are written under the number that start gave the entry, before the save.
        // Without tax the amounts are plain products: 10 pieces at 12 give 120, and the cost of 3
        // gives 30.
        for (const OrderLine& l : lines)
            execSql(db(),
                    "INSERT INTO qvd_xssp (gl_djh, a_name, g_sn, dw_name, g_sptm, g_zhxs, ls_dj, ls_sl, ls_tax, ls_taxdj, ls_dzl, ls_je, "
                    "ls_taxje, ls_zje, ls_zsl, ls_lsj, ls_cbj, ls_cbj2, ls_zcb, ls_zhje, ls_bz, t_zp) "
                    "VALUES (?, 'admin', ?, '个', '', 1, ?, ?, 0, ?, 1, ?, 0, ?, ?, 15, 3, 3, ?, ?, '', '')",
                    {e.number(), l.goods, l.price, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.qty, l.qty * 3, l.price});
        // payable() is asked for here, after the lines exist, so the total handed to the save
        // belongs to them.
        const EntrySave saved = e.save({.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .account = "",
                                        .note = note, .paid = 0, .settlement = 1, .payable = e.payable(), .partyText = customerName()});
        EXPECT_EQ(saved.kind, EntrySave::Kind::Saved) << saved.message.toStdString();
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, saved.number, yes));
        return saved.number;
    }

    QString customerName() { return row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'"); }

    TF_Spxs* window()
    {
        auto* w = forms->form<TF_Spxs>(QStringLiteral("TF_Spxs"));
        EXPECT_NE(w, nullptr);
        // The window must be shown, as the tests ask isVisible() of its import button, and that is
        // false for a child of a hidden window.
        w->show();
        return w;
    }

    // 导入订单 of the window, the dialog shown (so it activates) and handed to `use`.
    void importThrough(TF_Spxs& w, const std::function<void(TF_Spxs_ImportDD&)>& use)
    {
        // Registered before the click, because the click opens the dialog and the callback has to
        // be waiting for it.
        dialogs.driveShown(use);
        w.btnCgdImport->click();
    }

    QString saveWindow(TF_Spxs& w)
    {
        messages.yes();
        QTest::keyClick(&w, Qt::Key_F5);
        // Returns the newest sale by id. If the save wrote nothing, this is the number of an
        // earlier sale, so a second save has to be compared with the first.
        return row("SELECT gl_djh FROM qvd_lsxsd ORDER BY id DESC LIMIT 1");
    }

    // Delivered so far and the delivered flag of the order's line of the goods.
    QString delivery(const QString& order, const QString& goods = "G1")
    {
        return row("SELECT printf('%g/%d', ls_cksl, ls_dhbz) FROM qvd_xssp WHERE gl_djh=? AND g_sn=?", {order, goods});
    }

    QString today;
};

TEST_F(SpddSaleTest, AnOrderIsDeliveredByTwoSalesAndItsCancelHeldWhileTheyAreAudited)
{
    const QString ord = order({{"G1", 10, 12}});
    TF_Spxs* w = window();
    ASSERT_TRUE(w->btnCgdImport->isVisible());
    // An ASSERT inside the callback leaves just the callback; the checks after importThrough still
    // run.
    importThrough(*w, [](TF_Spxs_ImportDD& d) {
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        EXPECT_EQ(d.cxGridDdspView->rowCount(), 1);
        d.btnOK->click();
    });
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Spxs_ImportDD"}));
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(w->tghs->text(), customerName());
    EXPECT_EQ(w->tnote->text(), "急单");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "默认员工");
    const QString line = row("SELECT id FROM qvd_lsxssp WHERE gl_djh=?", {w->jsn->text()});
    // The sale line points back to its order twice: gl_djh2 holds the order's number and id3 the
    // id of the order line. The trailing 1 is the result of that id comparison.
    EXPECT_EQ(row("SELECT printf('%g/%g/%g/%g', ls_sl, ls_dj, ls_lsj, ls_zhje)||'/'||gl_djh2||'/'||(id3=(SELECT id FROM qvd_xssp WHERE gl_djh=?)) "
                  "FROM qvd_lsxssp WHERE id=?",
                  {ord, line}),
              "10/12/15/12/" + ord + "/1");
    // Ten pieces at the goods' cost of 10 make 100; the order's own cost of 3 would have made 30.
    EXPECT_EQ(row("SELECT printf('%g/%g', ls_cbj2, ls_zcb) FROM qvd_lsxssp WHERE id=?", {line}), "10/100")
        << "the goods' cost at the sale's date, not the order's";

    // Four leave now; the save closes the order, the audit moves what it delivered.
    editLineField(db(), s, *findKind("XS"), line.toLongLong(), LineField::Quantity, "4");
    // The edit went straight to the database, so the grid is reloaded and the total worked out
    // again before the window saves.
    w->openGridViewData();
    w->updateBottomJe();
    const QString first = saveWindow(*w);
    EXPECT_EQ(row("SELECT ls_qk FROM qvd_xsd WHERE gl_djh=?", {ord}), "1");
    EXPECT_EQ(delivery(ord), "0/0");
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, first, yes));
    // Four of ten are delivered, so the flag stays 0 even though the order was closed by the save.
    EXPECT_EQ(delivery(ord), "4/0");

    // A closed order is offered only when asked for; the six left come with it.
    importThrough(*w, [](TF_Spxs_ImportDD& d) {
        // The save set ls_qk, which hides the order from the plain list. Ticking chkYdr and
        // searching again with F2 brings it back.
        EXPECT_EQ(d.cxGridDdView->rowCount(), 0);
        d.chkYdr->setChecked(true);
        QTest::keyClick(&d, Qt::Key_F2);
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        d.btnOK->click();
    });
    // Ten ordered less four delivered leaves six. The window has moved on to a new number by now,
    // so jsn names the second sale.
    EXPECT_EQ(row("SELECT printf('%g', ls_sl) FROM qvd_lsxssp WHERE gl_djh=?", {w->jsn->text()}), "6");
    const QString second = saveWindow(*w);
    ASSERT_NE(second, first);
    ASSERT_TRUE(auditDocument(db(), s, second, yes));
    // 4 + 6 reaches the ten ordered, which sets the delivered flag.
    EXPECT_EQ(delivery(ord), "10/1");

    ASSERT_TRUE(cancelAudit(db(), s, second, yes));
    // Cancelling takes back the six of this sale alone and clears the flag again.
    EXPECT_EQ(delivery(ord), "4/0");
    // The first sale is still audited, and that is enough to hold the order. The refusal names
    // that sale and leaves the order's status at 1.
    const PostingResult refused = cancelAudit(db(), s, ord, yes);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_TRUE(refused.message.contains("商品销售单：" + first)) << refused.message.toStdString();
    EXPECT_EQ(row("SELECT ls_status FROM qvd_xsd WHERE gl_djh=?", {ord}), "1");

    // Without sales orders the sales window neither offers them nor moves their deliveries.
    setSetting("cs_cs008='0'");
    // The window is hidden and shown again after the change of setting, and the button is checked
    // on the new showing.
    w->hide();
    w->show();
    EXPECT_FALSE(w->btnCgdImport->isVisible());
    // The second sale was cancelled above, so it can be audited once more. Its six pieces are not
    // added this time: the order stays at 4.
    ASSERT_TRUE(auditDocument(db(), s, second, yes));
    EXPECT_EQ(delivery(ord), "4/0");
}

// An order whose audit was cancelled while a sale from it waited, and audited again after that
// sale's audit, keeps what the sale delivered.
TEST_F(SpddSaleTest, AnOrderAuditedAgainKeepsWhatItsAuditedSalesDelivered)
{
    const QString ord = order({{"G1", 10, 12}, {"G2", 5, 6}});
    DocumentEntry e(db(), s, *findKind("XS"));
    e.start(today);
    importWholeOrder(db(), s, e, ord, OrderQuantity::Outstanding);
    const QString line = row("SELECT id FROM qvd_lsxssp WHERE gl_djh=? AND g_sn='G1'", {e.number()});
    // The import brought all of G1 and G2; cutting G1 to 7 makes one line partly and the other
    // fully delivered.
    editLineField(db(), s, *findKind("XS"), line.toLongLong(), LineField::Quantity, "7");
    const EntrySave sale = e.save({.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .account = "",
                                   .paid = 0, .settlement = 1, .payable = e.payable(), .partyText = customerName()});
    ASSERT_EQ(sale.kind, EntrySave::Kind::Saved) << sale.message.toStdString();

    test::YesToAll yes;
    // An unaudited sale does not hold the order, so the cancel goes through. The sale is then
    // audited while its order is not.
    ASSERT_TRUE(cancelAudit(db(), s, ord, yes)) << "the sale is not audited yet";
    ASSERT_TRUE(auditDocument(db(), s, sale.number, yes));
    ASSERT_TRUE(auditDocument(db(), s, ord, yes));
    // Auditing an order otherwise resets its deliveries to 0; here the audited sale counts. G1 has
    // 7 of 10 and stays open, G2 has 5 of 5 and is flagged.
    EXPECT_EQ(delivery(ord, "G1"), "7/0");
    EXPECT_EQ(delivery(ord, "G2"), "5/1");

    DocumentEntry next(db(), s, *findKind("XS"));
    next.start(today);
    importWholeOrder(db(), s, next, ord, OrderQuantity::Outstanding);
    // G1 comes with 10 - 7 = 3, and G2 gives no line because nothing of it is left.
    EXPECT_EQ(row("SELECT group_concat(g_sn||printf('/%g', ls_sl), ' ') FROM qvd_lsxssp WHERE gl_djh=? AND a_name='admin'", {next.number()}),
              "G1/3");
}

TEST_F(SpddSaleTest, AWholeOrderReplacesOnlyTheOwnLinesAndChosenLinesAreAdded)
{
    const QString ord = order({{"G1", 10, 12}, {"G2", 3, 6}});
    // One piece is marked as delivered by hand, so the ordered ten and the outstanding nine can be
    // told apart.
    execSql(db(), "UPDATE qvd_xssp SET ls_cksl=1 WHERE gl_djh=? AND g_sn='G1'", {ord});
    TF_Spxs* w = window();
    w->entry().appendLine({.goods = "G2", .quantity = 2, .price = 5});
    // Wrong costs are planted on the existing line, so a cost the import failed to work out again
    // would show up as 99.
    execSql(db(), "UPDATE qvd_lsxssp SET ls_cbj2=99, ls_cbj=99, ls_zcb=198");
    // Another operator has started a sale under the same number.
    execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, ls_sl, ls_zje) VALUES (?, 'G1', '李四', 1, 12)", {w->jsn->text()});
    const auto saleLines = [&] {
        // The inner query sorts by id, so that the lines are joined in the order they were added.
        // The blank between them is what split cuts at below.
        return row("SELECT group_concat(g_sn||printf('/%g', ls_sl)||'/'||a_name, ' ') FROM (SELECT * FROM qvd_lsxssp ORDER BY id)");
    };

    importThrough(*w, [](TF_Spxs_ImportDD& d) {
        d.rMxb->setChecked(true);
        ASSERT_EQ(d.cxGridMxView->rowCount(), 2);
        // chkYssl asks for the ordered quantity, which is why G1 arrives with 10 here.
        d.chkYssl->setChecked(true);
        d.cxGridMxView->selectAll();
        d.findChild<QAction*>("actAddSelected")->trigger();
    });
    const QStringList added = saleLines().split(' ');
    // Two lines were there, the own G2 and the other operator's G1, and the two chosen ones are
    // added to them.
    ASSERT_EQ(added.size(), 4);
    EXPECT_TRUE(added.contains("G1/10/admin")) << "the ordered quantity, not the outstanding nine";
    EXPECT_EQ(w->tnote->text(), "急单") << "the header of the first line's order";
    // G1 costs 10 x 10 = 100. The G2 line from before the import is costed anew as well, 2 x 5 =
    // 10, next to the imported 3 x 5 = 15.
    EXPECT_EQ(row("SELECT group_concat(g_sn||printf('/%g/%g', ls_cbj2, ls_zcb), ' ') FROM (SELECT * FROM qvd_lsxssp WHERE a_name='admin' ORDER BY g_sn, id)"),
              "G1/10/100 G2/5/10 G2/5/15")
        << "every line of an imported goods costs what the goods costs at the sale's date";

    importThrough(*w, [](TF_Spxs_ImportDD& d) {
        // A newly opened dialog starts on whole orders again, whatever the last one was left on.
        EXPECT_TRUE(d.rDjb->isChecked());
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        d.btnOK->click();
    });
    const QString number = w->jsn->text();
    // All three own lines are gone and the order's two take their place. G1 has 10 - 1 = 9, as the
    // earlier choice of the ordered quantity no longer applies.
    EXPECT_EQ(row("SELECT group_concat(g_sn||printf('/%g', ls_sl), ' ') FROM (SELECT * FROM qvd_lsxssp WHERE gl_djh=? AND a_name='admin' ORDER BY id)",
                  {number}),
              "G1/9 G2/3");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_lsxssp WHERE a_name='李四'"), "1") << "another operator's line stays";
    EXPECT_EQ(row("SELECT ls_qk FROM qvd_xsd WHERE gl_djh=?", {ord}), "0") << "importing alone does not close the order";
}

} // namespace
