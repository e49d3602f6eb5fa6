/*
 * Registers the creators of the purchase statistics screen and of its filter dialog under their
 * class names, so the registry can build either one on request from a form context.
 */
#include "reports/reports.h"

#include "reports/purchasefilter.h"
#include "reports/ywycgtj.h"
#include "shell/shell.h"

namespace tarv::reports {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerReportsForms()
{
    addForm<TF_Ywycgtj>("TF_Ywycgtj");
    shell::FormRegistry::add(QString::fromLatin1(salesmanPurchaseFilter.formClass), [](const shell::FormContext& c) -> QDialog* {
        return new PurchaseFilter(c, salesmanPurchaseFilter);
    });
}

} // namespace tarv::reports
