#pragma once
// The goods picker of the purchase return window: several goods at once into the new return
// or the pending return selected in the window's second tab, from what may go back to the
// supplier.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::purchasing {

// Returns: the lists by returnOnlySupplierGoods and allowNegativeStock, the stock checked on a
// quick add, no default quantity, new goods, check boxes or in-place editing.
extern const ui::GoodsPickerKind returnPicker;

class TF_Cgth_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(const shell::FormContext& c);
};

} // namespace tarv::purchasing
