/*
 * Exercises picking goods for an exchange, from the goods list through the line editor to the
 * stored document lines. In the picker an accepted line is first staged in qvd_tempspxf under the
 * operator's name; OK then copies the staged rows into qvd_xshhsp, under the number of a new entry
 * or of an exchange already pending. One scripted handler runs both modal dialogs and is entered
 * again for the editor while the picker is still open, so typed values must be queued before the
 * editor comes up. Amounts and cost totals are net: given minus taken back.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "masterdata/documentlines.h"
#include "sales/xshh_add.h"
#include "sales/xshh_sele.h"
#include "ui/currencyedit.h"
#include "ui/document/documentwindow.h"
#include "ui/grid/grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace tarv;
using foundation::execSql;

namespace {

// What the line editor's boxes are given before OK.
struct Typed {
    // Filled by position, price before quantity on both sides: {10, 2, 8, 1} is two given at 10
    // and one taken back at 8.
    double priceOut, quantityOut, priceBack, quantityBack;
};

// Holds one picker, one line editor and one new exchange over a stock row of known quantity and
// cost, so the expected strings can be worked out by hand.
class XshhAddTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // Decides how typed prices are rounded: 5.555 is expected back as 5.56.
        s.amountDecimals = 2;
        // The strict setting: giving out more than is on hand is refused without a question. The
        // parameterised checks replace it case by case.
        s.allowNegativeStock = QStringLiteral("0");
        // G1: 10 on hand in 100001 at an average cost of 6.
        execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=6 WHERE g_sn='G1' AND ck_sn='100001'");
        execSql(db(), "UPDATE qvd_goods SET g_xspl=5 WHERE g_sn='G1'"); // first in the lists
        picker = std::make_unique<sales::TF_Xshh_Add>(context());
        line = std::make_unique<sales::TF_Xshh_Sele>(context());
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *kind());
        // The number proposed here is the one OK stores lines under, unless another operator
        // already holds it.
        entry->start(QStringLiteral("2026-12-10"));
    }
    void TearDown() override
    {
        // These were built on the fixture's context, database and settings, so they go before the
        // base class tears down. The picker goes first because its line hook calls into the line
        // editor.
        picker.reset();
        line.reset();
        entry.reset();
        SalesFixture::TearDown();
    }

    static const foundation::DocumentKind* kind() { return foundation::findKind(QStringLiteral("XH")); }
    // An entry and no pending number: lines go under the entry's own number. The pointer is
    // borrowed, so a target must not be used after `entry` is reset.
    ui::LineTarget newExchange() const
    {
        return {.kind = kind(), .entry = entry.get(), .warehouse = QStringLiteral("100001"), .party = QStringLiteral("K1")};
    }
    // A number and no entry: lines are added to, or changed in, an exchange that is already
    // stored.
    ui::LineTarget pendingExchange(const QString& number) const
    {
        return {.kind = kind(), .pendingNumber = number, .warehouse = QStringLiteral("100001"), .party = QStringLiteral("K1")};
    }

    // Each time the line editor comes up it gets the next of `typing` (none left: its proposal)
    // and OK; the picker runs `inside`, and what it has not closed is confirmed.
    int pick(const ui::LineTarget& target, const std::function<void(sales::TF_Xshh_Add&)>& inside)
    {
        // The handler serves nested dialogs: once for the picker, and again for the editor when
        // `inside` adds or modifies a line. The editor is tried first; a dialog that is neither
        // makes the reference cast throw std::bad_cast.
        dialogs.drive([&](QDialog& d) {
            if (auto* editor = dynamic_cast<sales::TF_Xshh_Sele*>(&d)) {
                // Taken before typing, so it keeps what the editor offered by itself. When several
                // editors come up in one run, the last one wins.
                proposed = {editor->tgsj->value(), editor->tsl->value(), editor->tgsj2->value(), editor->tsl2->value()};
                if (!typing.empty()) {
                    type(*editor, typing.front());
                    typing.pop_front();
                }
                editor->btnOKClick();
                // An OK turned down by the checks leaves the editor up; rejecting it ends the
                // dialog and gives the handler a result to return.
                if (editor->isVisible()) editor->reject();
                return editor->result();
            }
            auto& p = dynamic_cast<sales::TF_Xshh_Add&>(d);
            p.show();
            inside(p);
            // A callback that only adds lines leaves the picker open, to be confirmed here; one
            // that closed the picker keeps its own result.
            if (p.isVisible()) p.btnOKClick();
            return p.result();
        });
        picker->setLineDialog([this](ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& t) {
            return line->edit(mode, goods, id, t);
        });
        return picker->pick(target);
    }
    static void addFirstGoods(sales::TF_Xshh_Add& p)
    {
        // Row 0 is G1 because of the g_xspl value set in SetUp; the expected strings rely on that.
        p.cxGrid1->setCurrentRow(0);
        p.addSelected();
    }
    static void type(sales::TF_Xshh_Sele& e, const Typed& t)
    {
        e.tgsj->setValue(t.priceOut);
        e.tsl->setValue(t.quantityOut);
        e.tgsj2->setValue(t.priceBack);
        e.tsl2->setValue(t.quantityBack);
    }
    // The rows a statement gives, numbers as numbers ("12", "-16"), a row to a "|".
    QString rowsOf(const QString& sql, const foundation::SqlParams& params = {})
    {
        QSqlQuery q = foundation::runSql(db(), sql, params);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                bool number = false;
                // Text that parses as a number counts as one, so 12 and 12.00 compare alike.
                // QString::number keeps six significant digits by default, and 1000000 would read
                // 1e+06, so test values have to stay small.
                const double d = q.value(i).toDouble(&number);
                values << (number ? QString::number(d) : q.value(i).toString());
            }
            rows << values.join(u',');
        }
        // No rows give an empty string, which is how a test sees that nothing was stored.
        return rows.join(u'|');
    }
    QString lines(const QString& number)
    {
        return rowsOf("SELECT g_sn, ls_dj, ls_taxdj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_zhje, ls_je, ls_dzl, ls_cbj, ls_zcb, ls_tax, ls_taxje, "
                      "a_name FROM qvd_xshhsp WHERE gl_djh=? ORDER BY id",
                      {number});
    }
    // For an exchange ts_taxdj carries the price taken back and ts_lsj the quantity taken back:
    // {10, 2, 8, 1} puts 8 and 1 there.
    QString staged()
    {
        return rowsOf("SELECT g_sn, ts_dj, ts_sl, ts_taxdj, ts_lsj, ts_zje, ts_dzl, ts_cbj, ts_zcb FROM qvd_tempspxf WHERE a_name='admin'");
    }

    std::unique_ptr<sales::TF_Xshh_Add> picker;
    std::unique_ptr<sales::TF_Xshh_Sele> line;
    std::unique_ptr<foundation::DocumentEntry> entry;
    Typed proposed{};
    // Consumed from the front, one element for each editor that comes up.
    std::deque<Typed> typing;
};

TEST_F(XshhAddTest, IsTheExchangePicker)
{
    EXPECT_EQ(picker->objectName(), "TF_Xshh_Add");
    EXPECT_EQ(picker->windowTitle(), "增加商品(商品销售)");
    EXPECT_EQ(picker->chkSupplier->text(), "只显示当前客户的商品信息");
    EXPECT_EQ(line->windowTitle(), "商品信息(商品销售)");
}

// The editor proposes one given and one taken back at the same price: a line worth nothing.
TEST_F(XshhAddTest, AnAddStagesWhatIsGivenAndTakenBackInTheExchangeColumns)
{
    // This price is proposed on both sides: 1 × 12 less 1 × 12 is 0, and the net quantity of 0
    // makes the cost total 0 while the unit cost stays 6.
    execSql(db(), "UPDATE qvd_goods SET g_sj=12 WHERE g_sn='G1'");
    pick(newExchange(), [&](sales::TF_Xshh_Add& p) {
        addFirstGoods(p);
        // A failed ASSERT returns from this lambda only; pick() would still go on to confirm the
        // picker.
        ASSERT_EQ(p.cxGrid3->rowCount(), 1);
        // Read while the picker is open, because its OK clears the operator's staged rows.
        EXPECT_EQ(staged(), "G1,12,1,12,1,0,1,6,0");
        p.cxGrid3->setCurrentRow(0);
        // Queued only now, so the add above ran on the editor's own proposal and these values meet
        // the modify: 20 − 8 = 12, and net 1 × 6 = 6.
        typing = {Typed{10, 2, 8, 1}};
        p.btnModiClick();
        EXPECT_EQ(staged(), "G1,10,2,8,1,12,1,6,6");
    });
}

// The window reaches both dialogs through the registry's line hooks, as every kind's window does.
TEST_F(XshhAddTest, TheWindowsLineHooksOpenTheExchangeDialogs)
{
    ui::DocumentWindowHooks hooks;
    // The dialogs are given by form name together with `forms`, so the fixture's own `picker` and
    // `line` take no part here.
    masterdata::addLineHooks(hooks, *forms, {.lineDialog = "TF_Xshh_Sele", .picker = "TF_Xshh_Add"});
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Xshh_Sele&>(d);
        type(e, {10, 2, 8, 1});
        e.btnOKClick();
        return e.result();
    });
    EXPECT_TRUE(hooks.lineDialog(ui::LineMode::AddStaged, QStringLiteral("G1"), 0, newExchange()));
    EXPECT_EQ(staged(), "G1,10,2,8,1,12,1,6,6");
    // Opening a single line brings up the editor alone, without the picker.
    EXPECT_EQ(dialogs.shown, QStringList{"TF_Xshh_Sele"});
}

// Given 2 at 10.00 and 1 taken back at 8.00: 12.00 owed, one piece of cost 6.00 gone.
TEST_F(XshhAddTest, OkWritesTheStagedRowsAsLinesOfTheNewExchange)
{
    execSql(db(), "INSERT INTO qvd_tempspxf (rid, a_name) VALUES (3, 'admin')"); // a print's scratch row
    typing = {Typed{10, 2, 8, 1}};
    const int copied = pick(newExchange(), addFirstGoods);
    // Two scratch rows belong to the operator, but only the one with goods is counted and becomes
    // a line; the cleanup takes both.
    EXPECT_EQ(copied, 1);
    // The staged ts_taxdj 8 and ts_lsj 1 arrive as ls_dj2 and ls_sl2, while ls_taxdj takes the
    // given price 10 and the two tax columns stay 0.
    EXPECT_EQ(lines(entry->number()), "G1,10,10,2,8,1,12,12,12,1,6,6,0,0,admin");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf WHERE a_name='admin'"), "0");
}

TEST_F(XshhAddTest, OkMovesTheNewExchangeOffANumberAnotherOperatorHolds)
{
    const QString proposedNo = entry->number();
    // A line alone, with no header, is enough for the other operator to hold the number.
    execSql(db(), "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_sl, a_name) VALUES (?, 'G2', 1, 'other')", {proposedNo});
    typing = {Typed{10, 2, 8, 1}};
    pick(newExchange(), addFirstGoods);
    EXPECT_NE(entry->number(), proposedNo);
    EXPECT_TRUE(entry->number().startsWith(u"XH"));
    EXPECT_EQ(lines(entry->number()), "G1,10,10,2,8,1,12,12,12,1,6,6,0,0,admin");
    // The other operator's line stays alone under the old number; none of ours may be mixed in.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xshhsp WHERE gl_djh=?", {proposedNo}), "1");
}

TEST_F(XshhAddTest, OkAppendsToThePendingExchange)
{
    execSql(db(), "INSERT INTO qvd_xshhd (gl_djh, kh_sn, ck_sn, ls_status) VALUES ('XH202612100001', 'K1', '100001', 0)");
    execSql(db(), "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_sl, a_name) VALUES ('XH202612100001', 'G2', 1, 'other')");
    // Nothing given and two taken back at 8: 0 − 16 = −16, and the cost is (0 − 2) × 6 = −12.
    typing = {Typed{10, 0, 8, 2}};
    pick(pendingExchange(QStringLiteral("XH202612100001")), addFirstGoods);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xshhsp WHERE gl_djh='XH202612100001'"), "2");
    EXPECT_EQ(rowsOf("SELECT ls_zje, ls_zcb FROM qvd_xshhsp WHERE gl_djh='XH202612100001' AND g_sn='G1'"), "-16,-12");
    // The fixture's entry has a number of its own, which must stay without lines when the target
    // is a pending exchange.
    EXPECT_EQ(lines(entry->number()), "");
}

// ---- the line editor's checks, in order, and what it stores ---------------------------------

struct SeleCase {
    // Becomes the gtest case name, so it may hold only letters, digits and underscores, and no two
    // cases may share one.
    const char* name;
    Typed typed;
    const char* negativeStock; // allowNegativeStock
    std::vector<ui::Answer> answers;
    const char* told;          // the first text shown; "" none
    bool wrote;
    // Compared only when `wrote` is true, so the refused cases leave them at 0.
    double amount = 0, costTotal = 0, priceOut = 0;
};

// Takes over the exchange fixture, so each case starts from 10 pieces of G1 at a cost of 6.
class XshhSeleCheckTest : public XshhAddTest, public ::testing::WithParamInterface<SeleCase> {};

TEST_P(XshhSeleCheckTest, ChecksInOrderThenStoresNetValues)
{
    const SeleCase& c = GetParam();
    s.allowNegativeStock = QString::fromLatin1(c.negativeStock);
    // Queued ahead, since the question is asked from within the editor's OK.
    for (ui::Answer a : c.answers) messages.answer(a);
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Xshh_Sele&>(d);
        type(e, c.typed);
        e.btnOKClick();
        if (e.isVisible()) e.reject();
        return e.result();
    });
    const bool wrote = line->edit(ui::LineMode::AddStaged, QStringLiteral("G1"), 0, newExchange());
    EXPECT_EQ(wrote, c.wrote);
    // value(0) of an empty list is an empty string, so "" in a case means that no message came.
    // Comparing only the first message is what proves the order of the checks.
    EXPECT_EQ(messages.texts.value(0), QString::fromUtf8(c.told));
    if (!c.wrote) {
        EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf"), "0");
        return;
    }
    EXPECT_DOUBLE_EQ(scalar("SELECT ts_zje FROM qvd_tempspxf").toDouble(), c.amount);
    EXPECT_DOUBLE_EQ(scalar("SELECT ts_zcb FROM qvd_tempspxf").toDouble(), c.costTotal);
    EXPECT_DOUBLE_EQ(scalar("SELECT ts_dj FROM qvd_tempspxf").toDouble(), c.priceOut);
}

using ui::Answer;
// Inputs that break two rules fix the order: {-1, -1, 8, 1} must complain of the quantity, {-10,
// 11, 8, 1} of the price and not the stock. Stock is compared with the given quantity alone: 11
// given and 1 taken back is a net 10, which is on hand, and still fails. "0" refuses; "" and "1"
// ask. Confirmed, 110 − 8 is 102 and 10 × 6 is 60. Taking back 50 needs no stock and gives −250
// and −50 × 6 = −300.
INSTANTIATE_TEST_SUITE_P(
    Exchange, XshhSeleCheckTest,
    ::testing::Values(
        SeleCase{"both_quantities_zero", {10, 0, 8, 0}, "0", {}, "数量不能为0，重新输入！", false},
        SeleCase{"quantity_below_zero_before_price", {-1, -1, 8, 1}, "0", {}, "数量不能小于0，重新输入！", false},
        SeleCase{"price_below_zero", {10, 1, -8, 1}, "0", {}, "价格不能小于0，重新输入！", false},
        SeleCase{"price_before_stock", {-10, 11, 8, 1}, "0", {}, "价格不能小于0，重新输入！", false},
        SeleCase{"given_beyond_stock_refused", {10, 11, 8, 1}, "0", {}, "库存数量小于销售数量，不能出库！", false},
        SeleCase{"given_beyond_stock_declined", {10, 11, 8, 1}, "", {Answer::No},
                 "库存数量小于销售数量，销售后将产生负库存，继续销售吗?", false},
        SeleCase{"given_beyond_stock_confirmed", {10, 11, 8, 1}, "1", {Answer::Yes},
                 "库存数量小于销售数量，销售后将产生负库存，继续销售吗?", true, 102, 60, 10},
        SeleCase{"given_and_taken_back", {10, 2, 8, 1}, "0", {}, "", true, 12, 6, 10},
        SeleCase{"only_taken_back_beyond_stock", {10, 0, 5, 50}, "0", {}, "", true, -250, -300, 10},
        SeleCase{"prices_rounded_half_up", {5.555, 1, 0, 0}, "0", {}, "", true, 5.56, 6, 5.56}),
    [](const auto& info) { return std::string(info.param.name); });

// Modifying a line of a pending exchange takes it over; its stored amounts stay.
TEST_F(XshhAddTest, ModifyingAPendingLineWritesBothSidesAndTakesItOver)
{
    execSql(db(), "INSERT INTO qvd_xshhd (gl_djh, kh_sn, ck_sn, ls_status) VALUES ('XH202612100001', 'K1', '100001', 0)");
    // The stored 13 is 9 × 3 − 7 × 2. It differs from the 12 the new values give, so the last
    // check can tell kept columns from rewritten ones.
    execSql(db(), "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_dj, ls_sl, ls_dj2, ls_sl2, ls_je, ls_zhje, ls_bz, a_name) "
                  "VALUES ('XH202612100001', 'G1', 9, 3, 7, 2, 13, 13, '旧', 'other')");
    // The table holds this one line, so its id needs no filter.
    const qint64 id = scalar("SELECT id FROM qvd_xshhsp").toLongLong();
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Xshh_Sele&>(d);
        proposed = {e.tgsj->value(), e.tsl->value(), e.tgsj2->value(), e.tsl2->value()};
        EXPECT_EQ(e.tbz->text(), "旧");
        type(e, {10, 2, 8, 1});
        e.btnOKClick();
        return e.result();
    });
    EXPECT_TRUE(line->edit(ui::LineMode::ModifyPending, QStringLiteral("G1"), id, pendingExchange(QStringLiteral("XH202612100001"))));
    EXPECT_DOUBLE_EQ(proposed.priceOut, 9);
    EXPECT_DOUBLE_EQ(proposed.quantityOut, 3);
    EXPECT_DOUBLE_EQ(proposed.priceBack, 7);
    EXPECT_DOUBLE_EQ(proposed.quantityBack, 2);
    EXPECT_EQ(rowsOf("SELECT ls_dj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_je, ls_zhje, ls_cbj, ls_zcb, a_name FROM qvd_xshhsp"),
              "10,2,8,1,12,13,13,6,6,admin");
}

} // namespace
