/*
 * Drives the tab of pending receipts or returns: editing and deleting lines, filtering by
 * supplier, auditing, printing and opening the line dialogs. Documents are stored first and the
 * tab is then built in a visible host window, because it fills its list when shown. Tests reach
 * its buttons, actions and grids by object name, answer its questions from a prepared queue, and
 * compare the grids with the database. Settings, rights and audit hooks are put in place before
 * the step that depends on them.
 */
#include "foundation/documents/protocol.h"
#include "purchasing/cgjh_pending.h"
#include "purchasing/cgth_pending.h"
#include "tests/purchasing/purchasing_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tarv;
using foundation::execSql;

namespace {

// The numbers ascend, and the list tests expect the rows in this order.
constexpr auto pendingA = "CJ26121000001";
constexpr auto pendingB = "CJ26121000002";
constexpr auto pendingC = "CJ26121000003";

// A `paid` of -1 stores the document as paid in full. Settlement 1 leaves the rest payable, 0
// settles the document by what is paid.
test::DocOptions options(const char* party, double paid = -1, int settlement = 1)
{
    test::DocOptions o;
    o.party = QString::fromLatin1(party);
    o.paid = paid;
    o.settlement = settlement;
    return o;
}

class PendingTabTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // DFGY is the short code typed to find this supplier; the name 东方果业 serves the searches by
        // part of a name.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100002', '东方果业', 'DFGY', 0, '-1')");
    }
    void TearDown() override
    {
        // The hooks are set through a free function and belong to no fixture object, so a hook
        // left behind would act on the next test as well.
        foundation::setAuditHooks({}, {});
        // The tab works on db(), so its window has to go before the base class tears down.
        host.reset();
        PurchasingFixture::TearDown();
    }

    // The tab inside a plain window, shown, so that it lists what is pending.
    ui::PendingTab& shownTab()
    {
        // The host owns the tab as its Qt parent, so `tab` is valid just as long as `host` lives.
        // Documents have to be stored before this call to be listed without a search.
        host = std::make_unique<QWidget>();
        tab = new ui::PendingTab(db(), s, purchasing::receiptPendingKind(), host.get());
        host->resize(1000, 700);
        host->show();
        return *tab;
    }

    // Throwing on an unknown name fails the one test with a readable message, where a null pointer
    // would crash the whole run.
    template <class T = QPushButton>
    T& child(const char* name)
    {
        T* w = tab->findChild<T*>(QString::fromLatin1(name));
        if (!w) throw std::runtime_error(std::string("no ") + name);
        return *w;
    }
    ui::Grid& list() { return child<ui::Grid>("cxGrid2View"); }
    ui::Grid& lines() { return child<ui::Grid>("cxGrid3View"); }

    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < list().rowCount(); ++r) out << list().row(r).text("j_sn");
        return out;
    }
    // group_concat joins the status of every matching row, so comparing with "1" also proves that
    // the number exists once; duplicates would read "1,1" and a missing receipt gives an empty
    // text.
    QString status(const QString& number) { return scalar("SELECT group_concat(j_status) FROM qvd_jhd WHERE j_sn=?", {number}); }

    // The operator's role holds every purchasing right but `missing`.
    void purchasingRightsWithout(int missing)
    {
        // Rights are counted from 1 and the string from 0: for 17, character 16 becomes '0' and
        // the other 63 stay '1'. `missing` must lie between 1 and 64.
        QString rights(64, QLatin1Char('1'));
        rights[missing - 1] = QLatin1Char('0');
        execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, cggl, qtcz) VALUES ('100002', '采购员', ?, ?)", {rights, QString(64, '1')});
        // The role has to be set before shownTab(), so that the tab is built for an operator with
        // these rights.
        s.operatorRoleNo = QStringLiteral("100002");
    }

    std::unique_ptr<QWidget> host;
    ui::PendingTab* tab = nullptr;
};

TEST_F(PendingTabTest, DeletingTheLastLineDeletesTheReceiptWithItsLogRow)
{
    purchaseReceipt(pendingA, {{"G1", 2, 10}, {"G2", 1, 5}});
    shownTab();
    ASSERT_EQ(lines().rowCount(), 2);

    messages.yes();
    child("btnDele").click();
    // The receipt came to 2×10 + 1×5 = 25. Deleting the selected G1 line leaves 5 payable, and the
    // paid amount follows because the receipt was paid in full.
    EXPECT_EQ(scalar("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd WHERE j_sn=?", {pendingA}), "5.0/5.0") << "totals follow the lines left";
    ASSERT_EQ(lines().rowCount(), 1);

    messages.yes();
    child("btnDele").click();
    EXPECT_EQ(messages.questions, QStringList(2, "您确定要删除当前选中的商品吗！"));
    // A header without lines must not stay behind, so deleting the last line removes it too, with
    // one log row that names the receipt.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhd WHERE j_sn=?", {pendingA}), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhsp WHERE j_sn=?", {pendingA}), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log WHERE log_note=?", {QString("因删除单据的所有商品而删除采购进货单：") + pendingA}), "1");
    EXPECT_TRUE(listed().isEmpty());
    // With no line left to select, the button has to be disabled.
    EXPECT_FALSE(child("btnDele").isEnabled());
}

// `paidDefault` goes into the setting cs_cgje; `paidAfter` is the paid amount expected once the
// line has been edited.
struct PaidCase {
    const char* name;
    int settlement;
    double paid; // as saved; -1 in full
    const char* paidDefault;
    double paidAfter;
};
TARV_PRINTS_AS_NAME(PaidCase)

class PendingPaidTest : public PendingTabTest, public ::testing::WithParamInterface<PaidCase> {};

// G1 2×10 and G2 1×5 with a discount line of −3: after G1 goes to 3, payable 35.
TEST_P(PendingPaidTest, AnInGridEditRewritesThePaidAmountUnlessTheRestIsPayable)
{
    const PaidCase& c = GetParam();
    setSetting(QString("cs_cgje='%1'").arg(c.paidDefault));
    purchaseReceipt(pendingA, {{"G1", 2, 10}, {"G2", 1, 5}}, options("100001", c.paid, c.settlement));
    // The discount line is written directly to the table, so the stored header totals do not
    // reflect it until the edit makes the tab work them out again.
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, a_name, jh_dj, jh_sl, jh_dzl, jh_tax, jh_taxdj, jh_je, jh_zje, jh_taxje, jh_zsl) "
                  "VALUES (?, '00000000', 'admin', -3, 1, 1, 0, -3, -3, -3, 0, 1)",
            {pendingA});
    shownTab();
    // The row id as a number is the key of the line, both in the edit signal and in the check of
    // the current row.
    const QVariant g1 = scalar("SELECT id FROM qvd_jhsp WHERE j_sn=? AND g_sn='G1'", {pendingA}).toLongLong();

    // Emitting the grid's signal with key, field and typed text stands for an edit in the cell,
    // without opening an editor.
    emit lines().cellEdited(g1, "jh_sl", "3");

    EXPECT_EQ(scalar("SELECT jh_sl||'/'||jh_zje FROM qvd_jhsp WHERE id=?", {g1}), "3.0/30.0");
    // Payable is 3×10 + 1×5 = 35: the discount line is not part of it. The paid amount, where it
    // is rewritten, sums all lines and comes to 35 − 3 = 32.
    EXPECT_DOUBLE_EQ(scalar("SELECT j_yfje FROM qvd_jhd WHERE j_sn=?", {pendingA}).toDouble(), 35);
    EXPECT_DOUBLE_EQ(scalar("SELECT j_sfje FROM qvd_jhd WHERE j_sn=?", {pendingA}).toDouble(), c.paidAfter);
    EXPECT_EQ(lines().currentKey(), g1) << "the grid stays on the edited line";
    EXPECT_DOUBLE_EQ(list().currentValue("j_yfje").toDouble(), 35) << "the list shows the new totals";
}

// A typed 7 with the rest payable survives under either value of cs_cgje. Paid in full, or settled
// by what is paid, the amount is rewritten to 32.
INSTANTIATE_TEST_SUITE_P(Pending, PendingPaidTest,
                         ::testing::Values(PaidCase{"rest_payable_paid_default_zero_keeps_paid", 1, 7, "1", 7},
                                           PaidCase{"rest_payable_paid_default_payable_keeps_paid", 1, 7, "0", 7},
                                           PaidCase{"rest_payable_paid_in_full_follows", 1, -1, "0", 32},
                                           PaidCase{"settled_by_paid_sums_all_lines", 0, -1, "1", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// A return has no settlement to choose: a refund received as typed (below the refund due) stays,
// one that followed the due goes on following it.
struct ReturnPaidCase {
    const char* name;
    double received; // as saved; -1 the whole refund
    // Amounts of a return are stored negative, so a typed refund of 3 is read back as -3.
    double receivedAfter;
};
TARV_PRINTS_AS_NAME(ReturnPaidCase)

class PendingReturnPaidTest : public PendingTabTest, public ::testing::WithParamInterface<ReturnPaidCase> {};

// G1 2×10 and G2 1×5: once G1 is deleted, a refund of 5 is due.
TEST_P(PendingReturnPaidTest, DeletingALineLeavesATypedRefundReceived)
{
    const ReturnPaidCase& c = GetParam();
    setSetting("cs_cgje='0'");
    purchaseReturn("CT26121000001", {{"G1", 2, 10}, {"G2", 1, 5}}, options("100001", c.received));
    // shownTab() builds the tab for receipts, so the window for returns is put together here. It
    // uses the same `host` and `tab`, which lets child() and TearDown() work unchanged.
    host = std::make_unique<QWidget>();
    tab = new ui::PendingTab(db(), s, purchasing::returnPendingKind(), host.get());
    host->resize(1000, 700);
    host->show();
    // The delete button acts on the selected line. Were G2 selected, 20 would remain due instead
    // of 5, so the test stops here if G1 is not found.
    ASSERT_TRUE(lines().locate("g_sn", "G1"));

    messages.yes();
    child("btnDele").click();

    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_thsp WHERE gl_djh='CT26121000001'"), "1");
    EXPECT_DOUBLE_EQ(scalar("SELECT th_yfje FROM qvd_thd WHERE gl_djh='CT26121000001'").toDouble(), -5);
    EXPECT_DOUBLE_EQ(scalar("SELECT th_sfje FROM qvd_thd WHERE gl_djh='CT26121000001'").toDouble(), c.receivedAfter);
}

INSTANTIATE_TEST_SUITE_P(Pending, PendingReturnPaidTest,
                         ::testing::Values(ReturnPaidCase{"typed_refund_stays", 3, -3},
                                           ReturnPaidCase{"whole_refund_follows_the_due", -1, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTabTest, TheSupplierPanelFiltersAndAllSuppliersListsEveryReceipt)
{
    purchaseReceipt(pendingA, {{"G1", 1, 10}});
    purchaseReceipt(pendingB, {{"G1", 1, 10}}, options("100002"));
    shownTab();
    ASSERT_EQ(listed(), QStringList({pendingA, pendingB}));

    auto& box = child<ui::KeyBox>("tGhsName");
    box.setFocus();
    // Typing the short code opens the supplier panel, narrowed to the one match. F5 then takes
    // that supplier, closes the panel, writes the full name into the box and runs the query.
    QTest::keyClicks(&box, "DFGY");
    auto& panel = child<QWidget>("RzPanel_Ghs2");
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(child<ui::Grid>("cxGrid4View").rowCount(), 1);
    QTest::keyClick(&box, Qt::Key_F5);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(box.text(), "东方果业");
    EXPECT_EQ(listed(), QStringList({pendingB}));

    // The text for all suppliers must be understood as no filter, not searched for as a name.
    box.setText("全部供货商");
    child("btnSearch2").click();
    EXPECT_EQ(listed(), QStringList({pendingA, pendingB}));

    // Part of a name is enough to find the receipts, with no supplier picked from the panel.
    box.setText("东方");
    QTest::keyClick(&box, Qt::Key_F2);
    EXPECT_EQ(listed(), QStringList({pendingB})) << "F2 runs the query";
    child<QAbstractButton>("btnSearchGhs").click();
    // Ticking the box inside the panel does three things at once: it resets the text, closes the
    // panel and lists everything again.
    child<QCheckBox>("chkGhsAll").click();
    EXPECT_EQ(box.text(), "全部供货商");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(listed(), QStringList({pendingA, pendingB}));
}

TEST_F(PendingTabTest, AuditAllAuditsOnlyTheListedReceipts)
{
    purchaseReceipt(pendingA, {{"G1", 1, 10}}, options("100002"));
    // This receipt belongs to the default supplier and drops out of the filtered list. It is
    // pending like the others, so it shows whether auditing all goes by the list or by the table.
    purchaseReceipt(pendingB, {{"G1", 1, 10}});
    // Paid 4 of 2×5 = 10, so that an audit which overwrote the paid amount or the settlement would
    // show.
    purchaseReceipt(pendingC, {{"G2", 2, 5}}, options("100002", 4));
    shownTab();
    child<ui::KeyBox>("tGhsName").setText("东方");
    child("btnSearch2").click();
    ASSERT_EQ(listed(), QStringList({pendingA, pendingC}));

    messages.yes();
    child("btn_Check").click();

    EXPECT_EQ(messages.questions.value(0),
              "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    EXPECT_EQ(status(pendingA), "1");
    EXPECT_EQ(status(pendingB), "0");
    EXPECT_EQ(status(pendingC), "1");
    EXPECT_EQ(scalar("SELECT j_sfje||'/'||j_jsfs||'/'||j_yhje FROM qvd_jhd WHERE j_sn=?", {pendingC}), "4.0/1/0.0")
        << "the stored paid amount and settlement stay";
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(PendingTabTest, AReceiptTheHookRefusesStaysPendingWhileTheOthersAreAudited)
{
    purchaseReceipt(pendingA, {{"G1", 1, 10}});
    purchaseReceipt(pendingB, {{"G1", 1, 10}});
    // The hook refuses the first receipt in the list; the second must still be audited, which
    // shows that a refusal does not end the run.
    foundation::setAuditHooks(
        [](const QString& number, const QString&) {
            return number == pendingA ? foundation::PostingResult::refused("本期已结账！") : foundation::PostingResult::done();
        },
        {});
    shownTab();

    messages.yes();
    child("btn_Check").click();
    foundation::setAuditHooks({}, {});

    EXPECT_EQ(messages.notices, QStringList("本期已结账！"));
    EXPECT_EQ(status(pendingA), "0");
    EXPECT_EQ(status(pendingB), "1");
    EXPECT_EQ(listed(), QStringList({pendingA}));

    list().locate("j_sn", pendingA);
    bool opened = false;
    // The lambda records the call and reports success in one expression, so `opened` turns true if
    // the dialog is asked for at all.
    tab->setAuditDialog([&](const QString&) { return opened = true; });
    // The single audit has to consult the hook before it opens the dialog; the refusal appears as
    // the second notice.
    foundation::setAuditHooks([](const QString&, const QString&) { return foundation::PostingResult::refused("本期已结账！"); }, {});
    child<QAction>("N_Check").trigger();
    foundation::setAuditHooks({}, {});
    EXPECT_FALSE(opened) << "the dialog opens only when the hook lets the receipt pass";
    EXPECT_EQ(messages.notices.size(), 2);
}

TEST_F(PendingTabTest, ContinuousPrintHandsEveryListedReceiptToThePrinterWithoutDialogs)
{
    setSetting("cs_cs011='1'");
    QStringList numbers;
    for (int i = 1; i <= 10; ++i) {
        // The serial is padded to five digits, from CJ26121000001 to CJ26121000010. Without the
        // zeros the tenth would sort before the second, and the printed order could not be
        // compared with this list.
        numbers << QString("CJ261210%1").arg(i, 5, 10, QChar('0'));
        purchaseReceipt(numbers.last(), {{"G1", 1, 10}});
    }
    ui::PendingTab& t = shownTab();
    QStringList printed;
    // The flag is checked inside the callback because it is on just while the run lasts; after the
    // click it must be off again.
    t.setPrinter([&](const QString& number, bool preview) {
        EXPECT_FALSE(preview);
        EXPECT_TRUE(t.isContinuousPrinting());
        printed << number;
    });

    messages.yes();
    child("btn_Lxdy").click();

    EXPECT_EQ(printed, numbers);
    EXPECT_FALSE(t.isContinuousPrinting());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(messages.questions, QStringList("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"));
}

TEST_F(PendingTabTest, WithoutTheDeleteRightNothingIsDeletedButLinesStillChange)
{
    // Position 17 is the delete right. It covers the whole document as well as a single line, so
    // both buttons and both menu actions must be disabled.
    purchasingRightsWithout(17);
    purchaseReceipt(pendingA, {{"G1", 2, 10}});
    shownTab();
    for (const char* name : {"btn_Dele", "btnDele"}) EXPECT_FALSE(child(name).isEnabled()) << name;
    for (const char* name : {"N_Dele", "N_LineDele"}) EXPECT_FALSE(child<QAction>(name).isEnabled()) << name;
    EXPECT_TRUE(child("btnTab2Modi").isEnabled());
    EXPECT_TRUE(child("btnAdd").isEnabled());

    // Qt ignores click() on a disabled button and trigger() on a disabled action, so no question
    // may appear and the line must survive.
    child("btn_Dele").click();
    child<QAction>("N_LineDele").trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhsp WHERE j_sn=?", {pendingA}), "1");
    EXPECT_TRUE(messages.questions.isEmpty());

    // Changing a price is not deleting and stays allowed: 2×12 = 24.
    emit lines().cellEdited(lines().currentKey(), "jh_dj", "12");
    EXPECT_DOUBLE_EQ(scalar("SELECT j_yfje FROM qvd_jhd WHERE j_sn=?", {pendingA}).toDouble(), 24);
}

TEST_F(PendingTabTest, TheLineButtonsHandTheSelectedReceiptToTheDialogs)
{
    purchaseReceipt(pendingA, {{"G1", 2, 10}});
    purchaseReceipt(pendingB, {{"G2", 1, 5}}, options("100002"));
    ui::PendingTab& t = shownTab();
    // The second receipt is selected on purpose: a handover that took the first row would give
    // another number, supplier and goods.
    list().locate("j_sn", pendingB);
    std::vector<std::pair<ui::LineMode, QString>> opened;
    // Goods, number and supplier are joined into one text for comparison. Returning false tells
    // the tab that the dialog changed nothing.
    t.setLineDialog([&](ui::LineMode mode, const QString& goods, qint64, const ui::LineTarget& target) {
        opened.emplace_back(mode, goods + "@" + target.number() + "/" + target.party);
        return false;
    });
    QString picked;
    t.setPicker([&](const ui::LineTarget& target) {
        picked = target.number() + "/" + target.warehouse;
        return 0;
    });

    child("btnTab2Modi").click();
    child("btnAdd").click();

    // One call, though two buttons were clicked: modifying goes to the line dialog, adding goes to
    // the picker.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, ui::LineMode::ModifyPending);
    EXPECT_EQ(opened[0].second, QString("G2@") + pendingB + "/100002");
    EXPECT_EQ(picked, QString(pendingB) + "/100001");
    EXPECT_EQ(child<QWidget>("lblGhs").property("text").toString(), "东方果业");
}

TEST_F(PendingTabTest, PrintPreviewsTheListReport)
{
    purchaseReceipt(pendingA, {{"G1", 2, 10}});
    shownTab();
    // The preview is a modal dialog; the callback closes it at once so that the click can return.
    dialogs.drive([](QDialog&) { return QDialog::Rejected; });
    child("btn_Prin").click();
    EXPECT_EQ(dialogs.shown, QStringList("reportPreview"));
}

} // namespace
