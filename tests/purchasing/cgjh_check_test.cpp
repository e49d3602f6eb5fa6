/*
 * Runs the audit dialog on one saved purchase receipt and checks what reaches the database. Each
 * test saves the receipt under the shared number, then check() installs a handler, opens the
 * dialog and ends it with a key press. The tests afterwards read the header back from qvd_jhd, or
 * compare whole snapshots where nothing may change. Settings and audit hooks have to be in place
 * before check() is called.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgjh_check.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using purchasing::TF_Cgjh_Check;

namespace {

// The digits 261210 agree with the date 2026-12-10 that the dialog shows for this receipt.
const QString number = QStringLiteral("CJ26121010001");

class CgjhCheckTest : public test::PurchasingFixture {
protected:
    void TearDown() override
    {
        // The hooks are set through a free function, not on the fixture, so a refusing hook would
        // outlive its test. Empty ones are put back before the base class tears down.
        foundation::setAuditHooks({}, {});
        PurchasingFixture::TearDown();
    }

    // A receipt of 10 苹果 at 10: payable 100, paid in full.
    void saveReceipt(int settlement = 1) { purchaseReceipt(number, {{"G1", 10, 10}}, {.paid = 100, .settlement = settlement}); }

    // Opens the dialog on the receipt; `work` fills it in (shown), then F5 confirms (or Esc).
    bool check(const std::function<void(TF_Cgjh_Check&)>& work, int key = Qt::Key_F5)
    {
        // The handler has to be installed before the dialog opens below. The reference cast throws
        // if a dialog of another type turns up, so the test cannot fill in the wrong one.
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<TF_Cgjh_Check&>(d);
            dialog.show();
            work(dialog);
            QTest::keyClick(&dialog, Qt::Key(key));
            // A key that does not accept the dialog leaves the result at Rejected; hide() then
            // takes down a dialog that stayed open after a refusal.
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        TF_Cgjh_Check dialog(context());
        return dialog.check(number);
    }

    // The column goes into the text because a bound parameter can stand for a value but not for a
    // name; the receipt number is bound.
    QString header(const char* column) { return row(QStringLiteral("SELECT %1 FROM qvd_jhd WHERE j_sn=?").arg(QLatin1String(column)), {number}); }
    double amount(const char* column) { return header(column).toDouble(); }
    double linesTotal() { return row("SELECT sum(jh_zje) FROM qvd_jhsp WHERE j_sn=?", {number}).toDouble(); }
};

TEST_F(CgjhCheckTest, ShowsTheReceiptAsSaved)
{
    setSetting("cs_xjyh='0'");
    saveReceipt();
    // The expected names are read from the database so that they follow the fixture's data. The
    // assertion below stops the test if one is empty, since an empty label would then match it.
    const QString warehouse = row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'");
    const QString supplier = row("SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn='100001'");
    ASSERT_FALSE(warehouse.isEmpty() || supplier.isEmpty());
    check([&](TF_Cgjh_Check& d) {
        EXPECT_EQ(d.windowTitle(), "单据审核确认");
        EXPECT_EQ(d.labSn->text(), number);
        EXPECT_EQ(d.labDate->text(), "2026-12-10");
        EXPECT_EQ(d.labCk->text(), warehouse);
        EXPECT_EQ(d.labGhs->text(), supplier);
        EXPECT_EQ(d.labOperator->text(), "admin");
        EXPECT_TRUE(d.tsfje->isVisible());
        EXPECT_EQ(d.tsfje->value(), 100);
        EXPECT_EQ(d.comJsfs->currentText(), "余款记入应付帐");
        EXPECT_FALSE(d.comYhzh->isVisible()); // no cash and bank accounts kept
        EXPECT_EQ(d.tnote->toPlainText(), "");
    }, Qt::Key_Escape);
    EXPECT_EQ(header("j_status"), "0");
}

struct CorrectionCase {
    const char* name;
    // Matters where less than the payable is paid with settlement 0: the same 80 out of 100 gives
    // a discount of 20 under "1" and a payable of 80 under "0".
    const char* balanceMode; // differenceBalanceMode
    int settlement;          // chosen in the dialog
    double paid;
    // In each case payable minus discount equals the sum of the lines, for example 100 - 20 = 80.
    double payable, discount, lines; // stored afterwards
};
TARV_PRINTS_AS_NAME(CorrectionCase)

class CgjhCheckCorrectionTest : public CgjhCheckTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CgjhCheckCorrectionTest, TheHeaderTakesTheCorrectionAndTheReceiptIsBooked)
{
    const CorrectionCase& c = GetParam();
    setSetting(QStringLiteral("cs_xsjgts='%1'").arg(QLatin1String(c.balanceMode)));
    // Saves the receipt with the other settlement, so that the j_jsfs check proves the choice made
    // in the dialog was stored.
    saveReceipt(c.settlement == 0 ? 1 : 0);
    // Taken after saving and before the audit, so the rise of 10 expected at the end comes from
    // the audit alone.
    const double stockBefore = row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble();
    EXPECT_TRUE(check([&](TF_Cgjh_Check& d) {
        d.comJsfs->setCurrentIndex(c.settlement);
        d.tsfje->setText(QString::number(c.paid));
    }));
    EXPECT_EQ(header("j_status"), "1");
    EXPECT_EQ(header("j_checker"), "admin");
    EXPECT_EQ(header("j_jsfs"), QString::number(c.settlement));
    EXPECT_DOUBLE_EQ(amount("j_sfje"), c.paid);
    EXPECT_DOUBLE_EQ(amount("j_yfje"), c.payable);
    EXPECT_DOUBLE_EQ(amount("j_yhje"), c.discount);
    EXPECT_DOUBLE_EQ(linesTotal(), c.lines);
    EXPECT_DOUBLE_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), stockBefore + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Settlements, CgjhCheckCorrectionTest,
    ::testing::Values(
        // The unpaid 20 is written off: a discount line, the header's discount, nothing left owing.
        CorrectionCase{"lower_paid_by_paid_amount_balances", "1", 0, 80, 100, 20, 80},
        // The lines are brought down to what was paid, and the payable with them.
        CorrectionCase{"lower_paid_with_payable_as_paid", "0", 0, 80, 80, 0, 80},
        CorrectionCase{"paid_in_full_by_paid_amount_balances_nothing", "1", 0, 100, 100, 0, 100},
        // The unpaid rest becomes a payable.
        CorrectionCase{"rest_payable_balances_nothing", "1", 1, 80, 100, 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgjhCheckTest, TheNoteIsStoredCutTo100Characters)
{
    saveReceipt();
    const QString note = QString(120, QChar(u'备'));
    // The blanks are trimmed before the cut: cutting first would let the two leading blanks use up
    // places and leave 98 characters of the note.
    EXPECT_TRUE(check([&](TF_Cgjh_Check& d) { d.tnote->setPlainText(QStringLiteral("  ") + note + QStringLiteral("  ")); }));
    EXPECT_EQ(header("j_note"), note.left(100));
}

TEST_F(CgjhCheckTest, TheNoteBoxStartsWithTheSavedRemarkWhichAPlainAuditKeeps)
{
    saveReceipt();
    // Written straight into the header after saving, so the box can show it only by reading the
    // stored receipt. The handler types nothing, and the remark must survive the audit.
    foundation::execSql(db(), "UPDATE qvd_jhd SET j_note='到货后先验' WHERE j_sn=?", {number});
    EXPECT_TRUE(check([](TF_Cgjh_Check& d) { EXPECT_EQ(d.tnote->toPlainText(), "到货后先验"); }));
    EXPECT_EQ(header("j_status"), "1");
    EXPECT_EQ(header("j_note"), "到货后先验");
    EXPECT_EQ(row("SELECT xj_note FROM qvd_xjyh WHERE gl_djh=?", {number}), "到货后先验") << "the booking carries it too";
}

TEST_F(CgjhCheckTest, AHookRefusalIsShownAndNothingChanges)
{
    saveReceipt();
    // The message is built from the date argument, so the notice checked below also proves that
    // the hook receives the receipt's date.
    foundation::setAuditHooks([](const QString&, const QString& date) { return foundation::PostingResult::refused(date + QStringLiteral("所在期间已结账！")); },
                              {});
    // Taken once the receipt is saved, so the comparison covers just the refused audit, including
    // the typed 50 that must not be kept.
    const QString before = snapshot();
    EXPECT_FALSE(check([](TF_Cgjh_Check& d) { d.tsfje->setText("50"); }));
    EXPECT_EQ(messages.notices, QStringList{"2026-12-10所在期间已结账！"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Cgjh_Check"});
}

TEST_F(CgjhCheckTest, EscapeClosesWithoutAuditing)
{
    saveReceipt();
    const QString before = snapshot();
    EXPECT_FALSE(check([](TF_Cgjh_Check& d) { d.tsfje->setText("50"); }, Qt::Key_Escape));
    EXPECT_EQ(snapshot(), before);
}

} // namespace
