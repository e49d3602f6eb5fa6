/*
 * Enters the customer forms in the shell's registry by class name, each with a small factory that
 * makes the form when called.
 */
#include "crm/crm.h"

#include "crm/khzhgl.h"
#include "crm/yskgl_sk.h"
#include "shell/shell.h"

namespace tarv::crm {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerCrmForms()
{
    addForm<TF_Khzhgl>("TF_Khzhgl");
    addForm<TF_Yskgl_Sk>("TF_Yskgl_Sk");
}

} // namespace tarv::crm
