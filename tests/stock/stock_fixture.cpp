#include "tests/stock/stock_fixture.h"

#include "shell/desk.h"
#include "stock/stock.h"

namespace tarv::test {

void StockFixture::SetUp()
{
    DocumentFixture::SetUp();
    addWarehouse(QStringLiteral("100002"), QStringLiteral("门店"));
    shell::registerShellForms();
    stock::registerStockForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void StockFixture::TearDown()
{
    forms.reset();
    DocumentFixture::TearDown();
}

} // namespace tarv::test
