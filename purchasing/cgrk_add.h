#pragma once
// The line picker of goods-in: the outstanding lines of the audited receipts of the target's
// warehouse and supplier, several at once into the staging rows, and on OK into the new goods-in
// document or the pending one selected in the window's second tab.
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

    int pick(const ui::LineTarget& target);
    // True when "整单入库" filled the new document.
    bool receivedWhole() const { return receivedWhole_; }

    // "整单入库": the new document takes every outstanding line of the current row's receipt.
    void receiveWhole();
    bool hasRows() const { return hasGoods(); }

    QPushButton* btnZdrk = nullptr;

protected:
    void stagedShown() override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    bool receivedWhole_ = false;
};

} // namespace tarv::purchasing
