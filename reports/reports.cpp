#include "reports/reports.h"

#include "shell/formregistry.h"

namespace tarv::reports {

namespace {

template <class Form>
[[maybe_unused]] void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerReportsForms()
{
}

} // namespace tarv::reports
