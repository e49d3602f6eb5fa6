#include "finance/finance.h"

#include "finance/xjyh.h"
#include "finance/xjyh_entry.h"
#include "finance/yskgl.h"
#include "finance/yskgl_js.h"
#include "shell/shell.h"

namespace tarv::finance {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerFinanceForms()
{
    addForm<TF_Xjyh>("TF_Xjyh");
    addForm<TF_Xjyh_Jk>("TF_Xjyh_Jk");
    addForm<TF_Xjyh_Ck>("TF_Xjyh_Ck");
    addForm<TF_Xjyh_Zz>("TF_Xjyh_Zz");
    addForm<TF_Yskgl>("TF_Yskgl");
    addForm<TF_Yfkgl>("TF_Yfkgl");
    addForm<TF_Yskgl_Js>("TF_Yskgl_Js");
    addForm<TF_Yfkgl_Js>("TF_Yfkgl_Js");
}

} // namespace tarv::finance
