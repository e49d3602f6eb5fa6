#include "foundation/db/dbo.h"
#include "ui/listkit/partnerchooser.h"
#include "tests/support/shop_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

using namespace tarv;
using tarv::test::ShopFixture;

namespace {

TEST_F(ShopFixture, PartnerChooserFiltersAndHandsBackTheChosenPartner)
{
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_tele, ghs_forbid, ck_sn) VALUES ('100002', '北方果业', 'BFGY', '0451-1234', 0, '-1')");
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100003', '停用商行', 'TYSH', 1, '-1')");
    ui::PartnerChooser chooser(db(), ui::PartnerChooser::Kind::Supplier);
    chooser.open(s);
    EXPECT_EQ(chooser.grid().rowCount(), 2); // the forbidden one is not offered
    EXPECT_EQ(chooser.grid().footerText("ghs_name"), "记录数：2");

    const std::pair<const char*, int> searches[] = {{"bfgy", 1}, {"1234", 1}, {"  果业 ", 1}, {"1000", 2}, {"无此", 0}};
    for (const auto& [text, rows] : searches) {
        chooser.filter(QString::fromUtf8(text));
        EXPECT_EQ(chooser.grid().rowCount(), rows) << text;
    }

    chooser.filter("BFGY");
    QSignalSpy chosen(&chooser, &ui::PartnerChooser::chosen);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&chooser, &f5);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "100002");
    EXPECT_EQ(chosen.at(0).at(1).toString(), "北方果业");
}

} // namespace
