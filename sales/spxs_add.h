#pragma once
// The goods picker of the sales document: several goods at once into the new sale or the pending
// sale selected in the window's second tab.

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::sales {

// Sales: the lists hold what may leave the warehouse, by sales count; the customer filter reads
// the customer's audited sales.
extern const ui::GoodsPickerKind salesPicker;

class TF_Spxs_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(const shell::FormContext& c);
};

} // namespace tarv::sales
