// The line dialog over a sales kind: its proposal, fills and stock question come from the kind.
#include "tests/support/document_builders.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "ui/currencyedit.h"
#include "ui/document/linedialog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tarv;
using foundation::execSql;
using ui::LineMode;

namespace {

const foundation::DocumentKind& dialogSalesKind()
{
    return *foundation::findKind(QStringLiteral("XS"));
}

const ui::LineDialogKind& salesDialogKind()
{
    static const ui::LineDialogKind kind{
        .caption = "商品信息(商品销售)",
        .kind = &dialogSalesKind(),
        .history = ui::lineHistoryOf(dialogSalesKind(), "客户消费该商品记录", "销售日期", "销售单价"),
        .priceCaption = "单价：",
        .showLastPrice = false,
    };
    return kind;
}

class SalesLineDialogTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.canSeeCostPrice = true;
        execSql(db(), "UPDATE qvd_goods SET g_sj=20, g_lsj=25 WHERE g_sn='G1'");
        entry = std::make_unique<foundation::DocumentEntry>(db(), s, dialogSalesKind());
        entry->start(QStringLiteral("2026-12-10"));
        dialog = std::make_unique<ui::LineDialog>(db(), s, salesDialogKind());
    }
    void TearDown() override
    {
        dialog.reset();
        entry.reset();
        DocumentFixture::TearDown();
    }

    // Opens the dialog on a new line of the document; `inside` works it while it is shown.
    bool addLine(const std::function<void(ui::LineDialog&)>& inside)
    {
        dialogs.drive([&](QDialog& d) {
            d.show();
            inside(*dialog);
            if (d.isVisible()) d.reject();
            return d.result();
        });
        const ui::LineTarget target{.kind = &dialogSalesKind(), .entry = entry.get(), .warehouse = QStringLiteral("100001"),
                                    .party = QStringLiteral("100001")};
        return dialog->edit(LineMode::NewLine, QStringLiteral("G1"), 0, target);
    }

    std::unique_ptr<foundation::DocumentEntry> entry;
    std::unique_ptr<ui::LineDialog> dialog;
};

TEST_F(SalesLineDialogTest, ANewLineProposesTheCustomersPriceAndCarriesTheCostOfTheDate)
{
    double proposed = 0;
    const bool wrote = addLine([&](ui::LineDialog& d) {
        proposed = d.tdj->value();
        QTest::keyClick(d.tsl, Qt::Key_F5);
    });
    EXPECT_TRUE(wrote);
    EXPECT_DOUBLE_EQ(proposed, 20);
    EXPECT_EQ(scalar("SELECT ls_dj||'/'||ls_cbj||'/'||ls_cbj2||'/'||ls_zcb||'/'||ls_lsj||'/'||g_zhxs||'/'||t_scrq FROM qvd_lsxssp"),
              "20.0/10.0/10.0/10.0/25.0/1.0/2026-11-01");
}

TEST_F(SalesLineDialogTest, ALineBeyondTheStockIsRefusedByTheKindsText)
{
    setSetting("cs_kc='0'");
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0 WHERE g_sn='G1'");
    const bool wrote = addLine([&](ui::LineDialog& d) { QTest::keyClick(d.tsl, Qt::Key_F5); });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("库存数量小于销售数量，不能出库！")});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_lsxssp"), "0");
}

// The quotation tab reads the quotations of the document's side: a supplier's in qvd_ghsbj, a
// customer's in qvd_khbj; a kind without a party has no tab.
struct QuoteCase {
    const char* name;
    foundation::PartySide side;
    bool shown;
    double taken; // the price a double click on the first quotation takes
};

class QuotationSideTest : public test::DocumentFixture, public ::testing::WithParamInterface<QuoteCase> {};

TEST_P(QuotationSideTest, TheTabShowsTheQuotationsOfTheKindsSide)
{
    const QuoteCase& c = GetParam();
    s.canSeeCostPrice = true;
    s.canSeeSalesPrice = true;
    execSql(db(), "INSERT INTO qvd_ghsbj (g_sn, gb_bj, ghs_sn, gb_bjrq, u_sn, gb_note) VALUES ('G1', 7.5, '100001', '2026-12-01', '100001', '')");
    execSql(db(), "INSERT INTO qvd_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, kb_note) VALUES ('G1', 9.5, '100001', '2026-12-01', '100001', '')");
    execSql(db(), "INSERT INTO qvd_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, kb_note) VALUES ('G1', 9.0, '100001', '2026-12-02', '100001', '')");
    // The receipt's tables under the side of the case.
    foundation::DocumentKind kind = *foundation::findKind(QStringLiteral("CJ"));
    kind.side = c.side;
    const ui::LineDialogKind dialogKind{.caption = "商品信息", .kind = &kind,
                                        .history = ui::lineHistoryOf(kind, "记录", "日期", "单价")};
    ui::LineDialog dialog(db(), s, dialogKind);
    foundation::DocumentEntry entry(db(), s, kind);
    entry.start(QStringLiteral("2026-12-10"));
    bool shown = false;
    double taken = 0;
    dialogs.drive([&](QDialog& d) {
        d.show();
        shown = dialog.cxPageControl1->isTabVisible(dialog.cxPageControl1->indexOf(dialog.cxTabSheet2));
        if (shown) {
            dialog.cxGridBj->setCurrentRow(0);
            QTest::keyClick(dialog.cxGridBj->view(), Qt::Key_Return);
            taken = dialog.tdj->value();
        }
        d.reject();
        return d.result();
    });
    const ui::LineTarget target{.kind = &kind, .entry = &entry, .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001")};
    dialog.edit(LineMode::NewLine, QStringLiteral("G1"), 0, target);
    EXPECT_EQ(shown, c.shown);
    EXPECT_DOUBLE_EQ(taken, c.taken);
}

INSTANTIATE_TEST_SUITE_P(LineDialog, QuotationSideTest,
                         ::testing::Values(QuoteCase{"supplier", foundation::PartySide::Supplier, true, 7.5},
                                           QuoteCase{"customer_latest_first", foundation::PartySide::Customer, true, 9.0},
                                           QuoteCase{"none", foundation::PartySide::None, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineHistoryOf, TakesEveryColumnFromTheKind)
{
    const ui::LineHistory h = ui::lineHistoryOf(*foundation::findKind(QStringLiteral("CJ")), "该商品进货记录", "供货日期", "采购单价");
    const QStringList columns{h.header, h.lines, h.number, h.date, h.status, h.party, h.price, h.quantity, h.total};
    EXPECT_EQ(columns.join(u','), "qvd_jhd,qvd_jhsp,j_sn,j_jhrq,j_status,ghs_sn,jh_dj,jh_sl,jh_zje");
}

} // namespace
