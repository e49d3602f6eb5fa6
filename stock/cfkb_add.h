#pragma once
// The part pickers of the split and the bundle: the goods a split makes (each into its own
// warehouse) and the goods a bundle consumes (from the warehouse the picker chooses), staged with
// cost and quantity through their line editor and written under the document's number on OK.
// Both open their editor themselves:
//
//     auto* picker = forms.form<TF_Cfkb_Add>("TF_Cfkb_Add");
//     picker->pick({.kind = findKind("CF"), .entry = &entry, .warehouse = outWarehouse, .headerGoods = "G1"});

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::stock {

extern const ui::GoodsPickerKind splitPicker;
extern const ui::GoodsPickerKind bundlePicker;

class TF_Cfkb_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add(const shell::FormContext& c);
};

class TF_Cfkb_Add2 : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add2(const shell::FormContext& c);
};

} // namespace tarv::stock
