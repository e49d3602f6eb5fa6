#include "purchasing/cgjh_add.h"

namespace tarv::purchasing {

TF_Cgjh_Add::TF_Cgjh_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, ui::receiptPicker, c.parent)
{
}

} // namespace tarv::purchasing
