#pragma once
// The gift picker of the sales document: goods that may be given away, one at a time, into the
// new sale or the pending sale selected in the window's second tab.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::sales {

extern const ui::GoodsPickerKind giftPicker;

class TF_Spxs_Add2 : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add2(const shell::FormContext& c);
};

} // namespace tarv::sales
