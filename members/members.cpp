#include "members/members.h"

#include "members/hygl.h"
#include "members/hygl_add.h"
#include "members/hyxf.h"
#include "members/posxs_crk.h"
#include "members/posxs_hy.h"
#include "members/posxs_lsz.h"
#include "members/posxs_ph.h"
#include "members/posxs_tc.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"
#include "members/sms.h"

namespace tarv::members {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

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
    addForm<TF_Posxs_Ph>("TF_Posxs_Ph");
    addForm<TF_Posxs_Tc>("TF_Posxs_Tc");
}

} // namespace tarv::members
