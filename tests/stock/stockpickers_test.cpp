// The stock pickers, the split's and the bundle's with them, worked from the keyboard alone.
#include "tests/stock/stock_fixture.h"

#include "stock/bsby_add.h"
#include "stock/cfkb_add.h"
#include "stock/kcdb_add.h"
#include "stock/kcpd_add.h"
#include "tests/support/named.h"
#include "tests/support/pickerkeys.h"
#include "ui/document/goodspicker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv;

using test::makePicker;
using WalkCase = test::PickerWalkCase;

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

} // namespace
