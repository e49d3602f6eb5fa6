#pragma once
// The goods picker of the purchase receipt window: several goods at once into the new receipt
// or the pending receipt selected in the window's second tab.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::purchasing {

// Receipts: the supplier filter reads the qvd_jhsp lines of audited qvd_jhd headers.
extern const ui::GoodsPickerKind receiptPicker;

class TF_Cgjh_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(const shell::FormContext& c);
};

} // namespace tarv::purchasing
