#include "sales/sales.h"

#include "shell/shell.h"

namespace tarv::sales {

namespace {

template <class Form>
[[maybe_unused]] void addSalesForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerSalesForms()
{
}

} // namespace tarv::sales
