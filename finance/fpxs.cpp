/*
 * Binds each form class to its side of the invoices and adds no behaviour of its own: a
 * constructor hands its base salesInvoices() or purchaseInvoices() and the base does the rest.
 * Within one side the _Sele and _Sele2 dialogs differ in the last flag, false and true.
 */
#include "finance/fpxs.h"

namespace tarv::finance {

TF_Fpxs::TF_Fpxs(const shell::FormContext& c) : InvoiceRegister(c, salesInvoices())
{
}

TF_Fpcg::TF_Fpcg(const shell::FormContext& c) : InvoiceRegister(c, purchaseInvoices())
{
}

TF_Fpxs_Sele::TF_Fpxs_Sele(const shell::FormContext& c) : InvoiceDialog(c, salesInvoices(), false)
{
}

TF_Fpcg_Sele::TF_Fpcg_Sele(const shell::FormContext& c) : InvoiceDialog(c, purchaseInvoices(), false)
{
}

TF_Fpxs_Sele2::TF_Fpxs_Sele2(const shell::FormContext& c) : InvoiceDialog(c, salesInvoices(), true)
{
}

TF_Fpcg_Sele2::TF_Fpcg_Sele2(const shell::FormContext& c) : InvoiceDialog(c, purchaseInvoices(), true)
{
}

TF_Fpxs_Js::TF_Fpxs_Js(const shell::FormContext& c) : InvoiceRecomputeDialog(c, salesInvoices())
{
}

TF_Fpcg_Js::TF_Fpcg_Js(const shell::FormContext& c) : InvoiceRecomputeDialog(c, purchaseInvoices())
{
}

} // namespace tarv::finance
