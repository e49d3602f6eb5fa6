/*
 * Builds the form registry on the base fixture's data module and session, so TearDown drops it
 * before the base cleans up.
 */
#include "tests/crm/crm_fixture.h"

#include "crm/crm.h"
#include "masterdata/masterdata.h"
#include "shell/desk.h"

namespace tarv::test {

void CrmFixture::SetUp()
{
    DocumentFixture::SetUp();
    shell::registerShellForms();
    masterdata::registerMasterdataForms();
    crm::registerCrmForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void CrmFixture::TearDown()
{
    forms.reset();
    DocumentFixture::TearDown();
}

} // namespace tarv::test
