#include "stock/cfkb_import.h"

namespace tarv::stock {

TF_Cfkb_Import::TF_Cfkb_Import(const shell::FormContext& c) : FormDialog(c.parent) {}

bool TF_Cfkb_Import::apply(const foundation::DocumentKind&, foundation::DocumentEntry&, QString&, double&)
{
    return false;
}

} // namespace tarv::stock
