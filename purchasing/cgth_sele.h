#pragma once
// The line dialog of purchase returns: one goods line of the return being entered, of a
// pending return, or of the return picker's staging. It checks the line against the stock of
// the return's warehouse.

#include "shell/shell.h"
#include "ui/document/linedialog.h"

namespace tarv::purchasing {

// What goes back beyond the warehouse's stock: refused, or asked about when negative stock is
// allowed (the return picker's quick add says the same).
inline constexpr auto returnShortStockRefused = "库存数量小于退货数量，不能退货！";
inline constexpr auto returnShortStockAsked = "库存数量小于退货数量，退货后将产生负库存，继续退货吗?";

// What sets the return's line dialog apart from the receipt's.
const ui::LineDialogKind& returnLineKind();

class TF_Cgth_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(const shell::FormContext& c);
};

} // namespace tarv::purchasing
