/*
 * Purchase orders (kind CD) are carried through to the receipts (kind CJ) made from them, and the
 * tables are read back after the steps. The helper order() writes an audited order through the
 * engine; its lines then reach a receipt either through the import dialog of the receipt window or
 * straight through importWholeOrder. What the tests follow is the order's own record: jh_rksl and
 * jh_qxsl of its lines, and j_qk of its header. Auditing a receipt moves the first two, saving it
 * sets the third, and cancelling an audit takes its quantities back.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/fromorder.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_importdd.h"
#include "tests/support/scripted.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgjh;
using purchasing::TF_Cgjh_ImportDD;

// taxRate is a percentage and discount a factor, so the defaults 0 and 1 leave qty times price as
// the line's total.
struct OrderLine {
    QString goods;
    double qty;
    double price;
    double taxRate = 0;
    double discount = 1;
};

class CgdReceiptTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // With cs_shdj at '0' a save leaves the document pending, so the tests can look at the
        // order between the save of a receipt and its audit.
        setSetting("cs_cs007='1', cs_shdj='0', cs_possk='0', cs_cgje='0'");
        today = QDate::currentDate().toString("yyyy-MM-dd");
    }

    // Saved and audited through the engine, as the order window does.
    QString order(const std::vector<OrderLine>& lines, const QString& note = QStringLiteral("急单"))
    {
        DocumentEntry e(db(), s, *findKind("CD"));
        e.start(today);
        // The lines as the order window leaves them under its number (the received column means
        // nothing before the audit).
        for (const OrderLine& l : lines) {
            // A price of 8 at 13 percent gives 8 * 1.13 = 9.04.
            const double taxPrice = l.price * (1 + l.taxRate / 100);
            // For 10 at 8 with 13 percent tax and a discount of 0.9, the net amount is 72, the tax
            // 9.36 and the total 81.36. jh_rksl goes in as the full quantity, yet the first test
            // finds it at 0 once the order is audited.
            execSql(db(),
                    "INSERT INTO qvd_cgsp (gl_djh, a_name, g_sn, dw_name, g_sptm, jh_dj, jh_sl, jh_tax, jh_taxdj, jh_dzl, jh_je, jh_taxje, "
                    "jh_zje, jh_zsl, jh_bz, jh_rksl, jh_qxsl) VALUES (?, 'admin', ?, '个', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, 0)",
                    {e.number(), l.goods, l.price, l.qty, l.taxRate, taxPrice, l.discount, l.qty * l.price * l.discount,
                     l.qty * (taxPrice - l.price) * l.discount, l.qty * taxPrice * l.discount, l.qty, l.qty});
        }
        // Note, account and settlement 1 reappear in the receipt window's header after an import,
        // where the first test compares them. Change them here and there together.
        const EntrySave saved = e.save({.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .account = "工行帐号",
                                        .note = note, .paid = 0, .settlement = 1, .payable = e.payable(), .partyText = "普通供货商"});
        // EXPECT and not ASSERT: the fatal gtest macros return without a value and so compile only
        // in void functions.
        EXPECT_EQ(saved.kind, EntrySave::Kind::Saved) << saved.message.toStdString();
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, saved.number, yes));
        return saved.number;
    }

    TF_Cgjh* window()
    {
        auto* w = forms->form<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        EXPECT_NE(w, nullptr);
        w->show();
        return w;
    }

    // 导入订单 of the window, the dialog shown (so it activates) and handed to `use`.
    void importThrough(TF_Cgjh& w, const std::function<void(TF_Cgjh_ImportDD&)>& use)
    {
        // The handler has to be in place before the click, which runs the dialog; callers read the
        // window as soon as this returns.
        dialogs.driveShown(use);
        w.btnCgdImport->click();
    }

    // Returns the newest receipt header by id. After a save that wrote nothing this would be the
    // number of the receipt before it, which is why a second save is compared with the first.
    QString saveWindow(TF_Cgjh& w)
    {
        messages.yes();
        QTest::keyClick(&w, Qt::Key_F5);
        return row("SELECT j_sn FROM qvd_jhd ORDER BY id DESC LIMIT 1");
    }

    // Gives received quantity and completion flag of one order line: "6/0" for six of ten, "10/1"
    // once the ten are in.
    QString delivery(const QString& order, const QString& goods = "G1")
    {
        return row("SELECT printf('%g/%g', jh_rksl, jh_qxsl) FROM qvd_cgsp WHERE gl_djh=? AND g_sn=?", {order, goods});
    }

    QString today;
};

TEST_F(CgdReceiptTest, AnOrderIsReceivedInTwoReceiptsAndItsAuditHeldWhileTheyAreAudited)
{
    const QString ord = order({{"G1", 10, 8}});
    TF_Cgjh* w = window();
    ASSERT_TRUE(w->btnCgdImport->isVisible());
    importThrough(*w, [](TF_Cgjh_ImportDD& d) {
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        EXPECT_EQ(d.cxGridDdspView->rowCount(), 1);
        d.btnOK->click();
    });
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Cgjh_ImportDD"}));
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(w->tsn2->text(), ord);
    EXPECT_EQ(w->tnote->text(), "急单");
    EXPECT_EQ(w->tghs->text(), "普通供货商");
    EXPECT_EQ(w->comJsfs->currentIndex(), 1);
    EXPECT_EQ(w->comYhzh->currentText(), "工行帐号");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "默认员工");
    EXPECT_TRUE(w->btnModi->isVisible());
    const QString line = row("SELECT id FROM qvd_jhsp WHERE j_sn=?", {w->jsn->text()});
    // One string holds three facts: the quantity, the order number kept on the receipt line, and 1
    // if id3 is the id of the order line it came from.
    EXPECT_EQ(row("SELECT printf('%g', jh_sl)||'/'||gl_djh2||'/'||(id3=(SELECT id FROM qvd_cgsp WHERE gl_djh=?)) FROM qvd_jhsp WHERE id=?",
                  {ord, line}),
              "10/" + ord + "/1");

    // Six arrive now; the order is closed by the save, its received quantity moves with the audit.
    editLineField(db(), s, *findKind("CJ"), line.toLongLong(), LineField::Quantity, "6");
    // The quantity was changed in the table behind the window's back, so the grid and the totals
    // at the bottom are read again before the save.
    w->openGridViewData();
    w->updateBottomJe();
    const QString first = saveWindow(*w);
    // j_qk becomes 1 with the save although four of the ten are still to come; it does not mean
    // fully received.
    EXPECT_EQ(row("SELECT j_qk FROM qvd_cgd WHERE gl_djh=?", {ord}), "1");
    EXPECT_EQ(delivery(ord), "0/0") << "the audit of the receipt moves it, not the save";
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, first, yes));
    EXPECT_EQ(delivery(ord), "6/0");

    // A closed order is offered only when asked for; the rest of four comes with it.
    importThrough(*w, [](TF_Cgjh_ImportDD& d) {
        EXPECT_EQ(d.cxGridDdView->rowCount(), 0);
        d.chkYdr->setChecked(true);
        // Ticking the box is followed by F2, which runs the dialog's search again with closed
        // orders included.
        QTest::keyClick(&d, Qt::Key_F2);
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        d.btnOK->click();
    });
    // Ten ordered less the audited six leaves four.
    EXPECT_EQ(row("SELECT printf('%g', jh_sl) FROM qvd_jhsp WHERE j_sn=?", {w->jsn->text()}), "4");
    const QString second = saveWindow(*w);
    ASSERT_NE(second, first);
    ASSERT_TRUE(auditDocument(db(), s, second, yes));
    EXPECT_EQ(delivery(ord), "10/1");

    ASSERT_TRUE(cancelAudit(db(), s, second, yes));
    // Taking back the second receipt subtracts its four and clears the completion flag, 10/1 to
    // 6/0.
    EXPECT_EQ(delivery(ord), "6/0");
    // The first receipt is still audited, so the order's own audit cannot be cancelled; the
    // refusal names that receipt and the order's status stays 1.
    const PostingResult refused = cancelAudit(db(), s, ord, yes);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_TRUE(refused.message.contains(first)) << refused.message.toStdString();
    EXPECT_EQ(row("SELECT j_status FROM qvd_cgd WHERE gl_djh=?", {ord}), "1");
}

TEST_F(CgdReceiptTest, AnOrderAuditedAgainKeepsWhatItsAuditedReceiptsReceived)
{
    const QString ord = order({{"G1", 20, 8}, {"G2", 5, 4}});
    // Two receipts from the order wait for their audit: 14 of G1 with all of G2, and 3 more of G1.
    const auto pendingReceipt = [&](OrderQuantity how, const char* g1) {
        // Imports the whole order and then overwrites the quantity of G1 alone, so G2 stays at its
        // ordered 5. The receipt is saved but left unaudited.
        DocumentEntry e(db(), s, *findKind("CJ"));
        e.start(today);
        importWholeOrder(db(), s, e, ord, how);
        const QString line = row("SELECT id FROM qvd_jhsp WHERE j_sn=? AND g_sn='G1'", {e.number()});
        editLineField(db(), s, *findKind("CJ"), line.toLongLong(), LineField::Quantity, g1);
        const EntrySave saved = e.save({.date = today, .party = "100001", .warehouse = "100001", .staff = "100001", .account = "",
                                        .paid = 0, .settlement = 1, .payable = e.payable(), .partyText = "普通供货商"});
        EXPECT_EQ(saved.kind, EntrySave::Kind::Saved) << saved.message.toStdString();
        return saved.number;
    };
    const QString received = pendingReceipt(OrderQuantity::Ordered, "14");
    const QString waiting = pendingReceipt(OrderQuantity::Ordered, "3");
    // Leaves G2 on the first receipt alone, so its received quantity can come from one place.
    execSql(db(), "DELETE FROM qvd_jhsp WHERE j_sn=? AND g_sn='G2'", {waiting});

    test::YesToAll yes;
    ASSERT_TRUE(cancelAudit(db(), s, ord, yes)) << "no receipt of it is audited yet";
    // This receipt is audited while its order is not. The order's next audit must therefore work
    // out the received quantities from audited receipts instead of starting them at zero.
    ASSERT_TRUE(auditDocument(db(), s, received, yes));
    ASSERT_TRUE(auditDocument(db(), s, ord, yes));
    EXPECT_EQ(delivery(ord, "G1"), "14/0") << "the pending receipt counts only once audited";
    // Five of five are in, so the flag is set by the order's audit itself.
    EXPECT_EQ(delivery(ord, "G2"), "5/1");

    // Only the rest is offered again.
    DocumentEntry next(db(), s, *findKind("CJ"));
    next.start(today);
    importWholeOrder(db(), s, next, ord, OrderQuantity::Outstanding);
    // G1 is offered with 20 - 14 = 6, the pending 3 not being deducted, and G2 is left out as
    // complete.
    EXPECT_EQ(row("SELECT group_concat(g_sn||printf('/%g', jh_sl), ' ') FROM qvd_jhsp WHERE j_sn=? AND a_name='admin'", {next.number()}), "G1/6");
    // This entry is not saved, so its lines are removed before the test goes on.
    next.deleteOwnLines();

    ASSERT_TRUE(auditDocument(db(), s, waiting, yes));
    // 14 + 3 = 17 of 20, hence still not complete.
    EXPECT_EQ(delivery(ord, "G1"), "17/0");
    ASSERT_TRUE(cancelAudit(db(), s, received, yes));
    // 17 - 14 = 3 remains from the other receipt, while G2 falls back to 0 and loses its flag.
    EXPECT_EQ(delivery(ord, "G1"), "3/0");
    EXPECT_EQ(delivery(ord, "G2"), "0/0");
}

TEST_F(CgdReceiptTest, ImportedQuantitiesFollowTheOrderedOrOutstandingChoiceAndGoodsIn)
{
    // G1 carries tax and discount so that its total has to be worked out afresh for a part: 7 *
    // 9.04 * 0.9 = 56.952 against 81.36 for the ten.
    const QString ord = order({{"G1", 10, 8, 13, 0.9}, {"G2", 5, 4}});
    // Three of G1 and all of G2 were received already.
    execSql(db(), "UPDATE qvd_cgsp SET jh_rksl=CASE g_sn WHEN 'G1' THEN 3 ELSE 5 END WHERE gl_djh=?", {ord});
    // Outstanding gives 10 - 3 = 7 of G1 and no line for G2, where 5 - 5 leaves nothing. With
    // cs_sprk at '1' the received column of the new receipt starts at 0, while quantity, base
    // quantity and total are unchanged.
    const struct {
        OrderQuantity how;
        const char* stockIn;
        const char* lines; // goods/quantity/received/base quantity/total, by id
    } cases[] = {
        {OrderQuantity::Outstanding, "0", "G1/7/7/7/56.952"},
        {OrderQuantity::Ordered, "0", "G1/10/10/10/81.36 G2/5/5/5/20"},
        {OrderQuantity::Outstanding, "1", "G1/7/0/7/56.952"},
    };
    for (const auto& c : cases) {
        setSetting(QStringLiteral("cs_sprk='%1'").arg(QLatin1String(c.stockIn)));
        DocumentEntry e(db(), s, *findKind("CJ"));
        e.start(today);
        const OrderImport r = importWholeOrder(db(), s, e, ord, c.how);
        // The inner query sorts by id so that group_concat joins the lines in the order they were
        // added.
        EXPECT_EQ(row("SELECT group_concat(g_sn||printf('/%g/%g/%g/%g', jh_sl, jh_rksl, jh_zsl, jh_zje), ' ') FROM "
                      "(SELECT * FROM qvd_jhsp WHERE j_sn=? AND a_name='admin' ORDER BY id)",
                      {e.number()}),
                  c.lines);
        // Lines are parted by single spaces, so one space in the expected text means two lines.
        EXPECT_EQ(r.lines, QString(c.lines).count(' ') + 1);
        e.deleteOwnLines();
    }
    EXPECT_EQ(row("SELECT group_concat(printf('%g', jh_rksl)) FROM qvd_cgsp WHERE gl_djh=?", {ord}), "3,5") << "the order stays as it was";
}

TEST_F(CgdReceiptTest, AWholeOrderReplacesTheLinesAndChosenLinesAreAdded)
{
    const QString ord = order({{"G1", 10, 8}, {"G2", 3, 4}});
    // Saved late on its day: the range's last day counts to its end.
    execSql(db(), "UPDATE qvd_cgd SET j_jhrq=? WHERE gl_djh=?", {today + " 18:30:00", ord});
    // One received makes the two quantities differ for G1: 10 ordered, 9 outstanding.
    execSql(db(), "UPDATE qvd_cgsp SET jh_rksl=1 WHERE gl_djh=? AND g_sn='G1'", {ord});
    TF_Cgjh* w = window();
    // A line typed by hand shows the difference between the two imports: adding keeps it, taking
    // the whole order removes it.
    w->entry().appendLine({.goods = "G2", .quantity = 2, .price = 5});
    const auto receiptLines = [&] {
        // The number is read from the window at each call, so the lambda follows the window if its
        // number changes.
        return row("SELECT group_concat(g_sn||printf('/%g', jh_sl), ' ') FROM (SELECT * FROM qvd_jhsp WHERE j_sn=? ORDER BY id)", {w->jsn->text()});
    };

    importThrough(*w, [](TF_Cgjh_ImportDD& d) {
        // Switches the dialog from the list of orders to the list of their lines, two here.
        d.rMxb->setChecked(true);
        ASSERT_EQ(d.cxGridMxView->rowCount(), 2);
        d.chkYssl->setChecked(true);
        d.cxGridMxView->selectAll();
        d.findChild<QAction*>("actAddSelected")->trigger();
    });
    const QStringList added = receiptLines().split(' ');
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.first(), "G2/2");
    // The two imported lines are looked up without regard to their order; the one typed by hand
    // must come first.
    EXPECT_TRUE(added.contains("G1/10")) << "the ordered quantity, not the outstanding nine";
    EXPECT_TRUE(w->tsn2->text().isEmpty()) << "chosen lines leave the source number alone";
    EXPECT_EQ(w->tnote->text(), "急单");

    importThrough(*w, [](TF_Cgjh_ImportDD& d) {
        // The dialog comes up on the list of orders again although it was last used on the list of
        // lines.
        EXPECT_TRUE(d.rDjb->isChecked());
        ASSERT_EQ(d.cxGridDdView->rowCount(), 1);
        EXPECT_EQ(d.cxGridDdView->footerText("ghs_name"), "记录数：1");
        d.btnOK->click();
    });
    // The three earlier lines are gone, and G1 comes with its outstanding nine since the box for
    // ordered quantities was not ticked this time.
    EXPECT_EQ(receiptLines(), "G1/9 G2/3");
    EXPECT_EQ(row("SELECT j_qk FROM qvd_cgd WHERE gl_djh=?", {ord}), "0") << "importing alone does not close the order";
}

} // namespace
