/*
 * Binds the shared account document list and dialog to the receipt or the payment side; the
 * constructors add nothing else.
 */
#include "finance/ysksk.h"

namespace tarv::finance {

TF_Ysksk::TF_Ysksk(const shell::FormContext& c) : AccountDocList(c, receiptSide())
{
}

TF_Yfkfk::TF_Yfkfk(const shell::FormContext& c) : AccountDocList(c, paymentSide())
{
}

TF_Ysksk_Sele::TF_Ysksk_Sele(const shell::FormContext& c) : AccountDocDialog(c, receiptSide())
{
}

TF_Yfkfk_Sele::TF_Yfkfk_Sele(const shell::FormContext& c) : AccountDocDialog(c, paymentSide())
{
}

} // namespace tarv::finance
