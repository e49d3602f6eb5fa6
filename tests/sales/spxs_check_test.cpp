/*
 * Drives the sales audit dialog with real key presses and checks both what it shows and what it
 * leaves in the database. A test sets its settings, saves a pending sale, then hands `check` a
 * callback that inspects or fills in the dialog before F5 or Esc ends it. Settings and sale must
 * be in place before `check`, because the dialog runs inside that call. The header, line, stock
 * and customer balance queries afterwards show whether the audit was booked or the sale stayed
 * pending with status "0".
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"
#include "sales/spxs_check.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using sales::TF_Spxs_Check;

namespace {

const QString checkedSale = QStringLiteral("XS26121010001");

class SpxsCheckTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
    }

    // 5 苹果 at 20 to customer 100001: receivable 100, received in full.
    void saveSale(double quantity = 5, int settlement = 1) { salesDoc(checkedSale, {{"G1", quantity, 100 / quantity}}, {.settlement = settlement}); }

    // Opens the dialog the pending tab opens; `work` fills it in (shown), then F5 confirms (or Esc).
    bool check(const std::function<void(TF_Spxs_Check&)>& work, int key = Qt::Key_F5)
    {
        // This only registers the handler; it runs when the dialog is executed by `check` below.
        // Capturing by reference holds because `work` and `key` live until that call returns.
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<TF_Spxs_Check&>(d);
            dialog.show();
            work(dialog);
            QTest::keyClick(&dialog, Qt::Key(key));
            // The result is read after the key press and before hiding, so it reflects what F5 or
            // Esc decided.
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        auto* dialog = forms->form<TF_Spxs_Check>(QStringLiteral("TF_Spxs_Check"));
        return dialog && dialog->check(checkedSale);
    }

    // A column name cannot be a bound parameter, so it is put into the SQL text, while the sale
    // number is bound.
    QString header(const char* column) { return row(QStringLiteral("SELECT %1 FROM qvd_lsxsd WHERE gl_djh=?").arg(QLatin1String(column)), {checkedSale}); }
    double amount(const char* column) { return header(column).toDouble(); }
    double stock() { return row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(); }
};

TEST_F(SpxsCheckTest, ShowsTheSaleAsSaved)
{
    // With '1' the account box is shown; the next test sets '0' and expects it hidden.
    setSetting("cs_xjyh='1'");
    saveSale();
    const QString customer = row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'");
    ASSERT_FALSE(customer.isEmpty());
    check([&](TF_Spxs_Check& d) {
        EXPECT_EQ(d.objectName(), "TF_Spxs_Check");
        EXPECT_EQ(d.windowTitle(), "单据审核确认");
        EXPECT_EQ(d.btnOK->text(), "审核通过(F5)");
        EXPECT_EQ(d.btnCancel->text(), "取消(Esc)");
        EXPECT_EQ(d.labSn->text(), checkedSale);
        EXPECT_EQ(d.labGhs->text(), customer);
        EXPECT_EQ(d.labYfjeCaption->text(), "应收金额：");
        EXPECT_EQ(d.labSfjeCaption->text(), "实收金额：");
        EXPECT_EQ(d.labYhzh->text(), "收款账户：");
        EXPECT_EQ(d.tsfje->objectName(), "tssje");
        EXPECT_EQ(d.tsfje->value(), 100);
        EXPECT_EQ(d.comJsfs->currentText(), "余款记入应收帐");
        EXPECT_TRUE(d.comYhzh->isVisible());
        EXPECT_EQ(d.comYhzh->currentText(), "现金");
    }, Qt::Key_Escape);
    // Esc leaves the sale pending, so looking at the dialog books nothing.
    EXPECT_EQ(header("ls_status"), "0");
}

// The receivable and the received amount are sales prices: the cost right does not show them.
TEST_F(SpxsCheckTest, TheAmountsFollowTheSalesPriceRightAndTheAccountTheCashBook)
{
    setSetting("cs_xjyh='0'");
    saveSale();
    s.canSeeSalesPrice = false;
    check([](TF_Spxs_Check& d) {
        EXPECT_FALSE(d.tsfje->isVisible());
        EXPECT_FALSE(d.labYfje->isVisible());
        EXPECT_FALSE(d.comYhzh->isVisible());
    }, Qt::Key_Escape);
    s.canSeeSalesPrice = true;
    s.canSeeCostPrice = false;
    check([](TF_Spxs_Check& d) {
        EXPECT_TRUE(d.tsfje->isVisible());
        EXPECT_TRUE(d.labYfje->isVisible());
    }, Qt::Key_Escape);
}

// One correction typed into the dialog and the amounts expected after the audit. `lines` totals
// the whole sale including `balancingLine`, so 100 of goods with a balancing line of -5 gives 95.
struct SaleCorrectionCase {
    const char* name;
    const char* balanceMode; // differenceBalanceMode
    int settlement;          // chosen in the dialog
    double received;
    double receivable, discount, lines, balancingLine, owing; // afterwards
};
TARV_PRINTS_AS_NAME(SaleCorrectionCase)

class SpxsCheckCorrectionTest : public SpxsCheckTest, public ::testing::WithParamInterface<SaleCorrectionCase> {};

TEST_P(SpxsCheckCorrectionTest, TheHeaderTakesTheCorrectionAndTheSaleIsBooked)
{
    const SaleCorrectionCase& c = GetParam();
    setSetting(QStringLiteral("cs_xsjgts='%1'").arg(QLatin1String(c.balanceMode)));
    saveSale();
    EXPECT_TRUE(check([&](TF_Spxs_Check& d) {
        // The list index is itself the stored settlement code, as the ls_jsfs check below shows.
        d.comJsfs->setCurrentIndex(c.settlement);
        d.tsfje->setText(QString::number(c.received));
    }));
    EXPECT_EQ(header("ls_status"), "1");
    EXPECT_EQ(header("ls_checker"), "admin");
    EXPECT_EQ(header("ls_jsfs"), QString::number(c.settlement));
    EXPECT_DOUBLE_EQ(amount("ls_sfje"), c.received);
    EXPECT_DOUBLE_EQ(amount("ls_yfje"), c.receivable);
    EXPECT_DOUBLE_EQ(amount("ls_yhje"), c.discount);
    EXPECT_DOUBLE_EQ(row("SELECT sum(ls_zje) FROM qvd_lsxssp WHERE gl_djh=?", {checkedSale}).toDouble(), c.lines);
    // A sum over no rows is NULL, so coalesce gives 0 for the cases that get no balancing line.
    EXPECT_DOUBLE_EQ(row("SELECT coalesce(sum(ls_zje),0) FROM qvd_lsxssp WHERE gl_djh=? AND g_sn='00000000'", {checkedSale}).toDouble(),
                     c.balancingLine);
    // 10 were in stock and the sale takes 5; the correction changes money, not quantities.
    EXPECT_DOUBLE_EQ(stock(), 5);
    // The far end date takes in postings of whatever date. With 100 receivable and 95 received,
    // the rest of 5 is owed only under settlement 1.
    EXPECT_DOUBLE_EQ(foundation::getPartnerBalanceAt(db(), "100001", "kh", "0", "9999-12-31").toDouble(), c.owing);
}

INSTANTIATE_TEST_SUITE_P(
    Settlements, SpxsCheckCorrectionTest,
    ::testing::Values(
        // The 5 not received is a discount: a discount-goods line, nothing left owing.
        SaleCorrectionCase{"less_received_by_line", "1", 0, 95, 100, 5, 95, -5, 0},
        // The lines are brought down to what was received, and the receivable with them.
        SaleCorrectionCase{"less_received_spread", "0", 0, 95, 95, 0, 95, 0, 0},
        // The rest is owed by the customer.
        SaleCorrectionCase{"less_received_rest_owing", "1", 1, 95, 100, 0, 100, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpxsCheckTest, TheNoteIsStoredLightlySanitisedAndCutTo100Characters)
{
    saveSale();
    // The input is 2 spaces and 75 pairs, 152 characters. The stored note is exactly 50 pairs, so
    // the spaces go before the cut: cutting first would leave 98 characters. ASCII commas become
    // full-width ones.
    EXPECT_TRUE(check([](TF_Spxs_Check& d) { d.tnote->setPlainText(QStringLiteral("  ") + QStringLiteral("备,").repeated(75)); }));
    EXPECT_EQ(header("ls_note"), QStringLiteral("备，").repeated(50));
}

// Negative stock refused, the audit is refused; allowed, it is asked and No leaves the sale pending.
TEST_F(SpxsCheckTest, AShortageIsRefusedOrAskedAndLeavesTheSalePending)
{
    // 12 are sold against 10 in stock. The price is 100 / 12, so the total is still 100.
    saveSale(12);
    setSetting("cs_kc='0'");
    EXPECT_FALSE(check([](TF_Spxs_Check&) {}));
    EXPECT_EQ(messages.notices, QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"});
    setSetting("cs_kc='1'");
    // The answer has to be set before the dialog runs, since the question comes up during the
    // confirmation.
    messages.no();
    EXPECT_FALSE(check([](TF_Spxs_Check&) {}));
    EXPECT_EQ(messages.questions, QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？"});
    EXPECT_EQ(header("ls_status"), "0");
    // Neither the refusal nor the declined question may take goods out: the stock is still 10.
    EXPECT_DOUBLE_EQ(stock(), 10);
}

// The prepayment is weighed against what the dialog says was received, not what was saved.
TEST_F(SpxsCheckTest, ThePrepaymentQuestionTakesTheReceivedAmountOfTheDialog)
{
    setSetting("cs_cs001='1'");
    saveSale();
    messages.no();
    // 95 is typed over the saved 100, so the last check can tell whether a declined question still
    // wrote the dialog's amount.
    EXPECT_FALSE(check([](TF_Spxs_Check& d) { d.tsfje->setText("95"); }));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions.value(0).startsWith("该客户当前的预付款余额为：")) << messages.questions.value(0).toStdString();
    EXPECT_TRUE(messages.questions.value(0).endsWith("不足以支付本单的金额。\r\n\r\n继续保存吗？"));
    EXPECT_EQ(header("ls_status"), "0");
    // The typed 95 is not stored when the audit is declined; the header keeps 100.
    EXPECT_DOUBLE_EQ(amount("ls_sfje"), 100);
}

} // namespace
