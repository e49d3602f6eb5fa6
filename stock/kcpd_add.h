#pragma once
// The goods picker of the stocktake: the goods with a stock row in the warehouse counted, each
// staged with its count beside the stock it had when picked; OK writes them as lines of the new
// or the pending document.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::stock {

extern const ui::GoodsPickerKind stocktakePicker;

class TF_Kcpd_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(const shell::FormContext& c);
};

} // namespace tarv::stock
