#pragma once
// The goods picker of the purchase order window: several goods at once into the new order or the
// pending order selected in the window's second tab.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::purchasing {

// Orders: the supplier filter reads the qvd_cgsp lines of audited qvd_cgd headers.
extern const ui::GoodsPickerKind orderPicker;

class TF_Cgd_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgd_Add(const shell::FormContext& c);
};

} // namespace tarv::purchasing
