/*
 * Ties the shared document list and document dialog to the receivable or the payable side, which
 * is all that each constructor adds.
 */
#include "finance/yskdj.h"

namespace tarv::finance {

TF_Yskdj::TF_Yskdj(const shell::FormContext& c) : AccountDocList(c, receivableSide())
{
}

TF_Yfkdj::TF_Yfkdj(const shell::FormContext& c) : AccountDocList(c, payableSide())
{
}

TF_Yskdj_Sele::TF_Yskdj_Sele(const shell::FormContext& c) : AccountDocDialog(c, receivableSide())
{
}

TF_Yfkdj_Sele::TF_Yfkdj_Sele(const shell::FormContext& c) : AccountDocDialog(c, payableSide())
{
}

} // namespace tarv::finance
