#pragma once
// A shop with goods G1 and G2 in stock, the shell's and the master-data forms in a registry, for
// driving the goods forms through their widgets.

#include "shell/formregistry.h"
#include "tests/support/document_builders.h"

#include <functional>
#include <memory>

class QDialog;

namespace tarv::test {

class MasterdataFixture : public DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::FormContext context(QWidget* parent = nullptr) { return {*dm, db(), s, *forms, parent}; }
    // Shows the dialogs the way a user meets them; `work` acts on each one shown.
    void drive(std::function<void(QDialog&)> work);

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
