/*
 * Fills the program-wide form registry with the stock forms, each as a name and a factory. No
 * window is built here: a factory runs when the registry calls it, and it gets the database,
 * session and registry through the FormContext. Other code then opens a form by its name alone, so
 * registration has to come before the first lookup.
 */
#include "stock/stock.h"

#include "shell/shell.h"
#include "stock/bsby.h"
#include "stock/bsby_add.h"
#include "stock/bsby_cx.h"
#include "stock/bsby_sele.h"
#include "stock/cfkb.h"
#include "stock/cfkb_import.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_sele.h"
#include "stock/kccb.h"
#include "stock/kcbj.h"
#include "stock/kccx.h"
#include "stock/kccx2.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_tools.h"
#include "stock/kcdb.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_cx.h"
#include "stock/kcdb_import.h"
#include "stock/kcdb_sele.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"
#include "stock/spck.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "stock/zpgl.h"

namespace tarv::stock {

namespace {

// Form appears in no parameter, so each call must name it explicitly. It must derive from QDialog
// and be constructible from a FormContext, or the factory does not compile.
template <class Form>
void addStockForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

// Each string must match the one used at the place of opening, because the compiler does not
// compare it with the class beside it.
void registerStockForms()
{
    addStockForm<TF_Kcdb>("TF_Kcdb");
    addStockForm<TF_Kcdb_Add>("TF_Kcdb_Add");
    addStockForm<TF_Kcdb_Sele>("TF_Kcdb_Sele");
    addStockForm<TF_Kcdb_Import>("TF_Kcdb_Import");
    addStockForm<TF_Kcdb_Cx>("TF_Kcdb_Cx");
    addStockForm<TF_Bsby>("TF_Bsby");
    addStockForm<TF_Bsby_Add>("TF_Bsby_Add");
    addStockForm<TF_Bsby_Sele>("TF_Bsby_Sele");
    addStockForm<TF_Bsby_Cx>("TF_Bsby_Cx");
    addStockForm<TF_Cfkb>("TF_Cfkb");
    addStockForm<TF_Cfkb_Import>("TF_Cfkb_Import");
    addStockForm<TF_Cfkb_Cx>("TF_Cfkb_Cx");
    addStockForm<TF_Cfkb_Add>("TF_Cfkb_Add");
    addStockForm<TF_Cfkb_Add2>("TF_Cfkb_Add2");
    addStockForm<TF_Cfkb_Sele>("TF_Cfkb_Sele");
    addStockForm<TF_Cfkb_Sele2>("TF_Cfkb_Sele2");
    addStockForm<TF_Kcpd>("TF_Kcpd");
    addStockForm<TF_Kcpd_Add>("TF_Kcpd_Add");
    addStockForm<TF_Kcpd_Sele>("TF_Kcpd_Sele");
    addStockForm<TF_Kcpd_Import>("TF_Kcpd_Import");
    addStockForm<TF_Kccb>("TF_Kccb");
    addStockForm<TF_Kccx>("TF_Kccx");
    addStockForm<TF_Kccx_Cx>("TF_Kccx_Cx");
    addStockForm<TF_Kccx2>("TF_Kccx2");
    addStockForm<TF_kccx_Hd>("TF_kccx_Hd");
    addStockForm<TF_Kccx_Js>("TF_Kccx_Js");
    addStockForm<TF_Kccx_Tb>("TF_Kccx_Tb");
    addStockForm<TF_Kccx_Jj>("TF_Kccx_Jj");
    addStockForm<TF_Kccx_Dphd>("TF_Kccx_Dphd");
    addStockForm<TF_Kcbj>("TF_Kcbj");
    addStockForm<TF_Kcbj_Modi>("TF_Kcbj_Modi");
    addStockForm<TF_Spck>("TF_Spck");
    addStockForm<TF_Spck_Add>("TF_Spck_Add");
    // The picker TF_Spck_Add looks this form up by the same string for each line it edits.
    addStockForm<TF_Spck_Sele>("TF_Spck_Sele");
    addStockForm<TF_Zpgl>("TF_Zpgl");
    addStockForm<TF_Zpgl_Sele>("TF_Zpgl_Sele");
}

} // namespace tarv::stock
