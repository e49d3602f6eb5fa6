#pragma once
// The line picker of goods-in: the outstanding lines of the audited receipts of the target's
// warehouse and supplier, several at once into the staging rows, and on OK into the new goods-in
// document or the pending one selected in the window's second tab; "整单入库" takes a whole
// receipt into an empty new document.
//
//     TF_Cgrk_Add picker(context);
//     const int copied = picker.pick(target);   // modal; the lines copied into the document

#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::purchasing {

// Goods-in: the lines of audited receipts still to come in.
extern const ui::GoodsPickerKind goodsInPicker;

class TF_Cgrk_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgrk_Add(const shell::FormContext& c);

    bool hasRows() const { return hasGoods(); }
};

} // namespace tarv::purchasing
