#pragma once
// A shop with goods G1 and G2 in stock, the shell's and the sales forms in a registry, for driving
// the sales windows through their widgets.

#include "shell/formregistry.h"
#include "tests/support/document_builders.h"

#include <memory>

namespace tarv::test {

class SalesFixture : public DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::FormContext context(QWidget* parent = nullptr) { return {*dm, db(), s, *forms, parent}; }

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
