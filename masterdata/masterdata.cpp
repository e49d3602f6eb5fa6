/*
 * Makes the module's dialogs available by class name in the form registry and gives other windows
 * a few calls that open some of them. Registration has to run first, because these calls find
 * their dialogs by the same names. Data reaches a dialog through fields of the registry's session:
 * a call fills the field, runs the dialog modally, then restores or empties the field so that the
 * next opening does not pick up an old value.
 */
#include "masterdata/masterdata.h"

#include "shell/shell.h"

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
// includes: partners
#include "masterdata/ghsgl.h"
#include "masterdata/khgl.h"
// includes: types and zones
#include "masterdata/partnertypes.h"
// includes: contacts
#include "masterdata/contacts.h"
// includes: places and staff
#include "masterdata/ckgl.h"
#include "masterdata/ywygl.h"
#include "masterdata/yhzh.h"
// includes: carriers
#include "masterdata/kdddy.h"
#include "masterdata/kdgs.h"
// includes: goods list
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_class.h"
#include "masterdata/spxxgl_dele.h"
#include "masterdata/spxxgl_jmmodi.h"
// includes: imports
#include "masterdata/partnerimport.h"
#include "masterdata/spxxgl_import.h"
// includes: price window
#include "masterdata/price.h"
#include "masterdata/sptj.h"
// includes: aux unit import
#include "masterdata/spxxgl_importfzdw.h"
// includes: price tools
#include "masterdata/spxxgl_dxdz.h"
#include "masterdata/spxxgl_pfj.h"
#include "masterdata/spxxgl_tj.h"
#include "masterdata/spxxgl_zdkc.h"
#include "masterdata/spxxgl_zk.h"
// includes: labels
#include "masterdata/tmdy.h"

namespace tarv::masterdata {

namespace {

// Stores a factory under the name; no dialog is built until the registry calls it, and each call
// of the factory builds a new one. Form must derive from QDialog and have a constructor taking a
// FormContext. The name is read as Latin-1, so keep it to plain ASCII.
template <class Form>
void addForm(const char* formClass)
{
    shell::FormRegistry::add(QString::fromLatin1(formClass), [](const shell::FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

// Each name must stay equal to the string used by callers, since a lookup by string is not checked
// by the compiler. A new dialog needs its header above and a line here.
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
    // forms: partners
    addForm<TF_Khgl>("TF_Khgl");
    // editCustomer opens this form when it gets no number, and the modify form below when it gets
    // one.
    addForm<TF_Khgl_Add>("TF_Khgl_Add");
    addForm<TF_Khgl_Modi>("TF_Khgl_Modi");
    addForm<TF_Khgl_Search>("TF_Khgl_Search");
    addForm<TF_Ghsgl>("TF_Ghsgl");
    // The supplier pair is used by editSupplier in the same way.
    addForm<TF_Ghsgl_Add>("TF_Ghsgl_Add");
    addForm<TF_Ghsgl_Modi>("TF_Ghsgl_Modi");
    addForm<TF_Ghsgl_Copy>("TF_Ghsgl_Copy");
    addForm<TF_Ghsgl_Search>("TF_Ghsgl_Search");
    addForm<TF_Ghsgl_Jm>("TF_Ghsgl_Jm");
    // forms: types and zones
    addForm<TF_Khgl_Type>("TF_Khgl_Type");
    addForm<TF_Khgl_Type_Sele>("TF_Khgl_Type_Sele");
    addForm<TF_Ghsgl_Type>("TF_Ghsgl_Type");
    addForm<TF_Zone>("TF_Zone");
    // forms: contacts
    addForm<TF_Khlx_Add>("TF_Khlx_Add");
    addForm<TF_Khlx_Modi>("TF_Khlx_Modi");
    addForm<TF_Ghslx_Add>("TF_Ghslx_Add");
    addForm<TF_Ghslx_Modi>("TF_Ghslx_Modi");
    // forms: places and staff
    addForm<TF_Ckgl>("TF_Ckgl");
    addForm<TF_Ckgl_Add>("TF_Ckgl_Add");
    addForm<TF_Ckgl_Modi>("TF_Ckgl_Modi");
    addForm<TF_Ckgl_Search>("TF_Ckgl_Search");
    addForm<TF_Ywygl>("TF_Ywygl");
    addForm<TF_Ywyrz_Add>("TF_Ywyrz_Add");
    addForm<TF_Ywyrz_Modi>("TF_Ywyrz_Modi");
    addForm<TF_Yhzh>("TF_Yhzh");
    addForm<TF_Yhzh_Add>("TF_Yhzh_Add");
    addForm<TF_Yhzh_Modi>("TF_Yhzh_Modi");
    addForm<TF_Yhzh_Qcjz>("TF_Yhzh_Qcjz");
    // forms: carriers
    addForm<TF_Kdgs>("TF_Kdgs");
    // The carrier list asks for this name together with the type TF_Kdgs_Add, so name and class
    // must stay paired.
    addForm<TF_Kdgs_Add>("TF_Kdgs_Add");
    addForm<TF_Kdddy>("TF_Kdddy");
    // The carrier list looks for an existing dialog under this name and casts it to TF_Kdddy_Sele
    // before refilling its carrier box.
    addForm<TF_Kdddy_Sele>("TF_Kdddy_Sele");
    // forms: goods list
    addForm<TF_Spxxgl>("TF_Spxxgl");
    addForm<TF_Spxxgl_Class>("TF_Spxxgl_Class");
    addForm<TF_Spxxgl_Dele>("TF_Spxxgl_Dele");
    addForm<TF_Spxxgl_JmModi>("TF_Spxxgl_JmModi");
    // forms: imports
    addForm<TF_Spxxgl_Import>("TF_Spxxgl_Import");
    addForm<TF_Khgl_Import>("TF_Khgl_Import");
    addForm<TF_Ghsgl_Import>("TF_Ghsgl_Import");
    // forms: price window
    addForm<TF_Sptj>("TF_Sptj");
    addForm<TF_Price>("TF_Price");
    // forms: aux unit import
    addForm<TF_Spxxgl_ImportFzdw>("TF_Spxxgl_ImportFzdw");
    // forms: price tools
    addForm<TF_Spxxgl_Tj>("TF_Spxxgl_Tj");
    addForm<TF_Spxxgl_Dxdz>("TF_Spxxgl_Dxdz");
    addForm<TF_Spxxgl_Dxdz2>("TF_Spxxgl_Dxdz2");
    addForm<TF_Spxxgl_Zk>("TF_Spxxgl_Zk");
    addForm<TF_Spxxgl_Zlzk>("TF_Spxxgl_Zlzk");
    addForm<TF_Spxxgl_Pfj>("TF_Spxxgl_Pfj");
    addForm<TF_Spxxgl_Zdkc>("TF_Spxxgl_Zdkc");
    // forms: labels
    addForm<TF_Tmdy>("TF_Tmdy");
    addForm<TF_Tmdy_Modi>("TF_Tmdy_Modi");
}

// Returns the number of the goods saved, or an empty string when nothing was saved or the form
// could not be had.
QString openNewGoodsForPurchase(shell::FormRegistry& forms)
{
    auto* add = forms.form<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add"));
    // Leaves before the session is touched, so the hand-over fields keep their values in this
    // case.
    if (!add) return {};
    foundation::Session& s = forms.session();
    // Set before addGoods so that it is in place while the editor runs.
    s.formDocKind = QStringLiteral("cgjh");
    s.formGoodsNo.clear();
    // Only a goods saved counts: the class panel leaves its own values in formGoodsNo.
    const QString saved = add->addGoods();
    // Overwrites whatever was left in the field during the run; when nothing was saved it becomes
    // empty.
    s.formGoodsNo = saved;
    // The document kind and run mode are emptied, not put back; a caller that still needs its
    // earlier values must keep them itself.
    s.formDocKind.clear();
    s.runMode.clear();
    return saved;
}

namespace {

// Shared by suppliers and customers; the member pointer says which session field carries the
// number. With number 105 the field becomes 105, the modify form runs, and the field gets its
// former value back. With an empty number the field is left alone and the add form runs.
bool editPartnerThroughHandOver(shell::FormRegistry& forms, QString foundation::HandOverValues::*handOver,
                                const QString& addForm, const QString& modifyForm, const QString& number)
{
    foundation::Session& s = forms.session();
    // A copy, not a reference, because the field is overwritten next and the dialog may change it
    // too.
    const QString before = s.*handOver;
    if (!number.isEmpty()) s.*handOver = number;
    const int r = forms.exec(number.isEmpty() ? addForm : modifyForm);
    s.*handOver = before;
    // QDialog::Rejected is 0, so a cancelled dialog also gives true; only a negative result gives
    // false. Callers cannot tell from this whether something was saved.
    return r >= 0;
}

} // namespace

// An empty number adds a supplier; otherwise that supplier is modified.
bool editSupplier(shell::FormRegistry& forms, const QString& number)
{
    return editPartnerThroughHandOver(forms, &foundation::HandOverValues::formSupplierNo, QStringLiteral("TF_Ghsgl_Add"),
                                      QStringLiteral("TF_Ghsgl_Modi"), number);
}

// Works as editSupplier does, but through formCustomerNo and the customer forms.
bool editCustomer(shell::FormRegistry& forms, const QString& number)
{
    return editPartnerThroughHandOver(forms, &foundation::HandOverValues::formCustomerNo, QStringLiteral("TF_Khgl_Add"),
                                      QStringLiteral("TF_Khgl_Modi"), number);
}

void chooseSalePriceLevel(shell::FormRegistry& forms)
{
    // The dialog's result is dropped, so the caller does not learn here whether it was confirmed
    // or cancelled.
    forms.exec(QStringLiteral("TF_Price"));
}

} // namespace tarv::masterdata
