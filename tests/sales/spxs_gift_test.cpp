/*
 * Follows gift lines through a sale: picked from the gift list, edited in the gift dialog, saved,
 * audited and cancelled, on a new document as well as on the pending tab. The picker and the edit
 * dialog stage rows in qvd_tempspxf2, and confirming the picker turns them into lines of the sale.
 * Dialog handlers must be registered before the click or call that opens the dialog. The checks
 * rest on one rule: a gift has price 0 but keeps its cost, so the receivable stays the same while
 * stock and profit go down.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "sales/spxs.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_sele2.h"
#include "tests/support/emptylist.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using sales::TF_Spxs;
using sales::TF_Spxs_Add2;
using sales::TF_Spxs_Sele2;

// G1 and G3 may be given away; G3 is kept in the warehouse without stock, G4 not kept there.
class SpxsGiftTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        s.canSeeCostPrice = true;
        s.canSeeSalesPrice = true;
        // cs_kc='0' refuses sales below zero stock; tests that need the question instead switch it
        // to '1' themselves.
        setSetting("cs_shdj='0', cs_xsje='0', cs_kc='0', cs_cs001='0', cs_djzddy='0', cs_spck='0', cs_tmzdsc='1'");
        addGoods("G3", "梨");
        // A stock row with quantity 0 differs from no row at all: G3 can be listed once negative
        // stock is allowed, while G4 stays out either way.
        addStockRow("G3", "100001", 0, 0);
        addGoods("G4", "桃");
        // G2 is left out on purpose; it serves as the ordinary paid line beside the gifts.
        execSql(db(), "UPDATE qvd_goods SET g_iszp=1 WHERE g_sn IN ('G1','G3','G4')");
        execSql(db(), "UPDATE qvd_goods SET g_xspl=5 WHERE g_sn='G3'");
    }

    // The lookup result is dereferenced at once, so the kind XS must be registered.
    static const DocumentKind& sale() { return *findKind(QStringLiteral("XS")); }

    // Picks the listed goods by a double click in the gift picker, then confirms it.
    void giveFromPicker(const QString& goods)
    {
        // The handler runs later, when the caller clicks the add button, so `goods` is captured by
        // value: a reference would dangle by then. Call this before the click.
        dialogs.drive([goods](QDialog& d) {
            auto& p = dynamic_cast<TF_Spxs_Add2&>(d);
            p.show();
            EXPECT_TRUE(p.cxGrid1->locate(QStringLiteral("g_sn"), goods));
            // Selecting only stages the goods; the confirmation on the next line puts them on the
            // document.
            p.autoSelect();
            p.btnOKClick();
            return p.result();
        });
    }
    QString line(const QString& where, const SqlParams& params)
    {
        // The columns are joined into one string so that a single comparison covers the line. One
        // NULL column would make the whole string NULL, so a match also proves that they are all
        // filled.
        return row("SELECT ls_dj||' '||ls_sl||' '||ls_dzl||' '||ls_zje||' '||ls_tax||' '||ls_lsj||' '||ls_cbj||' '||ls_zcb||' '||ls_cksl||' '||"
                   "t_zp FROM qvd_lsxssp WHERE " + where,
                   params);
    }
};

TEST_F(SpxsGiftTest, AGiftGoesAtPriceZeroWithItsCostAndIsBookedOutAtCost)
{
    auto* w = forms->form<TF_Spxs>(QStringLiteral("TF_Spxs"));
    ASSERT_NE(w, nullptr);
    w->show();
    // Writes a paid line straight into the table under the new document's number: 2 of G2 at 8
    // make 16, at a cost of 5 each, 10 in all. The window does not notice this, hence the reload
    // that follows.
    execSql(db(),
            "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_tax, ls_taxdj, ls_dzl, ls_je, ls_taxje, "
            "ls_zje, ls_cbj, ls_zcb, ls_cksl, ls_qxsl, t_zp) VALUES (?, 'G2', 'admin', '个', 1, 2, 2, 8, 0, 8, 1, 16, 0, 16, 5, 10, 2, 0, '')",
            {w->jsn->text()});
    w->openGridViewData();
    auto* add = w->findChild<QPushButton*>(QStringLiteral("btnZpAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(add->text(), "添加赠品");
    giveFromPicker(QStringLiteral("G1"));
    add->click();
    const QString number = w->jsn->text();
    // Price, total and tax are 0, the discount rate is 1, and one piece carries its cost of 10.
    EXPECT_EQ(line("gl_djh=? AND g_sn='G1'", {number}), "0.0 1.0 1.0 0.0 0.0 0.0 10.0 10.0 1.0 (赠品)");
    // The receivable comes from G2 alone, 2 × 8; the gift adds nothing.
    EXPECT_EQ(w->tyfje->text(), "￥16.00");

    // 修改 on the gift line opens the gift dialog; whatever the line held, it stays a gift.
    execSql(db(), "UPDATE qvd_lsxssp SET ls_dj=5, ls_dzl=0.5, ls_cbj=1 WHERE g_sn='G1'");
    // The update above went round the window, so the grid is reloaded before the line is located
    // and edited.
    w->openGridViewData();
    ASSERT_TRUE(w->cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
    dialogs.driveShown<TF_Spxs_Sele2>([](TF_Spxs_Sele2& d) {
        EXPECT_EQ(d.windowTitle(), "商品信息(商品赠送)");
        EXPECT_FALSE(d.tdj->isVisible());
        EXPECT_FALSE(d.tzje->isVisible());
        d.tsl->setValue(3);
        d.btnOKClick();
    });
    w->btnModiClick();
    EXPECT_EQ(dialogs.shown.value(dialogs.shown.size() - 1), "TF_Spxs_Sele2");
    // Confirming resets the tampered values: price 5 goes back to 0, rate 0.5 to 1 and cost 1 to
    // the stock's 10. Three pieces then cost 30.
    EXPECT_EQ(line("gl_djh=? AND g_sn='G1'", {number}), "0.0 3.0 1.0 0.0 0.0 0.0 10.0 30.0 3.0 (赠品)");

    messages.yes();
    w->btnOKClick();
    // Answers the questions of the audit and its cancellation, and collects their notices for the
    // failure message.
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, number, yes)) << yes.notices.join(u'\n').toStdString();
    EXPECT_EQ(row("SELECT ls_yfje FROM qvd_lsxsd WHERE gl_djh=?", {number}).toDouble(), 16);
    // Three pieces go out with no revenue at a cost of 30, so the profit is 0 - 30 = -30.
    EXPECT_EQ(row("SELECT gl_sl||' '||gl_je||' '||gl_zcb||' '||gl_lr FROM qvd_goodslist WHERE gl_djh=? AND g_sn='G1'", {number}),
              "3.0 0.0 30.0 -30.0");
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 7);

    // Cancelling the audit puts the 3 pieces back, from 7 to 10.
    ASSERT_TRUE(cancelAudit(db(), s, number, yes)) << yes.notices.join(u'\n').toStdString();
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 10);
}

TEST_F(SpxsGiftTest, TheGiftListHoldsGiftGoodsKeptInTheWarehouseAndAsksBeforeStockGoesBelowZero)
{
    DocumentEntry entry(db(), s, sale());
    entry.start(QStringLiteral("2026-12-10"));
    // The target holds a pointer to `entry`, so the entry must outlive each `pick` that uses it.
    const ui::LineTarget target{.kind = &sale(), .entry = &entry, .warehouse = QStringLiteral("100001"), .party = s.formCustomerNo};
    TF_Spxs_Add2 picker(context());
    // The same picker and document serve both passes. Refusing negative stock comes first, so the
    // second pass also shows that the list is rebuilt after the setting changes.
    for (const bool negative : {false, true}) {
        SCOPED_TRACE(negative);
        setSetting(QStringLiteral("cs_kc='%1'").arg(negative ? 1 : 0));
        dialogs.drive([&](QDialog& d) -> int {
            auto& p = dynamic_cast<TF_Spxs_Add2&>(d);
            p.show();
            QStringList listed;
            for (int r = 0; r < p.cxGrid1->rowCount(); ++r) listed << p.cxGrid1->row(r).text(QStringLiteral("g_sn"));
            // G1 has stock and is listed in both passes. G3, with a row but no stock, joins when
            // negative stock is allowed, and comes ahead of G1.
            EXPECT_EQ(listed, negative ? QStringList({"G3", "G1"}) : QStringList({"G1"}));
            // The search runs as it is typed.
            p.tsearch->setText(QStringLiteral("苹"));
            EXPECT_EQ(p.cxGrid1->rowCount(), 1);
            // The filter matches 苹果 only, so it is cleared before G3 is looked for.
            p.tsearch->clear();
            if (negative) {
                EXPECT_TRUE(p.cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G3")));
                // Declining must stage nothing; the same goods are then accepted with yes. That
                // makes two identical questions, as the list of two below expects.
                messages.no();
                p.autoSelect();
                EXPECT_FALSE(p.hasStaged());
                messages.yes();
                p.autoSelect();
                EXPECT_EQ(messages.questions, QStringList(2, "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
                EXPECT_EQ(row("SELECT g_sn||' '||ts_dj||' '||ts_sl||' '||t_zp FROM qvd_tempspxf2"), "G3 0.0 1.0 (赠品)");
            }
            // In the first pass this confirms with nothing staged.
            p.btnOKClick();
            return p.result();
        });
        picker.pick(target);
    }
    // Just one line ends up on the document: the empty confirmation of the first pass added none,
    // and the declined G3 left no trace.
    EXPECT_EQ(row("SELECT group_concat(g_sn||' '||ls_dj||' '||t_zp) FROM qvd_lsxssp WHERE gl_djh=?", {entry.number()}), "G3 0.0 (赠品)");
}

// An empty gift list says why: no goods may be given away yet, or none is in stock in the warehouse.
class EmptyGiftPickerTest : public SpxsGiftTest, public ::testing::WithParamInterface<test::EmptyListCase> {};

// Each case may change the goods or the stock, then opens the picker and compares the explanation
// on the empty list with the expected text. The case without a change still lists G1.
TEST_P(EmptyGiftPickerTest, SaysWhyAndWhereGiftsAreSet)
{
    const test::EmptyListCase& c = GetParam();
    // An empty string means that the case changes nothing, so no SQL is run.
    if (*c.change) execSql(db(), QString::fromUtf8(c.change));
    DocumentEntry entry(db(), s, sale());
    entry.start(QStringLiteral("2026-12-10"));
    const ui::LineTarget target{.kind = &sale(), .entry = &entry, .warehouse = QStringLiteral("100001"), .party = s.formCustomerNo};
    TF_Spxs_Add2 picker(context());
    // The expectations sit inside the handler and would be skipped silently if the picker never
    // opened; the flag makes that a failure.
    bool seen = false;
    dialogs.drive([&](QDialog& d) {
        auto& p = dynamic_cast<TF_Spxs_Add2&>(d);
        p.show();
        seen = true;
        test::expectSaysWhyEmpty(*p.lblNoGifts, p.cxGrid1->rowCount(), c);
        return int(QDialog::Rejected);
    });
    picker.pick(target);
    EXPECT_TRUE(seen);
}

// Disabled gifts give the same text as no gifts at all. For the last case it is enough to empty
// G1, because G3 already has no stock and the set-up refuses negative stock.
INSTANTIATE_TEST_SUITE_P(Gifts, EmptyGiftPickerTest, ::testing::Values(
    test::EmptyListCase{"gifts_listed", "", nullptr},
    test::EmptyListCase{"none_a_gift", "UPDATE qvd_goods SET g_iszp=0",
                   "还没有设置赠品：请在 其它操作 → 商品管理 中修改商品，勾选“该商品可作为赠品”。"},
    test::EmptyListCase{"only_disabled_gifts", "UPDATE qvd_goods SET g_jy=1 WHERE g_iszp<>0",
                   "还没有设置赠品：请在 其它操作 → 商品管理 中修改商品，勾选“该商品可作为赠品”。"},
    test::EmptyListCase{"none_in_stock_here", "UPDATE qvd_kcsp SET kc_sl=0 WHERE g_sn='G1'", "该仓库中没有赠品的库存。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the gift dialog directly in staging mode. Refused quantities must keep it open, so that
// one run can try several before a valid one.
TEST_F(SpxsGiftTest, TheGiftDialogRefusesANonPositiveQuantityAndShortStock)
{
    DocumentEntry entry(db(), s, sale());
    entry.start(QStringLiteral("2026-12-10"));
    const ui::LineTarget target{.kind = &sale(), .entry = &entry, .warehouse = QStringLiteral("100001"), .party = s.formCustomerNo};
    TF_Spxs_Sele2 dialog(context());
    dialogs.driveShown<TF_Spxs_Sele2>([&](TF_Spxs_Sele2& d) {
        EXPECT_EQ(d.tsl->value(), 1);
        // 0 and -1 break the lower limit, and 20 exceeds the 10 in stock; the notices below come
        // in this order.
        for (const double quantity : {0.0, -1.0, 20.0}) {
            d.tsl->setValue(quantity);
            d.btnOKClick();
            EXPECT_TRUE(d.isVisible());
        }
        d.tsl->setValue(2);
        d.tnote->setText(QStringLiteral("  送的 "));
        d.btnOKClick();
    });
    EXPECT_TRUE(dialog.edit(ui::LineMode::AddStaged, QStringLiteral("G1"), 0, target));
    EXPECT_EQ(messages.notices,
              (QStringList{"数量必须大于0，重新输入！", "数量必须大于0，重新输入！", "库存数量小于出库数量，不能出库！"}));
    // Two pieces at a cost of 10 make 20, the price and total stay 0, and the note is stored
    // without its surrounding spaces.
    EXPECT_EQ(row("SELECT g_sn||' '||ts_dj||' '||ts_sl||' '||ts_zje||' '||ts_cbj||' '||ts_zcb||' '||ts_note||' '||t_zp FROM qvd_tempspxf2"),
              "G1 0.0 2.0 0.0 10.0 20.0 送的 (赠品)");
}

TEST_F(SpxsGiftTest, APendingSaleTakesAndChangesGiftsOnItsTab)
{
    // The sale is saved before the window opens, so the pending tab finds it when it is shown.
    salesDoc(QStringLiteral("XS26121010001"), {{"G2", 2, 8}});
    auto* w = forms->form<TF_Spxs>(QStringLiteral("TF_Spxs"));
    ASSERT_NE(w, nullptr);
    w->show();
    w->cxPage->setCurrentIndex(1);
    // Later steps act on the tab's current sale, so the test stops here unless that is the right
    // one.
    ASSERT_EQ(w->pending->currentNumber(), "XS26121010001");
    auto* add = w->pending->findChild<QPushButton*>(QStringLiteral("btnZpAdd2"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isVisible());
    ASSERT_TRUE(add->isEnabled());
    giveFromPicker(QStringLiteral("G1"));
    add->click();
    EXPECT_EQ(line("gl_djh='XS26121010001' AND g_sn='G1'", {}), "0.0 1.0 1.0 0.0 0.0 0.0 10.0 10.0 1.0 (赠品)");
    // The saved header still asks for 16 after the gift: 2 × 8 from G2.
    EXPECT_EQ(row("SELECT ls_yfje FROM qvd_lsxsd WHERE gl_djh='XS26121010001'").toDouble(), 16);

    auto* lines = w->pending->findChild<ui::Grid*>(QStringLiteral("cxGrid3View"));
    ASSERT_NE(lines, nullptr);
    // The edit works on the current line, so the gift has to be selected first, not G2.
    ASSERT_TRUE(lines->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
    dialogs.driveShown<TF_Spxs_Sele2>([](TF_Spxs_Sele2& d) {
        d.tsl->setValue(2);
        d.btnOKClick();
    });
    w->pending->btnTab2ModiClick();
    // The changed quantity carries through to the cost, 2 × 10 = 20, while the price stays 0.
    EXPECT_EQ(line("gl_djh='XS26121010001' AND g_sn='G1'", {}), "0.0 2.0 1.0 0.0 0.0 0.0 10.0 20.0 2.0 (赠品)");
}

// A gift costs the customer nothing: the amount received stays as typed on a sale whose rest goes
// to the receivables. On a new sale settled by what is received it follows the receivable; a
// pending one holds the balancing line that makes its lines add up to the amount received.
struct GiftReceivedCase {
    const char* name;
    int settlement; // 0 按实付款结算, 1 余款记入应收帐
    bool pending;   // on the pending tab, else on the new document
    // What is expected after the gift, starting from 5 received on a sale of 16.
    double receivedAfter;
};
TARV_PRINTS_AS_NAME(GiftReceivedCase)

class GiftReceivedTest : public SpxsGiftTest, public ::testing::WithParamInterface<GiftReceivedCase> {};

TEST_P(GiftReceivedTest, AGiftLeavesTheReceivedAmountOfACreditSaleAsTyped)
{
    const GiftReceivedCase& c = GetParam();
    auto* w = forms->form<TF_Spxs>(QStringLiteral("TF_Spxs"));
    ASSERT_NE(w, nullptr);
    test::DocOptions o;
    o.paid = 5;
    o.settlement = c.settlement;
    // A pending case gets its settlement and received amount when it is saved; a new document has
    // them entered in the window further down.
    if (c.pending) salesDoc(QStringLiteral("XS26121010001"), {{"G2", 2, 8}}, o);
    w->show();
    if (c.pending) {
        w->cxPage->setCurrentIndex(1);
        ASSERT_EQ(w->pending->currentNumber(), "XS26121010001");
    } else {
        execSql(db(),
                "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_tax, ls_taxdj, ls_dzl, ls_je, "
                "ls_taxje, ls_zje, ls_cbj, ls_zcb, ls_cksl, ls_qxsl, t_zp) VALUES (?, 'G2', 'admin', '个', 1, 2, 2, 8, 0, 8, 1, 16, 0, 16, 5, "
                "10, 2, 0, '')",
                {w->jsn->text()});
        w->openGridViewData();
        w->updateBottomJe();
        w->comJsfs->setCurrentIndex(c.settlement);
        // The received amount is entered last. Under settlement 0 it follows the receivable, so a
        // total or settlement updated afterwards could replace the 5.
        w->tsfje->setValue(5);
    }
    giveFromPicker(QStringLiteral("G1"));
    QPushButton* add = c.pending ? w->pending->findChild<QPushButton*>(QStringLiteral("btnZpAdd2"))
                                 : w->findChild<QPushButton*>(QStringLiteral("btnZpAdd"));
    ASSERT_NE(add, nullptr);
    add->click();
    // Proves that the click really opened the picker; without it, an unchanged amount would mean
    // nothing.
    ASSERT_EQ(dialogs.shown.value(dialogs.shown.size() - 1), "TF_Spxs_Add2");
    if (c.pending) {
        // The amount is formatted with one decimal to match how the database writes reals as text,
        // as in "16.0/5.0".
        EXPECT_EQ(row("SELECT ls_yfje||'/'||ls_sfje FROM qvd_lsxsd WHERE gl_djh='XS26121010001'"),
                  QStringLiteral("16.0/%1").arg(QString::number(c.receivedAfter, 'f', 1)));
    } else {
        EXPECT_EQ(w->tyfje->text(), "￥16.00");
        EXPECT_DOUBLE_EQ(w->tsfje->value(), c.receivedAfter);
    }
}

// On the new sale settled by what is received, 5 becomes 16, the receivable. The pending one keeps
// 5, because its balancing line of -11 already brings 16 down to 5.
INSTANTIATE_TEST_SUITE_P(Gift, GiftReceivedTest,
                         ::testing::Values(GiftReceivedCase{"credit_sale_keeps_received", 1, false, 5},
                                           GiftReceivedCase{"settled_by_received_follows", 0, false, 16},
                                           GiftReceivedCase{"pending_credit_sale_keeps_received", 1, true, 5},
                                           GiftReceivedCase{"pending_settled_by_received_stays_balanced", 0, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
