#pragma once
// The goods picker of the customer return window: several goods at once into the new return or
// the pending return selected in the window's second tab, from what the customer may bring back.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::sales {

// Customer returns: the lists by returnOnlySoldGoods, the latest production date on a quick add,
// no stock test, default quantity, new goods, check boxes or in-place editing.
extern const ui::GoodsPickerKind salesReturnPicker;

class TF_Xsth_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Add(const shell::FormContext& c);
};

} // namespace tarv::sales
