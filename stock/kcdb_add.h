#pragma once
// The goods picker of the transfer: several goods of the out-warehouse at once into the new
// transfer or the pending one selected in the window's second tab.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::stock {

// What the out-warehouse keeps, none and less than none too; a quick add of less than one piece
// is refused or asked about once per add action.
extern const ui::GoodsPickerKind transferPicker;

class TF_Kcdb_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(const shell::FormContext& c);
};

} // namespace tarv::stock
