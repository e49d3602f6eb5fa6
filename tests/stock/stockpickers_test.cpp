// The stock pickers, the split's and the bundle's with them, worked from the keyboard alone.
#include "tests/stock/stock_fixture.h"

#include "stock/bsby_add.h"
#include "stock/cfkb_add.h"
#include "stock/kcdb_add.h"
#include "stock/kcpd_add.h"
#include "tests/support/named.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "tests/support/catalogue.h"
#include "tests/support/pickerkeys.h"
#include "tests/support/scripted.h"
#include "ui/document/goodspicker.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv;

using test::makePicker;
using WalkCase = test::PickerWalkCase;

QStringList shownGoods(const ui::Grid& list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) out << list.row(r).text(QStringLiteral("g_sn"));
    return out;
}

class StockPickerWalkTest : public test::StockFixture, public ::testing::WithParamInterface<WalkCase> {};

// Every stock picker, the split's and the bundle's too, alike from the keyboard: Enter or Down in
// the search box goes into the list on its first row, and Tab reaches the list past shown
// controls only.
TEST_P(StockPickerWalkTest, SearchBoxLeadsIntoTheList)
{
    const WalkCase& c = GetParam();
    EXPECT_EQ(test::walkNewPicker(c, context(), dialogs, {.warehouse = QStringLiteral("100001"), .headerGoods = QStringLiteral("G1")}), c.trail);
}

INSTANTIATE_TEST_SUITE_P(Pickers, StockPickerWalkTest, ::testing::Values(
    WalkCase{"transfer", &makePicker<stock::TF_Kcdb_Add>, "DB", "enter:cxGrid1@0 down:cxGrid1@0 tab:tsl>btnAdd>cxGrid1"},
    WalkCase{"loss", &makePicker<stock::TF_Bsby_Add>, "BS", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"},
    WalkCase{"stocktake", &makePicker<stock::TF_Kcpd_Add>, "PD", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"},
    WalkCase{"split", &makePicker<stock::TF_Cfkb_Add>, "CF", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>cxGrid1"},
    WalkCase{"bundle", &makePicker<stock::TF_Cfkb_Add2>, "KB", "enter:cxGrid1@0 down:cxGrid1@0 tab:btnAdd>comCk>cxGrid1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every stock picker over a warehouse large enough for the goods search index to be asked: its
// list shows what looking at every goods shows.
class StockPickerSearchTest : public test::StockFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(StockPickerSearchTest, ALargeWarehousesListShowsWhatLookingAtEveryGoodsShows)
{
    const WalkCase& c = GetParam();
    int n = 0;
    for (const QString& goods : test::addCatalogue(db(), 2500)) addStockRow(goods, QStringLiteral("100001"), n++ % 5, 2);
    const foundation::DocumentKind* kind = foundation::findKind(QString::fromLatin1(c.prefix));
    foundation::DocumentEntry entry(db(), s, *kind);
    entry.start(QStringLiteral("2026-12-10"));
    const std::unique_ptr<ui::GoodsPicker> picker = c.make(context());
    int compared = 0;
    dialogs.drive([&](QDialog& d) {
        d.show();
        if (&d == picker.get()) {
            ui::Grid& list = *picker->cxGrid1;
            EXPECT_GT(list.rowCount(), 2500);
            for (const char* typed : {"商品12", "SP99", "6910", "品123号", "gg-9", "nothing"}) {
                SCOPED_TRACE(typed);
                picker->tsearch->setText(QString::fromUtf8(typed));
                const QStringList found = shownGoods(list);
                list.setFilter(QString::fromUtf8(typed), {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name"});
                EXPECT_EQ(found, shownGoods(list));
                ++compared;
            }
        }
        d.reject();
        return d.result();
    });
    picker->pick({.kind = kind, .entry = &entry, .warehouse = QStringLiteral("100001"), .headerGoods = QStringLiteral("G1")});
    dialogs.drive({});
    EXPECT_EQ(compared, 6);
}

INSTANTIATE_TEST_SUITE_P(Pickers, StockPickerSearchTest, ::testing::Values(
    WalkCase{"transfer", &makePicker<stock::TF_Kcdb_Add>, "DB", ""},
    WalkCase{"loss", &makePicker<stock::TF_Bsby_Add>, "BS", ""},
    WalkCase{"stocktake", &makePicker<stock::TF_Kcpd_Add>, "PD", ""},
    WalkCase{"split", &makePicker<stock::TF_Cfkb_Add>, "CF", ""},
    WalkCase{"bundle", &makePicker<stock::TF_Cfkb_Add2>, "KB", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
