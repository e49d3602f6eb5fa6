#include "tests/support/program_fixture.h"

#include "foundation/schema/schema.h"

namespace tarv::test {

void ProgramFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = std::make_unique<foundation::ProgramFolder>(dir.path());
    folder->prepare(foundation::defaultAssetsDir());
    dm = std::make_unique<foundation::TF_DataModule>(*folder);
    dm->DataModuleCreate();
    foundation::prepareDatabases(*dm);
    foundation::setDataModule(dm.get());
}

void ProgramFixture::TearDown()
{
    foundation::setDataModule(nullptr);
    dm.reset();
}

} // namespace tarv::test
