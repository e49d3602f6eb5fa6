#include "masterdata/masterdata.h"

#include "shell/formregistry.h"

// includes: classes
#include "masterdata/spxxgl_move.h"
// includes: units
#include "masterdata/dwgl.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_tm.h"
// includes: pictures
#include "masterdata/spxxgl_pic.h"
// includes: goods editors
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_modi.h"
// includes: goods list
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_class.h"
#include "masterdata/spxxgl_dele.h"
#include "masterdata/spxxgl_jmmodi.h"

namespace tarv::masterdata {

namespace {

template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerMasterdataForms()
{
    // forms: classes
    addForm<TF_Spxxgl_Move>("TF_Spxxgl_Move");
    // forms: units
    addForm<TF_Spxxgl_Dw>("TF_Spxxgl_Dw");
    addForm<TF_Spxxgl_Tm>("TF_Spxxgl_Tm");
    addForm<TF_Dwgl>("TF_Dwgl");
    addForm<TF_Dwgl_Add>("TF_Dwgl_Add");
    addForm<TF_Color>("TF_Color");
    addForm<TF_Color_Add>("TF_Color_Add");
    // forms: pictures
    addForm<TF_Spxxgl_Pic>("TF_Spxxgl_Pic");
    addForm<TF_Spxxgl_Pic2>("TF_Spxxgl_Pic2");
    // forms: goods editors
    addForm<TF_Spxxgl_Add>("TF_Spxxgl_Add");
    addForm<TF_Spxxgl_Modi>("TF_Spxxgl_Modi");
    // forms: goods list
    addForm<TF_Spxxgl>("TF_Spxxgl");
    addForm<TF_Spxxgl_Class>("TF_Spxxgl_Class");
    addForm<TF_Spxxgl_Dele>("TF_Spxxgl_Dele");
    addForm<TF_Spxxgl_JmModi>("TF_Spxxgl_JmModi");
}

QString openNewGoodsForPurchase(shell::FormRegistry& forms)
{
    auto* add = forms.form<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add"));
    if (!add) return {};
    foundation::Session& s = forms.session();
    s.formDocKind = QStringLiteral("cgjh");
    s.formGoodsNo.clear();
    add->addGoods();
    const QString saved = s.formGoodsNo;
    s.formDocKind.clear();
    s.runMode.clear();
    return saved;
}

} // namespace tarv::masterdata
