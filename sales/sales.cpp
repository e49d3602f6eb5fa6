#include "sales/sales.h"

#include "sales/modidatexs.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"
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
    addSalesForm<TF_Spxs_Check>("TF_Spxs_Check");
    addSalesForm<TF_ModiDateXs>("TF_ModiDateXs");
    addSalesForm<TF_Spxs_Add>("TF_Spxs_Add");
    addSalesForm<TF_Spxs_Sele>("TF_Spxs_Sele");
    addSalesForm<TF_Spxs>("TF_Spxs");
}

} // namespace tarv::sales
