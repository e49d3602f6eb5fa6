/*
 * Makes the purchasing dialogs creatable by class name. Registration hands the program-wide
 * registry one small factory per form, and a dialog is constructed only when its factory is called
 * with a form context. registerPurchasingForms therefore has to run before one of these names is
 * looked up.
 */
#include "purchasing/purchasing.h"

#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/modidatejh.h"
// includes: returns
#include "purchasing/cgth.h"
// includes: return picker
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
// includes: query centre
#include "purchasing/jthcx.h"
#include "purchasing/jthcx_search.h"
// includes: payment and overview
#include "purchasing/ghszhgl.h"
#include "purchasing/yfkgl_fk.h"
// includes: statement
#include "purchasing/wlzwghs.h"
// includes: goods-in
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
// includes: from orders
#include "purchasing/cgjh_importdd.h"
// includes: orders
#include "purchasing/cgd.h"
#include "purchasing/cgd_add.h"
#include "purchasing/cgd_import.h"
#include "purchasing/cgd_modi.h"
#include "purchasing/cgd_sele.h"
#include "shell/shell.h"

namespace tarv::purchasing {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    // The lambda captures nothing: the template argument fixes the form type, so each
    // instantiation has its own factory. Form must derive from QDialog and be constructible from a
    // FormContext.
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerPurchasingForms()
{
    // The compiler checks the template argument but not the text beside it, so a renamed class
    // needs its string changed by hand.
    addForm<TF_Cgjh>("TF_Cgjh");
    addForm<TF_Cgjh_Sele>("TF_Cgjh_Sele");
    addForm<TF_Cgjh_Add>("TF_Cgjh_Add");
    addForm<TF_Cgjh_Check>("TF_Cgjh_Check");
    addForm<TF_Cgjh_Import>("TF_Cgjh_Import");
    addForm<TF_ModiDateJh>("TF_ModiDateJh");
    // forms: returns
    addForm<TF_Cgth>("TF_Cgth");
    addForm<TF_Cgth_Check>("TF_Cgth_Check");
    // forms: return picker
    addForm<TF_Cgth_Add>("TF_Cgth_Add");
    addForm<TF_Cgth_Sele>("TF_Cgth_Sele");
    // forms: query centre
    addForm<TF_Jthcx>("TF_Jthcx");
    addForm<TF_Cgth_Zdth_Search>("TF_Cgth_Zdth_Search");
    // TF_Cgth_Zdth_Search passes this same text to its base class, so both spellings have to
    // change together.
    addForm<TF_Cgth_Zdth_Search_GhsSele>("TF_Cgth_Zdth_Search_GhsSele");
    // forms: payment and overview
    addForm<TF_Yfkgl_Fk>("TF_Yfkgl_Fk");
    addForm<TF_GhsZhgl>("TF_GhsZhgl");
    // forms: statement
    addForm<TF_WlzwGhs>("TF_WlzwGhs");
    addForm<TF_WlzwGhs_GhsGh>("TF_WlzwGhs_GhsGh");
    // forms: orders
    addForm<TF_Cgd>("TF_Cgd");
    addForm<TF_Cgd_Add>("TF_Cgd_Add");
    addForm<TF_Cgd_Sele>("TF_Cgd_Sele");
    addForm<TF_Cgd_Import>("TF_Cgd_Import");
    addForm<TF_Cgd_Modi>("TF_Cgd_Modi");
    // forms: goods-in
    addForm<TF_Cgrk>("TF_Cgrk");
    addForm<TF_Cgrk_Add>("TF_Cgrk_Add");
    addForm<TF_Cgrk_Sele>("TF_Cgrk_Sele");
    // forms: from orders
    addForm<TF_Cgjh_ImportDD>("TF_Cgjh_ImportDD");
}

} // namespace tarv::purchasing
