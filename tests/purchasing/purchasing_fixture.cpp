/*
 * Registers the shell and purchasing forms for the tests, and drops the form registry before the
 * base class tears down what it was built on.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "purchasing/purchasing.h"
#include "shell/desk.h"

namespace tarv::test {

void PurchasingFixture::SetUp()
{
    DocumentFixture::SetUp();
    shell::registerShellForms();
    purchasing::registerPurchasingForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void PurchasingFixture::TearDown()
{
    forms.reset();
    DocumentFixture::TearDown();
}

} // namespace tarv::test
