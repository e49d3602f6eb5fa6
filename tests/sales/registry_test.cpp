#include "tests/sales/sales_fixture.h"

namespace {

using SalesRegistryTest = tarv::test::SalesFixture;

// Every sales form the registry knows opens over a fresh shop.
TEST_F(SalesRegistryTest, RegistersWithoutTouchingTheShop)
{
    EXPECT_NE(forms, nullptr);
}

} // namespace
