#include "foundation/db/dbo.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "tests/support/shop_fixture.h"
#include "ui/posslip.h"

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;
using platform::report::Band;
using platform::report::Report;

namespace {

class PosSlipPrintTest : public test::ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // A template of one line per receipt line, whatever the shipped one looks like.
        platform::report::Template t;
        Band lines;
        lines.kind = Band::Kind::MasterData;
        lines.dataset = QStringLiteral("frxDBDataset1");
        lines.height = 6;
        platform::report::Object text;
        text.width = 50;
        text.height = 6;
        text.text = QStringLiteral("[frxDBDataset1.g_name] [sTitle]");
        lines.objects.push_back(text);
        t.bands.push_back(lines);
        platform::report::saveTemplate(t, folder->file(QStringLiteral("report/posxsd.rpt.json")));

        addGoods(QStringLiteral("G1"), QStringLiteral("苹果"));
        execSql(db(), "INSERT INTO qvd_posxsd (gl_djh, pos_yfje, pos_sfje) VALUES ('XT26121010001', -12, -12)");
        for (int i = 0; i < 3; ++i)
            execSql(db(), "INSERT INTO qvd_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) "
                          "VALUES ('XT26121010001', 'G1', 4, 1, -1, -4)");
    }
};

TEST_F(PosSlipPrintTest, PreviewShowsTheReceiptLines)
{
    Report report;
    int rows = -1;
    QString title;
    dialogs.drive([&](QDialog& d) {
        EXPECT_NE(dynamic_cast<platform::report::ReportPreview*>(&d), nullptr);
        rows = 0;
        for (int page = 0; page < report.pageCount(); ++page)
            for (const Report::Placed& p : report.placedBands(page))
                if (p.band->kind == Band::Kind::MasterData) ++rows;
        title = report.variable(QStringLiteral("sTitle"));
        return QDialog::Rejected;
    });

    ui::printPosSlip(db(), report, QStringLiteral("XT26121010001"));

    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("reportPreview")});
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(title, QStringLiteral("POS退货单"));
    EXPECT_EQ(report.variable(QStringLiteral("yf")), QStringLiteral("负壹拾贰元整"));
    EXPECT_TRUE(report.path().endsWith(QStringLiteral("report/posxsd.rpt.json")));
}

TEST_F(PosSlipPrintTest, UnknownReceiptStillOpensThePreview)
{
    Report report;
    int pages = -1;
    dialogs.drive([&](QDialog&) {
        pages = report.pageCount();
        return QDialog::Rejected;
    });

    ui::printPosSlip(db(), report, QStringLiteral("XS26121099999"));

    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_GE(pages, 0);
    EXPECT_EQ(report.variable(QStringLiteral("sf")), QString());
}

} // namespace
