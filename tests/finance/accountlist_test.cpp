/*
 * Runs the four account-document lists through their widgets and compares what they show with what
 * they leave in the database. A test opens a list by its registered form name, picks a partner
 * through the chooser, and presses the list's buttons. Dialogs and questions block the click that
 * raises them, so the script for the next dialog and the answer to the next question are set up
 * before that click. The fixture holds the form registry and the open list, while the database,
 * session, message record and dialog record come from its base.
 */
#include "finance/accountlist.h"
#include "finance/finance.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/docpayment.h"
#include "shell/formregistry.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::AccountDocDialog;
using finance::AccountDocList;

// Keeps one list form open at a time in w. The helpers pickPartner and enter act on that form or
// on the dialog it raises, so a test calls open first.
class AccountListTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use the session and data module it prepares.
        DocumentFixture::SetUp();
        // Document numbers and default dates follow this clock. A receipt added under it is
        // numbered SK261215 followed by 10001.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        // Audit on save is switched off, so documents stay pending until a test audits them. The
        // test that needs it sets '1' before opening its list.
        setSetting("cs_shdj='0'");
        finance::registerFinanceForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }
    void TearDown() override
    {
        // The registry was built on the base's data module and session, so it goes before the base
        // takes those down. The pointer w must not be used after this.
        forms.reset();
        DocumentFixture::TearDown();
    }

    // Throws instead of using ASSERT, since a gtest fatal assertion can only return from a void
    // function and this one returns a reference.
    AccountDocList& open(const QString& formClass)
    {
        w = forms->form<AccountDocList>(formClass);
        if (!w) throw std::runtime_error("not registered");
        w->show();
        return *w;
    }
    // Typing into the partner box (a number or short code) pops the chooser up under the box; F5 picks it and searches.
    void pickPartner(const QString& typed)
    {
        // The keys go to the box and not to the chooser, so the popup has to work while the box
        // keeps receiving the typing. A failed ASSERT here ends this helper only; the test calling
        // it runs on.
        QTest::keyClicks(w->nameBox, typed);
        ASSERT_TRUE(w->chooser->isVisible());
        QTest::keyClick(w->nameBox, Qt::Key_F5);
        ASSERT_FALSE(w->chooser->isVisible());
    }
    // The next add or modify dialog gets the amounts and is confirmed with F5.
    void enter(double amount, double roundedOff = 0)
    {
        // The script runs later, when a button opens the dialog, so the amounts are captured by
        // value. By then this function has returned and its parameters are gone.
        dialogs.driveShown<AccountDocDialog>([=](AccountDocDialog& d) {
            d.tgsj->setValue(amount);
            // tmlje can be null, so a list whose dialog lacks that field can use the same helper;
            // the rounded-off amount is then ignored.
            if (d.tmlje) d.tmlje->setValue(roundedOff);
            QTest::keyClick(&d, Qt::Key_F5);
        });
    }

    std::unique_ptr<shell::FormRegistry> forms;
    AccountDocList* w = nullptr;
};

// Form names and caption of one list. The name field becomes the test's suffix, so it keeps to
// letters that gtest accepts there.
struct FormCase {
    const char* name;
    const char* list;
    const char* dialog;
    const char* caption;
};
TARV_PRINTS_AS_NAME(FormCase)

class AccountForms : public AccountListTest, public ::testing::WithParamInterface<FormCase> {};

// Looks up both the list and its entry dialog by name. The footer check also covers the empty
// state: with no documents, the number column still shows a count of 0.
TEST_P(AccountForms, AreRegisteredUnderTheirNames)
{
    const FormCase& c = GetParam();
    AccountDocList& list = open(c.list);
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_NE(forms->form<AccountDocDialog>(c.dialog), nullptr);
    EXPECT_EQ(list.cxGrid1->footerText("gl_djh"), "记录数：0");
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountForms,
                         ::testing::Values(FormCase{"receivables", "TF_Yskdj", "TF_Yskdj_Sele", "应收款登记"},
                                           FormCase{"payables", "TF_Yfkdj", "TF_Yfkdj_Sele", "应付款登记"},
                                           FormCase{"receipts", "TF_Ysksk", "TF_Ysksk_Sele", "收款登记"},
                                           FormCase{"payments", "TF_Yfkfk", "TF_Yfkfk_Sele", "付款登记"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One list with the log text expected when an audit is cancelled. The partner's name is read by a
// statement, so the expectation does not depend on the fixture's wording.
struct CancelLogCase {
    const char* name;
    const char* list;
    const char* partner;     // as typed into the partner box
    const char* partnerName; // the statement that reads the picked partner's name
    const char* log;         // {no} and {name} stand for the number and the partner's name
};
TARV_PRINTS_AS_NAME(CancelLogCase)

class CancelLog : public AccountListTest, public ::testing::WithParamInterface<CancelLogCase> {};

// Adds a document of 100, audits it, cancels the audit from the popup menu, and then compares the
// newest log row with the pattern.
TEST_P(CancelLog, NamesThePartnerOfTheCancelledDocument)
{
    const CancelLogCase& c = GetParam();
    open(c.list);
    pickPartner(c.partner);
    enter(100);
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    const QString number = w->cxGrid1->row(0).text("gl_djh");
    messages.yes();
    QTest::mouseClick(w->btn_Check, Qt::LeftButton);
    w->cxGrid1->setCurrentRow(0);
    // The menu is never really opened here, so its signal is emitted by hand to let the list
    // prepare the entries for the current row before one is triggered.
    emit w->barPopupMenu->aboutToShow();
    messages.yes();
    w->btnRCheck->trigger();
    // Checked first, so that a cancel that did not happen fails here and not as a puzzling
    // difference in the log text.
    ASSERT_EQ(w->cxGrid1->row(0).text("k_check"), "0");
    // The newest row has the highest id. A pattern without {no} passes through the first replace
    // unchanged, so one expression serves the four cases.
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"),
              QString::fromUtf8(c.log).replace("{no}", number).replace("{name}", row(c.partnerName)));
}

// Among these patterns the receipt's is the one that carries the document number. Customers are
// typed by number and suppliers by short code; both partners are number 100001 in their own
// tables.
INSTANTIATE_TEST_SUITE_P(
    Accounts, CancelLog,
    ::testing::Values(CancelLogCase{"receivable", "TF_Yskdj", "100001", "SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'",
                                    "取消审核应收款，客户：{name}，金额：100"},
                      CancelLogCase{"payable", "TF_Yfkdj", "PTGHS", "SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn='100001'",
                                    "取消审核应付款，供货商：{name}，金额：100"},
                      CancelLogCase{"receipt", "TF_Ysksk", "100001", "SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'",
                                    "取消审核收款，单据号：{no}，客户：{name}，金额：100"},
                      CancelLogCase{"payment", "TF_Yfkfk", "PTGHS", "SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn='100001'",
                                    "取消审核付款，供货商：{name}，金额：100"}),
    [](const auto& info) { return std::string(info.param.name); });

// In SQL LIKE an underscore matches any single character. Passed on unescaped, the key A_1 would
// find AB1 as well and the list would show two rows.
TEST_F(AccountListTest, TheKeyReadsAnUnderscoreAsItself)
{
    for (const char* note : {"A_1", "AB1"})
        ASSERT_TRUE(finance::addAccountDoc(db(), s, finance::receiptSide(),
                                           {.date = "2026-12-15", .party = "100001", .staff = "100001", .account = "现金", .note = note, .amount = 10})
                        .ok());
    open("TF_Ysksk");
    QTest::keyClicks(w->keyBox, "A_1");
    QTest::keyClick(w->keyBox, Qt::Key_Return);
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1->row(0).text("k_note"), "A_1");
}

// The refusal comes before the entry dialog: the notice is recorded and no dialog was shown.
TEST_F(AccountListTest, AddWithoutAPickedPartnerIsRefused)
{
    open("TF_Yskdj");
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    EXPECT_EQ(messages.notices, QStringList{"请选择客户！"});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Follows two receipts through entry, audit, refused change and deletion, cancelled audit and
// deletion. Later steps rely on the rows left by the earlier ones, so their order matters.
TEST_F(AccountListTest, ReceiptsEnteredAndAuditedAllFromTheKeyboard)
{
    open("TF_Ysksk");
    pickPartner("100001");
    // Picking a partner also stores its number in the session, not just in the form.
    EXPECT_EQ(s.formCustomerNo, "100001");

    enter(100, 5);
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    enter(30);
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    ASSERT_EQ(w->cxGrid1->rowCount(), 2);
    // The newest document stands on top, so row 0 is the second receipt, the one of 30. The steps
    // below that act on row 0 concern that one.
    EXPECT_EQ(w->cxGrid1->row(0).text("gl_djh"), "SK26121510002");
    EXPECT_EQ(row("SELECT k_djtxt||'/'||k_fkfs||printf('/%g/%g', k_sfje, k_mlje) FROM qvd_ysyfk_dj WHERE gl_djh='SK26121510001'"),
              "收款/现金/100/5");

    messages.yes();
    // One press audits the listed documents together, after a single question.
    QTest::mouseClick(w->btn_Check, Qt::LeftButton);
    EXPECT_EQ(messages.notices.last(), "审核完成，共 2 个单据，\r\n\r\n审核成功 2 个单据。");
    // 100 + 30 = 130: the 5 rounded off on the first receipt does not enter the cash journal.
    EXPECT_EQ(row("SELECT printf('%g', sum(xj_je)) FROM qvd_xjyh WHERE xj_kmmc='现金'"), "130");
    EXPECT_EQ(w->cxGrid1->row(0).text("k_check"), "1");

    // An audited row is neither changed nor deleted; the popup's audit entry cancels it.
    QTest::mouseClick(w->btn_Modi, Qt::LeftButton);
    QTest::mouseClick(w->btn_Dele, Qt::LeftButton);
    // mid(1) skips the audit's summary notice, leaving the two refusals in the order of the
    // clicks.
    EXPECT_EQ(messages.notices.mid(1), (QStringList{"该单据已审核，不能修改！", "该单据已审核，不能删除！"}));
    w->cxGrid1->setCurrentRow(0);
    emit w->barPopupMenu->aboutToShow();
    // The same entry audits a pending row and cancels an audited one, so its text depends on the
    // current row when the menu is about to show.
    EXPECT_EQ(w->btnRCheck->text(), "取消审核(&Z)");
    EXPECT_FALSE(w->btnRModi->isEnabled());
    messages.yes();
    w->btnRCheck->trigger();
    EXPECT_EQ(messages.questions.last(), "您确定要取消审核该收款信息吗！");
    EXPECT_EQ(w->cxGrid1->row(0).text("k_check"), "0");
    // Cancelling removes the journal row that the audit had written for this receipt.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_xjyh WHERE gl_djh='SK26121510002'"), "0");

    // Row 0 is pending again, so the deletion refused above now goes through once confirmed and
    // leaves the receipt of 100.
    messages.yes();
    QTest::mouseClick(w->btn_Dele, Qt::LeftButton);
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_P(AccountForms, PrintTheVoucherAndTheListInThePreview)
{
    const FormCase& c = GetParam();
    open(c.list);
    // The two customer forms have Ys in their names and the two supplier forms Yf, which decides
    // the kind of partner to type.
    pickPartner(QString(c.list).contains("Ys") ? "100001" : "PTGHS");
    enter(60);
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    // The entry dialog was recorded too. Clearing it leaves exactly the two previews to count: the
    // voucher and the list.
    dialogs.shown.clear();
    QTest::mouseClick(w->btn_ChaKan, Qt::LeftButton);
    QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
}

// The document is dated 20 November while the clock stands in December, so the list does not show
// it after saving. It must be audited all the same, which a pass over the visible rows would miss.
TEST_F(AccountListTest, AuditOnSaveAuditsANewDocumentOutsideTheSearch)
{
    setSetting("cs_shdj='1'");
    open("TF_Yfkdj");
    pickPartner("PTGHS");
    dialogs.driveShown<AccountDocDialog>([](AccountDocDialog& d) {
        // Changing the date renumbers the document at once: the day part becomes 261120.
        d.dateCg->setDate(QDate(2026, 11, 20));
        EXPECT_EQ(d.gldjh->text(), "YF26112010001");
        d.tgsj->setValue(250);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    EXPECT_EQ(row("SELECT k_check FROM qvd_ysyfk_dj WHERE gl_djh='YF26112010001'"), "1");
    // The supplier's balance has moved by the 250, so the audit was really posted and not just
    // flagged.
    EXPECT_EQ(row("SELECT printf('%g', ghs_lwje) FROM qvd_ghsxx WHERE ghs_sn='100001'"), "250");
}

TEST_F(AccountListTest, APaymentMadeAgainstOneReceiptIsAuditedFromThePaymentList)
{
    test::DocOptions o;
    // Nothing is paid when the goods are received, which leaves an amount owing for the payment
    // below.
    o.paid = 0;
    purchaseReceipt("CJ26121010001", {{"G1", 10, 10}}, o);
    test::YesToAll yes;
    const foundation::PaymentOutcome paid = foundation::payDocument(
        db(), s, {.number = "CJ26121010001", .amount = 40, .staff = "100001", .account = "现金", .date = "2026-12-15"}, yes);
    ASSERT_TRUE(paid.ok());
    open("TF_Yfkfk");
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    // The payment made from the receipt has its own pending account document, and the payment list
    // finds it without a partner being picked.
    EXPECT_EQ(w->cxGrid1->row(0).text("gl_djh"), paid.accountDocNo);
    messages.yes();
    QTest::mouseClick(w->btn_Check, Qt::LeftButton);
    EXPECT_EQ(messages.notices.last(), "审核完成，共 1 个单据，\r\n\r\n审核成功 1 个单据。");
    // Money paid out is stored negative in the journal, hence -40 for a payment of 40.
    EXPECT_EQ(row("SELECT printf('%g', xj_je) FROM qvd_xjyh WHERE gl_djh=?", {paid.accountDocNo}), "-40");
}

} // namespace
