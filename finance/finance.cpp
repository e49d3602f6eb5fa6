/*
 * Makes the finance dialogs available by class name. registerFinanceForms pairs each name with a
 * factory made by addForm and passes both to the shared form registry; a dialog is constructed
 * only when its factory is called with a FormContext.
 */
#include "finance/finance.h"

#include "finance/fyjsr.h"
#include "finance/fyjsr_add.h"
#include "finance/fylx.h"
#include "finance/bqjl.h"
#include "finance/gdzc.h"

#include "finance/cwbb.h"
#include "finance/fpxs.h"
#include "finance/xjyh.h"
#include "finance/xjyh_entry.h"
#include "finance/yskdj.h"
#include "finance/ysksk.h"
#include "finance/yskgl.h"
#include "finance/yskgl_js.h"
#include "shell/shell.h"

namespace tarv::finance {

namespace {

// The lambda needs no capture because Form is fixed by the template argument, so each
// instantiation has its own factory. Form must derive from QDialog and accept a FormContext, or
// the call does not compile. The pointer comes from a plain new and nothing here keeps it.
template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

// The name and the template argument are not checked against each other: a mismatched pair
// compiles and registers the wrong dialog under that name.
void registerFinanceForms()
{
    addForm<TF_Xjyh>("TF_Xjyh");
    addForm<TF_Xjyh_Jk>("TF_Xjyh_Jk");
    addForm<TF_Xjyh_Ck>("TF_Xjyh_Ck");
    addForm<TF_Xjyh_Zz>("TF_Xjyh_Zz");
    addForm<TF_Yskdj>("TF_Yskdj");
    addForm<TF_Yfkdj>("TF_Yfkdj");
    addForm<TF_Ysksk>("TF_Ysksk");
    addForm<TF_Yfkfk>("TF_Yfkfk");
    addForm<TF_Yskdj_Sele>("TF_Yskdj_Sele");
    addForm<TF_Yfkdj_Sele>("TF_Yfkdj_Sele");
    addForm<TF_Ysksk_Sele>("TF_Ysksk_Sele");
    addForm<TF_Yfkfk_Sele>("TF_Yfkfk_Sele");
    addForm<TF_Fyjsr>("TF_Fyjsr");
    addForm<TF_Fyjsr_Add>("TF_Fyjsr_Add");
    addForm<TF_Fyjsr_Add1>("TF_Fyjsr_Add1");
    addForm<TF_Fylx>("TF_Fylx");
    addForm<TF_Fylx_Sele>("TF_Fylx_Sele");
    addForm<TF_Bqjl>("TF_Bqjl");
    addForm<TF_Gdzc>("TF_Gdzc");
    addForm<TF_Gdzc_Zj>("TF_Gdzc_Zj");
    addForm<TF_Yskgl>("TF_Yskgl");
    addForm<TF_Yfkgl>("TF_Yfkgl");
    addForm<TF_Yskgl_Js>("TF_Yskgl_Js");
    addForm<TF_Yfkgl_Js>("TF_Yfkgl_Js");
    addForm<TF_Cwbb>("TF_Cwbb");
    addForm<TF_Fpxs>("TF_Fpxs");
    addForm<TF_Fpcg>("TF_Fpcg");
    addForm<TF_Fpxs_Sele>("TF_Fpxs_Sele");
    addForm<TF_Fpcg_Sele>("TF_Fpcg_Sele");
    addForm<TF_Fpxs_Sele2>("TF_Fpxs_Sele2");
    addForm<TF_Fpcg_Sele2>("TF_Fpcg_Sele2");
    addForm<TF_Fpxs_Js>("TF_Fpxs_Js");
    addForm<TF_Fpcg_Js>("TF_Fpcg_Js");
}

} // namespace tarv::finance
