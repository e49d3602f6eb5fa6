// The till report windows driven through their controls over the seeded till sales.
#include "tests/members/till_fixture.h"

#include "masterdata/masterdata.h"
#include "members/members.h"
#include "members/posxs_crk.h"
#include "members/posxs_hy.h"
#include "members/posxs_lsz.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"
#include "shell/formregistry.h"
#include "tests/support/named.h"
#include "tests/support/tillsales.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QDateEdit>
#include <QFontMetrics>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tarv::test {
namespace {

using namespace members;

// Windows are reached through a real form registry over the seeded database and then worked like a
// user would, by key, click and combo index. The rights and settings sit in s, which a test
// changes after SetUp but before it calls shown(), because the window is expected to come up
// already following them.
class TillFormsTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        masterdata::registerMasterdataForms();
        registerMemberForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }
    // Taken down in the reverse order of SetUp: the registry was built on dm and s, so it and its
    // windows go before the base fixture clears up.
    void TearDown() override
    {
        forms.reset();
        TillFixture::TearDown();
    }
    // The string and F must name the same window. The caller gets only a reference and the
    // registry keeps the window, which is why a test can close() it and show() it again through
    // the same reference.
    template <class F>
    F& shown(const char* formClass)
    {
        auto* f = forms->form<F>(QString::fromLatin1(formClass));
        f->show();
        return *f;
    }
    // findChild gives null for an unknown object name and the callers use the result at once, so
    // the name has to match the button's object name exactly, upper and lower case included.
    static QPushButton* button(QWidget& form, const char* name) { return form.findChild<QPushButton*>(QLatin1String(name)); }

    std::unique_ptr<shell::FormRegistry> forms;
};

TEST_F(TillFormsTest, JournalStartsOnTheMonthWithEveryCashierAndHandler)
{
    auto& f = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    EXPECT_EQ(f.comAdmin->currentText(), QStringLiteral("所有收银员"));
    EXPECT_EQ(f.comUser->currentText(), QStringLiteral("所有经办人"));
    EXPECT_EQ(f.period1->from(), QDate(2026, 12, 1));
    EXPECT_EQ(f.cxGridView->rowCount(), 5); // A, B, the held sale, the return, the first day
    f.comUser->setCurrentIndex(f.comUser->findText(QStringLiteral("小王")));
    QTest::keyClick(&f, Qt::Key_F2);
    // An assertion that stops the test, since the next line reads the current row and needs one to
    // be there.
    ASSERT_EQ(f.cxGridView->rowCount(), 1);
    EXPECT_EQ(f.cxGridView->current().text(QStringLiteral("gl_djh")), saleB);
}

// The month has six lines, one per seeded receipt, and today has five because the first-day sale
// drops out. With the key XS four are left, as the return's number starts with XT. choose()
// searches by itself, while the typed key waits for F2.
TEST_F(TillFormsTest, DateMenuOfTheGoodsTabChangesOnlyItsPeriod)
{
    auto& f = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    f.cxPage->setCurrentIndex(1);
    EXPECT_EQ(f.cxGrid12View->rowCount(), 6);
    f.period2->choose(ui::Period::Today);
    EXPECT_EQ(f.period2->from(), QDate(2026, 12, 15));
    EXPECT_EQ(f.period1->from(), QDate(2026, 12, 1));
    EXPECT_EQ(f.cxGrid12View->rowCount(), 5);
    f.tkey->setText(QStringLiteral(" XS "));
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(f.cxGrid12View->rowCount(), 4);
}

// The name also becomes the suffix of the test name through the generator below, so it may hold
// only letters, digits and underscores, and it must be unique within the suite.
struct RightsCase {
    const char* name;
    bool salesPrice;
    bool priceColumnsShown;
};

class TillRightsTest : public TillFormsTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(TillRightsTest, SalesPriceRightHidesTheGoodsTabPricesAndItsPrint)
{
    s.canSeeSalesPrice = GetParam().salesPrice;
    auto& f = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    // A column counts as shown only when it is in the column order and not hidden, so the window
    // may either leave it out or hide it.
    for (const char* field : {"pos_dj", "pos_dzl", "pos_zje"})
        EXPECT_EQ(f.cxGrid12View->columnOrder().contains(QLatin1String(field)) && !f.cxGrid12View->isColumnHidden(QLatin1String(field)),
                  GetParam().priceColumnsShown)
            << field;
    EXPECT_EQ(button(f, "btn_Prin2")->isEnabled(), GetParam().salesPrice);
    // The receipt tab keeps its amounts.
    EXPECT_FALSE(f.cxGridView->isColumnHidden(QStringLiteral("pos_sfje")));
    EXPECT_TRUE(button(f, "btn_Prin")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rights, TillRightsTest,
                         ::testing::Values(RightsCase{"with_sales_price", true, true}, RightsCase{"without_sales_price", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A month of large sales: every amount and its sum stand whole in the journal.
TEST_F(TillFormsTest, JournalShowsItsAmountsAndSumsWhole)
{
    // There is no WHERE clause, so each seeded receipt is raised. Five journal rows then sum to
    // about 6,160,000 in pos_sfje, one digit group more than the seed needs. It runs before the
    // window opens because opening it already searches.
    foundation::execSql(db(), QStringLiteral("UPDATE qvd_posxsd SET pos_sfje=pos_sfje+1232000, pos_xj=pos_xj+716040.5, pos_zlje=99999.99"));
    auto& f = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    ASSERT_EQ(f.cxGridView->rowCount(), 5);
    expectShownWhole(*f.cxGridView, {QStringLiteral("pos_sfje"), QStringLiteral("pos_xj"), QStringLiteral("pos_zlje")});
    // The footer under the date column has to fit as well: the width of its text in the grid's own
    // font plus 6 pixels of room must not exceed the column.
    const QString count = f.cxGridView->footerText(QStringLiteral("pos_xsrq"));
    EXPECT_LE(QFontMetrics(f.cxGridView->view()->font()).horizontalAdvance(count) + 6, f.cxGridView->columnWidth(QStringLiteral("pos_xsrq")));
}

TEST_F(TillFormsTest, EmptyListsNeitherPrintNorExportNorViewAReceipt)
{
    auto& f = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    // Two days in 2025 lie before all seeded sales. Unlike choose(), setRange() is followed here
    // by an explicit search.
    f.period1->setRange({QDate(2025, 1, 1), QDate(2025, 1, 2)});
    f.btnSearchClick();
    ASSERT_EQ(f.cxGridView->rowCount(), 0);
    for (const char* b : {"btn_ChaKan", "btn_Prin", "btn_Export"}) button(f, b)->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The counter-check: with rows in the list the same two buttons open one dialog apiece.
    // Without it the empty result above would also pass if the buttons were not connected at all.
    f.period1->choose(ui::Period::Today);
    button(f, "btn_Prin")->click();
    button(f, "btn_ChaKan")->click();
    EXPECT_EQ(dialogs.shown.size(), 2);
}

} // namespace
} // namespace tarv::test

namespace tarv::test {
namespace {

using namespace members;

TEST_F(TillFormsTest, MemberKindFilterStaysAcrossClosingAndReopening)
{
    auto& f = shown<TF_Posxs_Hy>("TF_Posxs_Hy");
    EXPECT_EQ(f.cxGridView->rowCount(), 3);
    EXPECT_EQ(f.comLb->currentText(), QStringLiteral("所有级别"));
    // btnFld narrows the list to returns, whose numbers start with XT, so the one seeded return is
    // left. The heading and the line grid below must follow to that row.
    f.findChild<QAction*>(QStringLiteral("btnFld"))->trigger();
    ASSERT_EQ(f.cxGridView->rowCount(), 1);
    EXPECT_EQ(f.lMsg->text(), returnA + QStringLiteral("  销售退货单"));
    EXPECT_EQ(f.cxGrid12View->rowCount(), 1);
    f.close();
    f.show();
    EXPECT_EQ(f.cxGridView->rowCount(), 1);
    // The kind chosen on the first tab also holds on the second: its ledger shows one row until
    // btnAllDJ lifts the filter.
    f.cxPage->setCurrentIndex(1);
    EXPECT_EQ(f.cxGrid2View->rowCount(), 1);
    f.findChild<QAction*>(QStringLiteral("btnAllDJ"))->trigger();
    EXPECT_EQ(f.cxGrid2View->rowCount(), 3); // the ledger rows of A, B and the return
}

TEST_F(TillFormsTest, MemberBottomPanelFollowsTheWindowHeight)
{
    // Called on the class, so no window has to be opened. 50 more in height gives 15 less for the
    // panel.
    EXPECT_EQ(TF_Posxs_Hy::bottomPanelHeight(650), 205);
    EXPECT_EQ(TF_Posxs_Hy::bottomPanelHeight(700), 190);
}

// The times of the period are typed as the dates are, wherever the cursor is.
TEST_F(TillFormsTest, TypedTimesNarrowThePeriod)
{
    auto& f = shown<TF_Posxs_Sytj>("TF_Posxs_Sytj");
    f.rHzb->setChecked(true);
    f.period->choose(ui::Period::Today);
    f.ttime1->setFocus();
    // The text is typed into the box as it stands, without clearing it first, and must replace the
    // old time. Tab ends the first entry and Return the second, where "12" alone has to be read as
    // 12:00.
    QTest::keyClicks(f.ttime1, QStringLiteral("08:00"));
    QTest::keyClick(f.ttime1, Qt::Key_Tab);
    f.ttime2->setFocus();
    QTest::keyClicks(f.ttime2, QStringLiteral("12"));
    QTest::keyClick(f.ttime2, Qt::Key_Return);
    EXPECT_EQ(f.ttime1->time(), QTime(8, 0));
    EXPECT_EQ(f.ttime2->time(), QTime(12, 0));
    QTest::keyClick(&f, Qt::Key_F2);
    // Row 0 is 张三. Of his three receipts today the return and the one without handler fall outside
    // 08:00 to 12:00.
    f.cxGridView->setCurrentRow(0);
    EXPECT_EQ(f.cxGrid12View->rowCount(), 1); // the morning holds A alone
}

TEST_F(TillFormsTest, ChoosingAnotherCashierRowReloadsItsReceipts)
{
    auto& f = shown<TF_Posxs_Sytj>("TF_Posxs_Sytj");
    EXPECT_TRUE(f.rMxb->isChecked());
    EXPECT_EQ(f.cxGrid2View->rowCount(), 4); // A, B, the return, the first day: no held sale, no receipt without handler
    f.rHzb->setChecked(true);
    ASSERT_EQ(f.cxGridView->rowCount(), 2);
    EXPECT_EQ(f.lMsg->text(), QStringLiteral("张三"));
    // Three for 张三: A, the return and the receipt without handler. The summary's receipt list
    // includes that last one although the detail grid above leaves it out.
    EXPECT_EQ(f.cxGrid12View->rowCount(), 3);
    f.cxGridView->setCurrentRow(1);
    EXPECT_EQ(f.lMsg->text(), QStringLiteral("张四"));
    ASSERT_EQ(f.cxGrid12View->rowCount(), 1);
    EXPECT_EQ(f.cxGrid12View->current().text(QStringLiteral("gl_djh")), saleB);
    // The times narrow the period: the morning holds A and B alone.
    f.ttime1->setTime(QTime(8, 0));
    f.ttime2->setTime(QTime(12, 0));
    f.period->choose(ui::Period::Today);
    EXPECT_EQ(f.ttime1->time(), QTime(8, 0));
    f.cxGridView->setCurrentRow(0);
    EXPECT_EQ(f.cxGrid12View->rowCount(), 1);
}

} // namespace
} // namespace tarv::test

namespace tarv::test {
namespace {

using namespace members;

class CashInOutTest : public TillFormsTest {
protected:
    // 出款 for the cashier of `cashierIndex` with the amount typed, confirmed with F5.
    void enter(TF_Posxs_Crk& list, double amount, int cashierIndex, QStringList* numbers = nullptr)
    {
        // The driver has to be in place before the click that opens the dialog, because it works
        // the dialog while that is up. A caller passing numbers gets three entries: the document
        // number and the title as they stood before F5, then "1" if the dialog is still visible
        // after it or "0" if it has closed. Hence seen.last() tells whether the entry was refused.
        dialogs.driveShown<TF_Posxs_Crk_Add>([=](TF_Posxs_Crk_Add& d) {
            if (numbers) *numbers << d.gldjh->text() << d.windowTitle();
            d.tje->setValue(amount);
            d.comAdmin->setCurrentIndex(cashierIndex);
            QTest::keyClick(&d, Qt::Key_F5);
            if (numbers) *numbers << QString::number(d.isVisible());
        });
        button(list, "btn_Ck")->click();
    }
};

TEST_F(CashInOutTest, ACashOutForAnotherCashierShowsInTheList)
{
    auto& f = shown<TF_Posxs_Crk>("TF_Posxs_Crk");
    EXPECT_EQ(f.cxGridView->rowCount(), 0);
    // The answer is set beforehand, as F5 asks its question inside enter().
    messages.yes();
    QStringList seen;
    enter(f, 50, 1, &seen);
    // The number is CK, the day as 261215 and a running part, which is 10001 for the first
    // cash-out of the day.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("CK26121510001"), QStringLiteral("出款"), QStringLiteral("0")}));
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("您确认生成出款单 CK26121510001 吗？")});
    ASSERT_EQ(f.cxGridView->rowCount(), 1);
    const ui::GridRow row = f.cxGridView->current();
    // A cash-out fills ckje and leaves rkje at zero, so the footers of the two columns can be
    // summed apart.
    EXPECT_DOUBLE_EQ(row.number(QStringLiteral("ckje")), 50);
    EXPECT_DOUBLE_EQ(row.number(QStringLiteral("rkje")), 0);
    EXPECT_EQ(row.text(QStringLiteral("dnote")), QStringLiteral("POS 出款"));
    EXPECT_EQ(row.text(QStringLiteral("crk_rq")), QStringLiteral("2026-12-15"));
    EXPECT_EQ(row.text(QStringLiteral("a_name")), QStringLiteral("张三"));
    EXPECT_TRUE(s.formDocKind.isEmpty());
}

TEST_F(CashInOutTest, ZeroIsRefusedAndNoWritesNothing)
{
    auto& f = shown<TF_Posxs_Crk>("TF_Posxs_Crk");
    QStringList seen;
    enter(f, 0, 0, &seen);
    EXPECT_EQ(seen.last(), QStringLiteral("1")); // the dialog stays open
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("金额不能为0，请重新输入！")});
    // With "no" set, the second entry passes the amount check and stops at the question. The count
    // at the end covers both attempts, the refused zero and the declined 20.
    messages.no();
    enter(f, 20, 0);
    EXPECT_EQ(count(QStringLiteral("qvd_crk")), 0);
}

// From the keyboard alone: Enter on 入款 opens it, Enter on its 确定 confirms, and a refused amount
// is to be typed again.
TEST_F(CashInOutTest, EnterPressesTheButtonsAndARefusedAmountIsTypedAgain)
{
    auto& f = shown<TF_Posxs_Crk>("TF_Posxs_Crk");
    QString title;
    bool retyped = false;
    dialogs.driveShown<TF_Posxs_Crk_Add>([&](TF_Posxs_Crk_Add& d) {
        title = d.windowTitle();
        QTest::keyClicks(d.tje, QStringLiteral("0"));
        auto* ok = button(d, "btnOK");
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        // Refused means three things at once: the dialog is still open, the cursor is back in the
        // amount box, and the old "0" is selected, so the next key replaces it.
        retyped = d.isVisible() && d.focusWidget() == d.tje && d.tje->selectedText() == QStringLiteral("0");
        // The refusal leaves the dialog open, so the driver has to end it itself for the test to
        // go on.
        d.reject();
    });
    auto* rk = button(f, "btn_Rk");
    // Return goes to the widget that has the focus, so the button needs it before the key is sent.
    rk->setFocus();
    QTest::keyClick(rk, Qt::Key_Return);
    EXPECT_EQ(title, QStringLiteral("入款"));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("金额不能为0，请重新输入！")});
    EXPECT_TRUE(retyped);
}

// A settlement has summed the day away: the movement is refused, as every save is, and the
// dialog stays open.
TEST_F(CashInOutTest, ADayOfASettledPeriodIsRefusedAndWritesNothing)
{
    // The settlement date equals the day of the movement, so this is the boundary case: the
    // settlement's own day already belongs to the settled period.
    foundation::execSql(db(), QStringLiteral("INSERT INTO qvd_nj (nj_year) VALUES ('2026-12-15')"));
    auto& f = shown<TF_Posxs_Crk>("TF_Posxs_Crk");
    messages.yes();
    QStringList seen;
    enter(f, 50, 0, &seen);
    EXPECT_EQ(seen.last(), QStringLiteral("1"));
    ASSERT_EQ(messages.notices.size(), 1);
    const QString& refusal = messages.notices.last();
    // Compared in parts, because the document number stands between the opening words and the
    // sentence about the period.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("单据：")) && refusal.contains(QStringLiteral("的日期在已结算的期间内（结算日期：2026-12-15），"))
                && refusal.endsWith(QStringLiteral("不能保存！")))
        << refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("qvd_crk")), 0);
}

TEST_F(CashInOutTest, ANumberTakenMeanwhileIsNamedAsSaved)
{
    auto& f = shown<TF_Posxs_Crk>("TF_Posxs_Crk");
    messages.yes();
    dialogs.driveShown<TF_Posxs_Crk_Add>([this](TF_Posxs_Crk_Add& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("入款"));
        // Written while the dialog is open: it has already shown its number, and this row takes
        // that number before F5 saves. The save must then move on to 10002 and say so.
        writeCashMovement(db(), d.gldjh->text(), QStringLiteral("2026-12-15 10:00:00"), QStringLiteral("r"), 5, QStringLiteral("张四"));
        // Only zero is refused; a negative cash-in is accepted. The footer therefore sums 5 and
        // -30 to -25.
        d.tje->setValue(-30);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    button(f, "btn_Rk")->click();
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("单据号 RK26121510001 已被其他程序使用，本单已保存为 RK26121510002。")});
    EXPECT_EQ(f.cxGridView->rowCount(), 2);
    EXPECT_EQ(f.cxGridView->footerText(QStringLiteral("rkje")).contains(QStringLiteral("-25")), true);
}

} // namespace
} // namespace tarv::test

namespace tarv::test {
namespace {

using namespace members;

TEST_F(TillFormsTest, GoodsDetailStartsWithTheRowsPeriodAndGoods)
{
    auto& f = shown<TF_Posxs_Tj>("TF_Posxs_Tj");
    f.period->choose(ui::Period::Today);
    // The detail window opens for the current row, so G1 has to be current before the button is
    // clicked.
    ASSERT_TRUE(f.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
    EXPECT_DOUBLE_EQ(f.cxGridView->current().number(QStringLiteral("sl")), 1); // 2 sold, 1 back, the held 3 not counted
    QStringList seen;
    dialogs.driveShown<TF_Posxs_Tjmx>([&](TF_Posxs_Tjmx& d) {
        // Read before anything is changed, so these four are what the window starts with. The two
        // rows are sale A and the return. 张四 sold no G1, so choosing him must empty the list.
        seen << d.period->from().toString(Qt::ISODate) << d.period->to().toString(Qt::ISODate) << d.g_name->text()
             << QString::number(d.cxGridView->rowCount());
        d.comAdmin->setCurrentIndex(d.comAdmin->findText(QStringLiteral("张四")));
        QTest::keyClick(&d, Qt::Key_F2);
        seen << QString::number(d.cxGridView->rowCount());
    });
    button(f, "btn_Chakan")->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2026-12-15"), QStringLiteral("2026-12-15"), QStringLiteral("可乐"), QStringLiteral("2"),
                                 QStringLiteral("0")}));
    // Nothing of the hand-over may remain in s once the detail window has run.
    EXPECT_TRUE(s.formGoodsNo.isEmpty());
    EXPECT_EQ(f.period->from(), QDate(2026, 12, 15));
}

// Every till report's receipt view shows unit prices: without 显示商品销售价 neither its button
// nor a double-click opens it.
TEST_F(TillFormsTest, NoTillReportShowsAReceiptWithoutTheSalesPriceRight)
{
    for (const bool allowed : {false, true}) {
        s.canSeeSalesPrice = allowed;
        dialogs.shown.clear();
        int expected = 0;
        // The button is only checked for being enabled; the grid's activated signal stands in for
        // the double-click and must open the receipt by itself. The row count is asserted first,
        // so that a missing dialog cannot come from an empty list. That assertion leaves only the
        // lambda, not the whole test.
        const auto tryView = [&](QWidget& f, const char* buttonName, ui::Grid& grid) {
            ASSERT_GT(grid.rowCount(), 0) << buttonName;
            EXPECT_EQ(button(f, buttonName)->isEnabled(), allowed) << buttonName;
            emit grid.activated(0);
            if (allowed) ++expected;
        };
        auto& lsz = shown<TF_Posxs_Lsz>("TF_Posxs_Lsz");
        tryView(lsz, "btn_ChaKan", *lsz.cxGridView);
        lsz.cxPage->setCurrentIndex(1);
        tryView(lsz, "btnChakan2", *lsz.cxGrid12View);
        // Closed in each pass, so that the next shown() brings the window up with the changed
        // right.
        lsz.close();
        auto& hy = shown<TF_Posxs_Hy>("TF_Posxs_Hy");
        tryView(hy, "btn_ChaKan", *hy.cxGridView);
        hy.close();
        auto& sytj = shown<TF_Posxs_Sytj>("TF_Posxs_Sytj");
        tryView(sytj, "btn_ChaKan", *sytj.cxGrid2View);
        sytj.close();
        auto& tj = shown<TF_Posxs_Tj>("TF_Posxs_Tj");
        dialogs.driveShown<TF_Posxs_Tjmx>([&](TF_Posxs_Tjmx& d) { tryView(d, "btn_ChaKan", *d.cxGridView); });
        button(tj, "btn_Chakan")->click();
        tj.close();
        // Five lists are tried, so with the right six dialogs are counted, the goods detail
        // included. Without it only the goods detail opens, which makes one.
        EXPECT_EQ(dialogs.shown.size(), expected + 1) << "sales price right " << allowed; // the goods detail itself
    }
}

// The two rights are the input, the two prints the expected result. The detail needs both rights,
// the summary needs the sales price right alone, and the cost price right by itself opens neither.
struct CashierPrintCase {
    const char* name;
    bool salesPrice, costPrice;
    bool detailPrints, summaryPrints;
};
TARV_PRINTS_AS_NAME(CashierPrintCase)

class CashierPrintTest : public TillFormsTest, public ::testing::WithParamInterface<CashierPrintCase> {};

// The detail prints cost, price and profit, the summary only the amounts taken.
TEST_P(CashierPrintTest, PrintFollowsThePriceRightsOfWhatItPrints)
{
    const CashierPrintCase& c = GetParam();
    s.canSeeSalesPrice = c.salesPrice;
    s.canSeeCostPrice = c.costPrice;
    auto& f = shown<TF_Posxs_Sytj>("TF_Posxs_Sytj");
    // Both modes are switched on the same window, so the button has to be set anew with each
    // change of mode and not just when the window opens.
    for (const bool summary : {false, true}) {
        (summary ? f.rHzb : f.rMxb)->setChecked(true);
        ASSERT_GT((summary ? f.cxGridView : f.cxGrid2View)->rowCount(), 0);
        dialogs.shown.clear();
        const bool prints = summary ? c.summaryPrints : c.detailPrints;
        EXPECT_EQ(button(f, "btn_Prin")->isEnabled(), prints) << "summary " << summary;
        // Calls the handler directly, which a disabled button would not allow. The handler must
        // therefore check the rights itself.
        f.btn_PrinClick();
        EXPECT_EQ(dialogs.shown.size(), prints ? 1 : 0) << "summary " << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Rights, CashierPrintTest, ::testing::Values(
    CashierPrintCase{"both_rights", true, true, true, true},
    CashierPrintCase{"sales_price_only", true, false, false, true},
    CashierPrintCase{"cost_price_only", false, true, false, false},
    CashierPrintCase{"neither", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TillFormsTest, GoodsStatisticsWithoutSalesPriceHideTheAmountAndCannotPrint)
{
    s.canSeeSalesPrice = false;
    auto& f = shown<TF_Posxs_Tj>("TF_Posxs_Tj");
    EXPECT_FALSE(f.cxGridView->columnOrder().contains(QStringLiteral("zje")) && !f.cxGridView->isColumnHidden(QStringLiteral("zje")));
    EXPECT_FALSE(button(f, "btn_Prin")->isEnabled());
    // Searching does not depend on the right: KL still finds 可乐, and only that.
    f.tkey->setText(QStringLiteral("KL"));
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(f.cxGridView->rowCount(), 1);
}

} // namespace
} // namespace tarv::test
