/*
 * Tests the sales query centre: its list of audited sales and returns, the cancelling of audits,
 * the receipt for what is owed, and its keys while the chart's goods panel is open. Documents are
 * made and audited through the foundation first; the window is shown afterwards, because showing
 * it runs the list query. A test then puts the grid on a row by document number and clicks a
 * button, which acts on that current row. Results are read from the status columns, the messages
 * and the list as reloaded.
 */
#include "foundation/documents/protocol.h"
#include "sales/xsdjcx.h"
#include "sales/xsdjcx_chart.h"
#include "shell/formregistry.h"
#include "tests/sales/sales_fixture.h"
#include "ui/chart.h"
#include "ui/grid/grid.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;
using sales::TF_Xsdjcx;

constexpr auto saleA = "XS26121000001";
constexpr auto saleB = "XS26121000002";
constexpr auto returnR = "XT26121000001";

class XsdjcxTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // Pins today to 20 December 2026, so that the documents of 10 December do not depend on
        // the day the tests run.
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    }

    void audited(const QString& number)
    {
        test::YesToAll yes;
        // An ASSERT in a helper ends just the helper and not the calling test, so the number and
        // the notices are put into the failure text.
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString() << yes.notices.join("|").toStdString();
    }

    // Audited sales of one G2 at 5 each, numbered from XS26121000001.
    QStringList auditedSales(int count)
    {
        QStringList numbers;
        for (int i = 1; i <= count; ++i) {
            // The counter is padded to five digits: 1 gives XS26121000001, the same number as
            // saleA.
            const QString n = QStringLiteral("XS261210%1").arg(i, 5, 10, QLatin1Char('0'));
            salesDoc(n, {{"G2", 1, 5}});
            audited(n);
            numbers << n;
        }
        return numbers;
    }

    TF_Xsdjcx& created()
    {
        w = forms->form<TF_Xsdjcx>(QStringLiteral("TF_Xsdjcx"));
        // Throws because a function that returns a reference cannot use ASSERT, and going on with
        // a null window would crash.
        if (!w) throw std::runtime_error("no TF_Xsdjcx");
        return *w;
    }

    TF_Xsdjcx& shown()
    {
        created().show();
        return *w;
    }

    // Reads the numbers in grid order, so comparisons with it check the sorting as well as the
    // content.
    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid2View->rowCount(); ++r) out << w->cxGrid2View->row(r).text("gl_djh");
        return out;
    }

    void click(const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        if (!b) throw std::runtime_error(std::string("no ") + name);
        b->click();
    }

    QString status(const QString& number)
    {
        // Sales and returns keep their status in different tables; a number that does not start
        // with XS is looked up among the returns.
        return number.startsWith("XS") ? scalar("SELECT ls_status FROM qvd_lsxsd WHERE gl_djh=?", {number})
                                        : scalar("SELECT th_status FROM qvd_xsthd WHERE gl_djh=?", {number});
    }

    // The operator's role holds the rights `xsgl` gives; the auditor of `number` becomes someone else.
    void roleWith(const QString& xsgl)
    {
        // The role has a fixed number, so this can run once per test; later changes to its rights
        // are made with an UPDATE.
        execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, xsgl, qtcz) VALUES ('100002', '销售员', ?, ?)", {xsgl, QString(64, '1')});
        s.operatorRoleNo = QStringLiteral("100002");
    }
    void auditedBySomeoneElse(const QString& number)
    {
        execSql(db(), "UPDATE qvd_lsxsd SET ls_checker='张三' WHERE gl_djh=?", {number});
    }

    // Finds the column by its visible caption and returns the text colour of the cell. A missing
    // column fails the test and yields an invalid colour, which does not equal red.
    QColor colourOf(int row, const QString& caption)
    {
        QAbstractItemModel* m = w->cxGrid2View->view()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption) return m->data(m->index(row, c), Qt::ForegroundRole).value<QBrush>().color();
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }

    TF_Xsdjcx* w = nullptr;
};

TEST_F(XsdjcxTest, ACreatedCentreHasRunNoQueryUntilItIsShown)
{
    auditedSales(1);
    created();
    auto* documents = w->findChild<foundation::NamedQuery*>("Q_Lsxsd");
    ASSERT_NE(documents, nullptr);
    // The query object already exists and is tied to the grid, but it must not be opened by
    // creating the window.
    EXPECT_FALSE(documents->isOpen());
    EXPECT_EQ(w->cxGrid2View->model(), documents) << "the daily mail reads this grid";
    w->show();
    EXPECT_EQ(listed(), QStringList({saleA}));
}

// saleA 20 of which 12 received, so 8 owed, and returned as a whole; saleB paid; the return of 5 of
// which 3 went back, so 2 still to pay back.
TEST_F(XsdjcxTest, TheDocumentListShowsAuditedSalesAndReturnsWithWhatIsOwedAndTheirMarks)
{
    // Payable 20 with 12 received leaves 8 owed. The return of 5 with 3 paid back is listed with
    // its signs turned: -5, -3 and -2.
    salesDoc(saleA, {{"G1", 2, 10}}, {.paid = 12});
    salesDoc(saleB, {{"G2", 1, 5}});
    salesReturn(returnR, {{"G2", 1, 5}}, {.paid = 3});
    for (const char* n : {saleA, saleB, returnR}) audited(n);
    // The mark is set directly, without a return document behind it; it colours the type red and
    // blocks another whole return.
    execSql(db(), "UPDATE qvd_lsxsd SET ls_th=1 WHERE gl_djh=?", {saleA});

    shown();
    struct Expected {
        const char* number;
        double payable, paid, owed;
        const char* type;
        bool typeRed, owedRed;
    };
    const std::vector<Expected> rows = {
        {saleB, 5, 5, 0, "商品销售", false, false}, {saleA, 20, 12, 8, "商品销售", true, true}, {returnR, -5, -3, -2, "顾客退货", false, true}};
    ASSERT_EQ(listed(), QStringList({saleB, saleA, returnR})) << "one day: sales first, latest number first";
    for (int r = 0; r < int(rows.size()); ++r) {
        const ui::GridRow row = w->cxGrid2View->row(r);
        SCOPED_TRACE(rows[r].number);
        EXPECT_DOUBLE_EQ(row.number("yfje"), rows[r].payable);
        EXPECT_DOUBLE_EQ(row.number("sfje"), rows[r].paid);
        EXPECT_DOUBLE_EQ(row.number("wfje"), rows[r].owed);
        EXPECT_EQ(row.text("gtype"), rows[r].type);
        EXPECT_EQ(colourOf(r, "单据类型") == QColor(Qt::red), rows[r].typeRed);
        EXPECT_EQ(colourOf(r, "欠款金额") == QColor(Qt::red), rows[r].owedRed);
    }

    // The buttons work on the current row, so the grid is placed on saleA before the click.
    ASSERT_TRUE(w->cxGrid2View->locate("gl_djh", saleA));
    click("btn_Zdth");
    EXPECT_EQ(messages.notices.last(), "该单据已经进行过整单退货，不能重复退货！");
    w->setView(TF_Xsdjcx::Chart);
    click("btn_Zdth");
    EXPECT_EQ(messages.notices.last(), "整单退货不能在统计图界面完成！");
    click("btn_Fukuan");
    EXPECT_EQ(messages.notices.last(), "收款只能在“单据表”进行！");
    // The refusals come before a dialog is opened.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(XsdjcxTest, CancelsFromTheCentreAreRefusedByGoodsOutTheAuditorRuleAndTheRightAndDoneOtherwise)
{
    salesDoc(saleA, {{"G1", 1, 10}});
    salesDoc(saleB, {{"G2", 1, 5}});
    salesReturn(returnR, {{"G2", 1, 5}});
    for (const char* n : {saleA, saleB, returnR}) audited(n);
    // saleA's goods went out on a 出库 document of their own.
    execSql(db(), "INSERT INTO qvd_cksp (gl_djh, gl_djh2, g_sn) VALUES ('CK26121000001', ?, 'G1')", {saleA});
    QString xsgl(64, '1');
    xsgl[10] = '0'; // may cancel returns and exchanges, not sales
    roleWith(xsgl);
    // saleB now has two obstacles, the missing right and the other auditor. The first round must
    // name the right, and the auditor rule shows once the right is there.
    auditedBySomeoneElse(saleB);
    shown();

    struct Case {
        const char* number;
        const char* refusal; // empty: cancelled
    };
    const std::vector<Case> byRight = {{saleB, "您没有取消审核商品销售单的权限！"}, {returnR, ""}};
    for (const Case& c : byRight) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(w->cxGrid2View->locate("gl_djh", c.number));
        // Yes is queued just for the document that gets as far as the question; the refused one
        // stops before it.
        if (!*c.refusal) messages.yes();
        click("btn_UnChk");
        // Status 1 is still audited, 0 is cancelled.
        EXPECT_EQ(status(c.number), *c.refusal ? "1" : "0");
        if (*c.refusal) {
            EXPECT_EQ(messages.notices.last(), c.refusal);
        }
    }
    EXPECT_EQ(listed(), QStringList({saleB, saleA})) << "the cancelled return left the list";

    // The window stays open, so the new rights must take effect at the next click.
    execSql(db(), "UPDATE qvd_role SET xsgl=? WHERE r_sn='100002'", {QString(64, '1')});
    ASSERT_TRUE(w->cxGrid2View->locate("gl_djh", saleA));
    click("btn_UnChk");
    EXPECT_EQ(status(saleA), "1");
    // The role and the auditor no longer stand in the way of saleA, so what remains is its
    // goods-out document.
    EXPECT_TRUE(messages.notices.last().startsWith(QString("该单据") + saleA + "已有出库信息，不能取消审核！")) << messages.notices.last().toStdString();

    ASSERT_TRUE(w->cxGrid2View->locate("gl_djh", saleB));
    click("btn_UnChk");
    EXPECT_EQ(messages.notices.last(), QString("单据：") + saleB + "，的审核人：张三\r\n\r\n不允许其他人取消审核！");
    EXPECT_EQ(status(saleB), "1");
}

TEST_F(XsdjcxTest, CancelAllOverFiveDocumentsWithOneRefusedReportsFiveAndFour)
{
    const QStringList numbers = auditedSales(5);
    roleWith(QString(64, '1'));
    // The third of the five gets another auditor, so the run has to pass over a refusal in the
    // middle and go on with the rest.
    auditedBySomeoneElse(numbers[2]);
    shown();
    ASSERT_EQ(listed().size(), 5);

    // A single Yes for the whole run, given to the question that comes before it.
    messages.yes();
    click("btn_UnChkAll");

    EXPECT_EQ(messages.questions.size(), 1) << "the routines skip their own question";
    for (const QString& n : numbers) EXPECT_EQ(status(n), n == numbers[2] ? "1" : "0") << n.toStdString();
    // The first figure counts the documents tried, 5, and the second those cancelled, 4; the one
    // refused stays in the list.
    EXPECT_EQ(messages.notices.last(), "取消审核完成，共 5 个单据，\r\n\r\n取消审核 4 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
    EXPECT_EQ(listed(), QStringList({numbers[2]}));
}

// 销售收款 of the listed row: an exchange passed over, a return refunded in full refused, a sale
// still owed handed to the receipt dialog, the list reloaded once money was taken.
TEST_F(XsdjcxTest, TheReceiptPassesOverExchangesRefusesWhatIsSettledAndOpensForWhatIsOwed)
{
    constexpr auto exchange = "XH26121000001";
    salesDoc(saleA, {{"G1", 2, 10}}, {.paid = 12});
    salesReturn(returnR, {{"G2", 1, 5}});
    for (const char* n : {saleA, returnR}) audited(n);
    // Written directly as an audited document. 30 payable and 10 received would leave 20 owed, so
    // it is passed over for being an exchange and not for being settled.
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, u_sn, a_name, ls_note, ls_th, "
                  "ls_status, ls_checker, ls_chkrq) VALUES (?, '100001', '100001', '2026-12-10', 30, 10, 0, 0, '100001', 'admin', '', 0, 1, "
                  "'admin', '2026-12-10')",
            {exchange});
    // The receipt dialog lives in another module; a stand-in under its name.
    if (!shell::FormRegistry::isRegistered("TF_Yskgl_Sk"))
        shell::FormRegistry::add("TF_Yskgl_Sk", [](const shell::FormContext& c) -> QDialog* {
            // The dialog belongs to the parent it is given. The factory captures nothing from this
            // test, so it may stay registered after the test ends.
            auto* d = new QDialog(c.parent);
            d->setObjectName("TF_Yskgl_Sk");
            return d;
        });
    QStringList handed;
    dialogs.drive([&](QDialog& d) {
        if (d.objectName() != "TF_Yskgl_Sk") return int(QDialog::Rejected);
        // The window hands over the document number in formGoodsNo; the "1" put into formResult
        // reports that money was taken, which makes the list reload.
        handed << s.formGoodsNo;
        s.formResult = QStringLiteral("1");
        return int(QDialog::Accepted);
    });
    shown();

    struct Case {
        const char* number;
        const char* notice; // empty: none
        bool opens;
    };
    const std::vector<Case> cases = {{exchange, "", false}, {returnR, "该单据不需要收款！", false}, {saleA, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Notices pile up over the cases, so the count tells a new one from one left by an earlier
        // case.
        const int notices = int(messages.notices.size());
        handed.clear();
        ASSERT_TRUE(w->cxGrid2View->locate("gl_djh", c.number));
        w->btn_FukuanClick();
        EXPECT_EQ(messages.notices.size() > notices ? messages.notices.last() : QString(), QString::fromUtf8(c.notice));
        EXPECT_EQ(handed, c.opens ? QStringList({c.number}) : QStringList());
    }
    EXPECT_EQ(w->cxGrid2View->currentValue("gl_djh").toString(), saleA) << "the reloaded list stays on the document";
}

} // namespace

// Esc and F5 are sent to the window itself, which must pass them to the goods panel while that is
// open.
TEST_F(XsdjcxTest, TheChartsGoodsPanelTakesF5AndEscWhileItShows)
{
    auditedSales(1);
    TF_Xsdjcx& c = shown();
    c.setView(TF_Xsdjcx::Chart);
    QTest::keyClicks(c.chartPage->tTjtKey, "g2");
    ASSERT_TRUE(c.chartPage->goodsPanelShown());

    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.chartPage->goodsPanelShown());
    EXPECT_TRUE(c.isVisible()) << "Esc closed the panel, not the centre";

    // The key is cleared and typed again because it is the change of text that opens the panel.
    c.chartPage->tTjtKey->clear();
    QTest::keyClicks(c.chartPage->tTjtKey, "g2");
    ASSERT_TRUE(c.chartPage->goodsPanelShown());
    QTest::keyClick(&c, Qt::Key_F5);
    EXPECT_FALSE(c.chartPage->goodsPanelShown());
    EXPECT_FALSE(c.chartPage->chart->isEmpty()) << "F5 charted the goods";

    // With the panel closed, the same key now closes the window.
    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
}
