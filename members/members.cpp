#include "members/members.h"

#include "members/hygl.h"
#include "members/hygl_account.h"
#include "members/hygl_import.h"
#include "members/hygl_add.h"
#include "members/hyksz.h"
#include "members/hyxf.h"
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
}

} // namespace tarv::members
