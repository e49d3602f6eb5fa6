#include "tests/masterdata/masterdata_fixture.h"

#include "masterdata/masterdata.h"
#include "shell/desk.h"

namespace tarv::test {

void MasterdataFixture::SetUp()
{
    DocumentFixture::SetUp();
    shell::registerShellForms();
    masterdata::registerMasterdataForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void MasterdataFixture::TearDown()
{
    forms.reset();
    DocumentFixture::TearDown();
}

} // namespace tarv::test
