#pragma once
// A shop with goods G1 and G2 in stock in warehouse 100001, a second warehouse 100002 "门店", the
// shell's and the stock forms in a registry, for driving the stock windows through their widgets.

#include "shell/formregistry.h"
#include "tests/support/document_builders.h"

#include <functional>
#include <memory>

namespace tarv::test {

class StockFixture : public DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::FormContext context(QWidget* parent = nullptr) { return {*dm, db(), s, *forms, parent}; }
    // The page `print` previews, as the preview exports it to HTML: its texts as printed.
    QString printedHtml(const std::function<void()>& print);

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
