/*
 * Sets up the shop for the sales windows, registering the forms before the registry is built.
 */
#include "tests/sales/sales_fixture.h"

#include "sales/sales.h"
#include "shell/desk.h"

namespace tarv::test {

void SalesFixture::SetUp()
{
    DocumentFixture::SetUp();
    shell::registerShellForms();
    sales::registerSalesForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void SalesFixture::TearDown()
{
    // Released before the base fixture it was built from.
    forms.reset();
    DocumentFixture::TearDown();
}

} // namespace tarv::test
