/*
 * Works the goods line dialog TF_Cgjh_Sele with real key presses and checks the row it writes. The
 * fixture keeps one document entry and one dialog for the whole test; open() installs a handler
 * and calls edit(), whose result tells whether a line was written. The target decides where the
 * row goes: the entry's lines in qvd_jhsp, the staging table qvd_tempspxf2, or a pending receipt
 * given by number. Tests change settings after the dialog is built and before it is opened, so the
 * values must be picked up at opening.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "purchasing/cgjh_sele.h"
#include "tests/purchasing/purchasing_fixture.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tarv;
using foundation::execSql;
using purchasing::TF_Cgjh_Sele;
using ui::LineMode;

namespace {

class CgjhSeleTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *foundation::findKind("CJ"));
        entry->start(QStringLiteral("2026-12-10"));
        dialog = std::make_unique<TF_Cgjh_Sele>(context());
    }
    void TearDown() override
    {
        // The dialog goes first, then the entry it was given a pointer to, and both before the
        // base fixture that supplied their database and context.
        dialog.reset();
        entry.reset();
        PurchasingFixture::TearDown();
    }

    // A null document stands for work outside an open entry: the staging test passes neither entry
    // nor number, the pending test passes just the number. The party also decides which supplier's
    // history the dialog lists.
    ui::LineTarget target(foundation::DocumentEntry* document, const QString& pendingNumber = {})
    {
        ui::LineTarget t;
        t.kind = foundation::findKind("CJ");
        t.entry = document;
        t.pendingNumber = pendingNumber;
        t.warehouse = "100001";
        t.party = "100001";
        return t;
    }
    ui::LineTarget newDocument() { return target(entry.get()); }
    static test::DocOptions by(const QString& party, const QString& operatorName)
    {
        test::DocOptions o;
        o.party = party;
        o.operatorName = operatorName;
        return o;
    }

    // Opens the dialog as its opener does; `inside` works it while it is shown.
    bool open(LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target,
              const std::function<void(TF_Cgjh_Sele&)>& inside)
    {
        dialogs.drive([&](QDialog& d) {
            d.show();
            // Passes the fixture's own dialog object, so the tests reach its boxes without a cast.
            inside(*dialog);
            // A test that merely looks, or whose F5 was refused, leaves the dialog open. Rejecting
            // it lets edit() return and report that nothing was written.
            if (d.isVisible()) d.reject();
            return d.result();
        });
        return dialog->edit(mode, goods, id, target);
    }
    bool addLine(const std::function<void(TF_Cgjh_Sele&)>& inside)
    {
        return open(LineMode::NewLine, "G1", 0, newDocument(), inside);
    }

    // Selecting the text first makes the keys replace the proposed value instead of adding to it.
    // Separate key events also run the box's own key handling, which setText() would bypass.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // F5 is sent to the quantity box whichever box was filled in last.
    static void confirm(TF_Cgjh_Sele& d) { QTest::keyClick(d.tsl, Qt::Key_F5); }

    // Reads the newest matching line. Columns joined with || come back as one text, which is empty
    // as soon as one of them is NULL. With count(*) the query has a single row, so order and limit
    // change nothing.
    QString line(const QString& columns, const QString& where = QStringLiteral("1=1"))
    {
        return scalar("SELECT " + columns + " FROM qvd_jhsp WHERE " + where + " ORDER BY id DESC LIMIT 1");
    }

    std::unique_ptr<foundation::DocumentEntry> entry;
    std::unique_ptr<TF_Cgjh_Sele> dialog;
};

TEST_F(CgjhSeleTest, OpensOnTheGoodsWithTheProposedPrice)
{
    QString caption, name, stock, price;
    addLine([&](TF_Cgjh_Sele& d) {
        caption = d.windowTitle();
        name = d.lname->text();
        stock = d.lkc->text();
        price = QString::number(d.tdj->value());
        EXPECT_EQ(d.focusWidget(), d.tsl);
    });
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Cgjh_Sele"});
    EXPECT_EQ(caption, "商品信息(采购进货)");
    EXPECT_EQ(name, "苹果");
    EXPECT_EQ(stock.toDouble(), 10);
    EXPECT_EQ(price, "10"); // the average purchase price
}

// Prices are stored at the amount decimals, amounts from the rounded prices, and rounded
// themselves only when totals are rounded separately.
struct RoundingCase {
    const char* name;
    const char* discount; // nullptr: none typed
    bool separately;
    // Amounts are compared as text, so a stored 0.867 does not pass for 0.87.
    const char* amount;
    const char* total;
};
TARV_PRINTS_AS_NAME(RoundingCase)

class RoundingTest : public CgjhSeleTest, public ::testing::WithParamInterface<RoundingCase> {};

// The price 0.335 is rounded to 0.34 before it is multiplied: 3 x 0.34 = 1.02, where the unrounded
// price would give 1.005. A discount of 0.85 makes that 0.867, which becomes 0.87 once totals are
// rounded to two decimals.
TEST_P(RoundingTest, TypedPriceAndAmounts)
{
    const RoundingCase& c = GetParam();
    setSetting("cs_jhzk=1");
    if (c.separately) setSetting("cs_zjews=1, cs_jews=2");
    const bool wrote = addLine([&](TF_Cgjh_Sele& d) {
        type(d.tdj, "0.335");
        type(d.tsl, "3");
        if (c.discount) type(d.tdzl, c.discount);
        confirm(d);
    });
    EXPECT_TRUE(wrote);
    EXPECT_EQ(line("jh_dj||' '||jh_taxdj"), "0.34 0.34");
    EXPECT_EQ(line("jh_je"), c.amount);
    EXPECT_EQ(line("jh_zje"), c.total);
}

INSTANTIATE_TEST_SUITE_P(CgjhSele, RoundingTest,
                         ::testing::Values(RoundingCase{"whole_price", nullptr, false, "1.02", "1.02"},
                                           RoundingCase{"discount_kept_as_computed", "0.85", false, "0.867", "0.867"},
                                           RoundingCase{"discount_rounded_separately", "0.85", true, "0.87", "0.87"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the price box empty, the typed total wins over discount and tax: 30 / 3 = 10 becomes the
// price, the discount goes back to 1 and the rate to 0, so that all amounts agree at 30.
TEST_F(CgjhSeleTest, TotalTypedWithoutPriceBecomesThePrice)
{
    setSetting("cs_jhzk=1, cs_hs=1, cs_tax=13");
    addLine([&](TF_Cgjh_Sele& d) {
        d.tdj->clear();
        type(d.tsl, "3");
        type(d.tdzl, "0.5");
        type(d.tzje, "30");
        confirm(d);
    });
    EXPECT_EQ(line("jh_dj||' '||jh_tax||' '||jh_taxdj||' '||jh_dzl||' '||jh_zje||' '||jh_je"), "10.0 0.0 10.0 1.0 30.0 30.0");
}

// Here the proposed price is still in its box, so the tax rate from cs_tax is kept and the price
// is worked out backwards: 226 / 2 = 113 with tax, and 113 / 1.13 = 100 without.
TEST_F(CgjhSeleTest, TotalTypedWithoutDiscountDerivesThePrice)
{
    setSetting("cs_hs=1, cs_tax=13");
    addLine([&](TF_Cgjh_Sele& d) {
        type(d.tsl, "2");
        type(d.tzje, "226");
        EXPECT_DOUBLE_EQ(d.tdj->value(), 100);
        EXPECT_DOUBLE_EQ(d.ttaxdj->value(), 113);
        confirm(d);
    });
    EXPECT_EQ(line("jh_dj||' '||jh_tax||' '||jh_taxdj||' '||jh_zje"), "100.0 13.0 113.0 226.0");
}

// A typed rate moves the tax price: 10 x 1.13 = 11.3, and twice that is 22.6. A typed tax price
// keeps the rate and moves the price instead: 22.6 / 1.13 = 20, total 2 x 22.6 = 45.2.
TEST_F(CgjhSeleTest, RateAndTaxPriceFollowEachOther)
{
    setSetting("cs_hs=1");
    addLine([&](TF_Cgjh_Sele& d) {
        type(d.tsl, "2");
        type(d.ttax, "13");
        EXPECT_DOUBLE_EQ(d.ttaxdj->value(), 11.3);
        EXPECT_DOUBLE_EQ(d.tzje->value(), 22.6);
        type(d.ttaxdj, "22.6");
        EXPECT_DOUBLE_EQ(d.tdj->value(), 20);
        EXPECT_DOUBLE_EQ(d.tzje->value(), 45.2);
    });
}

TEST_F(CgjhSeleTest, AnotherUnitBringsItsPriceFactorAndBarcode)
{
    setSetting("cs_fzdw=1");
    // One 箱 holds 12 base units at a price of 110, so a line of 2 is stored with jh_sl 2 and
    // jh_zsl 2 x 12 = 24.
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) VALUES ('G1', '箱', '6900001', 12, 110, 0, 0)");
    QStringList units;
    addLine([&](TF_Cgjh_Sele& d) {
        for (int i = 0; i < d.comDw->count(); ++i) units << d.comDw->itemText(i);
        // Index 0 is the goods' base unit; the additional units follow it.
        d.comDw->setCurrentIndex(1);
        EXPECT_DOUBLE_EQ(d.tdj->value(), 110);
        type(d.tsl, "2");
        EXPECT_DOUBLE_EQ(d.tzje->value(), 220);
        confirm(d);
    });
    EXPECT_EQ(units, (QStringList{"个", "箱"}));
    EXPECT_EQ(scalar("SELECT dw_name||' '||g_sptm||' '||jh_sl||' '||jh_zsl||' '||jh_dj FROM qvd_jhsp"), "箱 6900001 2.0 24.0 110.0");
}

// "基本单位：" is the goods' own unit, whichever unit the line is in or is switched to.
TEST_F(CgjhSeleTest, TheBaseUnitLabelShowsTheGoodsUnitNotTheLines)
{
    setSetting("cs_fzdw=1");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj) VALUES ('G1', '箱', '6900001', 12, 110)");
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, a_name, jh_dj, jh_sl, jh_dzl, dw_name) VALUES (?, 'G1', 'admin', 110, 1, 1, '箱')",
            {entry->number()});
    const qint64 id = scalar("SELECT max(id) FROM qvd_jhsp").toLongLong();
    QStringList shown;
    open(LineMode::ModifyLine, "G1", id, newDocument(), [&](TF_Cgjh_Sele& d) {
        EXPECT_EQ(d.comDw->currentText(), "箱");
        shown << d.ldw->text();
        // The line already opens on index 1, and setting a combo box to its current index signals
        // no change. Going to 0 and back makes the switch really happen.
        d.comDw->setCurrentIndex(0);
        d.comDw->setCurrentIndex(1);
        shown << d.ldw->text();
    });
    // The same dialog object is opened again for a new line, which must not carry over the unit of
    // the line modified before.
    addLine([&](TF_Cgjh_Sele& d) {
        d.comDw->setCurrentIndex(1);
        shown << d.ldw->text();
    });
    EXPECT_EQ(shown, (QStringList{"个", "个", "个"}));
}

TEST_F(CgjhSeleTest, QuantityZeroIsRefused)
{
    bool stayed = false;
    const bool wrote = addLine([&](TF_Cgjh_Sele& d) {
        type(d.tsl, "0");
        confirm(d);
        // Read inside the handler, because open() rejects a dialog that is still visible as soon
        // as the handler's work is done.
        stayed = d.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(messages.notices, QStringList{"数量不能为0！"});
    EXPECT_EQ(line("count(*)"), "0");
}

TEST_F(CgjhSeleTest, QuantityRefusesTheMinusKey)
{
    addLine([&](TF_Cgjh_Sele& d) {
        // The keys arrive one by one: the minus is swallowed and the 5 is accepted, so the line is
        // stored with quantity 5.
        type(d.tsl, "-5");
        EXPECT_EQ(d.tsl->text(), "5");
        confirm(d);
    });
    EXPECT_EQ(line("jh_sl").toDouble(), 5);
}

TEST_F(CgjhSeleTest, EscapeWritesNothing)
{
    const bool wrote = addLine([&](TF_Cgjh_Sele& d) {
        type(d.tsl, "4");
        QTest::keyClick(d.tsl, Qt::Key_Escape);
    });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(line("count(*)"), "0");
}

// The second line is confirmed untouched and takes over the 7 from the first. Both have the same
// goods and number, yet they stay two rows and are not merged.
TEST_F(CgjhSeleTest, NewLineStartsWithThePreviousQuantity)
{
    double first = 0, second = 0;
    addLine([&](TF_Cgjh_Sele& d) {
        first = d.tsl->value();
        type(d.tsl, "7");
        confirm(d);
    });
    addLine([&](TF_Cgjh_Sele& d) {
        second = d.tsl->value();
        confirm(d);
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(scalar("SELECT group_concat(jh_sl||'@'||a_name||'@'||j_sn, ' ') FROM qvd_jhsp"),
              QString("7.0@admin@%1 7.0@admin@%1").arg(entry->number()));
}

TEST_F(CgjhSeleTest, ModifyReDerivesTheTaxPrice)
{
    setSetting("cs_hs=1");
    // The stored tax price 99 and total 198 deliberately disagree with price 10 and rate 13. On
    // opening they are worked out again as 10 x 1.13 = 11.3 and 2 x 11.3 = 22.6, and a plain
    // confirm writes these back to the same row.
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, a_name, jh_dj, jh_sl, jh_tax, jh_taxdj, jh_dzl, jh_zje, jh_bz, dw_name) "
                  "VALUES (?, 'G1', 'admin', 10, 2, 13, 99, 1, 198, '旧', '个')",
            {entry->number()});
    const qint64 id = scalar("SELECT max(id) FROM qvd_jhsp").toLongLong();
    QString remark;
    open(LineMode::ModifyLine, "G1", id, newDocument(), [&](TF_Cgjh_Sele& d) {
        remark = d.tnote->text();
        EXPECT_DOUBLE_EQ(d.tsl->value(), 2);
        EXPECT_DOUBLE_EQ(d.ttaxdj->value(), 11.3);
        EXPECT_DOUBLE_EQ(d.tzje->value(), 22.6);
        confirm(d);
    });
    EXPECT_EQ(remark, "旧");
    EXPECT_EQ(line("jh_taxdj||' '||jh_zje||' '||jh_sl"), "11.3 22.6 2.0");
    EXPECT_EQ(line("count(*)"), "1");
}

struct DateCase {
    const char* name;
    // In days; with 0 the production date is not offered.
    int shelfLife;
    // Clears the box chkKong, which starts checked and means that no date is stored.
    bool uncheck;
    bool shown;
    bool stored;
};
TARV_PRINTS_AS_NAME(DateCase)

class ProductionDateTest : public CgjhSeleTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ProductionDateTest, StoredOnlyWhenAskedFor)
{
    const DateCase& c = GetParam();
    // Set before the dialog opens, since the shelf life of the goods decides whether the date box
    // appears.
    execSql(db(), "UPDATE qvd_goods SET g_bzq=? WHERE g_sn='G1'", {c.shelfLife});
    bool shown = false;
    QString expiry;
    addLine([&](TF_Cgjh_Sele& d) {
        shown = d.dateScrq->isVisible();
        EXPECT_TRUE(d.chkKong->isChecked());
        if (c.uncheck) d.chkKong->setChecked(false);
        // The expiry date is today plus the shelf life, and it is shown even while chkKong is
        // still checked and no date will be stored.
        expiry = d.lgqrq->text();
        confirm(d);
    });
    EXPECT_EQ(shown, c.shown);
    const QString today = s.clock.today();
    EXPECT_EQ(line("t_scrq"), c.stored ? today : QString());
    if (c.shown) {
        EXPECT_EQ(expiry, s.clock.date().addDays(c.shelfLife).toString("yyyy-MM-dd"));
    }
}

INSTANTIATE_TEST_SUITE_P(CgjhSele, ProductionDateTest,
                         ::testing::Values(DateCase{"no_shelf_life", 0, false, false, false},
                                           DateCase{"empty_left_checked", 30, false, true, false},
                                           DateCase{"date_given", 30, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CgjhSeleTest, HistoryAndQuotationsOfTheSupplier)
{
    save("CJ26120100001", {{"G1", 4, 8}});
    save("CJ26120200001", {{"G1", 6, 9}}, by("100002", "admin"));
    // Gives both receipts the same status, so the supplier is what keeps the second one out of the
    // history.
    execSql(db(), "UPDATE qvd_jhd SET j_status=1");
    execSql(db(), "INSERT INTO qvd_ghsbj (g_sn, gb_bj, ghs_sn, gb_bjrq, u_sn, gb_note) VALUES ('G1', 7.5, '100001', '2026-12-01', '100001', '')");
    setSetting("cs_hs=1");
    int historyRows = -1;
    bool quotationsInFront = false;
    addLine([&](TF_Cgjh_Sele& d) {
        historyRows = d.cxGridLs->rowCount();
        quotationsInFront = d.cxPageControl1->currentWidget() == d.cxTabSheet2;
        // Typed first so that the reset shows: choosing the quotation must bring the rate back to
        // 0 and the tax price down to the quoted 7.5.
        type(d.ttax, "13");
        d.cxGridBj->setCurrentRow(0);
        QTest::keyClick(d.cxGridBj->view(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(d.tdj->value(), 7.5);
        EXPECT_DOUBLE_EQ(d.ttax->value(), 0);
        EXPECT_DOUBLE_EQ(d.ttaxdj->value(), 7.5);
        d.cxPageControl1->setCurrentWidget(d.cxTabSheet1);
        // A history row brings its quantity along with its price, so the total becomes 4 x 8 = 32.
        d.cxGridLs->setCurrentRow(0);
        QTest::keyClick(d.cxGridLs->view(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(d.tdj->value(), 8);
        EXPECT_DOUBLE_EQ(d.tsl->value(), 4);
        EXPECT_DOUBLE_EQ(d.tzje->value(), 32);
    });
    EXPECT_EQ(historyRows, 1); // only receipts of the document's supplier
    EXPECT_TRUE(quotationsInFront);
}

TEST_F(CgjhSeleTest, QuotationTabOnlyWithQuotations)
{
    // Starts as true so that the test fails if the handler never runs.
    bool visible = true;
    addLine([&](TF_Cgjh_Sele& d) { visible = d.cxPageControl1->isTabVisible(1); });
    EXPECT_FALSE(visible);
}

TEST_F(CgjhSeleTest, StagingRowsAddedAndModified)
{
    // Without an entry the rows go to the staging table, and the last check makes sure that no
    // receipt line was written.
    const ui::LineTarget picker = target(nullptr);
    open(LineMode::AddStaged, "G2", 0, picker, [&](TF_Cgjh_Sele& d) {
        type(d.tsl, "3");
        type(d.tnote, "a'b");
        confirm(d);
    });
    const qint64 id = scalar("SELECT max(id) FROM qvd_tempspxf2").toLongLong();
    EXPECT_EQ(scalar("SELECT g_sn||' '||ts_sl||' '||ts_dj||' '||ts_zje||' '||a_name FROM qvd_tempspxf2"), "G2 3.0 5.0 15.0 admin");
    QString remark;
    open(LineMode::ModifyStaged, "G2", id, picker, [&](TF_Cgjh_Sele& d) {
        remark = d.tnote->text();
        EXPECT_DOUBLE_EQ(d.tsl->value(), 3);
        type(d.tsl, "4");
        confirm(d);
    });
    EXPECT_NE(remark, "a'b"); // stored with its punctuation replaced
    // The count of 1 shows that the row was changed in place; its total follows the new quantity,
    // 4 x 5 = 20.
    EXPECT_EQ(scalar("SELECT count(*)||' '||ts_sl||' '||ts_zje FROM qvd_tempspxf2"), "1 4.0 20.0");
    EXPECT_EQ(line("count(*)"), "0");
}

TEST_F(CgjhSeleTest, PendingLineTakenOverAndTotalsUpdated)
{
    // Saved by another operator as 2 x 10 = 20. Changing the quantity to 5 puts the current
    // operator on the line and brings both the line total and the header's payable to 50.
    const QString number = save("CJ26121000009", {{"G1", 2, 10}}, by("100001", "other"));
    const qint64 id = scalar("SELECT id FROM qvd_jhsp WHERE j_sn=?", {number}).toLongLong();
    const ui::LineTarget pending = target(nullptr, number);
    open(LineMode::ModifyPending, "G1", id, pending, [&](TF_Cgjh_Sele& d) {
        type(d.tsl, "5");
        confirm(d);
    });
    EXPECT_EQ(line("jh_sl||' '||jh_zje||' '||a_name"), "5.0 50.0 admin");
    EXPECT_EQ(scalar("SELECT j_yfje FROM qvd_jhd WHERE j_sn=?", {number}).toDouble(), 50);
}

TEST_F(CgjhSeleTest, PricesHiddenWithoutTheCostRight)
{
    // The right is withdrawn after the dialog was built, so it has to be looked up at opening.
    // Hiding the price must not lose it: the line is still stored with the proposed 10.
    s.canSeeCostPrice = false;
    bool price = true, total = true, pages = true, tax = true;
    addLine([&](TF_Cgjh_Sele& d) {
        price = d.tdj->isVisible();
        total = d.tzje->isVisible();
        pages = d.cxPageControl1->isVisible();
        tax = d.ttax->isVisible();
        confirm(d);
    });
    EXPECT_FALSE(price);
    EXPECT_FALSE(total);
    EXPECT_FALSE(pages);
    EXPECT_FALSE(tax);
    EXPECT_EQ(line("jh_dj||' '||jh_sl"), "10.0 1.0");
}

} // namespace
