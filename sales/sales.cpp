/*
 * Ties the class names of the sales forms to code that can construct them, so that windows can ask
 * the form registry for a dialog by its name. One template makes the factory for a form class, and
 * a single call enters the forms under their names. That call has to come before a window looks
 * one of them up.
 */
#include "sales/sales.h"

#include "sales/modidatexs.h"
#include "sales/spdd.h"
#include "sales/spdd_add.h"
#include "sales/spdd_modi.h"
#include "sales/spdd_sele.h"
#include "sales/spxs_importdd.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_import.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"
#include "sales/xsdjcx.h"
#include "sales/xshh_add.h"
#include "sales/xshh_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "sales/xsth_search.h"
#include "sales/xshh.h"
#include "shell/shell.h"

namespace tarv::sales {

namespace {

// The lambda captures nothing: the type is fixed by the template argument, and a form is
// constructed only when the registry calls the factory with a context.
template <class Form>
[[maybe_unused]] void addSalesForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

// Each string must equal the name used at the lookup. TF_Spxs, for one, asks for "TF_ModiDateXs"
// and "TF_Spxs_Check".
void registerSalesForms()
{
    addSalesForm<TF_Spxs_Check>("TF_Spxs_Check");
    addSalesForm<TF_ModiDateXs>("TF_ModiDateXs");
    addSalesForm<TF_Spxs_Add>("TF_Spxs_Add");
    addSalesForm<TF_Spxs_Sele>("TF_Spxs_Sele");
    addSalesForm<TF_Spxs_Add2>("TF_Spxs_Add2");
    addSalesForm<TF_Spxs_Sele2>("TF_Spxs_Sele2");
    addSalesForm<TF_Spxs>("TF_Spxs");
    addSalesForm<TF_Xsth_Check>("TF_Xsth_Check");
    addSalesForm<TF_Xsth_Add>("TF_Xsth_Add");
    addSalesForm<TF_Xsth_Sele>("TF_Xsth_Sele");
    addSalesForm<TF_Xsth>("TF_Xsth");
    addSalesForm<TF_Xsth_Search>("TF_Xsth_Search");
    addSalesForm<TF_Xshh_Add>("TF_Xshh_Add");
    addSalesForm<TF_Xshh_Sele>("TF_Xshh_Sele");
    addSalesForm<TF_Xsth_Search_KhSele>("TF_Xsth_Search_KhSele");
    addSalesForm<TF_Xsdjcx>("TF_Xsdjcx");
    addSalesForm<TF_Xshh>("TF_Xshh");
    addSalesForm<TF_Spdd>("TF_Spdd");
    addSalesForm<TF_Spdd_Add>("TF_Spdd_Add");
    addSalesForm<TF_Spdd_Sele>("TF_Spdd_Sele");
    addSalesForm<TF_Spdd_Modi>("TF_Spdd_Modi");
    addSalesForm<TF_Spxs_ImportDD>("TF_Spxs_ImportDD");
    addSalesForm<TF_Spxs_Import>("TF_Spxs_Import");
    addSalesForm<TF_Spdd_Import>("TF_Spdd_Import");
}

} // namespace tarv::sales
