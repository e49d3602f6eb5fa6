// Goods-out's picker and line dialog without the window: what the warehouse holds bounds what
// may be staged or written, refused or asked by the negative-stock setting.
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Spck_Add;
using stock::TF_Spck_Sele;

// Asked when the picker closes with staged rows not yet written. The tests look for it to tell
// that the picker closed by itself.
inline constexpr auto closingQuestion = "当前单据还未保存，是否保存？";

class SpckAddTest : public test::StockFixture {
protected:
    // The settings must be in place before the sale is audited, as G2 is sold 5 beyond its stock.
    // The tests then set cs_kc again for the goods-out itself.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        // Sold beyond the stock while that was allowed: G1 8 of 10, G2 25 of 20.
        setSetting("cs_spck='1', cs_kc='1'");
        DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
        sale = saveDocument(db(), s, *findKind("XS"), h, {{.goods = "G1", .quantity = 8, .price = 15}, {.goods = "G2", .quantity = 25, .price = 15}})
                   .number;
        test::YesToAll yes;
        ASSERT_TRUE(auditDocument(db(), s, sale, yes));
        // An open, still empty goods-out document, to which the picker and the dialog add their
        // lines.
        entry = std::make_unique<DocumentEntry>(db(), s, *findKind("CK"));
        entry->start("2026-12-10");
    }
    void TearDown() override
    {
        // The entry was built on the database, so it is released before the base class takes the
        // fixture down.
        entry.reset();
        StockFixture::TearDown();
    }
    // Lends the entry as a plain pointer; the target must not be used after TearDown.
    ui::LineTarget target() const { return {.kind = findKind("CK"), .entry = entry.get(), .warehouse = "100001", .party = "100001"}; }
    // The id of the sale's line for the goods, which a goods-out line refers to as its source.
    qint64 link(const char* goods) { return scalar("SELECT id2 FROM qvd_lsxssp WHERE gl_djh=? AND g_sn=?", {sale, goods}).toLongLong(); }
    // The document's lines as goods/quantity, such as "G1/8 G2/25"; empty when nothing was
    // written.
    QString lines() { return row("SELECT group_concat(printf('%s/%g', g_sn, ck_sl), ' ') FROM qvd_cksp WHERE gl_djh=?", {entry->number()}); }

    QString sale;
    std::unique_ptr<DocumentEntry> entry;
};

struct StockCase {
    const char* name;
    // "0" refuses a quantity above the stock, "1" asks whether to go on.
    const char* negativeStock;
    std::vector<ui::Answer> answers; // the stock question's, then the closing question's
    const char* told;                // the notice, or the question
    const char* written;             // the document's lines afterwards
    bool closed;
};

class SpckAddStockTest : public SpckAddTest, public ::testing::WithParamInterface<StockCase> {};

// Both goods of the sale are selected at once: G1's 8 fit into the stock of 10, G2's 25 exceed 20.
// The shortage therefore strikes after G1 is staged, and the closing question decides what becomes
// of G1.
TEST_P(SpckAddStockTest, AMultiSelectionStagesWhatTheWarehouseHoldsAndAShortageClosesThePicker)
{
    const StockCase& c = GetParam();
    setSetting(QString("cs_kc='%1'").arg(c.negativeStock));
    for (ui::Answer a : c.answers) messages.answer(a);
    auto* picker = forms->form<TF_Spck_Add>("TF_Spck_Add");
    bool closed = false;
    dialogs.driveShown<TF_Spck_Add>([&](TF_Spck_Add& p) {
        EXPECT_TRUE(p.btnZdrk->isVisible());
        p.cxGrid1->selectAll();
        p.addSelected();
        // The closing question comes up while addSelected is still running. The callback must then
        // leave the picker alone, as it is already closed and there is nothing more to confirm.
        closed = messages.questions.contains(closingQuestion);
        if (closed) return;
        // A staged row takes the whole sale away.
        EXPECT_FALSE(p.btnZdrk->isVisible());
        p.btnOKClick();
    });
    picker->pick(target());
    EXPECT_TRUE(messages.texts.contains(c.told)) << messages.texts.join('|').toStdString();
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(lines(), c.written);
    // The staging table must be empty whether the rows were written or dropped.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0");
}

// Under "0" no stock question is asked, so the single yes answers the closing question and G1/8 is
// written. In the declined case the second no drops the staged G1 too. In the accepted case the
// picker stays open and OK writes both lines.
INSTANTIATE_TEST_SUITE_P(
    Stock, SpckAddStockTest,
    ::testing::Values(StockCase{"refused", "0", {ui::Answer::Yes}, "出库数量不能大于库存数量！", "G1/8", true},
                      StockCase{"declined", "1", {ui::Answer::No, ui::Answer::No}, "出库数量大于库存数量，继续出库吗？", "", true},
                      StockCase{"accepted", "1", {ui::Answer::Yes}, "出库数量大于库存数量，继续出库吗？", "G1/8 G2/25", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DialogCase {
    const char* name;
    const char* negativeStock;
    bool yes;
    const char* told;
    const char* written; // the line's quantity afterwards
};

class SpckSeleStockTest : public SpckAddTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SpckSeleStockTest, MoreThanTheStockIsRefusedOrAskedAndClosesWithoutWriting)
{
    const DialogCase& c = GetParam();
    // The line starts with quantity 1, which is what must still be there when the change is
    // refused or declined.
    const qint64 line = appendMoveLine(db(), s, goodsOutMove(), *entry, link("G2"), 1, {});
    setSetting(QString("cs_kc='%1'").arg(c.negativeStock));
    // An answer is queued only where a question is due. The cast makes this a comparison of text,
    // not of pointers.
    if (c.negativeStock == QLatin1String("1")) messages.answer(c.yes ? ui::Answer::Yes : ui::Answer::No);
    auto* dialog = forms->form<TF_Spck_Sele>("TF_Spck_Sele");
    dialogs.drive([](QDialog& d) {
        auto* l = qobject_cast<TF_Spck_Sele*>(&d);
        if (!l) return int(QDialog::Rejected);
        EXPECT_EQ(l->lkc->text().toDouble(), 20);
        // One more than the 20 in stock, the smallest quantity that goes over it.
        l->tsl->setValue(21);
        l->btnOKClick();
        return l->result();
    });
    dialog->edit(ui::LineMode::ModifyLine, QString::number(link("G2")), line, target());
    EXPECT_TRUE(messages.texts.contains(c.told)) << messages.texts.join('|').toStdString();
    EXPECT_EQ(row("SELECT printf('%g', ck_sl) FROM qvd_cksp WHERE id=?", {line}), c.written);
}

INSTANTIATE_TEST_SUITE_P(Stock, SpckSeleStockTest,
                         ::testing::Values(DialogCase{"refused", "0", false, "出库数量不能大于库存数量！", "1"},
                                           DialogCase{"declined", "1", false, "出库数量大于库存数量，出库后库存会出现负数，继续吗？", "1"},
                                           DialogCase{"accepted", "1", true, "出库数量大于库存数量，出库后库存会出现负数，继续吗？", "21"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Taking the whole sale is all or nothing: G1 would fit with 8 of 10, yet G2's 25 of 20 stops it.
// The notice names only G2, no line is written, and the picker does not report the sale as
// received.
TEST_F(SpckAddTest, TheWholeSaleFromThePickerIsRefusedWhileAGoodsIsShort)
{
    setSetting("cs_kc='0'");
    auto* picker = forms->form<TF_Spck_Add>("TF_Spck_Add");
    dialogs.driveShown<TF_Spck_Add>([](TF_Spck_Add& p) { p.btnZdrk->click(); });
    picker->pick(target());
    EXPECT_EQ(messages.notices, QStringList{QString(stock::wholeSaleShortRefused).arg("G2")});
    EXPECT_FALSE(picker->receivedWhole());
    EXPECT_EQ(lines(), "");
}

} // namespace
