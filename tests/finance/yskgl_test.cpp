/*
 * Tests the supplier and customer ledger forms, which share one class and differ by the name they
 * are registered under. SetUp saves and audits real documents, so the ledger rows come from the
 * normal posting and not from hand-written SQL. The tests then switch views, pick partners, take
 * payments, recompute and print, and compare grid, database and messages. Rows written by direct
 * SQL stand for changes made elsewhere and show only after the form reads its list again. The two
 * case tables run the same steps for both sides.
 */
#include "crm/crm.h"
#include "crm/yskgl_sk.h"
#include "finance/finance.h"
#include "finance/yskgl.h"
#include "finance/yskgl_js.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "masterdata/docpaymentdialog.h"
#include "masterdata/masterdata.h"
#include "purchasing/purchasing.h"
#include "purchasing/yfkgl_fk.h"
#include "shell/desk.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::PartnerLedgerForm;
using foundation::execSql;

// A purchase receipt and a sale of 2026-12-10, 500 each with 200 paid at the save, audited; a
// receipt of November so that the supplier has an opening row. Audit on save is off, so a
// payment against a document waits in its registration list for its audit.
class LedgerFormTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The clock stands at 15 December, so the receipt of 10 November falls before the period
        // shown and becomes the opening row.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        setSetting("cs_shdj='0', cs_barunique='1', cs_zerocost='1'");
        shell::registerShellForms();
        masterdata::registerMasterdataForms();
        purchasing::registerPurchasingForms();
        crm::registerCrmForms();
        finance::registerFinanceForms();
        // The registry is made after the register calls, so the forms and the dialogs they open
        // are known by the time a test asks for one.
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
        // 10 pieces at 5, unpaid, make the supplier's opening of 50. The December receipt adds 500
        // less 200 paid, which closes at 350.
        purchaseReceipt("CJ26111000001", {{"G2", 10, 5}}, {.date = "2026-11-10", .paid = 0});
        purchaseReceipt("CJ26121000001", {{"G1", 50, 10}}, {.paid = 200});
        salesDoc("XS26121000001", {{"G1", 5, 100}}, {.paid = 200});
        for (const char* n : {"CJ26111000001", "CJ26121000001", "XS26121000001"}) audit(n);
    }
    void TearDown() override
    {
        // The forms work on the fixture's data, so they go before the base class takes that down,
        // and the pointer into them is cleared first.
        w = nullptr;
        forms.reset();
        DocumentFixture::TearDown();
    }

    void audit(const QString& number)
    {
        // Answers yes to whatever the audit asks. A failed ASSERT in a helper leaves only the
        // helper, so the calling test still runs on with the failure recorded.
        test::YesToAll yes;
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString();
    }
    PartnerLedgerForm& open(const char* formClass)
    {
        w = forms->form<PartnerLedgerForm>(QString::fromLatin1(formClass));
        if (!w) throw std::runtime_error("the ledger form is not registered");
        w->show();
        return *w;
    }
public:
    // The detail row of the number made current; false when it is not listed.
    bool select(const QString& number) { return w->cxGrid1->locate("gl_djh", number); }
    // Public, like select(), because the lambdas in the case table are not members of the fixture
    // and could not call it otherwise.
    void sql(const char* text) { execSql(db(), text); }

protected:
    // An opening row has no number and adds an empty word, so a list that starts with one gives a
    // text with a leading blank.
    QString numbers()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid1->rowCount(); ++r) out << w->cxGrid1->row(r).text("gl_djh");
        return out.join(' ');
    }
    // A non-zero closing balance is drawn in red, a negative one (money paid ahead) too.
    bool red(ui::Grid& g, int row, const char* field)
    {
        // The field is turned into its place in the column order, and the colour comes from the
        // model's foreground role, so nothing has to be painted.
        const int column = g.columnOrder().indexOf(field);
        return g.view()->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>() == ui::cxStyleRed();
    }
    // Reads the last row, so the grid must not be empty. With a single partner this is that
    // partner's closing balance.
    double closing(ui::Grid& g, const char* field)
    {
        return g.row(g.rowCount() - 1).value(field).toDouble();
    }

    std::unique_ptr<shell::FormRegistry> forms;
    PartnerLedgerForm* w = nullptr;
};

TEST_F(LedgerFormTest, TheSupplierLedgerOpensWithTheOpeningRowAndSwitchesViewsByKeyboardAndBoxes)
{
    open("TF_Yfkgl");
    EXPECT_EQ(w->windowTitle(), "应付款管理");
    EXPECT_EQ(numbers(), " CJ26121000001") << "the opening row carries no number";
    EXPECT_EQ(w->cxGrid1->row(0).text("k_djtxt"), "期初应付");
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid1, "k_ljje"), 350);
    EXPECT_TRUE(w->btn_Fukuan->isVisible());
    EXPECT_EQ(w->btn_Fukuan->text(), "采购付款");
    EXPECT_FALSE(w->chkAll->isVisible());
    EXPECT_EQ(w->ghsname->text(), "") << "the opening row has no lines";
    ASSERT_TRUE(select("CJ26121000001"));
    EXPECT_EQ(w->ghsname->text(), "CJ26121000001  普通供货商");
    EXPECT_EQ(w->cxGrid3->rowCount(), 1);
    EXPECT_TRUE(red(*w->cxGrid1, 1, "k_ljje"));

    w->rHzb->click();
    EXPECT_TRUE(w->RzPanel_Hz->isVisible());
    EXPECT_TRUE(w->chkAll->isVisible());
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid2, "wfje"), 350);
    EXPECT_DOUBLE_EQ(w->cxGrid2->row(0).value("qcje").toDouble(), 50);

    // A new row of the period shows after F2.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, u_sn) VALUES ('ghs', '100001', '2026-12-14', 5, 0, 0, 355, '100001')");
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid2, "wfje"), 355);
    // Only the amount changes, and the row's stored balance stays 355. The summary still falls to
    // 50 + 505 - 1200 = -645, so it adds up the movements and does not read the stored balance.
    execSql(db(), "UPDATE qvd_ysyfk SET k_sfje=1000 WHERE k_rq='2026-12-14'");
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid2, "wfje"), -645);
    EXPECT_TRUE(red(*w->cxGrid2, 0, "wfje"));
    // The opening of 50 is not zero either, but the colour belongs to the closing column alone.
    EXPECT_FALSE(red(*w->cxGrid2, 0, "qcje"));
    w->rMxb->click();
    EXPECT_TRUE(w->RzPanel_Mx->isVisible());
    EXPECT_FALSE(w->chkAll->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LedgerFormTest, ThePartnerIsPickedFromTheNameBoxWithF5)
{
    // The new supplier has a short code to type and no ledger rows, so an empty list proves that
    // the choice took effect.
    execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje, ck_sn) VALUES ('100002', '远方果园', 'YFGY', 0, 0, '-1')");
    open("TF_Yfkgl");
    auto* box = w->findChild<ui::KeyBox*>("tkey");
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClicks(box, "YFGY");
    EXPECT_TRUE(w->picker->isVisible());
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_FALSE(w->picker->isVisible());
    EXPECT_EQ(box->text(), "远方果园");
    EXPECT_EQ(s.formSupplierNo, "100002");
    EXPECT_EQ(w->cxGrid1->rowCount(), 0) << "the new supplier has no rows";
    // Emptying the box must also let go of the supplier chosen before; otherwise F2 would show
    // that supplier's empty list again.
    box->clear();
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->cxGrid1->rowCount(), 2) << "an empty name box lists every supplier";
}

struct RefusalCase {
    const char* name;
    const char* formClass;
    // Brings the form or the data into the state to be refused. It gets both as arguments because
    // a function pointer cannot capture them.
    void (*prepare)(LedgerFormTest&, PartnerLedgerForm&);
    const char* notice;
};
TARV_PRINTS_AS_NAME(RefusalCase)

class LedgerRefusalTest : public LedgerFormTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LedgerRefusalTest, MoneyIsNotTakenAndNoDialogOpens)
{
    const RefusalCase& c = GetParam();
    open(c.formClass);
    c.prepare(*this, *w);
    // Taken after prepare, which may change the database itself, so that the comparison covers
    // only the payment command.
    const QString before = snapshot();
    w->btn_FukuanClick();
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.notice)});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, LedgerRefusalTest,
    ::testing::Values(
        RefusalCase{"payment_in_the_summary", "TF_Yfkgl", [](LedgerFormTest&, PartnerLedgerForm& f) { f.rHzb->click(); }, "付款只能在“明细表”进行！"},
        RefusalCase{"payment_on_the_opening_row", "TF_Yfkgl", [](LedgerFormTest&, PartnerLedgerForm& f) { f.cxGrid1->setCurrentRow(0); },
                    "只能对采购单或采购退货单进行付款！"},
        RefusalCase{"receipt_paid_up", "TF_Yfkgl",
                    [](LedgerFormTest& t, PartnerLedgerForm&) {
                        // With 200 paid at the save and 300 later, the 500 are covered. Only the
                        // document's header is changed, not the ledger, so the refusal must rest
                        // on the header.
                        t.sql("UPDATE qvd_jhd SET j_hkje=300 WHERE j_sn='CJ26121000001'");
                        ASSERT_TRUE(t.select("CJ26121000001"));
                    },
                    "该单据不欠款，不需要付款！"},
        RefusalCase{"receipt_in_the_summary", "TF_Yskgl", [](LedgerFormTest&, PartnerLedgerForm& f) { f.rHzb->click(); }, "收款只能在“明细表”进行！"},
        RefusalCase{"sale_paid_up", "TF_Yskgl",
                    [](LedgerFormTest& t, PartnerLedgerForm&) {
                        // The sale is settled the same way: 500 - 200 - 300 leaves nothing to
                        // take.
                        t.sql("UPDATE qvd_lsxsd SET ls_hkje=300 WHERE gl_djh='XS26121000001'");
                        ASSERT_TRUE(t.select("XS26121000001"));
                    },
                    "该单据不欠款，不需要收款！"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for each side: the form, the document with 300 still open, the dialog that must appear,
// and the partner type used in the ledger.
struct PaymentCase {
    const char* name;
    const char* formClass;
    const char* number;
    const char* dialog;
    const char* paidLater; // the header's money taken later afterwards
    const char* party;
};
TARV_PRINTS_AS_NAME(PaymentCase)

class LedgerPaymentTest : public LedgerFormTest, public ::testing::WithParamInterface<PaymentCase> {};

// The money still owed is taken through the side's dialog with its proposal; the list reopens,
// and once the payment is audited the closing balance has fallen by it.
TEST_P(LedgerPaymentTest, TheRestOfTheDocumentIsTakenFromItsRow)
{
    const PaymentCase& c = GetParam();
    open(c.formClass);
    ASSERT_TRUE(select(c.number));
    const int rows = w->cxGrid1->rowCount();
    dialogs.drive([&](QDialog& d) {
        // Another dialog is rejected at once, so a wrong one fails the comparison of shown dialogs
        // and not the cast below.
        if (d.objectName() != c.dialog) return int(QDialog::Rejected);
        // The form hands the document over in this field, and it must be set before the dialog
        // appears.
        EXPECT_EQ(s.formGoodsNo, c.number);
        d.show();
        // Paid today as the shop's clock has it, inside the listed period.
        static_cast<masterdata::DocPaymentDialog&>(d).dateBox->setDate(s.clock.date());
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    // Written meanwhile by another program, with the balances after it: only a reopened list shows it.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, u_sn) VALUES (?, '100001', '2026-12-14', 0, 0, 0, 0, '100001')",
            {c.party});
    // The inserted row carries a balance of 0. The recompute from its date puts the right one in,
    // without which the closing balance would be wrong.
    bracketed([&] { foundation::recomputePartnerBalances(db(), "100001", c.party, "2026-12-14"); });
    w->btn_FukuanClick();
    EXPECT_EQ(dialogs.shown, QStringList{c.dialog});
    // 500 less the 200 paid at the save.
    EXPECT_EQ(s.formResult, "300");
    // The one row more is the one inserted above. The payment adds none yet, because it still
    // waits for its audit.
    EXPECT_EQ(w->cxGrid1->rowCount(), rows + 1);
    // Purchase and sale keep the money paid later in different tables, told apart here by the
    // start of the number.
    const QString header = QString(c.number).startsWith("CJ") ? "SELECT j_hkje FROM qvd_jhd WHERE j_sn=?" : "SELECT ls_hkje FROM qvd_lsxsd WHERE gl_djh=?";
    EXPECT_EQ(row(header, {c.number}), c.paidLater);

    // The waiting payment has a number of its own and points to the document through gl_djh2; the
    // audit needs the payment's number.
    const QString account = row("SELECT gl_djh FROM qvd_ysyfk_dj WHERE gl_djh2=?", {c.number});
    // Read before the audit, so that the fall of 300 can come only from it.
    const double before = foundation::getPartnerBalance(db(), s, "100001", c.party).toDouble();
    audit(account);
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid1, "k_ljje"), before - 300);
}

INSTANTIATE_TEST_SUITE_P(Ledger, LedgerPaymentTest,
                         ::testing::Values(PaymentCase{"purchase_payment", "TF_Yfkgl", "CJ26121000001", "TF_Yfkgl_Fk", "300", "ghs"},
                                           PaymentCase{"sales_receipt", "TF_Yskgl", "XS26121000001", "TF_Yskgl_Sk", "300", "kh"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LedgerFormTest, TheRecomputeDialogRestoresTheBalancesOfThePickedPartnerFromTheFromDate)
{
    // The two supplier rows now hold 51 and 351 instead of 50 and 350, and the master balance
    // becomes -1 below.
    execSql(db(), "UPDATE qvd_ysyfk SET k_ljje=k_ljje+1 WHERE k_type='ghs'");
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_lwje=-1");
    open("TF_Yfkgl");
    QString partnerShown, dateShown;
    dialogs.drive([&](QDialog& d) {
        auto* js = qobject_cast<finance::TF_Yfkgl_Js*>(&d);
        // Rejecting an unexpected dialog leaves the two texts empty, so the comparisons below fail
        // and the test does not hang.
        if (!js) return int(QDialog::Rejected);
        d.show();
        partnerShown = js->ghsname->text();
        dateShown = js->ksrq->text();
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    messages.yes();
    QTest::mouseClick(w->btn_Cxjs, Qt::LeftButton);
    EXPECT_EQ(partnerShown, "所有供货商");
    EXPECT_EQ(dateShown, "2026-12-01");
    EXPECT_EQ(messages.questions, QStringList{"重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？"});
    EXPECT_EQ(messages.notices, QStringList{"重新计算完成！"});
    // The recompute starts on 1 December, builds on the 51 standing before it and gets 51 + 500 -
    // 200 = 351. Errors older than the chosen date are carried forward, not repaired.
    EXPECT_EQ(row("SELECT group_concat(k_ljje, ' ') FROM (SELECT k_ljje FROM qvd_ysyfk WHERE k_type='ghs' ORDER BY k_rq, id)"), "51.0 351.0")
        << "the November row keeps its spoilt balance, and the recompute starts from it";
    EXPECT_EQ(row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "351");
    EXPECT_DOUBLE_EQ(closing(*w->cxGrid1, "k_ljje"), 351) << "the list reopened";
    EXPECT_TRUE(s.formMode.isEmpty());
}

TEST_F(LedgerFormTest, TheDocumentAndBothViewsPrintOnTheirTemplates)
{
    open("TF_Yskgl");
    ASSERT_TRUE(select("XS26121000001"));
    w->btn_ChaKanClick();
    EXPECT_EQ(dialogs.shown.size(), 1) << "the sale's preview";
    w->btn_PrinClick();
    w->rHzb->click();
    w->btn_PrinClick();
    // One preview each for the document, the detail and the summary.
    EXPECT_EQ(dialogs.shown.size(), 3);
    w->btn_ChaKanClick();
    EXPECT_EQ(dialogs.shown.size(), 3) << "no document is printed from the summary";
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join('|').toStdString();
}

} // namespace
