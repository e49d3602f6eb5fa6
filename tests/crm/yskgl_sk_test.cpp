/*
 * Checks the dialog that takes a customer's payment on one sale or return, from the proposed
 * amount down to the rows written. SetUp saves and audits both documents; open() hands a document
 * number to the dialog in s.formGoodsNo, save() presses F5, and the amount saved comes back in
 * s.formResult. The tests then read the receipt, the document's own received-later amount and
 * note, the customer's balance and the log. A receipt moves the balance only when it is audited,
 * which the setting cs_shdj can make part of the save.
 */
#include "tests/crm/crm_fixture.h"

#include "crm/yskgl_sk.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/docpayment.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using crm::TF_Yskgl_Sk;
using foundation::execSql;

constexpr auto saleNo = "XS26121000001";
constexpr auto returnNo = "XT26121000001";

// Sold to 100001 or taken back from 李四 for 100, 60 of it settled at the counter; both audited,
// so each customer's balance is what its document owes.
class ReceiptTest : public test::CrmFixture {
protected:
    void SetUp() override
    {
        CrmFixture::SetUp();
        // Receipt numbers and the dates in the notes come from this clock: 2026-12-20 gives
        // SK26122010001.
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        // Receipts stay pending after a save, so that their audit can be tested as a step of its
        // own.
        setSetting("cs_shdj='0'");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid, kt_sn, ck_sn) SELECT '100002', '李四', 0, kt_sn, ck_sn "
                      "FROM qvd_khxx WHERE kh_sn='100001'");
        test::DocOptions o;
        // 60 of 100 leaves 40 open on each document: 40 owed by the customer of the sale, -40 for
        // the customer of the return.
        o.paid = 60;
        salesDoc(saleNo, {{"G1", 1, 100}}, o);
        o.party = QStringLiteral("100002");
        salesReturn(returnNo, {{"G2", 1, 100}}, o);
        for (const char* number : {saleNo, returnNo})
            if (!foundation::auditDocument(db(), s, number, yes)) throw std::runtime_error(number);
    }

    TF_Yskgl_Sk& open(const QString& number)
    {
        // The session field carries a document number here, despite its name.
        s.formGoodsNo = number;
        // Emptied so that the result of an earlier dialog cannot pass for this one's.
        s.formResult.clear();
        w = forms->form<TF_Yskgl_Sk>(QStringLiteral("TF_Yskgl_Sk"));
        if (!w) throw std::runtime_error("TF_Yskgl_Sk is not registered");
        w->show();
        return *w;
    }
    void save() { QTest::keyClick(w, Qt::Key_F5); }

    // The settled document's received-later amount and note.
    QString settled(const QString& number)
    {
        // Sales and returns keep these two values in different tables and columns; the number's
        // prefix tells which to read.
        return number.startsWith("XT") ? scalar("SELECT th_hkje||'|'||th_note FROM qvd_xsthd WHERE gl_djh=?", {number})
                                       : scalar("SELECT ls_hkje||'|'||ls_note FROM qvd_lsxsd WHERE gl_djh=?", {number});
    }
    // A plain call gives the balance of the sale's customer; the return's customer has to be
    // named.
    QString balance(const QString& customer = QStringLiteral("100001")) { return foundation::getPartnerBalance(db(), s, customer, "kh"); }
    QString logCount() { return scalar("SELECT count(*) FROM qvd_log WHERE log_note LIKE '增加收款，客户：%'"); }

    test::YesToAll yes;
    TF_Yskgl_Sk* w = nullptr;
};

// One document to settle and what must come of it; the proposed amount carries a sign, negative
// when money goes back to the customer.
struct ReceiptCase {
    const char* name;
    const char* number;
    double proposed;
    const char* sk; // k_sfje/k_flag/k_check/k_type/k_djlx/k_djtxt/k_ghskh/u_sn
    const char* customer;
};
TARV_PRINTS_AS_NAME(ReceiptCase)

class ReceiptSaveTest : public ReceiptTest, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(ReceiptSaveTest, ProposesTheRestAndSavesAPendingReceiptWhoseAuditSettlesTheBalance)
{
    const ReceiptCase& c = GetParam();
    EXPECT_DOUBLE_EQ(open(c.number).amount->value(), c.proposed);
    EXPECT_EQ(w->labDjh->text(), c.number);
    EXPECT_EQ(w->labBalance->text(), QString::number(c.proposed)) << "the customer owes what the document owes";
    // The hint stays hidden, since document and balance both say the same amount.
    EXPECT_FALSE(w->labPartnerOpen->isVisible());
    w->tnote->setText(QStringLiteral("月结"));
    save();
    // The dialog closes only after a successful save; without that the rows read below would not
    // exist.
    ASSERT_FALSE(w->isVisible());

    EXPECT_EQ(scalar("SELECT k_sfje||'/'||k_flag||'/'||k_check||'/'||k_type||'/'||k_djlx||'/'||k_djtxt||'/'||k_ghskh||'/'||u_sn "
                     "FROM qvd_ysyfk_dj WHERE gl_djh2=?",
                     {c.number}),
              c.sk);
    // gl_djh2 links the receipt to the document it settles, and gl_djh is the receipt's own
    // number.
    const QString sk = scalar("SELECT gl_djh FROM qvd_ysyfk_dj WHERE gl_djh2=?", {c.number});
    EXPECT_EQ(sk, "SK26122010001");
    EXPECT_EQ(scalar("SELECT k_note FROM qvd_ysyfk_dj WHERE gl_djh=?", {sk}), QString("单据【%1】收款 月结").arg(c.number));
    const QString amount = QString::number(c.proposed);
    // The one argument fills both places of %1: 40 reads 40.0 from the amount column and 40 inside
    // the note.
    EXPECT_EQ(settled(c.number), QString("%1.0|  收款:SK26122010001金额:%1，收款日期：2026-12-20 月结").arg(amount));
    EXPECT_EQ(logCount(), "1");
    EXPECT_EQ(s.formResult, amount);

    EXPECT_DOUBLE_EQ(balance(c.customer).toDouble(), c.proposed) << "a pending receipt books nothing";
    // Auditing books the receipt: 40 - 40 for the sale and -40 + 40 for the return both end at 0.
    ASSERT_TRUE(foundation::auditDocument(db(), s, sk, yes));
    EXPECT_EQ(balance(c.customer), "0") << "the sale's receipt lowers it, the return's raises it";
}

INSTANTIATE_TEST_SUITE_P(Receipt, ReceiptSaveTest,
                         ::testing::Values(ReceiptCase{"sale", saleNo, 40, "40.0/-1/0/kh/SK/单据收款/100001/100001", "100001"},
                                           ReceiptCase{"customer_return", returnNo, -40, "-40.0/-1/0/kh/SK/单据收款/100002/100001",
                                                       "100002"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptTest, TheClearanceBoxOnlyWritesTheDocumentsDebtOff)
{
    // An amount of 15 is entered first, to show that ticking the box replaces it with the open 40.
    open(saleNo).amount->setValue(15);
    w->chkQk->click();
    EXPECT_DOUBLE_EQ(w->amount->value(), 40) << "ticking it proposes the rest again";
    const QString before = balance();
    save();

    // No receipt and no log entry: only the sale's own amount and note change, and the customer's
    // balance stays as it was.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk_dj"), "0");
    EXPECT_EQ(logCount(), "0");
    EXPECT_EQ(settled(saleNo), "40.0|  单据清款:40，清款日期：2026-12-20 ");
    EXPECT_EQ(balance(), before);
}

// A general receipt (收款登记) of 20 left the customer owing 20 while the sale still shows 40:
// the dialog proposes the 20 and shows both.
TEST_F(ReceiptTest, AReceiptAgainstADocumentProposesNoMoreThanTheCustomerOwes)
{
    // Its audit lowers the balance from 40 to 20 without touching the sale, so the smaller of 40
    // and 20 is proposed.
    accountDoc("SK26122000001", 20);
    ASSERT_TRUE(foundation::auditDocument(db(), s, "SK26122000001", yes));
    ASSERT_EQ(balance(), "20");
    open(saleNo);
    EXPECT_DOUBLE_EQ(w->amount->value(), 20);
    EXPECT_TRUE(w->labPartnerOpen->isVisible());
    EXPECT_EQ(w->labPartnerOpen->text(), "本单据欠款：￥40.00，该客户应收款余额：￥20.00，建议金额按两者中较小的计算。");
    save();
    EXPECT_EQ(settled(saleNo), "20.0|  收款:SK26122010001金额:20，收款日期：2026-12-20 ");
}

TEST_F(ReceiptTest, AReceiptIsAuditedAtOnceWithAuditOnSave)
{
    // Set after the fixture's documents are booked; it takes effect on the receipt saved below.
    setSetting("cs_shdj='1'");
    open(saleNo);
    const double before = balance().toDouble();
    save();
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(scalar("SELECT k_check FROM qvd_ysyfk_dj WHERE gl_djh2=?", {saleNo}), "1");
    EXPECT_EQ(scalar("SELECT xj_je||'/'||xj_kmmc FROM qvd_xjyh WHERE gl_djh='SK26122010001'"), "40.0/现金") << "the cash journal";
    // No separate audit follows, so the drop of 40 was booked by the save itself.
    EXPECT_DOUBLE_EQ(balance().toDouble(), before - 40);
    EXPECT_TRUE(messages.notices.isEmpty());
}

TEST_F(ReceiptTest, AnAmountOfZeroIsRefusedAndNothingWritten)
{
    open(saleNo).amount->setValue(0);
    // Taken with the dialog already open, so that only what the save does could make a difference.
    const QString before = snapshot();
    save();
    EXPECT_EQ(messages.notices, QStringList{"收款不能为0！"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(s.formResult.isEmpty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ReceiptTest, TheDocumentsNoteIsCutAt200Characters)
{
    // 190 characters leave room for ten more: two blanks, 收款: and the first five characters of the
    // receipt's number.
    const QString kept(190, QChar(u'备'));
    execSql(db(), "UPDATE qvd_lsxsd SET ls_note=? WHERE gl_djh=?", {kept, saleNo});
    foundation::PaymentRequest r{.number = saleNo, .amount = 40, .staff = "100001", .account = "现金", .date = "2026-12-20",
                                 .remark = "很长的备注"};
    ASSERT_TRUE(foundation::payDocument(db(), s, r, yes).ok());
    const QString note = scalar("SELECT ls_note FROM qvd_lsxsd WHERE gl_djh=?", {saleNo});
    EXPECT_EQ(note.size(), 200);
    EXPECT_EQ(note, (kept + "  收款:SK26122010001金额:40，收款日期：2026-12-20 很长的备注").left(200));
}

} // namespace
