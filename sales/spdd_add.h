#pragma once
// The goods picker of the sales order window: several goods at once into the new order or the
// pending order selected in the window's second tab, priced for the customer; an order may ask
// for more than the warehouse holds.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::sales {

extern const ui::GoodsPickerKind salesOrderPicker;

class TF_Spdd_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spdd_Add(const shell::FormContext& c);
};

} // namespace tarv::sales
