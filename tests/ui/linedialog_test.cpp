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

TEST(LineHistoryOf, TakesEveryColumnFromTheKind)
{
    const ui::LineHistory h = ui::lineHistoryOf(*foundation::findKind(QStringLiteral("CJ")), "该商品进货记录", "供货日期", "采购单价");
    const QStringList columns{h.header, h.lines, h.number, h.date, h.status, h.party, h.price, h.quantity, h.total};
    EXPECT_EQ(columns.join(u','), "qvd_jhd,qvd_jhsp,j_sn,j_jhrq,j_status,ghs_sn,jh_dj,jh_sl,jh_zje");
}

} // namespace
