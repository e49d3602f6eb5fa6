#pragma once
// A shop with goods G1 and G2 in stock, the shell's, the master-data and the customer forms in
// a registry, for driving the customer windows through their widgets.

#include "shell/formregistry.h"
#include "tests/support/document_builders.h"

#include <memory>

namespace tarv::test {

class CrmFixture : public DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
