/*
 * Tests paying a single purchase document, through the payment dialog and through the
 * payDocument() call. SetUp leaves an audited receipt owing 300 and an audited return with 100 to
 * be refunded; open() hands a number over in the session and save() presses F5 in the dialog. Two
 * debts are followed throughout: the document's own, which falls as soon as a payment is saved,
 * and the supplier's payable, which moves with the payment's audit. The setting cs_shdj decides
 * whether saving audits at once, so tests that need this change it before they pay.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/docpayment.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "purchasing/ghszhgl.h"
#include "purchasing/jthcx.h"
#include "purchasing/wlzwghs.h"
#include "purchasing/yfkgl_fk.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/currencyedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using purchasing::TF_Yfkgl_Fk;

constexpr auto receiptNo = "CJ26121000001";
constexpr auto returnNo = "CT26121000001";

test::DocOptions paid(double amount)
{
    test::DocOptions o;
    o.paid = amount;
    return o;
}

class PaymentTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // With "0" a saved payment stays pending, which most expectations below build on.
        setSetting("cs_shdj='0'");
        // Audited: payable 500, paid 200 at the save, bought of 东方果业; a return to 西山果园 with a
        // refund of 100 due, nothing received. Each supplier's balance is what its document owes.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100002', '东方果业', 'DFGY', 0, '-1'),"
                      " ('100003', '西山果园', 'XSGY', 0, '-1')");
        // Of the receipt's 50 × 10 = 500, 200 is paid at the save and 300 stays open. The return
        // of 10 × 10 = 100 has had nothing refunded and counts as −100.
        test::DocOptions receipt = paid(200), refund = paid(0);
        receipt.party = QStringLiteral("100002");
        refund.party = QStringLiteral("100003");
        purchaseReceipt(receiptNo, {{"G1", 50, 10}}, receipt);
        purchaseReturn(returnNo, {{"G1", 10, 10}}, refund);
        test::YesToAll yes;
        // A failed audit throws, since no test makes sense on documents that were not booked.
        for (const char* number : {receiptNo, returnNo})
            if (!foundation::auditDocument(db(), s, number, yes)) throw std::runtime_error(number);
    }

    // The dialog opened on the number as its openers hand it over.
    TF_Yfkgl_Fk& open(const QString& number)
    {
        s.formGoodsNo = number;
        // Emptied so that a result found after the dialog was opened was written by this dialog
        // and not by an earlier one.
        s.formResult.clear();
        w = forms->form<TF_Yfkgl_Fk>(QStringLiteral("TF_Yfkgl_Fk"));
        if (!w) throw std::runtime_error("TF_Yfkgl_Fk is not registered");
        w->show();
        return *w;
    }
    void save() { QTest::keyClick(w, Qt::Key_F5); }

    // Looks the payment up by the document it pays (gl_djh2), not by its own number. The fields
    // are joined by "/" so that one comparison covers the row; amounts appear as "300.0".
    QString fkRow(const QString& paidNo)
    {
        return scalar("SELECT k_sfje||'/'||k_flag||'/'||k_check||'/'||k_type||'/'||k_djlx||'/'||k_djtxt||'/'||k_ghskh||'/'||u_sn "
                      "FROM qvd_ysyfk_dj WHERE gl_djh2=?",
                      {paidNo});
    }
    QString logCount() { return scalar("SELECT count(*) FROM qvd_log WHERE log_note LIKE '增加付款，供货商：%'"); }

    // A receipt owing 255 on credit, and a general payment of 206 that leaves the supplier's payable at 49.
    static constexpr auto credit = "CJ26121000002";
    // 51 × 5 = 255, less 206, leaves 49. The payment names no document, so the receipt itself goes
    // on owing the full 255. A failed ASSERT in here leaves this helper but not the test that
    // called it.
    void creditAfterAGeneralPayment()
    {
        purchaseReceipt(credit, {{"G2", 51, 5}}, paid(0));
        test::YesToAll yes;
        ASSERT_TRUE(foundation::auditDocument(db(), s, credit, yes));
        accountDoc("FK26121000001", 206);
        ASSERT_TRUE(foundation::auditDocument(db(), s, "FK26121000001", yes));
        ASSERT_EQ(foundation::getPartnerBalance(db(), s, "100001", "ghs"), "49");
    }

    TF_Yfkgl_Fk* w = nullptr;
};

struct ProposedCase {
    const char* number;
    double proposed;
};

TEST_F(PaymentTest, TheProposedAmountIsWhatIsStillOwedWithAReturnsRefundNegative)
{
    // The rule is checked twice, in the function and in the dialog: 500 − 200 = 300 for the
    // receipt, and −100 for the return, where money comes back.
    for (const ProposedCase c : {ProposedCase{receiptNo, 300}, ProposedCase{returnNo, -100}}) {
        const auto doc = foundation::loadPaidDocument(db(), c.number);
        ASSERT_TRUE(doc) << c.number;
        EXPECT_DOUBLE_EQ(foundation::proposedAmount(*doc), c.proposed) << c.number;
        EXPECT_DOUBLE_EQ(open(c.number).tfkje->value(), c.proposed) << c.number;
        EXPECT_EQ(w->labDjh->text(), c.number);
        w->reject();
    }
    // A document paid up still proposes its rest (0); whether it needs paying is the opener's question.
    execSql(db(), "UPDATE qvd_jhd SET j_hkje=300 WHERE j_sn=?", {receiptNo});
    // 500 less 200 at the save and 300 later leaves 0. The document still loads, so the result may
    // be dereferenced.
    EXPECT_DOUBLE_EQ(foundation::proposedAmount(*foundation::loadPaidDocument(db(), receiptNo)), 0);
}

// The expected values are texts as the database or the dialog renders them, so "300.0" and "300"
// are not interchangeable here.
struct SaveCase {
    const char* name;
    const char* number;
    const char* fk;       // k_sfje/k_flag/k_check/k_type/k_djlx/k_djtxt/k_ghskh/u_sn
    const char* paidLater; // j_hkje or th_hkje afterwards
    const char* supplier;
    const char* balance;  // the supplier's payable, before and after
};
TARV_PRINTS_AS_NAME(SaveCase)

class PaymentSaveTest : public PaymentTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PaymentSaveTest, SavingWritesThePendingPaymentAndRaisesThePaidLaterAmount)
{
    const SaveCase& c = GetParam();
    open(c.number);
    EXPECT_EQ(w->labBalance->text(), c.balance);
    // The hint about differing debts appears when the supplier's balance and the document's rest
    // disagree; here both are 300, or both −100.
    EXPECT_FALSE(w->labPartnerOpen->isVisible()) << "the supplier owes what the document owes";
    w->tnote->setText(QStringLiteral("月结"));
    save();

    EXPECT_EQ(fkRow(c.number), c.fk);
    const QString fk = scalar("SELECT gl_djh FROM qvd_ysyfk_dj WHERE gl_djh2=?", {c.number});
    // The number consists of FK, the day as yyMMdd and a running part that starts at 10001.
    EXPECT_EQ(fk, "FK" + QDate::currentDate().toString("yyMMdd") + "10001");
    EXPECT_EQ(scalar("SELECT k_note FROM qvd_ysyfk_dj WHERE gl_djh=?", {fk}), QString("单据【%1】付款 月结").arg(c.number));
    const bool isReturn = QString(c.number).startsWith("CT");
    // Receipts and returns live in different tables with their own column names, so the query
    // depends on the prefix of the number.
    const QString doc = isReturn ? "SELECT th_hkje||'|'||th_note FROM qvd_thd WHERE gl_djh=?" : "SELECT j_hkje||'|'||j_note FROM qvd_jhd WHERE j_sn=?";
    // Amounts in the remark and in the session have no decimals; chopped(2) turns "300.0" into
    // "300" and "-100.0" into "-100".
    const QString amount = QString(c.fk).section('/', 0, 0);
    EXPECT_EQ(scalar(doc, {c.number}),
              QString("%1|  付款:%2金额:%3，付款日期：%4 月结").arg(c.paidLater, fk, amount.chopped(2), s.clock.today()));
    EXPECT_EQ(logCount(), "1");
    // The caller learns the paid amount and the supplier from the session, which is why both have
    // to be set when the dialog closes.
    EXPECT_EQ(s.formResult, amount.chopped(2));
    EXPECT_EQ(s.formSupplierNo, c.supplier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(foundation::getPartnerBalance(db(), s, c.supplier, "ghs"), c.balance) << "a pending payment books nothing";
}

INSTANTIATE_TEST_SUITE_P(Payment, PaymentSaveTest,
                         ::testing::Values(SaveCase{"receipt", receiptNo, "300.0/-1/0/ghs/FK/单据付款/100002/100001", "300.0", "100002", "300"},
                                           SaveCase{"return", returnNo, "-100.0/-1/0/ghs/FK/单据付款/100003/100001", "-100.0", "100003", "-100"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentTest, AnAmountOfZeroIsRefusedAndNothingWritten)
{
    open(receiptNo).tfkje->setValue(0);
    // Taken after the amount was typed and before the save, so that any difference stems from the
    // refused save.
    const QString before = snapshot();
    save();
    EXPECT_EQ(messages.notices, QStringList{"付款不能为0！"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(s.formResult.isEmpty());
}

TEST_F(PaymentTest, ThePaymentDateIsEditableOnlyWithTheRightToChangeIt)
{
    EXPECT_TRUE(open(receiptNo).dateFk->isEnabled());
    w->reject();
    // One character per right, "1" for granted. Position 10, counted from zero, is the one
    // withdrawn; the others stay, so nothing else can lock the field.
    QString rights(64, QLatin1Char('1'));
    rights[10] = QLatin1Char('0'); // 修改收付款日期
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, wlzk) VALUES ('100002', '出纳', ?)", {rights});
    s.operatorRoleNo = QStringLiteral("100002");
    // Opened anew because the right has to be looked up under the new role. The locked field still
    // proposes today by the session's clock.
    open(receiptNo);
    EXPECT_FALSE(w->dateFk->isEnabled());
    EXPECT_EQ(w->dateFk->date(), s.clock.date());
}

TEST_F(PaymentTest, TheClearanceBoxOnlyWritesTheDocumentsDebtOff)
{
    open(receiptNo);
    // 120 is typed first so that the 300 found after the tick must have been put back by it.
    w->tfkje->setValue(120);
    w->chkQk->click();
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 300) << "ticking it proposes the rest again";
    save();

    // Clearing raises j_hkje to 300 and adds to the remark, but no payment row and no log entry
    // may appear, as no money moves.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk_dj"), "0");
    EXPECT_EQ(logCount(), "0");
    EXPECT_EQ(scalar("SELECT j_hkje||'|'||j_note FROM qvd_jhd WHERE j_sn=?", {receiptNo}),
              QString("300.0|  单据清款:300，清款日期：%1 ").arg(s.clock.today()));
}

TEST_F(PaymentTest, TheDocumentsRemarkIsCutAt200Characters)
{
    // 190 characters leave room for ten more: two spaces, "付款:" and "FK261". The cut falls in the
    // middle of the payment's number, and the text already there is kept whole.
    const QString kept(190, QChar(u'备'));
    execSql(db(), "UPDATE qvd_jhd SET j_note=? WHERE j_sn=?", {kept, receiptNo});
    // The payment's number follows the date in the request, hence FK261212 with 10001 behind it.
    foundation::PaymentRequest r{.number = receiptNo, .amount = 300, .staff = "100001", .account = "现金", .date = "2026-12-12",
                                 .remark = "很长的备注"};
    test::YesToAll yes;
    ASSERT_TRUE(foundation::payDocument(db(), s, r, yes).ok());
    const QString note = scalar("SELECT j_note FROM qvd_jhd WHERE j_sn=?", {receiptNo});
    EXPECT_EQ(note.size(), 200);
    EXPECT_EQ(note, (kept + "  付款:FK26121210001金额:300，付款日期：2026-12-12 很长的备注").left(200));
}

// Bought on credit: the receipt's audit raises the payable, the payment's audit lowers it, and
// cancelling the payment's audit raises it again.
TEST_F(PaymentTest, APaymentAuditedOnSaveLowersTheSuppliersPayableUntilItsAuditIsCancelled)
{
    // Hides the fixture's constant of the same name and value; this receipt owes 40 × 5 = 200
    // instead of 255.
    constexpr auto credit = "CJ26121000002";
    purchaseReceipt(credit, {{"G2", 40, 5}}, paid(0));
    test::YesToAll yes;
    ASSERT_TRUE(foundation::auditDocument(db(), s, credit, yes));
    // Reads the balance anew at each call, so the same lambda serves before and after every step.
    const auto balance = [&] { return foundation::getPartnerBalance(db(), s, "100001", "ghs"); };
    EXPECT_EQ(balance(), "200");

    // Switched on after the receipt was audited by hand, so that it affects the payment alone.
    setSetting("cs_shdj='1'");
    foundation::PaymentRequest r{.number = credit, .amount = 200, .staff = "100001", .account = "现金", .date = s.clock.today()};
    const foundation::PaymentOutcome paidOut = foundation::payDocument(db(), s, r, yes);
    ASSERT_TRUE(paidOut.ok());
    // Saving and auditing report separately: ok() covers the saved payment, audit the step after
    // it.
    EXPECT_TRUE(paidOut.audit) << paidOut.audit.message.toStdString();
    EXPECT_EQ(scalar("SELECT k_check FROM qvd_ysyfk_dj WHERE gl_djh=?", {paidOut.accountDocNo}), "1");
    EXPECT_EQ(balance(), "0");
    EXPECT_DOUBLE_EQ(scalar("SELECT j_hkje FROM qvd_jhd WHERE j_sn=?", {credit}).toDouble(), 200);

    // Cancelling brings the payable back to 200 and sets k_check to 0, but the payment row itself
    // remains.
    ASSERT_TRUE(foundation::unauditAccountDoc(db(), s, paidOut.accountDocNo));
    EXPECT_EQ(balance(), "200");
    EXPECT_EQ(scalar("SELECT k_check FROM qvd_ysyfk_dj WHERE gl_djh=?", {paidOut.accountDocNo}), "0");
}

// A general payment (付款登记) brought the supplier's payable down to 49: paying against a receipt
// that still owes 255 proposes the 49, and the dialog shows both; more may still be typed.
TEST_F(PaymentTest, APaymentAgainstADocumentProposesNoMoreThanTheSupplierOwes)
{
    creditAfterAGeneralPayment();
    test::YesToAll yes;

    open(credit);
    // The smaller of the two debts: 255 on the document, 49 for the supplier.
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 49);
    EXPECT_EQ(w->labBalance->text(), "49");
    EXPECT_TRUE(w->labPartnerOpen->isVisible());
    EXPECT_EQ(w->labPartnerOpen->text(), "本单据欠款：￥255.00，该供货商应付款余额：￥49.00，建议金额按两者中较小的计算。");
    // Ticking changes the proposal to the document's 255, and unticking goes back to 49, so the
    // box can be tried without losing the lower proposal.
    w->chkQk->click();
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 255) << "clearing writes the document's own debt off";
    w->chkQk->click();
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 49);
    w->reject();

    // Paid up as a whole: nothing is proposed, though the document shows a rest.
    accountDoc("FK26121000002", 49);
    ASSERT_TRUE(foundation::auditDocument(db(), s, "FK26121000002", yes));
    open(credit);
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 0);
    EXPECT_EQ(w->labPartnerOpen->text(), "本单据欠款：￥255.00，该供货商应付款余额：￥0.00，建议金额按两者中较小的计算。");
    // The proposal is no upper limit: 255 is accepted and saved as pending, though the supplier is
    // owed nothing.
    w->tfkje->setValue(255);
    save();
    EXPECT_EQ(fkRow(credit), "255.0/-1/0/ghs/FK/单据付款/100001/100001") << "the excess goes to the supplier's account";
}

// A payment saved against the receipt and still waiting for its audit counts: opening the dialog
// again proposes nothing more, and says why.
TEST_F(PaymentTest, APaymentWaitingForItsAuditIsNotProposedASecondTime)
{
    creditAfterAGeneralPayment();

    open(credit);
    ASSERT_DOUBLE_EQ(w->tfkje->value(), 49);
    save();
    ASSERT_FALSE(w->isVisible());
    // The booked balance has not moved, so a proposal based on it alone would offer the 49 again.
    ASSERT_EQ(foundation::getPartnerBalance(db(), s, "100001", "ghs"), "49") << "the payment waits for its audit";

    open(credit);
    // The saved payment counts on both sides: the document owes 255 − 49 = 206, the supplier 49 −
    // 49 = 0, and the smaller is 0. The label names the pending 49 to explain the gap to the
    // booked balance.
    EXPECT_DOUBLE_EQ(w->tfkje->value(), 0);
    EXPECT_EQ(w->labPartnerOpen->text(),
              "本单据欠款：￥206.00，该供货商应付款余额：￥0.00（其中未审核的收付款单据：-￥49.00），建议金额按两者中较小的计算。");
    w->reject();
}

struct PendingCase {
    const char* name;
    const char* auditOnSave;
    bool waitsForAudit; // the dialog says so after the save
    const char* balance; // the supplier's payable afterwards
};
TARV_PRINTS_AS_NAME(PendingCase)

class PendingPaymentTest : public PaymentTest, public ::testing::WithParamInterface<PendingCase> {
protected:
    // The document's 欠款 as a list window shows it.
    template <class Window>
    double owedIn(const char* formClass, ui::Grid* Window::* list, const QString& number)
    {
        // The grid comes in as a pointer to member, so one helper reads windows of different
        // classes. A document that is not listed yields −1, which fails the comparison with 170
        // instead of stopping the test.
        Window* f = forms->form<Window>(QString::fromLatin1(formClass));
        if (!f) throw std::runtime_error(std::string(formClass) + " is not registered");
        f->show();
        ui::Grid* g = f->*list;
        const double owed = g->locate(QStringLiteral("djh"), number) ? g->current().number(QStringLiteral("wfje")) : -1;
        f->close();
        return owed;
    }
};

// Paid 30 of 200 owed: the document owes 170 at once in the query centre and the statement; the
// supplier's payables in the supplier screens move only with the payment's audit, and a payment
// left pending says where it waits.
TEST_P(PendingPaymentTest, ThePaymentLowersTheDocumentsDebtAndThePayablesOnlyOnceAudited)
{
    const PendingCase& c = GetParam();
    // The day is fixed so that the payment's number is known beforehand: FK261220 and 10001. That
    // number also appears in the notice.
    s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    constexpr auto credit = "CJ26121000002";
    purchaseReceipt(credit, {{"G2", 40, 5}}, paid(0));
    test::YesToAll yes;
    ASSERT_TRUE(foundation::auditDocument(db(), s, credit, yes));
    setSetting(QStringLiteral("cs_shdj='%1'").arg(c.auditOnSave));

    open(credit).tfkje->setValue(30);
    save();
    ASSERT_FALSE(w->isVisible());
    const QString fk = scalar("SELECT gl_djh FROM qvd_ysyfk_dj WHERE gl_djh2=?", {credit});
    EXPECT_EQ(fk, "FK26122010001");
    // The adjacent literals join into one string, so exactly one notice is expected, and none when
    // the save audits at once.
    const QStringList waits = {"付款单FK26122010001已保存，尚未审核。\r\n\r\n"
                               "本单据的欠款已减去这笔付款，但该供货商的应付款和付款账户的余额要在付款单审核后才会变化。\r\n\r\n"
                               "请到“往来帐款”中的“付款登记”审核该付款单。"};
    EXPECT_EQ(messages.notices, c.waitsForAudit ? waits : QStringList());

    // 200 − 30 = 170 in both windows and for both settings, since the document's debt does not
    // wait for the audit.
    EXPECT_DOUBLE_EQ(owedIn("TF_Jthcx", &purchasing::TF_Jthcx::cxGrid2View, credit), 170);
    EXPECT_DOUBLE_EQ(owedIn("TF_WlzwGhs", &purchasing::TF_WlzwGhs::cxGrid1View, credit), 170);
    // From here on the setting matters: 200 while the payment is pending, 170 once it is audited.
    // The account balance, the supplier's row and the overview's label have to agree.
    EXPECT_EQ(foundation::getPartnerBalance(db(), s, "100001", "ghs"), c.balance);
    EXPECT_EQ(scalar("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'").toDouble(), QString(c.balance).toDouble())
        << "供货商信息's 我方应付金额";
    auto* overview = forms->form<purchasing::TF_GhsZhgl>(QStringLiteral("TF_GhsZhgl"));
    ASSERT_TRUE(overview);
    overview->show();
    EXPECT_EQ(overview->labQk->text(), c.balance) << "供货商管理's 我方欠款";
    overview->close();
}

// The two cases differ in the setting alone, so a differing payable or notice can be put down to
// the audit.
INSTANTIATE_TEST_SUITE_P(Payment, PendingPaymentTest,
                         ::testing::Values(PendingCase{"pending", "0", true, "200"}, PendingCase{"audited_on_save", "1", false, "170"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
