/*
 * Drives the dialog that enters one goods line of a sale and checks what it asks, refuses and
 * writes to qvd_lsxssp. The fixture starts an XS document entry and lends it to the dialog through
 * a line target; edit then runs the dialog while a script given to dialogs.drive fills its boxes
 * and presses its buttons. Since the script runs inside edit, settings, rights and prices must be
 * in place before that call. Answers to questions are queued in messages, and the outcome is read
 * from messages and the table afterwards.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "masterdata/masterdata.h"
#include "masterdata/price.h"
#include "sales/spxs_sele.h"
#include "ui/currencyedit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

using namespace tarv;
using foundation::execSql;

namespace {

class SpxsSeleTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, *foundation::findKind(QStringLiteral("XS")));
        entry->start(QStringLiteral("2026-12-10"));
        dialog = std::make_unique<sales::TF_Spxs_Sele>(context());
    }
    void TearDown() override
    {
        // The dialog goes before the entry its target pointed at, and both go before the base
        // fixture, whose database and session they were given.
        dialog.reset();
        entry.reset();
        SalesFixture::TearDown();
    }
    ui::LineTarget target() const
    {
        // The target carries the entry as a raw pointer; ownership stays with the fixture.
        return {.kind = foundation::findKind(QStringLiteral("XS")), .entry = entry.get(), .warehouse = QStringLiteral("100001"),
                .party = QStringLiteral("K1")};
    }

    std::unique_ptr<foundation::DocumentEntry> entry;
    std::unique_ptr<sales::TF_Spxs_Sele> dialog;
};

TEST_F(SpxsSeleTest, CarriesTheNamesThePriceLevelPickerReads)
{
    EXPECT_EQ(dialog->windowTitle(), "商品信息(商品销售)");
    EXPECT_NE(dialog->findChild<ui::CurrencyEdit*>("tgsj"), nullptr);
    EXPECT_NE(dialog->findChild<QObject*>("gsn"), nullptr);
    EXPECT_NE(dialog->findChild<QObject*>("gname"), nullptr);
}

// The button beside the price opens the goods' price levels; the one chosen is the price.
TEST_F(SpxsSeleTest, ThePriceLevelButtonTakesALevelIntoThePrice)
{
    masterdata::registerMasterdataForms();
    execSql(db(), "UPDATE qvd_goods SET g_sj=10, g_sj1=9, g_sj2=8 WHERE g_sn='G1'");
    auto* line = forms->form<sales::TF_Spxs_Sele>(QStringLiteral("TF_Spxs_Sele"));
    ASSERT_NE(line, nullptr);
    // No price level is -1, so a script that did not run cannot pass for a taken price.
    double taken = -1;
    dialogs.drive([&](QDialog& d) {
        // The click on btnSpsj further down opens the price dialog while this script is still
        // running, so the script is entered a second time and has to tell the two dialogs apart by
        // type.
        if (auto* price = dynamic_cast<masterdata::TF_Price*>(&d)) {
            price->show();
            // Index 2 has to yield g_sj2, set to 8 above; 10 or 9 would mean another level was
            // taken.
            QTest::mouseClick(price->buttons[2], Qt::LeftButton);
            return price->result();
        }
        auto& e = dynamic_cast<sales::TF_Spxs_Sele&>(d);
        EXPECT_TRUE(e.btnSpsj->isVisibleTo(&e));
        QTest::mouseClick(e.btnSpsj, Qt::LeftButton);
        taken = e.tdj->value();
        e.reject();
        return int(QDialog::Rejected);
    });
    line->edit(ui::LineMode::NewLine, "G1", 0, target());
    EXPECT_DOUBLE_EQ(taken, 8);
    EXPECT_TRUE(s.formContext.isEmpty());
}

// One input and the message it must cause: told is a notice, asked is a question, and an empty
// string means that none of that kind appeared.
struct CheckCase {
    const char* name;
    double discount, quantity, price;
    const char* told;
    const char* asked;
};

class SpxsSeleCheckTest : public SpxsSeleTest, public ::testing::WithParamInterface<CheckCase> {};

// G1 costs 10 and has 10 in stock; a refusal or a No keeps the dialog open and writes nothing.
TEST_P(SpxsSeleCheckTest, TheChecksRunInOrder)
{
    const CheckCase& c = GetParam();
    setSetting("cs_zdzk='0.9', cs_kc='1'");
    execSql(db(), "UPDATE qvd_goods SET g_jj=8 WHERE g_sn='G1'");
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Spxs_Sele&>(d);
        e.tdzl->setValue(c.discount);
        e.tsl->setValue(c.quantity);
        e.tdj->setValue(c.price);
        // Queued before the click because the question comes up inside btnOKClick.
        messages.no();
        e.btnOKClick();
        // The outcome is taken down first, because reject hides the dialog and a later look at
        // isVisible could no longer tell a refusal from an accepted line.
        const int r = e.isVisible() ? QDialog::Rejected : e.result();
        if (e.isVisible()) e.reject();
        return r;
    });
    EXPECT_FALSE(dialog->edit(ui::LineMode::NewLine, "G1", 0, target()));
    EXPECT_EQ(messages.notices.join(u'|'), c.told);
    EXPECT_EQ(messages.questions.join(u'|'), c.asked);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_lsxssp"), "0");
}

// Each case passes the checks before its own. A price of 7 is below both the purchase price 8 and
// the cost 10, yet just the purchase question appears, since No ends the run there; 9 is above 8
// and below 10, so it reaches the cost question.
INSTANTIATE_TEST_SUITE_P(Checks, SpxsSeleCheckTest, ::testing::Values(
    CheckCase{"no_discount", 0, 1, 20, "打折率错误，重新输入！", ""},
    CheckCase{"no_quantity", 1, 0, 20, "数量不能为0，重新输入！", ""},
    CheckCase{"below_minimum", 0.85, 1, 20, "商品的最低折扣为：“0.9”，\r\n\r\n打折率不能低于最低折扣！", ""},
    CheckCase{"short_stock", 1, 11, 20, "", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?"},
    CheckCase{"below_purchase", 1, 1, 7, "", "打折后售价小于进价，继续销售吗?"},
    CheckCase{"below_cost", 1, 1, 9, "", "该商品销售价格低于其成本价格，是否继续销售?"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CostCase {
    const char* name;
    const char* allowEditSalesCost;
    bool canEditSalesCost;
    bool shown;
    const char* stored; // ls_cbj2/ls_cbj/ls_zcb after 12 typed into tcbj, quantity 2
};

class SpxsSeleCostTest : public SpxsSeleTest, public ::testing::WithParamInterface<CostCase> {};

// G1 costs 10 at the document's date.
TEST_P(SpxsSeleCostTest, TheCostFieldNeedsTheSettingAndTheRight)
{
    const CostCase& c = GetParam();
    setSetting(QStringLiteral("cs_cs002='%1'").arg(c.allowEditSalesCost));
    s.canEditSalesCost = c.canEditSalesCost;
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Spxs_Sele&>(d);
        EXPECT_EQ(e.tcbj->isVisibleTo(&e), c.shown);
        EXPECT_EQ(e.tcbj->value(), 10);
        // Typed even when the box is hidden: without the setting or the right the line must still
        // store cost 10, so quantity 2 gives 10/10/20 instead of 12/12/24.
        e.tcbj->setValue(12);
        e.tsl->setValue(2);
        e.tdj->setValue(20);
        e.btnOKClick();
        return e.result();
    });
    EXPECT_TRUE(dialog->edit(ui::LineMode::NewLine, "G1", 0, target()));
    EXPECT_EQ(messages.texts.join(u'|'), "");
    EXPECT_EQ(scalar("SELECT printf('%g/%g/%g', ls_cbj2, ls_cbj, ls_zcb)||'/'||t_scrq FROM qvd_lsxssp"), QString(c.stored) + "/2026-11-01");
}

INSTANTIATE_TEST_SUITE_P(Rights, SpxsSeleCostTest, ::testing::Values(
    CostCase{"typed", "1", true, true, "12/12/24"},
    CostCase{"no_setting", "0", true, false, "10/10/20"},
    CostCase{"no_right", "1", false, false, "10/10/20"}),
    [](const auto& info) { return std::string(info.param.name); });

// Amounts in three places with totals in two: a cost typed in three is shown and booked so.
TEST_F(SpxsSeleTest, TheCostBoxKeepsTheAmountPlaces)
{
    // The three places matter to the total: 1.875 * 8 is 15, while a cost rounded to 1.88 would
    // book 15.04.
    setSetting("cs_cs002='1', cs_xsws='3', cs_zjews='1', cs_jews='2'");
    s.canEditSalesCost = true;
    QString shown;
    dialogs.drive([&](QDialog& d) {
        auto& e = dynamic_cast<sales::TF_Spxs_Sele&>(d);
        e.tcbj->setValue(1.875);
        shown = e.tcbj->shownText();
        e.tsl->setValue(8);
        e.tdj->setValue(20);
        e.btnOKClick();
        return e.result();
    });
    EXPECT_TRUE(dialog->edit(ui::LineMode::NewLine, "G1", 0, target()));
    EXPECT_EQ(shown, s.currencySymbol + "1.875");
    EXPECT_EQ(scalar("SELECT printf('%g/%g', ls_cbj, ls_zcb) FROM qvd_lsxssp"), "1.875/15");
}

} // namespace
