/*
 * Drives the supplier statement window over a small purchase history whose payable can be worked
 * out by hand, and checks its listing, filtering, carried balance, sales rates and supplier lookup
 * by typing. SetUp books and audits the documents. window() then hands a supplier over through the
 * session s and keeps the opened form in w, which listPeriod() and movements() use, so it has to
 * run before them. Balances are checked from two sides: against fixed numbers, and against the
 * previous closing plus what the grid and the payments list say has moved. The parameterised suite
 * at the end uses the same history for the purchases tab.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "masterdata/partners.h"
#include "platform/report/report.h"
#include "purchasing/statement.h"
#include "purchasing/wlzwghs.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using purchasing::TF_WlzwGhs;

// Both days belong to the period; movements() compares with >= and <= to match.
struct Period {
    QDate from, to;
};

// A supplier with an opening payable of 500 on 5 January, then (audited in June, out of date
// order) receipts, a return and a payment in February to April:
//   02-10 CJ 100, paid 30          +70
//   03-05 CJ 30, unpaid            +30
//   03-05 CT 20 back, unrefunded   −20
//   03-15 FK payment 40            −40
//   04-02 CJ 10, paid in full        0
class WlzwGhsTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // The clock stands at 5 January while the supplier is added, so that the opening 500 lies
        // before every period tested. It moves to June before the documents are saved and audited,
        // which keeps document dates and audit dates apart.
        s.clock.fixed = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
        masterdata::PartnerInput in;
        in.name = QStringLiteral("东方果业");
        in.opening = QStringLiteral("500");
        const masterdata::PartnerSaved saved = masterdata::addPartner(db(), s, masterdata::supplierKind, in);
        ASSERT_TRUE(saved.ok()) << saved.refusal.toStdString();
        supplier = saved.number;
        s.clock.fixed = QDateTime(QDate(2026, 6, 30), QTime(9, 0));

        // Amounts are quantity times price: 1 × 10 here, then 10 × 10 = 100, 2 × 10 = 20 and 5 × 6
        // = 30. The March return is saved before the March receipt, so a list that merely followed
        // the order of saving would fail the sorting test.
        april = audited(save("CJ26040200001", {{"G1", 1, 10}}, on("2026-04-02")));
        febReceipt = audited(save("CJ26021000001", {{"G1", 10, 10}}, on("2026-02-10", 30)));
        marchReturn = audited(save("CT26030500001", {{"G1", 2, 10}}, on("2026-03-05", 0)));
        marchReceipt = audited(save("CJ26030500001", {{"G2", 5, 6}}, on("2026-03-05", 0)));
        accountDoc("FK26031510001", 40, 0, on("2026-03-15"));
        audited("FK26031510001");
        // The FK payment is not a row of the document grid, so movements() takes it from here. A
        // payment added to the history needs an entry too, or the expected closing comes out too
        // high.
        payments = {{"2026-03-15", 40}};
    }
    void TearDown() override
    {
        // w is still null when a test ends before window() was called. The form is closed while
        // the base fixture is still standing.
        if (w) w->close();
        PurchasingFixture::TearDown();
    }

    // A paid of -1 stands for no explicit amount, which the April receipt uses to be paid in full;
    // 0 means nothing was paid.
    test::DocOptions on(const char* date, double paid = -1)
    {
        test::DocOptions o;
        o.date = QString::fromLatin1(date);
        o.party = supplier;
        o.paid = paid;
        return o;
    }

    // Hands the number back so that saving, auditing and keeping the number fit in one expression.
    // The check is an EXPECT because gtest's ASSERT macros need a function returning void; a
    // failed audit therefore doesn't stop SetUp.
    QString audited(const QString& number)
    {
        test::YesToAll yes;
        EXPECT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString();
        return number;
    }

    TF_WlzwGhs& window(const QString& supplierName = QStringLiteral("东方果业"))
    {
        // As the supplier overview hands a supplier over: its name and its number.
        s.formKey = supplierName;
        // The lowest id wins if two suppliers share the name. An empty name finds no supplier, and
        // the form then opens for all of them.
        s.formSupplierNo = row(QStringLiteral("SELECT ghs_sn FROM qvd_ghsxx WHERE ghs_name=? ORDER BY id LIMIT 1"), {supplierName});
        w = forms->form<TF_WlzwGhs>(QStringLiteral("TF_WlzwGhs"));
        w->show();
        return *w;
    }

    // Works on the form in w, so window() must have been called before.
    void listPeriod(const Period& p)
    {
        w->period1->setRange({p.from, p.to});
        w->searchDocuments();
    }

    // Values come in the order the grid shows them, so comparing the result checks the sorting as
    // well as the contents.
    QStringList listed(const ui::Grid& g, const char* field = "djh")
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(QString::fromLatin1(field));
        return out;
    }

    // What the period's listed documents and payments moved the payable by.
    double movements(const Period& p)
    {
        // For March the grid gives 30 − 20 = 10 and the payment takes 40 off, so the sum is −30
        // and the closing goes from 570 to 540. A return has a negative yfje and needs no case of
        // its own.
        double sum = 0;
        for (int r = 0; r < w->cxGrid1View->rowCount(); ++r) {
            // This local row hides the fixture's row() query helper inside the loop.
            const ui::GridRow row = w->cxGrid1View->row(r);
            sum += row.number("yfje") - row.number("sfje") - row.number("yhje");
        }
        for (const auto& [date, amount] : payments)
            if (QDate::fromString(date, "yyyy-MM-dd") >= p.from && QDate::fromString(date, "yyyy-MM-dd") <= p.to) sum -= amount;
        return sum;
    }

    QString supplier, febReceipt, marchReceipt, marchReturn, april;
    std::vector<std::pair<QString, double>> payments;
    TF_WlzwGhs* w = nullptr;
};

TEST_F(WlzwGhsTest, EachPeriodClosesOnTheLastClosingPlusItsMovements)
{
    TF_WlzwGhs& f = window();
    ASSERT_EQ(f.tGhsName->text(), "东方果业");
    // The form takes the handed-over name out of the session when it opens, so a later form does
    // not find it there.
    EXPECT_TRUE(s.formKey.isEmpty());

    const std::vector<std::pair<Period, double>> periods = {
        {{QDate(2026, 2, 1), QDate(2026, 2, 28)}, 570},
        {{QDate(2026, 3, 1), QDate(2026, 3, 31)}, 540},
        {{QDate(2026, 4, 1), QDate(2026, 4, 30)}, 540},
    };
    // The day before the first period: 500, with none of the documents counted yet. Each round
    // then starts from the closing the round before printed, so a gap or an overlap between
    // periods would show up.
    double closing = purchasing::supplierBalanceAt(db(), supplier, "2026-01-31");
    EXPECT_DOUBLE_EQ(closing, 500) << "the opening payable";
    for (const auto& [period, expected] : periods) {
        listPeriod(period);
        platform::report::Report r;
        ASSERT_TRUE(f.prepareStatement(r));
        const double carried = r.variable("sLjjeAll").toDouble();
        EXPECT_DOUBLE_EQ(carried, closing + movements(period)) << period.to.toString("MM").toStdString();
        EXPECT_DOUBLE_EQ(carried, expected);
        EXPECT_EQ(r.variable("bTitle"), "东方果业供货商对账单");
        EXPECT_EQ(r.variable("date1"), period.from.toString("yyyy-MM-dd"));
        EXPECT_EQ(r.variable("date2"), period.to.toString("yyyy-MM-dd"));
        closing = carried;
    }
    // April is the last month with movements, so its closing of 540 has to equal the balance
    // stored with the supplier.
    EXPECT_DOUBLE_EQ(closing, row("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn=?", {supplier}).toDouble())
        << "the last statement carries the supplier's balance";
}

TEST_F(WlzwGhsTest, WithoutASupplierEverySuppliersDocumentsAndTheSumOfTheirBalances)
{
    // No party is set, so this receipt goes to the default supplier. It is wholly unpaid and adds
    // 5 × 5 = 25 to what is owed.
    audited(save("CJ26031000001", {{"G2", 5, 5}}, [] {
        test::DocOptions o;
        o.date = "2026-03-10";
        o.paid = 0;
        return o;
    }()));
    TF_WlzwGhs& f = window({});
    listPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    EXPECT_EQ(listed(*f.cxGrid1View), QStringList({marchReceipt, marchReturn, "CJ26031000001"}));

    platform::report::Report r;
    ASSERT_TRUE(f.prepareStatement(r));
    EXPECT_EQ(r.variable("bTitle"), "所有供货商对账单");
    // The balances of both suppliers at the end of March: 540 for 东方果业 and 25 for the default one.
    EXPECT_DOUBLE_EQ(r.variable("sLjjeAll").toDouble(), 540 + 25);
}

TEST_F(WlzwGhsTest, AReturnIsListedAfterTheReceiptsOfItsDayAsARefundWithoutDiscount)
{
    TF_WlzwGhs& f = window();
    listPeriod({QDate(2026, 2, 1), QDate(2026, 4, 30)});
    EXPECT_EQ(listed(*f.cxGrid1View), QStringList({febReceipt, marchReceipt, marchReturn, april}));
    // Changing the sort order relists without a new search. The days are now reversed, yet on 5
    // March the receipt still stands before the return.
    f.comSort->setCurrentIndex(1);
    EXPECT_EQ(listed(*f.cxGrid1View), QStringList({april, marchReceipt, marchReturn, febReceipt}));

    // Moving to a row also fills the label and the goods grid below, which the last two checks
    // read.
    ASSERT_TRUE(f.cxGrid1View->locate("djh", marchReturn));
    const ui::GridRow ret = f.cxGrid1View->current();
    EXPECT_EQ(ret.text("zflx"), "退货还款");
    EXPECT_DOUBLE_EQ(ret.number("yhje"), 0);
    EXPECT_DOUBLE_EQ(ret.number("yfje"), -20);
    EXPECT_DOUBLE_EQ(ret.number("wfje"), -20);
    EXPECT_EQ(f.Label4->text(), marchReturn + " 东方果业  出货仓库：" + row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'"));
    EXPECT_EQ(listed(*f.cxGrid11View, "g_sn"), QStringList({"G1"}));
}

TEST_F(WlzwGhsTest, TheReceiptsFilterPrintsOnlyReceipts)
{
    TF_WlzwGhs& f = window();
    listPeriod({QDate(2026, 2, 1), QDate(2026, 4, 30)});
    f.filterDocuments(TF_WlzwGhs::DocFilter::Receipts);
    EXPECT_EQ(listed(*f.cxGrid1View), QStringList({febReceipt, marchReceipt, april}));

    platform::report::Report r;
    // The statement takes over the filtered rows, so the return is missing from the printed rows
    // as well as from the grid.
    ASSERT_TRUE(f.prepareStatement(r));
    QStringList printed;
    for (int i = 0; i < f.statementRows().rowCount(); ++i) printed << f.statementRows().value(i, "djh").toString();
    EXPECT_EQ(printed, QStringList({febReceipt, marchReceipt, april}));
    EXPECT_DOUBLE_EQ(r.variable("sLjjeAll").toDouble(), 540) << "the carried balance ignores the filter";

    // The answer must be in place before the click, because the preview opens while the click is
    // being handled.
    dialogs.drive([](QDialog&) { return QDialog::Rejected; });
    f.findChild<QPushButton*>("btn_Prin")->click();
    EXPECT_EQ(dialogs.shown, QStringList("reportPreview"));
}

TEST_F(WlzwGhsTest, TheSalesTabRefusesWithoutASupplierAndRatesAZeroAmountAtZero)
{
    // The goods' own supplier is 普通供货商, though 东方果业 delivered them last.
    execSql(db(), "UPDATE qvd_goods SET ghs_sn='100001'");
    // G1 sums to a profit of 30 on 100, G2 to 5 on 0. All three lines carry the same gl_kdrq, so
    // the descending order expected further down cannot come from the date.
    for (auto [number, goods, amount, profit] : {std::tuple{"XS26031000001", "G1", 0.0, 5.0}, std::tuple{"XS26031100001", "G1", 100.0, 25.0},
                                                 std::tuple{"XS26031200001", "G2", 0.0, 5.0}})
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl, gl_je, gl_zje, gl_lr) "
                      "VALUES ('xs', ?, '2026-03-10', ?, '', '100001', 1, ?, ?, ?)",
                {number, goods, amount, amount, profit});

    TF_WlzwGhs& f = window();
    f.cxPage->setCurrentWidget(f.cxTab3);
    EXPECT_EQ(f.tGhsName3->text(), "普通供货商") << "entering the tab takes the default supplier";
    f.period3->setRange({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    f.findChild<QPushButton*>("btnSearch3")->click();
    ASSERT_EQ(listed(*f.cxGrid31View, "g_sn"), QStringList({"G1", "G2"}));
    EXPECT_DOUBLE_EQ(f.cxGrid31View->row(0).number("lrl"), 30) << "30 of 100";
    EXPECT_DOUBLE_EQ(f.cxGrid31View->row(1).number("lrl"), 0) << "no sales amount, no rate";

    // Switching to the single lines lists them without another search. The rate is now taken per
    // line: 25 of 100 gives 25, and the G1 line without an amount gives 0, although G1 as a whole
    // has 30.
    f.rLsb3->setChecked(true);
    ASSERT_EQ(listed(*f.cxGrid32View, "gl_djh"), QStringList({"XS26031200001", "XS26031100001", "XS26031000001"}));
    EXPECT_DOUBLE_EQ(f.cxGrid32View->row(1).number("lrl"), 25);
    EXPECT_DOUBLE_EQ(f.cxGrid32View->row(2).number("lrl"), 0);

    // Both buttons ask for the supplier by themselves, hence the same notice twice.
    f.tGhsName3->clear();
    f.findChild<QPushButton*>("btnSearch3")->click();
    f.findChild<QPushButton*>("btn_Search3")->click();
    EXPECT_EQ(messages.notices, QStringList({"请选择供货商！", "请选择供货商！"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no advanced query without a supplier";
}

struct TypedSupplierCase {
    const char* name;
    const char* typed;
    const char* taken;          // the supplier queried afterwards, empty when none is
    const char* goods;          // the goods listed afterwards, joined by ","
    int offered;                // rows the panel offers to pick from, 0 when it is not shown
    const char* notice;         // empty when none
};
TARV_PRINTS_AS_NAME(TypedSupplierCase)

class TypedSupplierTest : public WlzwGhsTest, public ::testing::WithParamInterface<TypedSupplierCase> {
protected:
    // What a user types, one character after the other (an input method sends the Chinese ones).
    static void type(QLineEdit& box, const QString& text)
    {
        // Each character arrives as a key event, so the box sees an edit by the user; setText()
        // would not emit textEdited. The character travels in the event's text, and Key_unknown
        // serves for those that have no key of their own.
        box.setFocus();
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

// Typing a supplier and pressing Enter queries that supplier, not the one chosen before.
TEST_P(TypedSupplierTest, ATypedSupplierIsQueriedWhenItNamesOneAndOfferedOrRefusedOtherwise)
{
    const TypedSupplierCase& c = GetParam();
    // A second name starting with 东方 makes that input ambiguous, while the full name, the number
    // and the short code still lead to one supplier.
    execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100009', '东方商贸', 'DFSM', 0, '-1')");
    test::DocOptions o;
    o.date = "2026-03-10";
    o.paid = 0;
    audited(save("CJ26031000001", {{"G2", 5, 5}}, o)); // the default supplier's

    TF_WlzwGhs& f = window();
    f.cxPage->setCurrentWidget(f.cxTab2);
    ASSERT_EQ(f.tghsname1->text(), "普通供货商");
    f.period2->setRange({QDate(2026, 2, 1), QDate(2026, 4, 30)});
    f.searchPurchases();
    // The default supplier's G2 is on screen before anything is typed. A result of "G1,G2"
    // afterwards therefore proves that the query ran again for 东方果业.
    ASSERT_EQ(listed(*f.cxGrid21View, "g_sn"), QStringList({"G2"}));

    f.tghsname1->clear();
    type(*f.tghsname1, QString::fromUtf8(c.typed));
    QTest::keyClick(f.tghsname1, Qt::Key_Return);

    const QString taken = QString::fromUtf8(c.taken);
    // Without a match, or with several, the session keeps the default supplier's number 100001.
    EXPECT_EQ(s.formSupplierNo, taken.isEmpty() ? QStringLiteral("100001") : row("SELECT ghs_sn FROM qvd_ghsxx WHERE ghs_name=?", {taken}));
    if (!taken.isEmpty()) {
        EXPECT_EQ(f.tghsname1->text(), taken) << "the box names the supplier queried";
    }
    // The old list stays while candidates are offered, but is emptied when nothing matches.
    EXPECT_EQ(listed(*f.cxGrid21View, "g_sn").join(","), QString::fromUtf8(c.goods));
    EXPECT_EQ(f.RzPanel_Ghs1->isVisible(), c.offered > 0);
    EXPECT_EQ(messages.notices, *c.notice ? QStringList(QString::fromUtf8(c.notice)) : QStringList());
    if (c.offered == 0) return;
    ASSERT_EQ(f.RzPanel_Ghs1->grid().rowCount(), c.offered);
    // Read before F5 is pressed, since taking the candidate hides the panel.
    const QString picked = f.RzPanel_Ghs1->grid().current().text("ghs_sn");
    QTest::keyClick(f.tghsname1, Qt::Key_F5);
    EXPECT_EQ(s.formSupplierNo, picked) << "F5 takes the candidate and queries it";
    EXPECT_EQ(f.tghsname1->text(), row("SELECT ghs_name FROM qvd_ghsxx WHERE ghs_sn=?", {picked}));
    EXPECT_FALSE(f.RzPanel_Ghs1->isVisible());
}

// The names become part of the test names and must be unique. The short code is typed in lower
// case on purpose, as it has to match regardless of case.
INSTANTIATE_TEST_SUITE_P(
    Statement, TypedSupplierTest,
    ::testing::Values(TypedSupplierCase{"name", "东方果业", "东方果业", "G1,G2", 0, ""},
                      TypedSupplierCase{"number", "100002", "东方果业", "G1,G2", 0, ""},
                      TypedSupplierCase{"short_code", "dfgy", "东方果业", "G1,G2", 0, ""},
                      TypedSupplierCase{"several_match", "东方", "", "G2", 2, ""},
                      TypedSupplierCase{"none_matches", "西北", "", "", 0, "没有找到供货商“西北”，请重新输入或选择供货商！"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
