/*
 * Drives the customer overview window through its widgets and compares what it shows with rows
 * written to the database beforehand. A test seeds documents, ledger rows or contacts, then calls
 * open(), which sets the window pointer the other helpers use. typed() filters the customer panel
 * and choose() confirms its current row with F5; the confirmed customer is read from
 * s.formCustomerNo. Selecting a document in cxGrid11 fills cxGrid12 with its lines.
 */
#include "tests/crm/crm_fixture.h"

#include "crm/khzhgl.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using crm::TF_Khzhgl;
using foundation::execSql;

TEST(OverviewAmountText, ShowsAtMostTwoDecimalsWithoutSeparators)
{
    // Short amounts keep their own digits, longer ones are rounded to two decimals: 1234.567 gives
    // 1234.57, and 0.004 gives 0.00 where a true zero gives 0.
    const struct {
        double amount;
        const char* shown;
    } cases[] = {{0, "0"}, {12.5, "12.5"}, {0.004, "0.00"}, {-20, "-20"}, {1234.567, "1234.57"}};
    for (const auto& c : cases) EXPECT_EQ(masterdata::overviewAmountText(c.amount), c.shown) << c.amount;
}

class CustomerOverviewTest : public test::CrmFixture {
protected:
    void SetUp() override
    {
        CrmFixture::SetUp();
        execSql(db(), "UPDATE qvd_khxx SET kh_note='老客户' WHERE kh_sn='100001'");
        // Name, short code, contact, phone and address all differ, so a test can tell which column
        // a label shows or a filter searches.
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_note, kh_forbid, kt_sn, ck_sn) "
                      "VALUES ('100002', '东方商行', 'DFSH', '王五', '0571-1', '杭州', '新客户', 0, '1000', '-1')");
    }

    TF_Khzhgl& open()
    {
        w = forms->form<TF_Khzhgl>(QStringLiteral("TF_Khzhgl"));
        // Thrown instead of asserted, because the function has to return a reference and a null
        // window would crash the next line.
        if (!w) throw std::runtime_error("TF_Khzhgl is not registered");
        w->show();
        return *w;
    }
    // Typed as one key carrying the whole text, as an input method hands it over.
    int typed(const char* text)
    {
        w->tkey->setFocus();
        // Emptied first, so that a second call searches for its own text and not for both texts
        // joined.
        w->tkey->clear();
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(w->tkey, &key);
        // The number of customers the panel lists for this text.
        return w->RzPanelKh->grid().rowCount();
    }
    void choose(const char* text)
    {
        // Typing only moves the panel's current row; F5 makes that row the window's customer.
        typed(text);
        QTest::keyClick(w->tkey, Qt::Key_F5);
    }
    void audit(const QString& number)
    {
        test::YesToAll yes;
        // ASSERT in a helper leaves only the helper; the test itself runs on with the failure
        // recorded.
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString();
    }
    // The documents' sum, what was paid on them and the ledger's balance, as in "-40/-40/12.5".
    QString amounts() { return w->labYs->text() + "/" + w->labSs->text() + "/" + w->labQk->text(); }
    QStringList numbers()
    {
        QStringList out;
        for (int r = 0; r < w->cxGrid11->rowCount(); ++r) out << w->cxGrid11->row(r).text("djh");
        return out;
    }

    TF_Khzhgl* w = nullptr;
};

TEST_F(CustomerOverviewTest, OpensOnTheOldestCustomerAndAnOpeningBalanceAloneShowsNothingOwed)
{
    // The ledger says 300, but no document backs it, so the third label has to stay at 0.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_djlx, k_rq, k_yfje, k_ljje, gl_djh) "
                  "VALUES ('100001', 'kh', 'YS', '2026-12-01', 300, 300, 'YS26120100001')");
    open();
    EXPECT_EQ(s.formCustomerNo, "100001");
    EXPECT_EQ(w->labName->text(), "普通客户");
    EXPECT_EQ(w->cxGrid11->rowCount(), 0);
    EXPECT_EQ(amounts(), "0/0/0") << "the balance is read only with documents";
    EXPECT_FALSE(w->RzPanelKh->isVisible());
}

TEST_F(CustomerOverviewTest, OnlyReturnsGiveNegativeSumsAndTheLedgerGivesWhatIsOwed)
{
    test::DocOptions o;
    o.party = "100002";
    // Two pieces at 20 taken back make -40 in both sums. Their difference is 0, so the 12.5
    // expected below can only come from the ledger row added after the audit.
    salesReturn("XT26121000001", {{"G1", 2, 20}}, o);
    audit("XT26121000001");
    // Received meanwhile: only the ledger knows.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_ghskh, k_type, k_djlx, k_rq, k_sfje, k_ljje, gl_djh) "
                  "VALUES ('100002', 'kh', 'SK', '2026-12-11', 100, 12.5, 'SK26121100001')");
    open();
    choose("东方");
    EXPECT_EQ(s.formCustomerNo, "100002");
    EXPECT_EQ(w->labName->text() + "/" + w->labLxr->text() + "/" + w->labTele->text() + "/" + w->labAddress->text(),
              "东方商行/王五/0571-1/杭州");
    ASSERT_EQ(numbers(), QStringList{"XT26121000001"});
    EXPECT_EQ(w->cxGrid11->row(0).text("fktype"), "退货单");
    EXPECT_EQ(amounts(), "-40/-40/12.5");
    ASSERT_EQ(w->cxGrid12->rowCount(), 1);
    EXPECT_EQ(w->cxGrid12->row(0).text("g_name"), "苹果");
    EXPECT_DOUBLE_EQ(w->cxGrid12->row(0).number("sl"), -2) << "as the ledger holds it";
}

TEST_F(CustomerOverviewTest, SalesComeBeforeReturnsAndPendingOnesAreLeftOut)
{
    test::DocOptions credit;
    credit.paid = 0;
    // The return is saved and audited before the sale, so the order expected in the grid cannot
    // come from the order of entry.
    salesReturn("XT26121000001", {{"G1", 1, 20}}, credit);
    salesDoc("XS26121000001", {{"G1", 3, 20}}, credit);
    salesDoc("XS26121000002", {{"G2", 1, 8}}, credit); // stays pending
    audit("XT26121000001");
    audit("XS26121000001");
    open();
    EXPECT_EQ(numbers(), QStringList({"XS26121000001", "XT26121000001"}));
    // 3 x 20 sold less 1 x 20 taken back is 40, with nothing paid; the pending sale of 8 would
    // have made it 48.
    EXPECT_EQ(w->labYs->text() + "/" + w->labSs->text(), "40/0");
    EXPECT_EQ(w->labQk->text(), scalar("SELECT k_ljje FROM qvd_ysyfk WHERE k_type='kh' AND k_ghskh='100001' "
                                       "ORDER BY k_rq DESC, id DESC LIMIT 1"));
    // Moving to the return has to reload the lines: -1 is its quantity, where the sale above it
    // has 3.
    w->cxGrid11->setCurrentRow(1);
    EXPECT_DOUBLE_EQ(w->cxGrid12->row(0).number("sl"), -1);
}

TEST_F(CustomerOverviewTest, ABoundOperatorSeesOnlyTheDocumentsOfHisWarehouses)
{
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100002', '分仓', '100002,', 'other,')");
    // Two documents differ in warehouse; the third has the first one's warehouse but an employee
    // number the test expects to find no match.
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status) VALUES "
                  "('XS26121000011', '100001', '100001', '2026-12-10', 30, 30, '100001', 1),"
                  "('XS26121000012', '100001', '100002', '2026-12-10', 50, 50, '100001', 1),"
                  "('XS26121000013', '100001', '100001', '2026-12-10', 70, 70, '999999', 1)");
    // The list is narrowed only when both hold: the operator is bound and his role is not 100001.
    // Either one alone still shows both warehouses.
    const struct {
        const char* bound;
        const char* role;
        QStringList shown;
    } cases[] = {
        {"0", "100002", {"XS26121000011", "XS26121000012"}},
        {"1", "100001", {"XS26121000011", "XS26121000012"}},
        {"1", "100002", {"XS26121000011"}},
    };
    for (const auto& c : cases) {
        s.operatorWarehouseBound = c.bound;
        s.operatorRoleNo = c.role;
        // Closed so that open() reads the documents again under the new session values.
        if (w) w->close();
        open();
        EXPECT_EQ(numbers(), c.shown) << c.bound << " " << c.role << " (a document without its employee never)";
    }
}

TEST_F(CustomerOverviewTest, TheNotesPageKeepsTheConfirmedCustomerAfterMovingInThePanel)
{
    open();
    // The panel's current row is now 100002, but Esc drops the panel without confirming, so the
    // note saved below must still go to 100001.
    EXPECT_EQ(typed("东方"), 1);
    EXPECT_EQ(w->RzPanelKh->grid().currentValue("kh_sn").toString(), "100002");
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(s.formCustomerNo, "100001");

    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->tnote->toPlainText(), "老客户");
    // The outer blanks are there to be trimmed: the column is expected to hold the text alone.
    w->tnote->setPlainText("  月底结账  ");
    w->btnSave->click();
    EXPECT_EQ(scalar("SELECT kh_note FROM qvd_khxx WHERE kh_sn='100001'"), "月底结账");
    EXPECT_EQ(scalar("SELECT kh_note FROM qvd_khxx WHERE kh_sn='100002'"), "新客户");

    // The column holds 200 characters: a longer note is refused whole and stays in the memo.
    w->tnote->setPlainText(QString(205, QChar(u'备')));
    w->btnSave->click();
    // Exactly one notice also shows that the first, accepted save raised none.
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices.back().contains("200"));
    EXPECT_EQ(scalar("SELECT kh_note FROM qvd_khxx WHERE kh_sn='100001'"), "月底结账");
    EXPECT_EQ(w->tnote->toPlainText().size(), 205);
}

TEST_F(CustomerOverviewTest, DeletingAContactAsksAndRemovesExactlyTheCurrentRow)
{
    // Two contacts belong to 100001 and one to 100002, which the grid must not list and the
    // deletion must not touch.
    for (const char* row : {"('2026-12-01', '谈价格', '100001', '100001')", "('2026-12-02', '送样品', '100001', '100001')",
                            "('2026-12-03', '别人的', '100001', '100002')"})
        execSql(db(), QStringLiteral("INSERT INTO qvd_khlx (lx_rq, lx_note, u_sn, kh_sn) VALUES ") + row);
    open();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid21->rowCount(), 2);
    w->cxGrid21->setCurrentRow(1);
    // Reads the contacts of both customers in the order of entry, so a wrong row removed would
    // show in the text.
    const auto left = [&] { return scalar("SELECT group_concat(lx_note, ',') FROM (SELECT lx_note FROM qvd_khlx ORDER BY id)"); };

    // No comes first: the question is asked, and the table must be unchanged before the same
    // button is tried with Yes.
    messages.no();
    w->btnDele->click();
    EXPECT_EQ(messages.questions, QStringList{"您确定要删除该联系信息吗！"});
    EXPECT_EQ(left(), "谈价格,送样品,别人的");

    messages.yes();
    w->btnDele->click();
    EXPECT_EQ(left(), "谈价格,别人的");
    ASSERT_EQ(w->cxGrid21->rowCount(), 1);
    EXPECT_TRUE(w->btnDele->isEnabled());
}

TEST_F(CustomerOverviewTest, ThePanelFiltersOnNameShortCodeAndNumberAndEscClosesStepByStep)
{
    open();
    // Lower case finds the short code DFSH.
    EXPECT_EQ(typed("dfsh"), 1);
    EXPECT_TRUE(w->RzPanelKh->isVisible());
    EXPECT_EQ(typed("100002"), 1);
    EXPECT_EQ(typed("商行"), 1);
    EXPECT_EQ(typed("杭州"), 0) << "not the address";
    EXPECT_EQ(typed("0571"), 0) << "not the phone";

    typed("ptkh");
    QTest::keyClick(w->tkey, Qt::Key_F5);
    EXPECT_EQ(s.formCustomerNo, "100001");
    EXPECT_FALSE(w->RzPanelKh->isVisible());

    w->btnSearch->click();
    EXPECT_TRUE(w->RzPanelKh->isVisible());
    // The first Esc closes the panel alone, the second the window.
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());

    // Opened again after a search chose another: the oldest customer, the panel unfiltered.
    open();
    choose("dfsh");
    EXPECT_EQ(s.formCustomerNo, "100002");
    w->close();
    open();
    EXPECT_EQ(s.formCustomerNo, "100001");
    EXPECT_EQ(w->RzPanelKh->grid().rowCount(), 2);
}

TEST_F(CustomerOverviewTest, TheAccountBookGetsTheNameWhileOpenAndIsOffUntilItExists)
{
    const QString book = QStringLiteral("TF_WlzwKh");
    // With the book's form registered the button is on from the start; otherwise it must be off,
    // and the test registers a plain dialog under that name.
    const bool built = shell::FormRegistry::isRegistered(book);
    open();
    EXPECT_EQ(w->btnKhzw->isEnabled(), built);
    if (!built) {
        shell::FormRegistry::add(book, [](const shell::FormContext& c) -> QDialog* {
            auto* d = new QDialog(c.parent);
            d->setObjectName(QStringLiteral("TF_WlzwKh"));
            return d;
        });
        // The button's state is settled when the window opens, so it must be opened again after
        // the registration.
        w->close();
        open();
    }
    QString handed;
    // The name is caught while the dialog is up, because s.formKey is expected to be empty again
    // once it has closed.
    dialogs.drive([&](QDialog& d) {
        if (d.objectName() == book) handed = s.formKey;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(w->btnKhzw->isEnabled());
    w->btnKhzw->click();
    // Registration outlives the fixture's registry, so a leftover would change what later tests
    // see.
    if (!built) shell::FormRegistry::remove(book);
    EXPECT_EQ(handed, "普通客户");
    EXPECT_EQ(s.formKey, "");
}

TEST_F(CustomerOverviewTest, ASalesDocumentIsShownThroughTheTemplateChooser)
{
    salesDoc("XS26121000001", {{"G1", 1, 20}});
    audit("XS26121000001");
    // Makes the template chooser come up first, with the document's own dialog second.
    s.chooseSalesPrintFormat = "1";
    open();
    w->findChild<QAction*>("btnChaKan")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.value(0), "TF_PrinSele");
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join('|').toStdString();
    EXPECT_EQ(s.printFormatKind, "");
}

} // namespace
