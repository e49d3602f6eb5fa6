/*
 * Fills the program-wide form registry with the dialogs of the member area, so that other code can
 * open one by a text name without including its header. registerMemberForms makes one call per
 * form to a small template, which pairs the name with a function that builds the dialog. No dialog
 * is built here; that waits until the stored function is called with a FormContext.
 */
#include "members/members.h"

#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/hygl_account.h"
#include "members/hygl_import.h"
#include "members/hygl_add.h"
#include "members/hyksz.h"
#include "members/hyxf.h"
#include "members/posxs_crk.h"
#include "members/posxs_hy.h"
#include "members/posxs_lsz.h"
#include "members/posxs_ph.h"
#include "members/posxs_tc.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"
#include "members/posprinset.h"
#include "members/sms.h"
#include "members/wxfk.h"

namespace tarv::members {

namespace {

// Form must derive from QDialog and have a constructor that accepts a FormContext. The name is
// plain text, and nothing checks that it matches Form.
template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

// The names are lookup keys: TF_Posxs_Crk, for one, opens its entry dialog with the text
// "TF_Posxs_Crk_Add". A name changed on one side only still compiles and fails when the form is
// asked for.
void registerMemberForms()
{
    addForm<TF_Hygl>("TF_Hygl");
    addForm<TF_Hygl_Gjcx>("TF_Hygl_Gjcx");
    addForm<TF_Hygl_Mobile>("TF_Hygl_Mobile");
    addForm<TF_Hygl_Add>("TF_Hygl_Add");
    addForm<TF_Hygl_Modi>("TF_Hygl_Modi");
    addForm<TF_Hyfl_Add>("TF_Hyfl_Add");
    addForm<TF_Hyfl_Modi>("TF_Hyfl_Modi");
    addForm<TF_Hygl_Sf>("TF_Hygl_Sf");
    addForm<TF_Hyxf>("TF_Hyxf");
    addForm<TF_Hyxf_pl>("TF_Hyxf_pl");
    addForm<TF_Sms_Cs>("TF_Sms_Cs");
    addForm<TF_Sms>("TF_Sms");
    addForm<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    addForm<TF_Posxs_Hy>("TF_Posxs_Hy");
    addForm<TF_Posxs_Sytj>("TF_Posxs_Sytj");
    addForm<TF_Posxs_Crk>("TF_Posxs_Crk");
    addForm<TF_Posxs_Crk_Add>("TF_Posxs_Crk_Add");
    addForm<TF_Posxs_Tj>("TF_Posxs_Tj");
    addForm<TF_Posxs_Tjmx>("TF_Posxs_Tjmx");
    addForm<TF_Dhzp>("TF_Dhzp");
    addForm<TF_Wxfk>("TF_Wxfk");
    addForm<TF_Wxcx>("TF_Wxcx");
    addForm<TF_PosPrinSet>("TF_PosPrinSet");
    addForm<TF_Hyksz>("TF_Hyksz");
    addForm<TF_Hygl_Hk>("TF_Hygl_Hk");
    addForm<TF_Hygl_Zz>("TF_Hygl_Zz");
    addForm<TF_Hygl_Zz2>("TF_Hygl_Zz2");
    addForm<TF_Hygl_Pwd>("TF_Hygl_Pwd");
    addForm<TF_Hygl_Jf>("TF_Hygl_Jf");
    addForm<TF_Hygl_Je>("TF_Hygl_Je");
    addForm<TF_Hygl_Import>("TF_Hygl_Import");
    addForm<TF_Hyyh_Add>("TF_Hyyh_Add");
    addForm<TF_Hyyh_Modi>("TF_Hyyh_Modi");
    addForm<TF_Hyzs>("TF_Hyzs");
    addForm<TF_Hyzs_Sele>("TF_Hyzs_Sele");
    addForm<TF_Hyksz_Add>("TF_Hyksz_Add");
    addForm<TF_Hyksz_Modi>("TF_Hyksz_Modi");
    addForm<TF_Posxs_Ph>("TF_Posxs_Ph");
    addForm<TF_Posxs_Tc>("TF_Posxs_Tc");
}

} // namespace tarv::members
