#pragma once
// The goods picker of the loss and the overflow: goods with a stock row in the warehouse, each
// staged with a quantity and a remark; OK writes them at the warehouse's cost of that moment.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::stock {

extern const ui::GoodsPickerKind damagePicker;

class TF_Bsby_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(const shell::FormContext& c);
};

} // namespace tarv::stock
