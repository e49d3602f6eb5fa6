#pragma once
// A shop with goods G1 and G2 in stock and the shell's, the purchasing and the statistics forms in
// a registry, for driving the statistics screens through their widgets.

#include "shell/formregistry.h"
#include "tests/support/document_builders.h"

#include <memory>

namespace tarv::test {

class ReportsFixture : public DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves the document, hands it to `staff`, and audits it.
    void audited(const QString& number, const std::vector<Line>& lines, const QString& staff = QStringLiteral("100001"),
                 const DocOptions& o = {});

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
